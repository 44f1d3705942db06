// Device work without fear, against the simulated device: the set a write
// replaces is kept first, a restore brings it back, a job stops between
// chunks when asked to, and the progress counts bytes up to the total.
#include "controller_session.h"
#include "firmware_builder.h"

#include "config/codec.h"
#include "config/config_file.h"
#include "config/json.h"
#include "link/crc.h"
#include "programmer/config_image.h"

#include <QtTest>

using namespace vrs;
using devsim::TDeviceOptions;

namespace {

const QByteArray kStoredSet = R"({"asudd":{"a":1},"whmeter":{"en":true,"id":7}})";
const QByteArray kZmtDocument = R"({"whmeter":{"en":false,"id":9}})";

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A document large enough to take many chunks at the paced device's rate.
QByteArray LargeZmtDocument()
{
    return "{\"whmeter\":{\"pad\":\"" + QByteArray(8000, 'p') + "\"}}";
}

// Two blocks and an entry point, sizes given.
QByteArray Firmware(int first, int second)
{
    FirmwareBuilder fw;
    const QByteArray a(first, '\x5A');
    const QByteArray b(second, '\x33');
    fw.blocks.push_back({0x1000, a, FirmwareBuilder::BlockChecksum(a)});
    fw.blocks.push_back({0x8000, b, FirmwareBuilder::BlockChecksum(b)});
    fw.executions = {0x1000};
    return fw.Build();
}

TDeviceOptions Paced(const QByteArray &config)
{
    TDeviceOptions options = WithConfig(config);
    options.baud = 38400;   // slow enough to be caught in the middle
    return options;
}

// Every progress figure of a job, checked to rise within each transfer and
// to end at the total.
struct ProgressLog {
    QList<QList<int>> figures;   // position, maximum
    explicit ProgressLog(TProgrammerController *ctl)
    {
        QObject::connect(ctl, &TProgrammerController::ProgressChanged,
                         [this](int, int pos, int max) { figures.append({pos, max}); });
    }
    // The transfers' totals in order; fails the test on a figure that goes back.
    QList<int> Totals() const
    {
        QList<int> totals;
        int last = 0;
        for (const QList<int> &f : figures) {
            if (f[1] == 0)
                continue;
            if (totals.isEmpty() || totals.last() != f[1] || f[0] < last)
                totals << f[1];
            else
                [&] { QVERIFY2(f[0] >= last, "progress went back"); }();
            last = f[0];
        }
        return totals;
    }
};

} // namespace

class TstProgrammerSafety : public QObject {
    Q_OBJECT
private slots:
    void init();
    void writeKeepsTheStoredSetFirst_data();
    void writeKeepsTheStoredSetFirst();
    void unwritableBackupFolderStopsTheWrite();
    void restoreBringsTheOldSetBack();
    void restoreDeclinedTouchesNothing();
    void readForABackupTakesADamagedImage();
    void cancelEndsTheJobCleanly_data();
    void cancelEndsTheJobCleanly();
    void progressCountsBytesUpToTheTotal();

private:
    std::unique_ptr<QTemporaryDir> FDir;
    QString BackupFolder() const { return FDir->filePath("backups"); }
};

void TstProgrammerSafety::init()
{
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
}

void TstProgrammerSafety::writeKeepsTheStoredSetFirst_data()
{
    QTest::addColumn<bool>("goodCrc");
    QTest::addRow("sound image") << true;
    QTest::addRow("CRC mismatch, written on yes") << false;
}

// The backup holds the set as the device held it, the device holds the
// merged set afterwards, and the last status line names the backup.
void TstProgrammerSafety::writeKeepsTheStoredSetFirst()
{
    QFETCH(bool, goodCrc);
    Session s(WithConfig(kStoredSet, goodCrc), dtZMT, pmWriteConfig, kZmtDocument);
    s.ctl->SetBackupStore(TBackupStore(BackupFolder()));
    s.prompt.answers = {true};
    const QByteArray before = s.device->State().InspectConfig().image;
    QSignalSpy saved(s.ctl.get(), &TProgrammerController::BackupSaved);
    QVERIFY(s.SetUp());
    QVERIFY(s.Run([&] { s.ctl->RunTransfer(); }));

    QCOMPARE(saved.size(), 1);
    const QString path = saved.first().first().toString();
    QCOMPARE(path, s.ctl->BackupPath());
    QCOMPARE(QFileInfo(path).absolutePath(), BackupFolder() + "/SIM00001");
    QVERIFY(QFileInfo(path).fileName().contains(QRegularExpression("^\\d{8}-\\d{6}\\.vr5$")));
    QCOMPARE(DecodeConfig(FileBytes(path), kConfigKey), kStoredSet);
    const QString bin = path.chopped(4) + ".bin";
    QCOMPARE(QFile::exists(bin), !goodCrc);
    if (!goodCrc)
        QCOMPARE(FileBytes(bin), before);
    QCOMPARE(s.StoredText(), QStringLiteral(R"({"asudd":{"a":1},"whmeter":{"en":false,"id":9}})"));
    QVERIFY2(s.ctl->LastStatus().endsWith(path), qPrintable(s.ctl->LastStatus()));
}

// A folder that cannot be made (a file stands in its place): the device is
// read, never written, and the user is told why.
void TstProgrammerSafety::unwritableBackupFolderStopsTheWrite()
{
    QFile blocker(BackupFolder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Session s(WithConfig(kStoredSet), dtZMT, pmWriteConfig, kZmtDocument);
    s.ctl->SetBackupStore(TBackupStore(BackupFolder()));
    QVERIFY(s.SetUp());
    QVERIFY(!s.Run([&] { s.ctl->RunTransfer(); }));
    QVERIFY(!s.CommandCodes().contains(7));
    QCOMPARE(s.StoredText(), QString::fromUtf8(kStoredSet));
    QCOMPARE(s.prompt.messages.size(), 1);
    QVERIFY2(s.prompt.messages.first().contains(BackupFolder()), qPrintable(s.prompt.messages.first()));
    QVERIFY(s.prompt.messages.first().contains(QStringLiteral("устройство не изменено")));
    QVERIFY(s.ctl->BackupPath().isEmpty());
    // The connection stays usable.
    QVERIFY(s.ctl->CommandEnabled());
}

// A write, then the restore of its backup: the device holds the old set
// byte for byte, after a question naming both sets' members, and the
// restore keeps a backup of its own.
void TstProgrammerSafety::restoreBringsTheOldSetBack()
{
    Session write(WithConfig(kStoredSet), dtZMT, pmWriteConfig, kZmtDocument);
    write.ctl->SetBackupStore(TBackupStore(BackupFolder()));
    QVERIFY(write.SetUp());
    QVERIFY(write.Run([&] { write.ctl->RunTransfer(); }));
    const QByteArray kept = DecodeConfig(FileBytes(write.ctl->BackupPath()), kConfigKey);
    const QByteArray written = write.device->State().InspectConfig().image;

    TDeviceOptions holding;
    holding.configText = ConfigImageText(written);
    Session restore(holding, dtZMT, pmWriteConfig, PrintCompact(*Parse(kept)));
    restore.ctl->SetBackupStore(TBackupStore(BackupFolder()));
    restore.ctl->SetReplaceWholeSet(true);
    restore.prompt.answers = {true};
    QVERIFY(restore.SetUp());
    QVERIFY(restore.Run([&] { restore.ctl->RunTransfer(); }));
    QCOMPARE(restore.device->State().InspectConfig().image, BuildConfigImage(kStoredSet));
    QCOMPARE(restore.prompt.questions.size(), 1);
    QVERIFY2(restore.prompt.questions.first().contains(
                 QStringLiteral("Сейчас в устройстве: ПЛМ-3 (asudd), ЗМТ (whmeter).\r\n"
                                "Будет записано: ПЛМ-3 (asudd), ЗМТ (whmeter).")),
             qPrintable(restore.prompt.questions.first()));
    QVERIFY(!restore.ctl->BackupPath().isEmpty());
    QCOMPARE(TBackupStore(BackupFolder()).List("SIM00001").size(), 2);
}

void TstProgrammerSafety::restoreDeclinedTouchesNothing()
{
    Session s(WithConfig(kStoredSet), dtZMT, pmWriteConfig, kZmtDocument);
    s.ctl->SetBackupStore(TBackupStore(BackupFolder()));
    s.ctl->SetReplaceWholeSet(true);
    QVERIFY(s.SetUp());
    QVERIFY(!s.Run([&] { s.ctl->RunTransfer(); }));
    QVERIFY2(s.prompt.questions.value(0).contains(QStringLiteral("Будет записано: ЗМТ (whmeter).")),
             qPrintable(s.prompt.questions.value(0)));
    QVERIFY(!s.CommandCodes().contains(7));
    QCOMPARE(s.StoredText(), QString::fromUtf8(kStoredSet));
    QVERIFY(!QFileInfo::exists(BackupFolder()));
}

void TstProgrammerSafety::readForABackupTakesADamagedImage()
{
    Session s(WithConfig(kStoredSet, false), dtZMT, pmReadConfig);
    s.ctl->SetTakeDamagedImage(true);
    QVERIFY(s.SetUp());
    QVERIFY(s.Run([&] { s.ctl->RunTransfer(); }));
    QVERIFY(s.prompt.questions.isEmpty());
    QCOMPARE(s.ctl->LastImage(), s.device->State().InspectConfig().image);
    QVERIFY(!ConfigImageCrcOk(s.ctl->LastImage()));
}

// A stop asked for in the middle of each kind of transfer: the job ends as
// failed with a line saying what the device holds, the device got no
// further request of the job, and the connection runs the next job.
void TstProgrammerSafety::cancelEndsTheJobCleanly_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("stoppedCode");   // the command under way when stopped
    QTest::addColumn<QString>("state");

    QTest::addRow("read") << int(pmReadConfig) << 9
                          << "Чтение конфигурации отменено. Устройство не изменено.";
    QTest::addRow("write, while reading the stored set")
        << int(pmWriteConfig) << 9 << "Запись конфигурации отменена. Устройство не изменено.";
    QTest::addRow("write, while writing")
        << int(pmWriteConfig) << 7
        << "Запись конфигурации отменена. Конфигурация в устройстве записана не полностью. "
           "Резервная копия прежней конфигурации: ";
    QTest::addRow("firmware") << int(pmFirmware) << 1
                              << "Обновление прошивки отменено. В устройстве может не быть рабочей прошивки";
}

void TstProgrammerSafety::cancelEndsTheJobCleanly()
{
    QFETCH(int, mode);
    QFETCH(int, stoppedCode);
    QFETCH(QString, state);
    // The stored set is as large as the document, so the read takes chunks too.
    const QByteArray large = LargeZmtDocument();
    Session s(Paced(large), mode == pmFirmware ? dtNone : dtZMT, TProgrammerMode(mode), large);
    s.ctl->SetBackupStore(TBackupStore(BackupFolder()));
    QVERIFY(s.SetUp());
    const QByteArray firmware = Firmware(6000, 3000);

    QSignalSpy finished(s.ctl.get(), &TProgrammerController::JobFinished);
    QSignalSpy progress(s.ctl.get(), &TProgrammerController::ProgressChanged);
    if (mode == pmFirmware)
        QVERIFY(s.ctl->LoadFirmware(firmware, nullptr));
    else
        s.ctl->RunTransfer();
    // Two chunks of the command in: surely in the middle.
    QVERIFY(QTest::qWaitFor([&] { return s.CommandCodes().count(stoppedCode) >= 2; }, 30000));
    QVERIFY(s.ctl->CancelEnabled());
    s.ctl->Cancel();
    QVERIFY(!s.ctl->CancelEnabled());
    QVERIFY(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 10000));
    QCOMPARE(finished.first().first().toBool(), false);
    QTest::qWait(50);
    QVERIFY2(s.ctl->LastStatus().startsWith(state), qPrintable(s.ctl->LastStatus()));
    const QList<int> codes = s.CommandCodes();
    QCOMPARE(codes.last(), stoppedCode);
    const int requests = codes.size();
    QTest::qWait(200);
    QCOMPARE(s.CommandCodes().size(), requests);
    QVERIFY(s.ctl->CommandEnabled());
    QCOMPARE(progress.last().at(1).toInt(), 0);   // the bar is emptied

    // The connection is usable: the next job runs to its end.
    if (mode == pmFirmware)
        QVERIFY(s.Run([&] { QVERIFY(s.ctl->LoadFirmware(firmware, nullptr)); }, 60000));
    else
        QVERIFY(s.Run([&] { s.ctl->RunTransfer(); }, 60000));
}

// Reads, writes and flashing report bytes that never go back within a
// transfer and end at the total, and the bar stays full after the job.
void TstProgrammerSafety::progressCountsBytesUpToTheTotal()
{
    const QByteArray large = LargeZmtDocument();
    const int image = large.size() + 8;
    {
        Session s(WithConfig(large), dtZMT, pmWriteConfig, large);
        s.ctl->SetBackupStore(TBackupStore(BackupFolder()));
        ProgressLog log(s.ctl.get());
        QVERIFY(s.SetUp());
        QVERIFY(s.Run([&] { s.ctl->RunTransfer(); }));
        QCOMPARE(log.Totals(), QList<int>({image, image}));
        QCOMPARE(log.figures.last(), QList<int>({image, image}));
        const int seen = log.figures.size();
        s.ctl->Disconnect();
        QTest::qWait(50);
        for (int i = seen; i < log.figures.size(); ++i)
            QCOMPARE(log.figures[i], QList<int>({image, image}));
    }
    {
        Session s(TDeviceOptions(), dtNone, pmFirmware);
        const QByteArray firmware = Firmware(3000, 2500);
        ProgressLog log(s.ctl.get());
        QVERIFY(s.SetUp());
        QVERIFY(s.Run([&] { QVERIFY(s.ctl->LoadFirmware(firmware, nullptr)); }, 60000));
        QCOMPARE(log.Totals(), QList<int>({5500}));
        QCOMPARE(log.figures.last(), QList<int>({5500, 5500}));
    }
}

QTEST_MAIN(TstProgrammerSafety)
#include "tst_programmer_safety.moc"
