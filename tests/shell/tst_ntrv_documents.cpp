// NTRV documents in the main window: creating, saving and opening them, and
// handing them to and from the programmer.
#include "ntrv_window_driver.h"
#include "main_window_rig.h"

#include "appsettings/settings.h"
#include "config/codec.h"
#include "config/config_file.h"
#include "config/json.h"
#include "devices/ntrv/gui/ntrv_output_popup.h"
#include "devices/ntrv/gui/ntrv_page_control.h"
#include "devices/ntrv/gui/ntrv_window.h"
#include "devices/zmt/gui/zmt_window.h"
#include "shell/main_window.h"
#include "ui/ip_address_edit.h"
#include "ui/mac_edit.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace vrs;

namespace {

// Device answer with only an "ntrv" section; the tests expect it to give 10 port rows with "(2)
// 2ж" in row 9, whether it comes through a PLM read or an NTRV read.
const QByteArray kNtrvOnly =
    R"({"ntrv":{"vrs_count":2,"output_count":10,"table":[{"block":2,"k_out":5,"d_out":10}]}})";

// Finds a descendant of the window by object name and type; a missing control ends the whole run
// through qFatal, so callers use the result without a null check.
template <typename T>
T *Control(QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// Types into a control as a user who clicked into it: over the MAC edit's
// mask from its start, over the whole text of the others.
void Type(QWidget *control, const QString &keys)
{
    // Focus first, so key clicks reach the field a user would type into; a compound edit may pass
    // the focus to an inner field, which is why a descendant also passes.
    control->setFocus();
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus == control || control->isAncestorOf(focus));
    // The MAC edit gets its cursor moved to the start without a selection, so the digits fill the
    // mask from the left; other line edits and spin boxes select all, so typing "4321" replaces
    // the old value instead of adding to it.
    if (auto *mac = qobject_cast<TMacEdit *>(focus))
        mac->home(false);
    else if (auto *line = qobject_cast<QLineEdit *>(focus))
        line->selectAll();
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(focus))
        spin->selectAll();
    // Key by key to whichever field has the focus: the address edit moves it.
    for (const QChar key : keys)
        QTest::keyClicks(QApplication::focusWidget(), QString(key));
}

} // namespace

class TestNtrvDocuments : public QObject, private MainWindowRig {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newNtrvOpensTheWindow();
    void plmReadFromAnNtrvOnlyDeviceOpensAnNtrvDocument();
    void windowButtonsPassTypeThree();
    void roundTripThroughAFile();

private:
    QAction *Action(const char *name) const { return w->findChild<QAction *>(QLatin1String(name)); }
    TfmConfNTRV *NewNtrv();

};

void TestNtrvDocuments::init()
{
    // Each test gets a new main window that knows only the ZMT and NTRV document types, and
    // cleanup destroys it, so no document carries over from one test to the next.
    QVERIFY(CreateMainWindow({ZmtDocumentType(), NtrvDocumentType()}));
}

void TestNtrvDocuments::cleanup()
{
    DestroyMainWindow();
}

TfmConfNTRV *TestNtrvDocuments::NewNtrv()
{
    // Opens a document through the menu action and takes whatever became active; the cast gives
    // null if that is not an NTRV window.
    Action("actNewNTRV")->trigger();
    return qobject_cast<TfmConfNTRV *>(w->ActiveDocument());
}

void TestNtrvDocuments::newNtrvOpensTheWindow()
{
    QVERIFY(Action("actNewNTRV")->isEnabled());
    TfmConfNTRV *doc = NewNtrv();
    QVERIFY(doc);
    QCOMPARE(w->DeviceType(), dtNTRV);
    QCOMPARE(w->windowTitle(), QStringLiteral("Конфигуратор ВРС - 5 - Контроллер видеофиксации"));
    // Actions are refreshed before their state is read; with an NTRV document active, the NTRV
    // write must be on and the ZMT write off.
    w->UpdateActions();
    QVERIFY(Action("actDevConfNTRVWrite")->isEnabled());
    QVERIFY(!Action("actDevConfZMTWrite")->isEnabled());
}

void TestNtrvDocuments::plmReadFromAnNtrvOnlyDeviceOpensAnNtrvDocument()
{
    // A PLM read whose answer holds only NTRV data must open one NTRV document, ask the user
    // nothing, and call the launcher once with the PLM type.
    launcher->answer = kNtrvOnly;
    Action("actDevConfPLMRead")->trigger();
    QCOMPARE(launcher->calls.size(), 1);
    QCOMPARE(launcher->calls.first().type, dtPLM);
    QVERIFY(prompt->shown.isEmpty());
    QCOMPARE(w->Documents().size(), 1);
    auto *doc = qobject_cast<TfmConfNTRV *>(w->Documents().first());
    QVERIFY(doc);
    QCOMPARE(w->DeviceType(), dtNTRV);
    QCOMPARE(Control<QTableView>(doc, "sgPorts")->model()->rowCount(), 10);
    QCOMPARE(PortText(doc, 9), QStringLiteral("(2) 2ж"));

    // An NTRV read reloads that document in place.
    QVERIFY(WirePort(doc, 0, 1));
    Action("actDevConfNTRVRead")->trigger();
    QCOMPARE(w->Documents().size(), 1);
    QCOMPARE(PortText(doc, 0), QString());
    QCOMPARE(PortText(doc, 9), QStringLiteral("(2) 2ж"));
}

void TestNtrvDocuments::windowButtonsPassTypeThree()
{
    TfmConfNTRV *doc = NewNtrv();
    // Only with the server feature on does its port go into the written JSON; the page is shown so
    // the hidden spin box can take the focus.
    Control<QCheckBox>(doc, "cbServer")->click();
    Control<TPageControl>(doc, "pgcConf")->ShowPage(TfmConfNTRV::pgServer);
    // Still typing when "Записать" is pressed from the keyboard's point of
    // view: the value goes with the document.
    Type(Control<QSpinBox>(doc, "sePort"), QStringLiteral("4321"));
    doc->WriteButton()->click();
    // The window's own write button reaches the launcher as an NTRV write, and the JSON carries
    // the typed port although the spin box never lost the focus.
    QCOMPARE(launcher->calls.size(), 1);
    QCOMPARE(launcher->calls.first().type, dtNTRV);
    QCOMPARE(launcher->calls.first().mode, pmWriteConfig);
    QVERIFY(launcher->calls.first().json.contains(R"("server":{"port":4321})"));

    // The read button, answered with kNtrvOnly, reloads this same document: a second launcher call
    // of NTRV type in read mode, and still one document.
    launcher->answer = kNtrvOnly;
    doc->ReadButton()->click();
    QCOMPARE(launcher->calls.size(), 2);
    QCOMPARE(launcher->calls.last().type, dtNTRV);
    QCOMPARE(launcher->calls.last().mode, pmReadConfig);
    QCOMPARE(w->Documents().size(), 1);
    QCOMPARE(PortText(doc, 9), QStringLiteral("(2) 2ж"));
    // The read configuration has no "server": the feature goes off.
    QVERIFY(!Control<QCheckBox>(doc, "cbServer")->isChecked());
}

void TestNtrvDocuments::roundTripThroughAFile()
{
    TfmConfNTRV *doc = NewNtrv();
    Control<QSpinBox>(doc, "seVrsCount")->setValue(2);
    Control<QSpinBox>(doc, "seOutCount")->setValue(12);
    Control<QPushButton>(doc, "btnApply")->click();
    QVERIFY(WirePort(doc, 0, 3));        // (1) 1з
    QVERIFY(WirePort(doc, 5, 32 + 31));  // (2) 11з
    QVERIFY(WirePort(doc, 11, 32));      // (1) 12з
    // These two switches are why the reopened document shows exactly the tabs "Главная",
    // "Ethernet" and "Server".
    Control<QCheckBox>(doc, "cbEthernet")->click();
    Control<QCheckBox>(doc, "cbServer")->click();
    Control<TPageControl>(doc, "pgcConf")->ShowPage(TfmConfNTRV::pgEthernet);
    Control<QCheckBox>(doc, "cbPing")->click();
    // Twelve hex digits with no separators; the reopened edit reports them in upper case with
    // colons.
    Type(Control<TMacEdit>(doc, "edMAC"), QStringLiteral("0a1b2c3d4e5f"));
    Type(Control<TIPAddressEdit>(doc, "edIP"), QStringLiteral("192.168.7.20"));
    Type(Control<TIPAddressEdit>(doc, "edGate"), QStringLiteral("192.168.7.1"));
    Type(Control<TIPAddressEdit>(doc, "edMask"), QStringLiteral("255.255.255.0"));
    Control<TPageControl>(doc, "pgcConf")->ShowPage(TfmConfNTRV::pgServer);
    // Saved while the port edit still has the focus: its value goes too.
    Type(Control<QSpinBox>(doc, "sePort"), QStringLiteral("8081"));
    QVERIFY(Control<QSpinBox>(doc, "sePort")->hasFocus());

    dialogs->saveName = Path(QStringLiteral("ntrv.vr5"));
    Action("actSaveAs")->trigger();
    QVERIFY(prompt->shown.isEmpty());
    Action("actCloseAll")->trigger();
    // Polls, up to QTest::qWaitFor's default five seconds, until no document is left, instead of
    // checking once.
    QVERIFY(QTest::qWaitFor([this] { return w->Documents().isEmpty(); }));

    dialogs->openName = dialogs->saveName;
    Action("actOpen")->trigger();
    QVERIFY(prompt->shown.isEmpty());
    QCOMPARE(w->Documents().size(), 1);
    auto *opened = qobject_cast<TfmConfNTRV *>(w->Documents().first());
    QVERIFY(opened);
    QCOMPARE(Control<QSpinBox>(opened, "seVrsCount")->value(), 2);
    QCOMPARE(Control<QTableView>(opened, "sgPorts")->model()->rowCount(), 12);
    QCOMPARE(PortText(opened, 0), QStringLiteral("(1) 1з"));
    QCOMPARE(PortText(opened, 5), QStringLiteral("(2) 11з"));
    QCOMPARE(PortText(opened, 11), QStringLiteral("(1) 12з"));
    // Every row not wired above (all 12 except 0, 5 and 11) must come back empty.
    for (int p : {1, 2, 3, 4, 6, 7, 8, 9, 10})
        QCOMPARE(PortText(opened, p), QString());
    QCOMPARE(Control<TPageControl>(opened, "pgcConf")->VisibleTabs(),
             (QStringList{"Главная", "Ethernet", "Server"}));
    QVERIFY(Control<QCheckBox>(opened, "cbPing")->isChecked());
    QVERIFY(!Control<QCheckBox>(opened, "cbUseDHCP")->isChecked());
    QCOMPARE(Control<TMacEdit>(opened, "edMAC")->MacText(), QStringLiteral("0A:1B:2C:3D:4E:5F"));
    QCOMPARE(Control<TIPAddressEdit>(opened, "edIP")->Text(), QStringLiteral("192.168.7.20"));
    QCOMPARE(Control<TIPAddressEdit>(opened, "edGate")->Text(), QStringLiteral("192.168.7.1"));
    QCOMPARE(Control<TIPAddressEdit>(opened, "edMask")->Text(), QStringLiteral("255.255.255.0"));
    QCOMPARE(Control<QSpinBox>(opened, "sePort")->value(), 8081);

    // The file holds what the command-line tool makes of it: nothing the
    // window writes is lost or changed by loading and saving it again.
    QFile file(dialogs->saveName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The saved file is decoded with kConfigKey to its stored text, then the tool at VRS5CTL_PATH
    // rebuilds the same file; it must finish within 30 seconds with exit code 0.
    const QByteArray stored = DecodeConfig(file.readAll(), kConfigKey);
    QProcess ctl;
    ctl.start(QStringLiteral(VRS5CTL_PATH), {QStringLiteral("rebuild"), dialogs->saveName});
    QVERIFY(ctl.waitForFinished(30000));
    QCOMPARE(ctl.exitCode(), 0);
    // The tool ends every document it prints with a line break.
    QCOMPARE(stored + '\n', ctl.readAllStandardOutput());
}

QTEST_MAIN(TestNtrvDocuments)
#include "tst_ntrv_documents.moc"
