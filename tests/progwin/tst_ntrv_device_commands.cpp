// The NTRV window's "Записать" and "Прочитать", end to end: the real
// programmer window over the simulated device.
#include "ntrv_window_driver.h"
#include "progwin_bench.h"

#include "appsettings/settings.h"
#include "config/json.h"
#include "devices/ntrv/gui/ntrv_output_popup.h"
#include "devices/ntrv/gui/ntrv_window.h"
#include "programmer/prog_settings.h"
#include "shell/main_window.h"

#include <QAction>
#include <QCheckBox>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>

using namespace vrs;

class TstNtrvDeviceCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void writeThenReadBack();

private:
    std::unique_ptr<TProgSettings> FProgSettings;
    std::unique_ptr<QTemporaryDir> dir;
    TfmMain *w = nullptr;
    LauncherUser user;
};

void TstNtrvDeviceCommands::initTestCase()
{
    // The programmer settings are created once, before any window, and live for the whole run.
    FProgSettings = std::make_unique<TProgSettings>(QDir::home().filePath(QStringLiteral("bprog.ini")));
}

void TstNtrvDeviceCommands::init()
{
    // Each test gets a fresh folder, so the main window's settings file starts out empty.
    dir = std::make_unique<QTemporaryDir>();
    w = new TfmMain(std::make_unique<TSettings>(dir->filePath(QStringLiteral("settings.xml"))));
    // The scripted prompt stands in for message boxes, so no dialog blocks the test.
    w->SetPrompt(std::make_unique<ScriptedPrompt>());
    // The launcher is attached to the recorder before ownership moves to the main window; the
    // recorder is reset first so flags from an earlier test do not carry over.
    auto launcher = std::make_unique<TProgrammerWindowLauncher>(w, &w->Settings());
    user = LauncherUser();
    user.Attach(*launcher);
    w->SetProgrammerLauncher(std::move(launcher));
    w->RegisterDocumentType(NtrvDocumentType());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
}

void TstNtrvDeviceCommands::cleanup()
{
    // Deleting the main window also deletes the launcher and the document windows it owns.
    delete w;
    w = nullptr;
}

void TstNtrvDeviceCommands::writeThenReadBack()
{
    // The device holds a PLM configuration, which a write must keep.
    ListedDevice dev(WithConfig(R"({"asudd":{"a":1}})"));
    w->findChild<QAction *>(QStringLiteral("actNewNTRV"))->trigger();
    auto *doc = qobject_cast<TfmConfNTRV *>(w->ActiveDocument());
    QVERIFY(doc);
    // The count is applied with the button; the port wiring below depends on it and must succeed.
    doc->findChild<QSpinBox *>(QStringLiteral("seVrsCount"))->setValue(2);
    doc->findChild<QPushButton *>(QStringLiteral("btnApply"))->click();
    QVERIFY(WirePort(doc, 0, 32 + 3));
    QVERIFY(WirePort(doc, 7, 12));
    doc->findChild<QCheckBox *>(QStringLiteral("cbServer"))->click();
    // The document is captured before the write and later serves both to check what the device got
    // and to check the read-back.
    const TJsonValue written = *doc->BuildJSON();

    doc->WriteButton()->click();
    QVERIFY(user.jobEnded);
    const std::optional<TJsonValue> set = Parse(dev.device->State().InspectConfig().text);
    QVERIFY(set);
    // The device's set keeps its existing "asudd" member next to the new "ntrv" one, and the keys
    // come back in that order.
    QCOMPARE(set->keys(), (std::vector<QString>{QStringLiteral("asudd"), QStringLiteral("ntrv")}));
    // Only the "ntrv" member is compared, since the device's set also carries the member it held
    // before the write.
    QCOMPARE(*set->find(QStringLiteral("ntrv")), *written.find(QStringLiteral("ntrv")));

    // Changed here, then read back: the device's configuration replaces it.
    QVERIFY(WirePort(doc, 0, 0));
    doc->findChild<QCheckBox *>(QStringLiteral("cbServer"))->click();
    // The flag is cleared so that the read's own end is checked, not the end of the write.
    user.jobEnded = false;
    doc->ReadButton()->click();
    QVERIFY(user.jobEnded);
    // Reading reloads the same window; it does not open a second document.
    QCOMPARE(w->Documents().size(), 1);
    QCOMPARE(PortText(doc, 0), QStringLiteral("(2) 1з"));
    QCOMPARE(PortText(doc, 7), QStringLiteral("(1) 4з"));
    QVERIFY(doc->findChild<QCheckBox *>(QStringLiteral("cbServer"))->isChecked());
    // After the read, the local changes to port 0 and the server box are gone, and the document
    // equals the one that was written.
    QCOMPARE(*doc->BuildJSON(), written);
}

QTEST_MAIN(TstNtrvDeviceCommands)
#include "tst_ntrv_device_commands.moc"
