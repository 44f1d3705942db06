// vrs5ctl's device commands against simulated devices run as programs: what
// the tool reports and returns, and what the device holds afterwards.
#include "backup_files.h"
#include "ctl_process.h"
#include "pty_terminal.h"
#include "test_folder.h"
#include "../programmer/firmware_builder.h"
#include "../transport/unprivileged.h"

#include "config/codec.h"
#include "config/config_file.h"
#include "config/json.h"
#include "link/crc.h"
#include "transport/port_open_failure.h"

#include <QJsonArray>
#include <QtTest>

#include <csignal>

using namespace vrs;

namespace {

// The asudd member stored on the device, which a write of a ZMT member has to keep.
const QByteArray kAsudd = R"({"a":1})";
// The ZMT member the device holds at the start.
const QByteArray kZmt = R"({"en":false,"name":"Щит 1","id":7,"app_id":3,"psw":"x","psw_def":true})";
// The device's stored set: asudd first, then whmeter. It is compact text, so the dumps are
// compared with it byte for byte.
const QByteArray kStoredSet = "{\"asudd\":" + kAsudd + ",\"whmeter\":" + kZmt + "}";
// The ZMT member the test files carry; each of its six values differs from kZmt, so a diff against
// the device lists all six.
const QByteArray kNewZmt = R"({"en":true,"name":"new","id":9,"app_id":4,"psw":"","psw_def":false})";

// Quick connection settings, so that a failing connect is over soon.
const QStringList kQuick = {"--tries", "2", "--delay", "50"};

// Codes of the commands the simulated device recorded in its dump with the given outcome, in the
// dump's order. The tests take code 7 being there as the sign that something was written.
QList<int> commandCodes(const QJsonObject &dump, const QString &outcome = QStringLiteral("answered"))
{
    QList<int> codes;
    for (const QJsonValue &c : dump["commands"].toArray())
        if (c.toObject()["outcome"].toString() == outcome)
            codes << c.toObject()["code"].toInt();
    return codes;
}

// Every device command in these tests gets its port and kQuick before the rest, so failing
// connects end quickly.
QStringList deviceArgs(const QString &command, const QString &port, const QStringList &rest)
{
    return QStringList{command, "--port", port} + kQuick + rest;
}

} // namespace

// Each slot starts a simulated device with SimProcess, runs vrs5ctl on its path and then reads
// what the device recorded through Dump. Files come from the test folder, filled in initTestCase
// and by the slots themselves.
class TestVrs5ctlDevice : public QObject, protected TestFolder {
    Q_OBJECT
private slots:
    void initTestCase();
    void read_data();
    void read();
    void readIntoAFile();
    void diffWithTheDevice_data();
    void diffWithTheDevice();
    void writeMergesIntoTheStoredSet_data();
    void writeMergesIntoTheStoredSet();
    void writeRefusesABadFileBeforeConnecting_data();
    void writeRefusesABadFileBeforeConnecting();
    void questionsOfTheFlows_data();
    void questionsOfTheFlows();
    void terminalAsksAndShowsProgress_data();
    void terminalAsksAndShowsProgress();
    void flash_data();
    void flash();
    void info();
    void connectionFailures_data();
    void connectionFailures();
    void interruptDisconnectsAndFails();
    void portWithoutPermissionSaysWhatToDo();
    void portsListsRegisteredDevices();
    void writeKeepsABackupFirst();
    void unwritableBackupFolderStopsTheWrite();
    void backupCommand_data();
    void backupCommand();
    void restoreBringsTheSetBack();
    void interruptStopsAWriteBetweenChunks();
    void wrongCommandLines_data();
    void wrongCommandLines();
};

void TestVrs5ctlDevice::initTestCase()
{
    QVERIFY(FDir.isValid());
    // The ZMT document the writes send, once as JSON text and once encoded as a .vr5 file, so both
    // forms can be written.
    const QByteArray zmtDoc = "{\"whmeter\":" + kNewZmt + "}";
    put("zmt.json", zmtDoc);
    put("zmt.vr5", EncodeConfigText(*Parse(zmtDoc)));
    // A file with no known member, and below one whose ZMT member the document refuses; both must
    // stop a write before it connects.
    put("unknown.json", R"({"foo":1})");
    put("refused.json", R"({"whmeter":5})");
}

// The member is picked as the main window's read does: PLM falls back to
// NTRV and ZMT, NTRV to ZMT, ZMT takes only its own.
void TestVrs5ctlDevice::read_data()
{
    QTest::addColumn<QStringList>("device");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("member");   // the "whmeter" member printed, when exit 0
    QTest::addColumn<QString>("error");

    // The device holds the full set in one case and only a ZMT member in the other, to test the
    // fallbacks.
    const QStringList stored{"--config-text", QString::fromUtf8(kStoredSet)};
    const QStringList zmtOnly{"--config-text", QString::fromUtf8("{\"whmeter\":" + kZmt + "}")};
    QTest::addRow("own member") << stored << "zmt" << 0 << kZmt << "";
    // A fallback is reported on standard error, and the output still holds only the ZMT member.
    QTest::addRow("plm falls back to zmt") << zmtOnly << "plm" << 0 << kZmt << "прочитаны настройки ЗМТ";
    QTest::addRow("ntrv falls back to zmt") << zmtOnly << "ntrv" << 0 << kZmt << "прочитаны настройки ЗМТ";
    // ZMT has no fallback, so a device holding only a PLM member fails the read with 1.
    QTest::addRow("zmt does not take plm") << QStringList{"--config-text", R"({"asudd":{}})"} << "zmt" << 1
                                           << QByteArray() << "нет настроек ЗМТ";
    // An erased area and an empty stored text are told apart by their messages.
    QTest::addRow("erased area") << QStringList{"--erased"} << "zmt" << 1 << QByteArray()
                                 << "Отсутствует файл конфигурации в устройстве";
    QTest::addRow("empty text") << QStringList{"--config-text", ""} << "zmt" << 1 << QByteArray()
                                << "В устройстве нет конфигурации";
    QTest::addRow("not an object") << QStringList{"--config-text", "[1,2]"} << "zmt" << 1 << QByteArray()
                                   << "не является объектом JSON";
    // whmeter as a number is refused by the document after a read as well.
    QTest::addRow("member the document refuses") << QStringList{"--config-text", R"({"whmeter":5})"} << "zmt"
                                                 << 1 << QByteArray() << "не загружаются";
}

void TestVrs5ctlDevice::read()
{
    QFETCH(QStringList, device);
    QFETCH(QString, type);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, member);
    QFETCH(QString, error);

    SimProcess sim(device);
    QVERIFY(!sim.Path().isEmpty());
    // Only --type changes between rows; the document goes to standard output.
    const CtlRun run = CtlRun::Start(deviceArgs("read", sim.Path(), {"--type", type}));
    QVERIFY(!run.crashed);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(error), qPrintable(run.err));
    // The start of the job is logged on standard error whether the read succeeds or fails.
    QVERIFY2(run.err.contains("Запуск: Чтение конфигурации..."), qPrintable(run.err));
    // Not a terminal: no percentage drawn over the lines.
    QVERIFY(!run.err.contains('\r'));
    // A failed read prints nothing on standard output.
    if (exitCode != 0) {
        QVERIFY(run.out.isEmpty());
        return;
    }
    // The document as the program would save it: readable layout, one member.
    QCOMPARE(run.out, PrintReadable(*Parse("{\"whmeter\":" + member + "}")) + '\n');
}

void TestVrs5ctlDevice::readIntoAFile()
{
    SimProcess sim({"--config-text", QString::fromUtf8(kStoredSet)});
    const QString out = path("read.vr5");
    // With -o the document goes to the file and standard output stays empty.
    const CtlRun run = CtlRun::Start(deviceArgs("read", sim.Path(), {"--type", "zmt", "-o", out}));
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.isEmpty());
    TJsonValue root;
    QVERIFY(ReadConfigFile(out, &root, nullptr));
    // The file holds the ZMT member alone; the device's asudd member is left out.
    QCOMPARE(PrintCompact(root), "{\"whmeter\":" + kZmt + "}");

    // An existing file is refused before the device is touched...
    put("edited.vr5", "edited");
    const QString edited = path("edited.vr5");
    // The same command, but the -o file already exists.
    const CtlRun refused = CtlRun::Start(deviceArgs("read", sim.Path(), {"--type", "zmt", "-o", edited}));
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains("--force"), qPrintable(refused.err));
    // No connection line: the existing file is noticed before the port is opened.
    QVERIFY2(!refused.err.contains("Подключение"), qPrintable(refused.err));
    QFile file(edited);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("edited"));
    file.close();
    // ...and replaced with --force.
    const CtlRun forced =
        CtlRun::Start(deviceArgs("read", sim.Path(), {"--type", "zmt", "-o", edited, "--force"}));
    // --force lets the same read replace the file.
    QCOMPARE(forced.exitCode, 0);
    QVERIFY(ReadConfigFile(edited, &root, nullptr));
    QCOMPARE(PrintCompact(root), "{\"whmeter\":" + kZmt + "}");
}

// The device's member of the file's type against the file as a write sends
// it; the device is only read.
void TestVrs5ctlDevice::diffWithTheDevice_data()
{
    QTest::addColumn<QStringList>("device");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("error");

    // One line per changed value, the device's value on the left, in the order of the device's
    // member.
    QTest::addRow("other values") << QStringList{"--config-text", QString::fromUtf8(kStoredSet)} << 3
                                  << QByteArray("whmeter.en: false -> true\n"
                                                "whmeter.name: \"Щит 1\" -> \"new\"\n"
                                                "whmeter.id: 7 -> 9\n"
                                                "whmeter.app_id: 3 -> 4\n"
                                                "whmeter.psw: \"x\" -> \"\"\n"
                                                "whmeter.psw_def: true -> false\n")
                                  << "";
    // Only the member of the file's type is compared; the device's asudd member is ignored.
    QTest::addRow("equal, other members ignored")
        << QStringList{"--config-text", QString::fromUtf8("{\"asudd\":{},\"whmeter\":" + kNewZmt + "}")} << 0
        << QByteArray() << "";
    QTest::addRow("no member of that type")
        << QStringList{"--config-text", R"({"asudd":{"a":1}})"} << 3
        << QByteArray("whmeter.en: (нет) -> true\n"
                      "whmeter.name: (нет) -> \"new\"\n"
                      "whmeter.id: (нет) -> 9\n"
                      "whmeter.app_id: (нет) -> 4\n"
                      "whmeter.psw: (нет) -> \"\"\n"
                      "whmeter.psw_def: (нет) -> false\n")
        << "";
    // With nothing stored the diff still ends with 3; its lines are not fixed in this row, only
    // their count is checked.
    QTest::addRow("empty stored text") << QStringList{"--config-text", ""} << 3 << QByteArray() << "";
    // An erased area, or a stored text that is not an object, fails the diff with 1.
    QTest::addRow("erased area fails") << QStringList{"--erased"} << 1 << QByteArray()
                                       << "Отсутствует файл конфигурации в устройстве";
    QTest::addRow("stored text not an object") << QStringList{"--config-text", "[1]"} << 1 << QByteArray()
                                               << "не является объектом JSON";
}

void TestVrs5ctlDevice::diffWithTheDevice()
{
    QFETCH(QStringList, device);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, output);
    QFETCH(QString, error);
    SimProcess sim(device, path("diff.json"));
    // The file given is zmt.vr5, the encoded form of the ZMT document.
    const CtlRun run = CtlRun::Start(deviceArgs("diff", sim.Path(), {path("zmt.vr5")}));
    QVERIFY(!run.crashed);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(error), qPrintable(run.err));
    // Only the empty-stored-text row reaches the count: exit 3 with no fixed output, where six
    // lines mean all six values were reported.
    if (!output.isEmpty() || exitCode != 3)
        QCOMPARE(QString::fromUtf8(run.out), QString::fromUtf8(output));
    else
        QCOMPARE(run.out.count('\n'), 6);
    // No command 7: diff only reads the device.
    QVERIFY(!commandCodes(sim.Dump()).contains(7));
}

void TestVrs5ctlDevice::writeMergesIntoTheStoredSet_data()
{
    QTest::addColumn<QString>("file");
    // Both file forms of the same document must give the same stored text.
    QTest::addRow(".vr5 file") << "zmt.vr5";
    QTest::addRow("JSON text") << "zmt.json";
}

void TestVrs5ctlDevice::writeMergesIntoTheStoredSet()
{
    QFETCH(QString, file);
    SimProcess sim({"--config-text", QString::fromUtf8(kStoredSet)}, path("merge.json"));
    const CtlRun run = CtlRun::Start(deviceArgs("write", sim.Path(), {path(file)}));
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.contains("Готово: Верификация конфигурации."), qPrintable(run.err));
    const QJsonObject dump = sim.Dump();
    // The write ends with a verification, and the device reports its stored image as good.
    QCOMPARE(dump["config"].toObject()["check"].toString(), "good");
    // The other member stays; the written one comes last.
    QCOMPARE(dump["config"].toObject()["text"].toString().toUtf8(),
             "{\"asudd\":" + kAsudd + ",\"whmeter\":" + kNewZmt + "}");
}

// The set the device held is on disk, named on standard error, before the
// write; the backup is that set byte for byte.
void TestVrs5ctlDevice::writeKeepsABackupFirst()
{
    SimProcess sim({"--config-text", QString::fromUtf8(kStoredSet)});
    const CtlRun run = CtlRun::Start(deviceArgs("write", sim.Path(), {path("zmt.json")}));
    QCOMPARE(run.exitCode, 0);
    // BackupLines picks the paths named on the "backup: " lines of standard error; one write makes
    // exactly one backup.
    const QStringList backups = BackupLines(run.err);
    QCOMPARE(backups.size(), 1);
    // The backup goes into the subfolder SIM00001 of the backups folder.
    QCOMPARE(QFileInfo(backups.first()).absolutePath(), BackupFolder() + "/SIM00001");
    // Decoded with kConfigKey, the backup gives back the stored set unchanged.
    QCOMPARE(DecodeConfig(FileBytes(backups.first()), kConfigKey), kStoredSet);
    // The backup line is printed before the write job starts.
    QVERIFY(run.err.indexOf("backup: ") < run.err.indexOf("Запуск: Запись конфигурации"));
}

void TestVrs5ctlDevice::unwritableBackupFolderStopsTheWrite()
{
    // A plain file is put where the backups folder should be, its parent made first, so that the
    // folder cannot be created.
    QDir(BackupFolder()).removeRecursively();
    QVERIFY(QDir().mkpath(QFileInfo(BackupFolder()).absolutePath()));
    {
        // The scope closes the file before vrs5ctl runs.
        QFile blocker(BackupFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    SimProcess sim({"--config-text", QString::fromUtf8(kStoredSet)}, path("blocked.json"));
    const CtlRun run = CtlRun::Start(deviceArgs("write", sim.Path(), {path("zmt.json")}));
    // Removed before the checks, so a failure here does not block the backups of later tests.
    QFile::remove(BackupFolder());
    QCOMPARE(run.exitCode, 1);
    // The write stops with 1 and says that the device was not changed.
    QVERIFY2(run.err.contains("Не удалось создать папку резервных копий") && run.err.contains("устройство не изменено"),
             qPrintable(run.err));
    const QJsonObject dump = sim.Dump();
    // No write command reached the device, and its stored set is as it was.
    QVERIFY(!commandCodes(dump).contains(7));
    QCOMPARE(dump["config"].toObject()["text"].toString().toUtf8(), kStoredSet);
}

// Into the backups folder (a damaged image whole, beside its set), or into
// a file of one's own, which is not replaced without --force.
void TestVrs5ctlDevice::backupCommand_data()
{
    QTest::addColumn<QStringList>("device");
    QTest::addColumn<QStringList>("rest");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("lines");   // "backup: " lines
    QTest::addColumn<QString>("error");

    const QStringList stored{"--config-text", QString::fromUtf8(kStoredSet)};
    QTest::addRow("into the backups folder") << stored << QStringList{} << 0 << 1 << "";
    // A stored image with a bad CRC gives two backups, the damaged image whole beside its set, and
    // a warning on standard error.
    QTest::addRow("damaged image kept whole") << stored + QStringList{"--config-bad-crc"} << QStringList{} << 0 << 2
                                              << "повреждён";
    // A backup into a file of one's own prints no "backup: " line.
    QTest::addRow("into a file") << stored << QStringList{"-o", "@set.vr5"} << 0 << 0 << "";
    // zmt.json exists and must be refused; its bytes are compared with the earlier ones at the
    // end.
    QTest::addRow("existing file refused") << stored << QStringList{"-o", "@zmt.json"} << 1 << 0 << "--force";
    QTest::addRow("existing file replaced with --force")
        << stored << QStringList{"-o", "@forced.vr5", "--force"} << 0 << 0 << "";
    // With nothing to back up, an erased area or an empty set fails with 1 and writes no backup.
    QTest::addRow("erased area") << QStringList{"--erased"} << QStringList{} << 1 << 0
                                 << "Отсутствует файл конфигурации";
    QTest::addRow("empty set") << QStringList{"--config-text", ""} << QStringList{} << 1 << 0 << "пустая";
}

void TestVrs5ctlDevice::backupCommand()
{
    QFETCH(QStringList, device);
    QFETCH(QStringList, rest);
    QFETCH(int, exitCode);
    QFETCH(int, lines);
    QFETCH(QString, error);
    // forced.vr5 is made again for every row, so the --force row always replaces an existing file.
    put("forced.vr5", "old");
    // Kept to check that the refused -o file is not touched, whichever row runs.
    const QByteArray zmtBefore = FileBytes(path("zmt.json"));
    SimProcess sim(device);
    // The "@" names in rest become files of the test folder.
    const CtlRun run = CtlRun::Start(deviceArgs("backup", sim.Path(), inFolder(rest)));
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(error), qPrintable(run.err));
    const QStringList backups = BackupLines(run.err);
    QCOMPARE(backups.size(), lines);
    for (const QString &file : backups) {
        QVERIFY(file.startsWith(BackupFolder() + "/SIM00001/"));
        // A .vr5 backup decodes to the set; any other file is the raw image, which has 4 bytes
        // before the text, so bytes from offset 4 are compared with the set.
        if (file.endsWith(".vr5"))
            QCOMPARE(DecodeConfig(FileBytes(file), kConfigKey), kStoredSet);
        else
            QCOMPARE(FileBytes(file).mid(4, kStoredSet.size()), kStoredSet);
    }
    // In the -o rows rest holds "-o" and then the file, so index 1 is the file written.
    if (rest.size() >= 2 && exitCode == 0)
        QCOMPARE(DecodeConfig(FileBytes(inFolder(rest)[1]), kConfigKey), kStoredSet);
    QCOMPARE(FileBytes(path("zmt.json")), zmtBefore);
}

// A write, then a restore of its backup: the device holds its old image
// byte for byte again; declined, nothing changes.
void TestVrs5ctlDevice::restoreBringsTheSetBack()
{
    SimProcess sim({"--config-text", QString::fromUtf8(kStoredSet)}, path("restore.json"));
    const CtlRun write = CtlRun::Start(deviceArgs("write", sim.Path(), {path("zmt.json")}));
    QCOMPARE(write.exitCode, 0);
    // value(0) gives an empty path when there is no backup line, which the next check catches.
    const QString backup = BackupLines(write.err).value(0);
    QVERIFY(!backup.isEmpty());

    // With --no the restore is declined after the device is read: it reports what is stored and
    // writes nothing.
    const CtlRun declined = CtlRun::Start(deviceArgs("restore", sim.Path(), {"--no", backup}));
    QCOMPARE(declined.exitCode, 1);
    QVERIFY2(declined.err.contains("Сейчас в устройстве: ПЛМ-3 (asudd), ЗМТ (whmeter)."), qPrintable(declined.err));
    QVERIFY(!declined.err.contains("Запуск: Запись конфигурации"));
    // A declined restore makes no backup either.
    QVERIFY(BackupLines(declined.err).isEmpty());

    const CtlRun restored = CtlRun::Start(deviceArgs("restore", sim.Path(), {"--yes", backup}));
    QCOMPARE(restored.exitCode, 0);
    // A restore that goes ahead first makes one backup of the set it replaces.
    QCOMPARE(BackupLines(restored.err).size(), 1);
    const QJsonObject dump = sim.Dump();
    QCOMPARE(dump["config"].toObject()["check"].toString(), "good");
    // After the restore the device holds the old set again, byte for byte.
    QCOMPARE(dump["config"].toObject()["text"].toString().toUtf8(), kStoredSet);

    // A file with no known member stops a restore before the port is opened, so /dev/null is not
    // used as a device.
    const CtlRun notASet = CtlRun::Start(deviceArgs("restore", "/dev/null", {"--yes", path("unknown.json")}));
    QCOMPARE(notASet.exitCode, 1);
    QVERIFY(!notASet.err.contains("Подключение"));
}

// Ctrl-C in the middle of a write: the job stops after the chunk under
// way, the last lines say that the stored set is incomplete and where the
// backup is, and the tool disconnects.
void TestVrs5ctlDevice::interruptStopsAWriteBetweenChunks()
{
    // Sixty chunks: the device's ready frames pace them to more than a second.
    const QByteArray big = "{\"whmeter\":{\"name\":\"" + QByteArray(60000, 'n') + "\"}}";
    // Stored in the test folder as the file the write sends.
    put("big.json", big);
    SimProcess sim({"--config-text", QString::fromUtf8(kStoredSet)}, path("stopped.json"));
    QProcess p;
    // Started here instead of through CtlRun, so that a signal can be sent while the write runs.
    p.start(VRS5CTL_PATH, deviceArgs("write", sim.Path(), {path("big.json")}));
    QVERIFY(p.waitForStarted());
    // Standard input is closed at once, so no question asked can get an answer.
    p.closeWriteChannel();
    QString err;
    // Standard error is gathered until the write job has started, twenty seconds at most.
    QVERIFY(QTest::qWaitFor([&] {
        err += QString::fromUtf8(p.readAllStandardError());
        return err.contains("Запуск: Запись конфигурации...");
    }, 20000));
    // The short wait lets at least one chunk reach the device before the signal.
    QTest::qWait(300);
    // Still running, or the signal would go to the whole process group.
    QVERIFY2(p.processId() > 0, qPrintable(err + p.readAllStandardError()));
    ::kill(pid_t(p.processId()), SIGINT);
    QVERIFY(p.waitForFinished(15000));
    err += QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitCode(), 1);
    // The last message names the same backup path that the "backup: " line gave.
    QVERIFY2(err.contains("Запись конфигурации отменена. Конфигурация в устройстве записана не полностью. "
                          "Резервная копия прежней конфигурации: " + BackupLines(err).value(0)),
             qPrintable(err));
    QVERIFY2(err.contains("Прервано.") && err.contains("Отключено."), qPrintable(err));
    const QJsonObject dump = sim.Dump();
    const QList<int> codes = commandCodes(dump);
    // At least one chunk was written before the stop.
    QVERIFY(codes.count(7) >= 1);
    QVERIFY(!codes.contains(8));   // never verified: the job had stopped
}

void TestVrs5ctlDevice::writeRefusesABadFileBeforeConnecting_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("error");
    QTest::addRow("no known member") << "unknown.json" << "не является файлом конфигурации";
    QTest::addRow("document refuses it") << "refused.json" << "(ЗМТ)";
    QTest::addRow("missing") << "missing.vr5" << "cannot open";
}

void TestVrs5ctlDevice::writeRefusesABadFileBeforeConnecting()
{
    QFETCH(QString, file);
    QFETCH(QString, error);
    SimProcess sim({"--config-text", QString::fromUtf8(kStoredSet)}, path("refuse.json"));
    const CtlRun run = CtlRun::Start(deviceArgs("write", sim.Path(), {path(file)}));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(error), qPrintable(run.err));
    QVERIFY(!run.err.contains("Подключение"));
    const QJsonObject dump = sim.Dump();
    QVERIFY(dump["commands"].toArray().isEmpty());
    QCOMPARE(dump["config"].toObject()["text"].toString().toUtf8(), kStoredSet);
}

// Every question is answered by --yes or --no; with neither and no terminal
// the answer is no.
void TestVrs5ctlDevice::questionsOfTheFlows_data()
{
    QTest::addColumn<QStringList>("device");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stored");   // the text afterwards; empty: unchanged

    const QStringList badCrc{"--config-text", QString::fromUtf8(kStoredSet), "--config-bad-crc"};
    const QString merged = QString::fromUtf8("{\"asudd\":" + kAsudd + ",\"whmeter\":" + kNewZmt + "}");
    const QString alone = QString::fromUtf8("{\"whmeter\":" + kNewZmt + "}");
    // With a bad CRC a read asks a question; --yes reads anyway, while --no or no answer fails
    // with 1 and stores nothing.
    QTest::addRow("read, CRC mismatch, yes") << badCrc << "read" << "--yes" << 0 << "";
    QTest::addRow("read, CRC mismatch, no") << badCrc << "read" << "--no" << 1 << "";
    QTest::addRow("read, CRC mismatch, nobody to ask") << badCrc << "read" << "" << 1 << "";
    // A write answered yes merges into the damaged set, keeping asudd and putting whmeter last.
    QTest::addRow("write, CRC mismatch, yes merges") << badCrc << "write" << "--yes" << 0 << merged;
    QTest::addRow("write, CRC mismatch, no") << badCrc << "write" << "--no" << 1 << "";
    // On an erased area, yes writes the ZMT member alone.
    QTest::addRow("write, erased, yes writes it alone") << QStringList{"--erased"} << "write" << "--yes" << 0
                                                        << alone;
    QTest::addRow("write, erased, nobody to ask") << QStringList{"--erased"} << "write" << "" << 1 << "";
}

void TestVrs5ctlDevice::questionsOfTheFlows()
{
    QFETCH(QStringList, device);
    QFETCH(QString, command);
    QFETCH(QString, answer);
    QFETCH(int, exitCode);
    QFETCH(QString, stored);

    SimProcess sim(device, path("questions.json"));
    // read takes --type zmt, write the zmt.json file.
    QStringList rest = command == "read" ? QStringList{"--type", "zmt"} : QStringList{path("zmt.json")};
    if (!answer.isEmpty())
        rest << answer;
    const CtlRun run = CtlRun::Start(deviceArgs(command, sim.Path(), rest));
    QVERIFY(!run.crashed);
    QCOMPARE(run.exitCode, exitCode);
    // The question and its answer stay in the record of the run.
    const QString said = answer == "--yes" ? "→ да (--yes)" : answer == "--no" ? "→ нет (--no)" : "нет терминала";
    // Each way of answering leaves its own line in the record of the run.
    QVERIFY2(run.err.contains(said), qPrintable(run.err));
    if (command == "read")
        QCOMPARE(run.out.isEmpty(), exitCode != 0);

    const QJsonObject dump = sim.Dump();
    // A write command reaches the device exactly in the rows that expect a stored text.
    QCOMPARE(commandCodes(dump).contains(7), !stored.isEmpty());
    if (!stored.isEmpty())
        QCOMPARE(dump["config"].toObject()["text"].toString(), stored);
}

// On a terminal the question waits for a typed answer, asking again for one
// it does not understand, and the percentage is redrawn in place.  Ctrl-C
// while it waits ends the run at once.
void TestVrs5ctlDevice::terminalAsksAndShowsProgress_data()
{
    QTest::addColumn<bool>("interrupt");
    QTest::addRow("answered") << false;
    QTest::addRow("interrupted") << true;
}

void TestVrs5ctlDevice::terminalAsksAndShowsProgress()
{
    QFETCH(bool, interrupt);
    // 6000 name bytes make a stored text of 6023 bytes and an image of 6031, read in six 1024-byte
    // chunks, enough for the three redraws checked below.
    const QByteArray big = "{\"whmeter\":{\"name\":\"" + QByteArray(6000, 'n') + "\"}}";
    // The bad CRC makes the read ask its question on the terminal.
    SimProcess sim({"--config-text", QString::fromUtf8(big), "--config-bad-crc"});
    PtyTerminal terminal;
    QVERIFY(terminal.IsOpen());
    QProcess p;
    // vrs5ctl runs on this terminal, so it asks there and draws the percentage in place.
    QVERIFY(terminal.Start(p, deviceArgs("read", sim.Path(), {"--type", "zmt"})));
    // The prompt shows that the answer defaults to no.
    QVERIFY2(terminal.WaitFor("[y/N] "), terminal.Screen().constData());
    if (interrupt) {
        ::kill(pid_t(p.processId()), SIGINT);
        // Interrupted while waiting, the run ends with 1 and its answer is recorded as no.
        QVERIFY(p.waitForFinished(5000));
        terminal.WaitFor("Прервано.");
        QCOMPARE(p.exitCode(), 1);
        const QByteArray &screen = terminal.Screen();
        QVERIFY2(screen.contains("→ нет (прервано)") && screen.contains("Отключено."), screen.constData());
        // Nothing is printed on standard output after an interrupted question.
        QVERIFY(p.readAllStandardOutput().isEmpty());
        return;
    }
    // An answer it does not understand makes it ask again.
    QVERIFY(terminal.Type("maybe\n"));
    QVERIFY2(terminal.WaitFor("Ответьте y (да) или n (нет): "), terminal.Screen().constData());
    QVERIFY(terminal.Type("y\n"));
    QVERIFY(p.waitForFinished(15000));
    terminal.WaitFor("Отключено.");
    const QByteArray screen = terminal.Screen();
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(p.readAllStandardOutput().contains("\"whmeter\""));
    // Image of 4 + text + 4 bytes, read in 1024-byte chunks.
    const QString shown = QString::fromUtf8(screen);
    // Each redraw starts with "\r", then the percentage and the bytes done out of the total, with
    // the numbers grouped as in the Russian locale.
    const QRegularExpression percent(
        QStringLiteral("\r +\\d+% [\\d\u00A0]+ из %1 байт").arg(QLocale(QLocale::Russian).toString(big.size() + 8)));
    QVERIFY2(shown.count(percent) >= 3, screen.constData());
    // The CRC warning is still shown when the answer is yes.
    QVERIFY(screen.contains("Контрольная сумма файла конфигурации не воспадает!"));
}

void TestVrs5ctlDevice::flash_data()
{
    QTest::addColumn<bool>("validFile");
    QTest::addColumn<int>("blocks");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error");
    // Each row gives a valid or damaged firmware file, its number of blocks, and the exit code and
    // message expected.
    QTest::addRow("one block") << true << 1 << 0 << "Прошивка успешно записана.";
    QTest::addRow("two blocks") << true << 2 << 0 << "Прошивка успешно записана.";
    // A file with no blocks is valid but has nothing to write, so the flash fails with 1.
    QTest::addRow("no blocks") << true << 0 << 1 << "Нет блоков данных для записи";
    QTest::addRow("damaged file") << false << 1 << 1 << "file CRC error";
}

void TestVrs5ctlDevice::flash()
{
    QFETCH(bool, validFile);
    QFETCH(int, blocks);
    QFETCH(int, exitCode);
    QFETCH(QString, error);

    FirmwareBuilder fw;
    for (int i = 0; i < blocks; ++i) {
        // Block i is 2500 + 300·i bytes of one letter at 0x08000000 + 0x10000·i: 2500 bytes of 'A'
        // at 0x08000000, then 2800 of 'B' at 0x08010000.
        const QByteArray data(2500 + 300 * i, char('A' + i));
        fw.blocks.push_back({uint32_t(0x08000000 + 0x10000 * i), data,
                             FirmwareBuilder::BlockChecksum(data)});
    }
    QByteArray image = fw.Build();
    if (!validFile)
        image[image.size() - 1] = char(image[image.size() - 1] ^ 0x55);
    put("image.vff", image);

    // The simulated device takes packets of 1024 bytes, so each block goes over in several
    // packets.
    SimProcess sim({"--packet-size", "1024"}, path("flash.json"));
    const CtlRun run = CtlRun::Start(deviceArgs("flash", sim.Path(), {path("image.vff")}));
    QVERIFY(!run.crashed);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(error), qPrintable(run.err));

    const QJsonObject dump = sim.Dump();
    if (!validFile) {
        QVERIFY(!run.err.contains("Подключение"));
        QVERIFY(dump["commands"].toArray().isEmpty());
        return;
    }
    // The device holds one memory range per block, in order, each at its block's address with its
    // data.
    const QJsonArray memory = dump["firmware"].toArray();
    QCOMPARE(memory.size(), blocks);
    for (int i = 0; i < blocks; ++i) {
        const QJsonObject range = memory[i].toObject();
        QCOMPARE(uint32_t(range["address"].toDouble()), fw.blocks[size_t(i)].address);
        QCOMPARE(QByteArray::fromHex(range["data"].toString().toLatin1()), fw.blocks[size_t(i)].data);
    }
    // After a flash the execution point is the first block's address; with no blocks it is never
    // set.
    if (blocks > 0)
        QCOMPARE(uint32_t(dump["executionPoint"].toDouble()), 0x08000000u);
    else
        QVERIFY(dump["executionPoint"].isNull());
}

void TestVrs5ctlDevice::info()
{
    // The serial has a space and Cyrillic letters and is printed as given.
    SimProcess sim({"--serial", "ВРС 12", "--packet-size", "4096"}, path("info.json"));
    const CtlRun run = CtlRun::Start(deviceArgs("info", sim.Path(), {}));
    QCOMPARE(run.exitCode, 0);
    // info prints key=value lines on standard output, one per value.
    QCOMPARE(run.out, QByteArray("serial=ВРС 12\npacket-size=4096\n"));
    QVERIFY2(run.err.contains("Отключено."), qPrintable(run.err));
    // Only the set-up: nothing read or written.
    QCOMPARE(commandCodes(sim.Dump()), (QList<int>{6, 3}));
}

void TestVrs5ctlDevice::connectionFailures_data()
{
    QTest::addColumn<QStringList>("device");   // empty: no device at all
    QTest::addColumn<QString>("error");
    // No device at all: the port is a path that does not exist in the test folder.
    QTest::addRow("no such port") << QStringList() << "Не удалось подключиться к порту";
    QTest::addRow("device outside its loader") << QStringList{"--no-packet-size"} << "режиме загрузчика";
    // The huge --ready-interval keeps the device silent through every try.
    QTest::addRow("device that never speaks") << QStringList{"--ready-interval", "1000000"} << "не отвечает";
}

void TestVrs5ctlDevice::connectionFailures()
{
    QFETCH(QStringList, device);
    QFETCH(QString, error);
    std::unique_ptr<SimProcess> sim;
    QString port = path("no-such-port");
    if (!device.isEmpty()) {
        sim = std::make_unique<SimProcess>(device);
        port = sim->Path();
    }
    // Ninety seconds for the run, since the silent device is waited on for each try.
    const CtlRun run = CtlRun::Start(deviceArgs("info", port, {}), QByteArray(), 90000);
    QVERIFY(!run.crashed);
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains(error), qPrintable(run.err));
}

void TestVrs5ctlDevice::portWithoutPermissionSaysWhatToDo()
{
    SimProcess sim({});
    NoAccessTo denied(sim.Path(), false);
    QVERIFY(denied.IsValid());
    QProcess p;
    // The child is started with NoAccessTo::DropRootInChild as its process modifier.
    p.setChildProcessModifier(&NoAccessTo::DropRootInChild);
    p.start(VRS5CTL_PATH, deviceArgs("info", sim.Path(), {}));
    QVERIFY(p.waitForStarted());
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(30000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // Exit code 127 with nothing on standard error means the child never got to run vrs5ctl, so
    // the test is skipped.
    if (p.exitCode() == 127 && err.isEmpty())
        QSKIP("this process cannot start a program without root");
    QCOMPARE(p.exitCode(), 1);
    // The message names the problem, the dialout group and the text of kAdapterUdevRule.
    for (const char *text : {"Нет прав на доступ к порту", "dialout", kAdapterUdevRule})
        QVERIFY2(err.contains(QString::fromUtf8(text)), qPrintable(err));
}

// Ctrl-C during a run still ends it through the disconnection, with a
// failure code rather than a kill.
void TestVrs5ctlDevice::interruptDisconnectsAndFails()
{
    // The device sends nothing for the whole run, so vrs5ctl stays in its connecting step.
    SimProcess sim({"--ready-interval", "1000000"});
    QProcess p;
    p.start(VRS5CTL_PATH, deviceArgs("info", sim.Path(), {}));
    QVERIFY(p.waitForStarted());
    p.closeWriteChannel();
    // The signal is sent only once connecting has begun.
    QVERIFY(QTest::qWaitFor([&] { return p.readAllStandardError().contains("Подключение..."); }, 5000));
    ::kill(pid_t(p.processId()), SIGINT);
    QVERIFY(p.waitForFinished(5000));
    // NormalExit: vrs5ctl handles the signal itself and exits, instead of being killed by it.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(err.contains("Отключено.") && err.contains("Прервано."), qPrintable(err));
}

void TestVrs5ctlDevice::portsListsRegisteredDevices()
{
    // Before any simulated device registers, ports finds none and fails with 1.
    const CtlRun none = CtlRun::Start({"ports"});
    QCOMPARE(none.exitCode, 1);
    QVERIFY2(none.err.contains("Нет доступных COM-портов!"), qPrintable(none.err));

    SimProcess sim({"--register"});
    QVERIFY(!sim.Path().isEmpty());
    // Both forms list the device as its path twice and its description, separated by tabs.
    for (const QStringList &args : {QStringList{"ports"}, QStringList{"ports", "--all"}}) {
        const CtlRun run = CtlRun::Start(args);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.split('\n').contains(
                     (sim.Path() + '\t' + sim.Path() + "\tVRS-5 simulated device").toUtf8()),
                 run.out.constData());
    }
    // A port given by name is looked up in the port list; a name not there fails with 1.
    const CtlRun unknown = CtlRun::Start(deviceArgs("info", "ttyNOSUCHPORT", {}));
    QCOMPARE(unknown.exitCode, 1);
    QVERIFY2(unknown.err.contains("Порт «ttyNOSUCHPORT» не найден"), qPrintable(unknown.err));
}

void TestVrs5ctlDevice::wrongCommandLines_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");
    // Every row is a wrong command line and must end with exit 1 and one line of standard error.
    QTest::addRow("no port") << QStringList{"info"} << "info needs --port or --all-ports";
    QTest::addRow("read without type") << QStringList{"read", "--port", "/dev/null"} << "read needs --type";
    QTest::addRow("read unknown type") << QStringList{"read", "--port", "/dev/null", "--type", "vrs"}
                                       << "unknown type \"vrs\"";
    QTest::addRow("yes and no") << QStringList{"write", "--port", "/dev/null", "--yes", "--no", "f.json"}
                                << "--yes and --no exclude each other";
    QTest::addRow("write without file") << QStringList{"write", "--port", "/dev/null"} << "write takes one FILE";
    // --tries takes 1 to 255, so 0 is refused.
    QTest::addRow("zero tries") << QStringList{"info", "--port", "/dev/null", "--tries", "0"}
                                << "--tries takes a whole number from 1 to 255, not \"0\"";
    QTest::addRow("delay not a number") << QStringList{"info", "--port", "/dev/null", "--delay", "soon"}
                                        << "--delay takes a whole number";
    QTest::addRow("ports with a port") << QStringList{"ports", "--port", "/dev/null"} << "ports takes no --port";
    // With --port, diff compares one file with the device, so two files are refused.
    QTest::addRow("diff with a port and two files") << QStringList{"diff", "--port", "/dev/null", "a", "b"}
                                                    << "diff --port takes one FILE";
    QTest::addRow("write takes no --force") << QStringList{"write", "--port", "/dev/null", "--force", "f.json"}
                                            << "write takes no --force";
}

// One line that says what is wrong, and nothing tried on a device.
void TestVrs5ctlDevice::wrongCommandLines()
{
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    const CtlRun run = CtlRun::Start(args);
    QCOMPARE(run.exitCode, 1);
    // The line starts with "vrs5ctl: " and the error, and ends with a pointer to --help.
    QVERIFY2(run.err.startsWith("vrs5ctl: " + error) && run.err.endsWith("; see vrs5ctl --help\n")
                 && run.err.count('\n') == 1,
             qPrintable(run.err));
}

QTEST_GUILESS_MAIN(TestVrs5ctlDevice)
#include "tst_vrs5ctl_device.moc"
