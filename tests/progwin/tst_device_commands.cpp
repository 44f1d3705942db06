// The main window's and the ZMT window's device commands, end to end: the
// real programmer window over the simulated device.
#include "firmware_builder.h"
#include "progwin_bench.h"

#include "appsettings/settings.h"
#include "config/codec.h"
#include "config/config_file.h"
#include "config/json.h"
#include "journal/journal.h"
#include "devices/zmt/gui/zmt_window.h"
#include "devices/zmt/zmt_model.h"
#include "programmer/prog_settings.h"
#include "programmer/gui/backup_choice.h"
#include "shell/compare_dialog.h"
#include "shell/main_window.h"

#include <QAction>
#include <QApplication>
#include <QStandardItemModel>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace vrs;

namespace {

// Returns an empty array when the file cannot be opened.
QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A set holding only the asudd member, used to check that a ZMT write leaves other members in
// place.
const QByteArray kPlmMember = R"({"asudd":{"a":1}})";

QString DeviceName(const ListedDevice &dev)
{
    const std::optional<TJsonValue> set = Parse(dev.device->State().InspectConfig().text);
    if (!set || !set->find(QStringLiteral("whmeter")))
        return QStringLiteral("<none>");
    return set->find(QStringLiteral("whmeter"))->find(QStringLiteral("name"))->string();
}

} // namespace

class TstDeviceCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void writeFromTheMainWindowKeepsOtherMembers();
    void readFromTheMainWindowOpensOrReloads();
    void readButtonOfTheZmtWindowReplacesItsContent();
    void crcMismatchAnsweredNoLeavesTheDocument();
    void firmwareFromTheMainWindow();
    void compareWithTheDeviceThenWrite();
    void restoreFromTheDeviceMenu();
    void backupFromTheDeviceMenu();
    void journalRecordsTheWindowsJobs();

private:
    TfmConfZMT *NewZmt(const QString &name);
    // Finds a main-window action by its object name.
    QAction *Action(const char *name) const { return w->findChild<QAction *>(QLatin1String(name)); }

    std::unique_ptr<TProgSettings> FProgSettings;
    std::unique_ptr<QTemporaryDir> dir;
    TfmMain *w = nullptr;
    TProgrammerWindowLauncher *launcher = nullptr;
    // Replaced in every init, so scripted answers, recorded questions and statuses never carry
    // over from one test to the next.
    LauncherUser user;
};

void TstDeviceCommands::initTestCase()
{
    FProgSettings = std::make_unique<TProgSettings>(QDir::home().filePath(QStringLiteral("bprog.ini")));
}

void TstDeviceCommands::init()
{
    // A fresh folder per test keeps settings.xml and the journal file apart between tests.
    dir = std::make_unique<QTemporaryDir>();
    w = new TfmMain(std::make_unique<TSettings>(dir->filePath(QStringLiteral("settings.xml"))));
    w->SetPrompt(std::make_unique<ScriptedPrompt>());
    // The launcher keeps a raw pointer for tests such as SetJournal, while ownership moves to the
    // window.
    auto l = std::make_unique<TProgrammerWindowLauncher>(w, &w->Settings());
    launcher = l.get();
    user = LauncherUser();
    // The hook fills in the prompt, dialogs and timing of every programmer window that this
    // launcher opens, then drives that window with Use.
    user.Attach(*launcher);
    w->SetProgrammerLauncher(std::move(l));
    // Registering the ZMT type is what provides actNewZMT and the ZMT device actions used below.
    w->RegisterDocumentType(ZmtDocumentType());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
}

void TstDeviceCommands::cleanup()
{
    // Deleting the window also releases the launcher handed to it.
    delete w;
    w = nullptr;
}

TfmConfZMT *TstDeviceCommands::NewZmt(const QString &name)
{
    // The cast yields null if the active document is not a ZMT one.
    Action("actNewZMT")->trigger();
    auto *doc = qobject_cast<TfmConfZMT *>(w->ActiveDocument());
    doc->findChild<QLineEdit *>(QStringLiteral("edName"))->setText(name);
    return doc;
}

void TstDeviceCommands::writeFromTheMainWindowKeepsOtherMembers()
{
    ListedDevice dev(WithConfig(kPlmMember));
    NewZmt(QStringLiteral("Подстанция 3"));
    QVERIFY(Action("actDevConfZMTWrite")->isEnabled());
    // user.jobEnded is checked right after trigger, so this relies on the launcher's window having
    // run and closed inside the call.
    Action("actDevConfZMTWrite")->trigger();
    QVERIFY(user.jobEnded);
    QCOMPARE(DeviceName(dev), QStringLiteral("Подстанция 3"));
    const std::optional<TJsonValue> set = Parse(dev.device->State().InspectConfig().text);
    // The device's set now has both members: asudd kept from before and whmeter from the document.
    QCOMPARE(set->keys(), (std::vector<QString>{QStringLiteral("asudd"), QStringLiteral("whmeter")}));
}

void TstDeviceCommands::readFromTheMainWindowOpensOrReloads()
{
    ListedDevice dev(WithConfig(R"({"whmeter":{"en":true,"name":"С прибора","id":77,"app_id":5}})"));
    // A PLM read falls back to the ZMT member of the set and opens a ZMT document.
    Action("actDevConfPLMRead")->trigger();
    QCOMPARE(w->Documents().size(), 1);
    auto *doc = qobject_cast<TfmConfZMT *>(w->Documents().first());
    QVERIFY(doc);
    QCOMPARE(doc->Model().Name(), QStringLiteral("С прибора"));
    QCOMPARE(doc->Model().OwnId(), quint16(77));
    // The device it came from, as a report of it names it.
    QVERIFY(doc->DeviceOrigin());
    QCOMPARE(doc->DeviceOrigin()->Port, dev.device->PortPath());
    // The options leave the serial unset, and SIM00001 is the serial expected from the simulated
    // device.
    QCOMPARE(doc->DeviceOrigin()->SerialNumber, QStringLiteral("SIM00001"));

    // A ZMT read reloads the open ZMT document instead of opening another.
    doc->findChild<QLineEdit *>(QStringLiteral("edName"))->setText(QStringLiteral("правка"));
    Action("actDevConfZMTRead")->trigger();
    QCOMPARE(w->Documents().size(), 1);
    QCOMPARE(doc->Model().Name(), QStringLiteral("С прибора"));
}

void TstDeviceCommands::readButtonOfTheZmtWindowReplacesItsContent()
{
    ListedDevice dev(WithConfig(R"({"whmeter":{"name":"Прочитано","id":9}})"));
    TfmConfZMT *first = NewZmt(QStringLiteral("первый"));
    TfmConfZMT *second = NewZmt(QStringLiteral("второй"));
    // Only the window whose Read button was pressed takes the device's content and origin.
    first->findChild<QPushButton *>(QStringLiteral("btnRead"))->click();
    QCOMPARE(first->Model().Name(), QStringLiteral("Прочитано"));
    QCOMPARE(second->Model().Name(), QStringLiteral("второй"));
    QVERIFY(first->DeviceOrigin());
    QCOMPARE(first->DeviceOrigin()->Port, dev.device->PortPath());
    QVERIFY(!second->DeviceOrigin());

    // Writing from the second window puts its own name on the device.
    second->findChild<QPushButton *>(QStringLiteral("btnWrite"))->click();
    QCOMPARE(DeviceName(dev), QStringLiteral("второй"));
}

void TstDeviceCommands::crcMismatchAnsweredNoLeavesTheDocument()
{
    // The stored set gets a bad CRC, so reading it raises one question.
    ListedDevice dev(WithConfig(R"({"whmeter":{"name":"испорчено"}})", false));
    TfmConfZMT *doc = NewZmt(QStringLiteral("как было"));
    // Declining the question must leave the document's content untouched.
    user.prompt.answers = {false};
    doc->findChild<QPushButton *>(QStringLiteral("btnRead"))->click();
    QCOMPARE(user.prompt.questions.size(), 1);
    QCOMPARE(doc->Model().Name(), QStringLiteral("как было"));
}

void TstDeviceCommands::firmwareFromTheMainWindow()
{
    ListedDevice dev(devsim::TDeviceOptions{});
    FirmwareBuilder fw;
    const QByteArray data(2500, '\x3C');
    // One 2500-byte block of 0x3C at address 0x08010000, with the checksum the builder computes
    // for it.
    fw.blocks.push_back({0x08010000, data, FirmwareBuilder::BlockChecksum(data)});
    const QString file = dir->filePath(QStringLiteral("image.vff"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(fw.Build());
    out.close();
    // The fake file dialog answers with this path when the window asks for a firmware file.
    user.dialogs.firmwareName = file;
    Action("actDevRefirmware")->trigger();
    QVERIFY(user.jobEnded);
    QCOMPARE(dev.device->State().Firmware().Read(0x08010000, uint32_t(data.size())), data);
    // value_or(0) makes a missing execution point fail the comparison rather than throw.
    QCOMPARE(dev.device->State().ExecutionPoint().value_or(0), 0x08010000u);
}

// Waits in the event loop for a modal dialog of type T and hands it to act.
template <typename T>
struct ModalWatch {
    // Polls every 20 ms for a modal dialog of type T, stops at the first match so act runs once,
    // and must be built before the trigger that opens the dialog.
    QTimer timer;
    bool seen = false;
    explicit ModalWatch(std::function<void(T &)> act)
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this, act] {
            if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
                timer.stop();
                seen = true;
                act(*dialog);
            }
        });
        timer.start();
    }
};

// The device's settings beside the document's, the differing ones marked;
// "Записать" there writes the document.
void TstDeviceCommands::compareWithTheDeviceThenWrite()
{
    // The device holds what a new document holds, but for its name.
    TJsonValue set = TZmtModel().BuildJSON();
    set.find(QStringLiteral("whmeter"))->set(QStringLiteral("name"), TJsonValue(QStringLiteral("Старое")));
    set.set(QStringLiteral("asudd"), *Parse(R"({"a":1})"));
    ListedDevice dev(WithConfig(PrintCompact(set)));
    NewZmt(QStringLiteral("Новое"));
    QVERIFY(Action("actDevCompare")->isEnabled());
    QStringList marked;
    ModalWatch<TfmCompare> watch([&](TfmCompare &dialog) {
        // Collects each marked row as "path: device -> document".
        for (int row = 0; row < dialog.Model()->rowCount(); ++row)
            if (!dialog.Model()->item(row, TfmCompare::colMark)->text().isEmpty())
                marked << dialog.Model()->item(row, TfmCompare::colPath)->text() + ": "
                        + dialog.Model()->item(row, TfmCompare::colDevice)->text() + " -> "
                        + dialog.Model()->item(row, TfmCompare::colDocument)->text();
        // Pressing Write in the compare dialog writes the document to the device.
        QTest::mouseClick(dialog.btnWrite, Qt::LeftButton);
    });
    Action("actDevCompare")->trigger();
    QVERIFY(watch.seen);
    // Exactly one difference is expected, because the asudd member is not part of the ZMT
    // document.
    QCOMPARE(marked, QStringList{QStringLiteral(R"(whmeter.name: "Старое" -> "Новое")")});
    QCOMPARE(DeviceName(dev), QStringLiteral("Новое"));
    // Code 7 is answered once here, while the backup test expects it never to be answered.
    QCOMPARE(dev.AnsweredCodes().count(7), 1);
}

// A write keeps the device's set; the restore from the "Устройство" menu
// offers that backup and brings the set back whole.
void TstDeviceCommands::restoreFromTheDeviceMenu()
{
    const QByteArray old = R"({"asudd":{"a":1},"whmeter":{"name":"Было"}})";
    ListedDevice dev(WithConfig(old));
    NewZmt(QStringLiteral("Стало"));
    // The write keeps the device's old set as a backup, which the restore then offers.
    Action("actDevConfZMTWrite")->trigger();
    QCOMPARE(DeviceName(dev), QStringLiteral("Стало"));

    // Confirms the one question that the restore asks before writing.
    user.prompt.answers = {true};
    int offered = 0;
    ModalWatch<TfmBackupChoice> watch([&](TfmBackupChoice &choice) {
        offered = choice.Model()->rowCount();
        QTest::mouseClick(choice.btnRestore, Qt::LeftButton);
    });
    QVERIFY(Action("actDevRestore")->isEnabled());
    Action("actDevRestore")->trigger();
    QVERIFY(watch.seen);
    QVERIFY(offered >= 1);
    // The restored text matches the old set byte for byte, asudd member included.
    QCOMPARE(dev.StoredText(), QString::fromUtf8(old));
    QVERIFY(user.prompt.questions.last().contains(QStringLiteral("Будет записано: ПЛМ-3 (asudd), ЗМТ (whmeter).")));
}

// The device's whole set, damaged image included, kept on demand; the
// window names the file.
void TstDeviceCommands::backupFromTheDeviceMenu()
{
    const QByteArray set = R"({"asudd":{"a":1},"whmeter":{"name":"Щит"}})";
    ListedDevice dev(WithConfig(set, false));
    // The count is taken before the backup, so backups already stored for SIM00001 do not affect
    // the check.
    const int before = TBackupStore().List(QStringLiteral("SIM00001")).size();
    Action("actDevBackup")->trigger();
    QVERIFY(user.jobEnded);
    const QList<TBackupEntry> backups = TBackupStore().List(QStringLiteral("SIM00001"));
    // Two new entries: the decoded set and the damaged image kept whole.
    QCOMPARE(backups.size(), before + 2);   // the set, and the damaged image whole
    QCOMPARE(DecodeConfig(FileBytes(backups.first().path), kConfigKey), set);
    QVERIFY(backups[1].damaged);
    // Taking a backup asks nothing, even though the image is damaged.
    QVERIFY(user.prompt.questions.isEmpty());
    // Compares only the text before the first " (" of the final status.
    QCOMPARE(user.finalStatus.section(" (", 0, 0),
             QStringLiteral("Резервная копия конфигурации устройства: ") + backups.first().path);
    // A backup only reads, so code 7 is never answered.
    QVERIFY(!dev.AnsweredCodes().contains(7));
}

// Each job of a programmer window leaves its record (a restore names the
// backup it wrote back, with its hash); a damaged journal file is moved
// aside, the window's status line says so, and the job goes on into a new
// journal.  A window connected to a device the journal knows tells its last
// record.
void TstDeviceCommands::journalRecordsTheWindowsJobs()
{
    const QString file = dir->filePath(QStringLiteral("journal.sqlite"));
    {
        QFile damaged(file);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // Bytes that are not a SQLite database, so opening the journal finds it damaged.
        damaged.write("ceci n'est pas une base de données");
    }
    TJournal journal(file, QStringLiteral("configurator"), QStringLiteral("1.0.0.0"));
    launcher->SetJournal(&journal);
    ListedDevice dev(WithConfig(kPlmMember));
    NewZmt(QStringLiteral("Подстанция 5"));
    Action("actDevConfZMTWrite")->trigger();
    QVERIFY(user.jobEnded);
    QCOMPARE(DeviceName(dev), QStringLiteral("Подстанция 5"));

    QList<TJournalRecord> records;
    QString error;
    QVERIFY2(journal.Records({}, &records, &error), qPrintable(error));
    // Exactly one record, because the damaged file was set aside and the job went into a new
    // journal.
    QCOMPARE(records.size(), 1);
    const TJournalRecord &r = records.first();
    QCOMPARE(r.kind, TJournalKind::Write);
    QCOMPARE(r.deviceType, QStringLiteral("zmt"));
    QCOMPARE(r.result, TJournalResult::Ok);
    QCOMPARE(r.serial, QStringLiteral("SIM00001"));
    QCOMPARE(r.port, dev.device->PortPath());
    QVERIFY(QFileInfo::exists(r.backup));
    QVERIFY2(r.message.startsWith(QStringLiteral("Готово: Верификация конфигурации.")), qPrintable(r.message));
    const QStringList warned = user.shown.filter(QStringLiteral("повреждён"));
    QCOMPARE(warned.size(), 1);
    // The warning names the moved file: the journal path followed by ".damaged-".
    QVERIFY2(warned.first().contains(file + QStringLiteral(".damaged-")), qPrintable(warned.first()));

    // The journal knew nothing of the device when it connected; the next
    // window tells of this write.
    QVERIFY(user.shown.filter(QStringLiteral("Последняя работа")).isEmpty());
    const QString lastWork = LastWorkLine(r);

    const QString backup = r.backup;
    user.prompt.answers = {true};
    ModalWatch<TfmBackupChoice> watch([&](TfmBackupChoice &choice) {
        // The restore preselects the backup made by the write.
        QCOMPARE(choice.ChosenPath(), backup);
        QTest::mouseClick(choice.btnRestore, Qt::LeftButton);
    });
    Action("actDevRestore")->trigger();
    QVERIFY(watch.seen);
    QVERIFY(journal.Records({}, &records, &error));
    QCOMPARE(records.size(), 2);
    // The newest record comes first, so this is the restore.
    const TJournalRecord &restored = records.first();
    QCOMPARE(restored.kind, TJournalKind::Restore);
    QCOMPARE(restored.result, TJournalResult::Ok);
    QCOMPARE(restored.file, backup);
    QCOMPARE(restored.fileSha256, Sha256Hex(FileBytes(backup)));
    QCOMPARE(restored.deviceType, QString());
    // The restore kept its own backup of the device, separate from the one it wrote back.
    QVERIFY(!restored.backup.isEmpty() && restored.backup != backup);
    // The restore window shows the write's last-work line exactly once.
    QCOMPARE(user.shown.filter(QStringLiteral("Последняя работа")), QStringList{lastWork});
}

QTEST_MAIN(TstDeviceCommands)
#include "tst_device_commands.moc"
