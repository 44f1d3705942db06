// The panel "Проверка" of the main window: shown on demand, in step with the
// active document as it changes, a finding leading to its field, the errors
// in the document's tab and caption, and the question before a document
// with errors is written into a device.
#include "main_window_rig.h"

#include "config/json.h"
#include "devices/ntrv/gui/ntrv_window.h"
#include "devices/plm/gui/plm_window.h"
#include "devices/zmt/gui/zmt_window.h"
#include "shell/doc_tab_bar.h"
#include "ui/base_mdi.h"
#include "ui/check_panel.h"
#include "ui/document_check.h"

#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QDockWidget>
#include <QCheckBox>
#include <QSignalSpy>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace vrs;

namespace {

// Ethernet only, with a gateway outside its subnet and a fixed server
// without address; GPRS off; two BODs sharing a number, the second one's sensor
// without direction, the first direction unused.
const char kPlm[] = R"({"asudd": {"id": 2001,
  "gprs": {"en": false, "prior": 0, "server": {"fix": false, "url": ":1"},
           "regs": [{"ip": "10.0.0.1", "port": 80, "script": "r"}]},
  "eth": {"en": true, "prior": 1, "dhcp": false, "mac": "02-1F-A0-33-5C-E9", "ip": "192.168.1.5",
          "gate": "10.0.1.1", "mask": "255.255.255.0", "server": {"fix": true, "url": ":8080"}, "regs": []},
  "so": [{"en": false}],
  "det": {"en": true, "id": 4001, "app_id": 0, "dirs": [{"name": "Север"}, {"name": "Юг"}],
          "bods": [{"name": "Въезд", "num": 4, "lanes": [{"num": 1, "dir": 2}]},
                   {"name": "Выезд", "num": 4, "lanes": [{"num": 1, "dir": 0}]}]}}})";

// GPRS asking a registration server on port 0.
const char kPlmGprs[] = R"({"asudd": {
  "gprs": {"en": true, "prior": 1, "apn": "m2m", "server": {"fix": false, "url": ":1"},
           "regs": [{"ip": "10.0.0.1", "port": 0, "script": "r"}]},
  "eth": {"en": false, "prior": 0}}})";

// Ports 2 and 5 on one output; the server on port 0.
const char kNtrv[] = R"({"ntrv": {"vrs_count": 1, "output_count": 8,
  "table": [{"block": 1, "k_out": 7, "d_out": 2}, {"block": 1, "k_out": 7, "d_out": 5}],
  "eth": {"ping": false, "dhcp": true, "mac": "02:00:00:00:00:01", "ip": "0.0.0.0", "gate": "0.0.0.0",
          "mask": "255.255.255.255"},
  "server": {"port": 0}}})";

// Enabled, with identifier 0 and an empty password that is not the default one:
// followsTheActiveDocument expects an error (zmt.id.zero) and a warning (zmt.password.empty) from
// it, and questionBeforeAWrite expects that one error in the write question.
const char kZmt[] = R"({"whmeter": {"en": true, "name": "Щит", "id": 0, "app_id": 5, "psw": "", "psw_def": false}})";

// Keeps only the rule identifiers, in the order of the findings, so one QCOMPARE against a
// QStringList checks both which rules fired and in what order; no findings give an empty list.
QStringList Rules(const TFindings &findings)
{
    QStringList rules;
    for (const TFinding &f : findings)
        rules << f.RuleId;
    return rules;
}

} // namespace

// Every slot runs on a main window that init builds afresh with the ZMT, PLM and NTRV document
// types and cleanup destroys, so no document, finding or dock state carries over between tests; w,
// prompt and launcher are members of MainWindowRig.
class TestCheckPanel : public QObject, private MainWindowRig {
    Q_OBJECT

private slots:
    void init() { QVERIFY(CreateMainWindow({ZmtDocumentType(), PlmDocumentType(), NtrvDocumentType()})); }
    void cleanup() { DestroyMainWindow(); }

    void shownFromTheMenuAndTheToolbar();
    void followsTheActiveDocument();
    void updatedWhileTyping();
    void errorsInTabAndCaption();
    void findingLeadsToItsField_data();
    void findingLeadsToItsField();
    void switchedOffSettingsAreNotChecked();
    void questionBeforeAWrite_data();
    void questionBeforeAWrite();

private:
    QAction *Action(const char *name) const { return w->findChild<QAction *>(QLatin1String(name)); }
    // findChild without a name returns the first TCheckPanel under the main window, which the
    // tests take as the panel of the dock.
    TCheckPanel *Panel() const { return w->findChild<TCheckPanel *>(); }
    QDockWidget *Dock() const { return w->findChild<QDockWidget *>(QStringLiteral("dwCheck")); }
    // Opens a document as a file or device read would: a load is checked
    // at once.
    TfmBaseMDI *Open(const char *json)
    {
        // Parse's result is dereferenced unchecked, so every JSON constant here must parse; when
        // LoadDocument refuses the data nullptr comes back, and callers that need the document
        // QVERIFY it.
        return w->LoadDocument(*Parse(QByteArray(json)), dtNone) ? w->ActiveDocument() : nullptr;
    }
};

void TestCheckPanel::shownFromTheMenuAndTheToolbar()
{
    // One action serves both the mniService menu and the toolbar button btnCheck, so its text, its
    // place in the menu and the button's defaultAction are all checked against the same object.
    QAction *check = Action("actCheck");
    QVERIFY(check);
    QCOMPARE(check->text(), QStringLiteral("&Проверка"));
    QVERIFY(w->findChild<QMenu *>(QStringLiteral("mniService"))->actions().contains(check));
    auto *button = w->findChild<QToolButton *>(QStringLiteral("btnCheck"));
    QCOMPARE(button->defaultAction(), check);
    QVERIFY(!Dock()->isVisible());
    // The summary is already set while the dock is hidden, so it is right the moment the dock
    // first appears.
    QCOMPARE(Panel()->Summary(), QStringLiteral("Нет открытого документа"));

    // The click reaches the dock through the button's default action, and the second trigger hides
    // it again: the action toggles the dock rather than only showing it.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(Dock()->isVisible());
    QCOMPARE(Dock()->windowTitle(), QStringLiteral("Проверка"));
    check->trigger();
    QVERIFY(!Dock()->isVisible());
}

void TestCheckPanel::followsTheActiveDocument()
{
    TfmBaseMDI *zmt = Open(kZmt);
    // A load is checked at once, so the findings are compared without waiting; the error,
    // zmt.id.zero, comes before the warning.
    QCOMPARE(Rules(Panel()->Findings()), QStringList({"zmt.id.zero", "zmt.password.empty"}));
    // One error and one warning give the summary "Ошибок: 1, предупреждений: 1", and each finding
    // gets one top-level item.
    QCOMPARE(Panel()->Summary(), QStringLiteral("Ошибок: 1, предупреждений: 1"));
    QCOMPARE(Panel()->List()->topLevelItemCount(), 2);
    QCOMPARE(Panel()->List()->topLevelItem(0)->text(0), QStringLiteral("Собственный ID равен 0: контроллер с "
                                                                       "таким идентификатором не будет опознан"));
    // The accessible text puts the severity in front of the message that the visible row shows, so
    // a screen reader tells an error from a warning.
    QCOMPARE(Panel()->List()->topLevelItem(0)->data(0, Qt::AccessibleTextRole).toString(),
             QStringLiteral("Ошибка: Собственный ID равен 0: контроллер с таким идентификатором не будет опознан"));

    // Triggering actNewPLM makes the new PLM document active, and the panel follows it at once,
    // with no QTRY wait, to its single finding plm.channel.none.
    Action("actNewPLM")->trigger();
    QCOMPARE(Rules(Panel()->Findings()), QStringList({"plm.channel.none"}));
    // Activating the ZMT subwindow again brings back its two findings, so the panel follows the
    // active subwindow, not the document opened last.
    w->MdiArea()->setActiveSubWindow(zmt);
    QCOMPARE(Rules(Panel()->Findings()), QStringList({"zmt.id.zero", "zmt.password.empty"}));
    Action("actCloseAll")->trigger();
    // With no document left the panel falls back to the summary it had at start and empties its
    // list instead of keeping the last document's findings.
    QCOMPARE(Panel()->Summary(), QStringLiteral("Нет открытого документа"));
    QCOMPARE(Panel()->List()->topLevelItemCount(), 0);
}

// A check runs at most a moment after the first change of a burst, so
// typing that goes on and on still sees its findings change.
void TestCheckPanel::updatedWhileTyping()
{
    Action("actNewZMT")->trigger();
    TfmBaseMDI *doc = w->ActiveDocument();
    // A new ZMT document starts with only the empty-password warning.
    QCOMPARE(Rules(Panel()->Findings()), QStringList({"zmt.password.empty"}));
    auto *password = doc->findChild<QLineEdit *>(QStringLiteral("edPassword"));

    QTest::keyClick(password, Qt::Key_A);
    // QTRY polls for up to 300 ms, which bounds the delay between a change and its check: one
    // letter fills the password and the only finding goes.
    QTRY_VERIFY_WITH_TIMEOUT(Panel()->Findings().empty(), 300);
    QCOMPARE(Panel()->Summary(), QStringLiteral("Замечаний нет"));

    // Keys every 40 ms, each well inside the delay of the one before.
    QSignalSpy checks(TDocumentCheck::Of(doc), &TDocumentCheck::Updated);
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(password, Qt::Key_B);
        QTest::qWait(40);
    }
    // The spy is read right after the last 40 ms pause, 20 × 40 = 800 ms after the burst began; a
    // check whose delay restarted on every key and was longer than 40 ms would not have run yet,
    // so a non-empty spy shows a check ran while keys kept coming.
    QVERIFY2(!checks.isEmpty(), "the check waited for the typing to stop");
}

void TestCheckPanel::errorsInTabAndCaption()
{
    Action("actNewZMT")->trigger();
    // The ZMT document made first stays at tab 0; the PLM file becomes tab 1 and the active
    // document.
    TfmBaseMDI *plm = Open(kPlm);
    // kPlm gives four errors, and the caption, the current tab and the main window title all carry
    // that count, the title as "Конфигуратор ВРС - 5 - " followed by the caption.
    QCOMPARE(ErrorCount(TDocumentCheck::Of(plm)->Findings()), 4);
    QCOMPARE(plm->ShownCaption(), QStringLiteral("Конфигурация ПЛМ (ошибок: 4)"));
    QCOMPARE(w->TabBar()->tabText(w->TabBar()->currentIndex()), QStringLiteral("Конфигурация ПЛМ (ошибок: 4)"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Конфигуратор ВРС - 5 - Конфигурация ПЛМ (ошибок: 4)"));
    // The new ZMT document has a warning but no error, so its tab keeps the plain caption: only
    // errors put a count into it.
    QCOMPARE(w->TabBar()->tabText(0), QStringLiteral("Контроллер электросчетчиков"));

    // Mending the gateway takes one error off, the modified mark on.
    auto *gate = plm->findChild<QLineEdit *>(QStringLiteral("edGateIP"));
    // selectAll makes the typed address replace the old gateway instead of being added to it.
    gate->selectAll();
    QTest::keyClicks(gate, "192.168.1.1");
    // The count moves from 4 to 3 through the delayed check, hence the wait of up to 300 ms; the
    // modified star sits right after the name, before the count.
    QTRY_COMPARE_WITH_TIMEOUT(plm->ShownCaption(), QStringLiteral("Конфигурация ПЛМ* (ошибок: 3)"), 300);
    QCOMPARE(w->TabBar()->tabText(1), QStringLiteral("Конфигурация ПЛМ* (ошибок: 3)"));
}

void TestCheckPanel::findingLeadsToItsField_data()
{
    // Each row names a document, the rule of one of its findings, the objectName of the control
    // that activating the finding must focus and, for item views, the cell that must become
    // current; rows alternate between a double click and Enter.
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("cell");   // a list's current cell: "row column" or "parent/row column"
    QTest::addColumn<bool>("byMouse");   // a double click, or Enter
    QTest::addRow("PLM gateway") << kPlm << "plm.eth.gateway-subnet" << "edGateIP" << "" << true;
    QTest::addRow("PLM fixed server's address") << kPlm << "plm.server.fixed-address" << "edServerIP" << ""
                                                << false;
    // A cell such as "1/1 1" is row 1 under top-level row 1, column 1, while "1 0" is top-level
    // row 1, column 0.
    QTest::addRow("PLM identifier") << kPlm << "plm.id.zero" << "vtIDs" << "1/1 1" << false;
    QTest::addRow("PLM BOD number") << kPlm << "plm.det.bod-number-twice" << "vtBlocks" << "1 0" << true;
    QTest::addRow("PLM sensor's direction") << kPlm << "plm.det.sensor-no-direction" << "vtBlocks" << "1/0 1"
                                            << false;
    QTest::addRow("PLM direction") << kPlm << "plm.det.direction-unused" << "vtTrends" << "0 1" << true;
    QTest::addRow("PLM registration server") << kPlmGprs << "plm.reg.port-zero" << "vtReg" << "0 1" << false;
    QTest::addRow("NTRV port") << kNtrv << "ntrv.table.output-twice" << "sgPorts" << "4 1" << true;
    QTest::addRow("NTRV server port") << kNtrv << "ntrv.server.port-zero" << "sePort" << "" << false;
    QTest::addRow("ZMT identifier") << kZmt << "zmt.id.zero" << "vtIDs" << "0/0 1" << true;
    QTest::addRow("ZMT password") << kZmt << "zmt.password.empty" << "edPassword" << "" << false;
}

void TestCheckPanel::findingLeadsToItsField()
{
    QFETCH(QString, document);
    QFETCH(QString, rule);
    QFETCH(QString, control);
    QFETCH(QString, cell);
    QFETCH(bool, byMouse);
    // The dock is shown first so that its list can be clicked and take the focus.
    Action("actCheck")->trigger();
    TfmBaseMDI *doc = Open(document.toUtf8().constData());
    QVERIFY(doc);
    // QApplication::focusWidget only reports focus in the active window, so the main window must
    // be active before the focus is read below.
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTreeWidget *list = Panel()->List();
    QTreeWidgetItem *item = nullptr;
    // The list is searched by index, taking top-level item i as the row of finding i, so the panel
    // must keep its rows in the order of Findings().
    for (int i = 0; i < list->topLevelItemCount() && !item; ++i)
        if (Panel()->Findings()[size_t(i)].RuleId == rule)
            item = list->topLevelItem(i);
    // On failure the message lists the rules that did fire.
    QVERIFY2(item, qPrintable(Rules(Panel()->Findings()).join(' ')));

    // Focus goes to the list before the current item is set so that the Return key below is
    // delivered to it.
    list->setFocus();
    list->setCurrentItem(item);
    if (byMouse) {
        const QRect rect = list->visualItemRect(item);
        // What a real double click sends: a click, then the double click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    } else {
        QTest::keyClick(list, Qt::Key_Return);
    }

    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QCOMPARE(focus->objectName(), control);
    // Visible means the tab or page holding the control was switched to, not only that focus was
    // set on a hidden widget.
    QVERIFY2(focus->isVisible(), "its page is not the one shown");
    // The control must belong to the document whose finding was chosen, not to another window with
    // a control of the same name.
    QVERIFY(doc->isAncestorOf(focus));
    // Rows for line edits and spin boxes end here; only item views also have a current cell to
    // compare.
    if (cell.isEmpty())
        return;
    auto *view = qobject_cast<QAbstractItemView *>(focus);
    QVERIFY(view);
    const QModelIndex current = view->currentIndex();
    // Writes the current index the way the data rows do: parent row 1, row 1, column 1 gives "1/1
    // 1"; top-level row 4, column 1 gives "4 1".
    const QString row = current.parent().isValid()
                            ? QStringLiteral("%1/%2").arg(current.parent().row()).arg(current.row())
                            : QString::number(current.row());
    QCOMPARE(row + QLatin1Char(' ') + QString::number(current.column()), cell);
}

// NTRV documents keep their Ethernet and server settings with the switches
// off; the panel follows the switches.
void TestCheckPanel::switchedOffSettingsAreNotChecked()
{
    TfmBaseMDI *doc = Open(kNtrv);
    // A fresh kNtrv load reports the doubled output and the server port 0.
    QCOMPARE(Rules(Panel()->Findings()), QStringList({"ntrv.table.output-twice", "ntrv.server.port-zero"}));
    // Clicking cbServer switches the server off; its port stays in the document but leaves the
    // findings after the delayed check.
    doc->findChild<QCheckBox *>(QStringLiteral("cbServer"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(Rules(Panel()->Findings()), QStringList({"ntrv.table.output-twice"}), 300);

    Action("actNewNTRV")->trigger();
    // A new NTRV document, with Ethernet off, has no findings at all.
    QCOMPARE(Rules(Panel()->Findings()), QStringList());
    // Switching Ethernet on brings its kept values back under the check, and they fail three
    // rules.
    w->ActiveDocument()->findChild<QCheckBox *>(QStringLiteral("cbEthernet"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(Rules(Panel()->Findings()),
                              QStringList({"ntrv.eth.mac-zero", "ntrv.eth.ip-format", "ntrv.eth.gateway-format"}),
                              300);
}

void TestCheckPanel::questionBeforeAWrite_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<bool>("fromMenu");   // "Устройство → … → Записать конфигурацию", or the window's button
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("written");
    // With errors the question comes whichever way the write starts; only the answer decides
    // whether the device write goes ahead.
    QTest::addRow("button, errors, no") << kZmt << false << false << true << false;
    QTest::addRow("button, errors, yes") << kZmt << false << true << true << true;
    QTest::addRow("menu, errors, no") << kZmt << true << false << true << false;
    QTest::addRow("menu, errors, yes") << kZmt << true << true << true << true;
    // Identifier 3 with an empty password gives only a warning: no question is asked and the write
    // goes ahead.
    QTest::addRow("warnings only") << QString::fromUtf8(R"({"whmeter": {"en": true, "id": 3, "psw": ""}})") << true
                                   << false << false << true;
}

void TestCheckPanel::questionBeforeAWrite()
{
    QFETCH(QString, document);
    QFETCH(bool, fromMenu);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, written);
    TfmBaseMDI *doc = Open(document.toUtf8().constData());
    QVERIFY(doc);
    // The answer is set before the write starts because the question is asked and answered inside
    // the action, before the checks below run.
    prompt->answer = answer;
    if (fromMenu)
        Action("actDevConfZMTWrite")->trigger();
    else
        doc->WriteButton()->click();
    // Exactly one question is asked whether the write comes from the menu or from the window's
    // button.
    QCOMPARE(prompt->questions.size(), asked ? 1 : 0);
    if (asked) {
        // The question has three lines: the error count in parentheses, one bullet per error as
        // field label, colon and message, then the question itself.
        const QStringList lines = prompt->questions.first().split(QLatin1Char('\n'));
        QCOMPARE(lines, QStringList({"В конфигурации есть ошибки (1), с ними устройство не будет работать как "
                                     "задумано:",
                                     "• Собственный ID: Собственный ID равен 0: контроллер с таким "
                                     "идентификатором не будет опознан",
                                     "Всё равно записать конфигурацию в устройство?"}));
    }
    // A declined question leaves the launcher without a call, so no device write starts; an
    // accepted one makes a single call in pmWriteConfig mode.
    QCOMPARE(launcher->calls.size(), written ? 1 : 0);
    if (written)
        QCOMPARE(launcher->calls.first().mode, pmWriteConfig);
}

QTEST_MAIN(TestCheckPanel)
#include "tst_check_panel.moc"
