// The program as assistive tools meet it: every control and menu entry found
// by name and used through its accessible actions, the hints in the status
// bar, the NTRV outputs chosen through a screen reader.
#include "accessibility_walker.h"
#include "main_window_rig.h"

#include "devices/ntrv/gui/ntrv_window.h"
#include "devices/plm/gui/plm_window.h"
#include "devices/zmt/gui/zmt_window.h"
#include "journal/journal.h"
#include "programmer/gui/log_form.h"
#include "programmer/gui/main_prog_frm.h"
#include "shell/about_box.h"
#include "shell/doc_tab_bar.h"
#include "shell/journal_window.h"
#include "shell/settings_dialog.h"
#include "ui/limit_spin_box.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTreeView>
#include <QtTest>

using namespace vrs;

// init gives each test a fresh main window with ZMT, PLM and NTRV documents registered and an open
// journal attached. cleanup closes popups and drops the dialog, programmer and journal before the
// window.
class TestAccessibility : public QObject, private MainWindowRig {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controlsNamedAsTheyRead_data();
    void controlsNamedAsTheyRead();
    void menuEntriesFoundAndChosen_data();
    void menuEntriesFoundAndChosen();
    void hintShownWhileTheMouseIsOver_data();
    void hintShownWhileTheMouseIsOver();
    void outputChosenThroughItsPressAction_data();
    void outputChosenThroughItsPressAction();
    void outputInUseCannotBeChosen();

public:
    // For the table rows, which open their windows and menus through these.
    QAction *Action(const char *name) const { return w->findChild<QAction *>(QLatin1String(name)); }
    // Returns whatever document is active after the action runs; it does not check that the action
    // made a new one.
    TfmBaseMDI *NewDocument(const char *action)
    {
        Action(action)->trigger();
        return w->ActiveDocument();
    }
    TfmConfPLM *PlmWithEveryPage();
    TfmConfNTRV *NtrvWithEveryPage(int controllers);
    TMainProgFrm *Programmer();
    // A dialog of the main window, shown for the walk and gone with the test.
    QWidget *Shown(QWidget *dialog)
    {
        // Resetting FDialog deletes the dialog kept before, so a test holds at most one.
        FDialog.reset(dialog);
        dialog->show();
        return dialog;
    }
    TfmMain *Main() const { return w; }
    // "Сервис → Журнал работ" with one record.
    QWidget *JournalWindow()
    {
        // The record ends 30 seconds after it starts. It is put into the journal before the window
        // opens, so the window has a row to walk.
        TJournalRecord r = FJournal->NewRecord(TJournalKind::Write);
        r.serial = QStringLiteral("1042");
        r.file = Path(QStringLiteral("site.vr5"));
        r.result = TJournalResult::Ok;
        r.ended = r.started.addSecs(30);
        FJournal->Put(r);
        Action("actJournal")->trigger();
        return w->findChild<TfmJournal *>();
    }
    // The status-bar label whose text the hint tests compare.
    QLabel *Panel() const { return w->findChild<QLabel *>(QStringLiteral("sbMainPanel0")); }

private:
    // Built by Programmer on first use and kept until cleanup.
    std::unique_ptr<TMainProgFrm> FProgrammer;
    std::unique_ptr<QWidget> FDialog;
    // Owned here; the window gets a raw pointer, which cleanup clears before this is reset.
    std::unique_ptr<TJournal> FJournal;
};

namespace {

// Aborts the whole run with qFatal, rather than failing one test, when root is null or holds no
// child of that type and name.
template <typename T>
T *Find(QObject *root, const char *name)
{
    T *found = root ? root->findChild<T *>(QLatin1String(name)) : nullptr;
    if (!found)
        qFatal("no %s", name);
    return found;
}

// Uses a control as a screen reader does: through the action it offers,
// pressing it or else opening its menu.
void Press(QWidget *control)
{
    QAccessibleActionInterface *actions = QAccessible::queryAccessibleInterface(control)->actionInterface();
    const QStringList offered = actions->actionNames();
    // Press is preferred when both actions are offered; a control offering neither is left
    // untouched.
    if (offered.contains(QAccessibleActionInterface::pressAction()))
        actions->doAction(QAccessibleActionInterface::pressAction());
    else if (offered.contains(QAccessibleActionInterface::showMenuAction()))
        actions->doAction(QAccessibleActionInterface::showMenuAction());
}

// What the grid shows as a port's output.
QString PortText(TfmConfNTRV *doc, int port)
{
    // Column 1 of the port's row holds the output text, with ports counted from 0.
    return Find<QTableView>(doc, "sgPorts")->model()->index(port, 1).data().toString();
}

void OpenGridMenu(TfmConfNTRV *doc, int port)
{
    // The grid needs the focus and a current cell in column 1 before the Menu key opens the output
    // menu for that port.
    auto *grid = Find<QTableView>(doc, "sgPorts");
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(port, 1));
    QTest::keyClick(grid, Qt::Key_Menu);
}

// The windows walked, with the controls the walk must have reached.
struct TWindowCase {
    const char *name;
    // Returns the widget to walk; a null result stands for the main window itself.
    QWidget *(*open)(TestAccessibility &);
    QStringList reached;
};

// Each row becomes one data row of controlsNamedAsTheyRead, chosen by its index. A name in reached
// that the walker never checked fails the row.
const TWindowCase kWindows[] = {
    {"main window", [](TestAccessibility &) -> QWidget * { return nullptr; },
     {"btnNew", "btnOpen", "btnSave", "btnCloseAll"}},
    {"ZMT document", [](TestAccessibility &t) -> QWidget * { return t.NewDocument("actNewZMT"); },
     {"gbController", "edName", "edPassword", "cbDefaultPassword", "vtIDs", "btnRead", "btnWrite"}},
    {"PLM document", [](TestAccessibility &t) -> QWidget * { return t.PlmWithEveryPage(); },
     {"edSID", "ysMinConnectionTime", "comboTimeSource", "rbMainGPRS", "edPIN", "cbFixServer",
      "btnRegDef", "intRetentionTime", "vtTrends", "vtBlocks", "edDetName", "edMAC", "btnRandMac",
      "cbCanPing", "btnAdd", "btnDel"}},
    {"NTRV document", [](TestAccessibility &t) -> QWidget * { return t.NtrvWithEveryPage(1); },
     {"sgPorts", "seVrsCount", "seOutCount", "btnApply", "cbEthernet", "edMAC", "btnNewMAC", "edIP",
      "cbUseDHCP", "sePort"}},
    {"programmer window", [](TestAccessibility &t) -> QWidget * { return t.Programmer(); },
     {"cbbPort", "btnUpdateCom", "cbShowAllPorts", "btnConnect", "btnLogView", "btnCommand",
      "edtSerialNumber"}},
    {"log window", [](TestAccessibility &t) -> QWidget * {
         TMainProgFrm *programmer = t.Programmer();
         // The log window is reached through the programmer's log button, so the button is clicked
         // before LogForm is taken.
         programmer->btnLogView->click();
         return programmer->LogForm();
     },
     {"btnClear", "btnSave", "chkDoLoggong", "chkReadyFrames", "btnClose"}},
    {"settings dialog", [](TestAccessibility &t) { return t.Shown(new TfmSettings(t.Main())); },
     {"btnRegDef", "edJournalHost", "seJournalPort", "edJournalDatabase", "edJournalUser"}},
    {"journal window", [](TestAccessibility &t) { return t.JournalWindow(); },
     {"edSerial", "cbKind", "cbResult", "edSearch", "vtJournal", "btnRefresh", "btnExport", "btnClose"}},
    {"about box", [](TestAccessibility &t) { return t.Shown(new TfmAbout(t.Main())); },
     {"lblVersion"}},
};

// The menus walked, each opened the way its users open it, with entries
// the walk must have reached.
struct TMenuCase {
    const char *name;
    // Returns the accessible interface of the menu it opened; null fails the row as a menu that
    // did not open.
    QAccessibleInterface *(*open)(TestAccessibility &);
    QStringList reached;
};

// Unlike kWindows, reached here holds the entries' accessible names, that is, their menu texts.
const TMenuCase kMenus[] = {
    {"main menu bar",
     [](TestAccessibility &t) {
         t.NewDocument("actNewZMT");
         return QAccessible::queryAccessibleInterface(t.Main()->menuBar());
     },
     {"Файл", "Новая конфигурация", "ПЛМ-3", "Открыть конфигурацию...", "Выход", "Отменить",
      "Журнал работ", "Настройки", "НТРВ-3", "Записать конфигурацию", "Обновить прошивку", "Каскадом",
      "1 Контроллер электросчетчиков", "О программе"}},
    {"new-document button",
     [](TestAccessibility &t) {
         Press(Find<QWidget>(t.Main(), "btnNew"));
         return access::OpenPopup();
     },
     {"ВРС-5", "ПЛМ-3", "НТРВ-3", "ЗМТ"}},
    {"document tab",
     [](TestAccessibility &t) {
         // Two documents give the tab bar two tabs. A keyboard context-menu event at the centre of
         // tab 0 opens that tab's menu without the mouse.
         t.NewDocument("actNewZMT");
         t.NewDocument("actNewZMT");
         TDocTabBar *bar = t.Main()->TabBar();
         QContextMenuEvent menu(QContextMenuEvent::Keyboard, bar->tabRect(0).center(),
                               bar->mapToGlobal(bar->tabRect(0).center()));
         QCoreApplication::sendEvent(bar, &menu);
         return access::OpenPopup();
     },
     {"Закрыть", "Сохранить", "Закрыть все"}},
    {"PLM \"+\" on the BOD list",
     [](TestAccessibility &t) {
         TfmConfPLM *doc = t.PlmWithEveryPage();
         // The detectors page and its blocks tab are made current, so btnAdd is the "+" of the BOD
         // list.
         Find<QTabWidget>(doc, "pgcConf")->setCurrentIndex(TfmConfPLM::pgDetectors);
         Find<QTabWidget>(doc, "pgcSensors")->setCurrentIndex(TfmConfPLM::spBlocks);
         Press(Find<QPushButton>(doc, "btnAdd"));
         return access::OpenPopup();
     },
     {"Добавить БОД", "Добавить датчик (детектор)"}},
    {"PLM direction of a sensor",
     [](TestAccessibility &t) {
         TfmConfPLM *doc = t.PlmWithEveryPage();
         Find<QTabWidget>(doc, "pgcConf")->setCurrentIndex(TfmConfPLM::pgDetectors);
         Find<QTabWidget>(doc, "pgcSensors")->setCurrentIndex(TfmConfPLM::spTrends);
         // First PlusAction on the trends tab, then on the blocks tab with the first entry of the
         // add menu. The add menu is hidden and the pending edit committed before the tree is
         // clicked.
         doc->PlusAction()->trigger();
         Find<QTabWidget>(doc, "pgcSensors")->setCurrentIndex(TfmConfPLM::spBlocks);
         doc->PlusAction()->trigger();
         doc->AddMenu()->actions().first()->trigger();
         doc->AddMenu()->hide();
         doc->CommitPendingEdit();
         auto *blocks = Find<QTreeView>(doc, "vtBlocks");
         const QModelIndex bod = blocks->model()->index(0, 0);
         const QModelIndex sensor = blocks->model()->index(0, 1, bod);
         // Expanding makes the sensor row, column 1 under the first BOD, visible, so visualRect
         // gives a point inside it to click.
         blocks->expandAll();
         QTest::mouseClick(blocks->viewport(), Qt::LeftButton, {}, blocks->visualRect(sensor).center());
         return access::OpenPopup();
     },
     {"[нет]"}},
    {"NTRV outputs, one controller",
     [](TestAccessibility &t) {
         OpenGridMenu(t.NtrvWithEveryPage(1), 0);
         return access::OpenPopup();
     },
     {"[Нет]", "Контроллер №1", "1к", "1ж", "1з", "4ж", "12з"}},
    {"NTRV outputs, two controllers",
     [](TestAccessibility &t) {
         OpenGridMenu(t.NtrvWithEveryPage(2), 0);
         return access::OpenPopup();
     },
     {"[Нет]", "Контроллер №1", "Контроллер №2", "(1) 1к", "(2) 1з", "(2) 12з"}},
};

// Joins the walker's own problems with one "not reached" line for each expected name missing from
// Checked. An empty string means the case passed.
QString Problems(const access::TWalker &walker, const QStringList &reached)
{
    QStringList problems = walker.Problems;
    for (const QString &name : reached)
        if (!walker.Checked.contains(name))
            problems << name + QStringLiteral(": not reached");
    return problems.join(QLatin1Char('\n'));
}

} // namespace

void TestAccessibility::init()
{
    // Only these three document types get windows in this rig.
    QVERIFY(CreateMainWindow({ZmtDocumentType(), PlmDocumentType(), NtrvDocumentType()}));
    // The journal file sits under Path and is opened before the window gets it.
    FJournal = std::make_unique<TJournal>(Path(QStringLiteral("journal.sqlite")), QStringLiteral("configurator"),
                                          QStringLiteral("1.0.0.0"));
    FJournal->Open();
    w->SetJournal(FJournal.get());
}

void TestAccessibility::cleanup()
{
    access::ClosePopups();
    FDialog.reset();
    FProgrammer.reset();
    // The journal is detached from the window before it is destroyed, so the window never points
    // at a deleted journal.
    if (w)
        w->SetJournal(nullptr);
    FJournal.reset();
    DestroyMainWindow();
}

TfmConfPLM *TestAccessibility::PlmWithEveryPage()
{
    auto *doc = qobject_cast<TfmConfPLM *>(NewDocument("actNewPLM"));
    // The check boxes are clicked rather than set, so each one toggles and emits clicked as for a
    // user.
    for (const char *module : {"cbUsesEthernet", "cbUsesGPRS", "cbUseSOModule", "cbUseSensorsModule"})
        Find<QCheckBox>(doc, module)->click();
    return doc;
}

TfmConfNTRV *TestAccessibility::NtrvWithEveryPage(int controllers)
{
    auto *doc = qobject_cast<TfmConfNTRV *>(NewDocument("actNewNTRV"));
    Find<QCheckBox>(doc, "cbEthernet")->click();
    Find<QCheckBox>(doc, "cbServer")->click();
    // The controller count is set first and takes effect through btnApply, which the NTRV menus
    // read from.
    Find<TLimitSpinBox>(doc, "seVrsCount")->setValue(controllers);
    Find<QPushButton>(doc, "btnApply")->click();
    return doc;
}

TMainProgFrm *TestAccessibility::Programmer()
{
    // Built on first use and shown; later calls in the same test return the same frame.
    if (!FProgrammer) {
        FProgrammer = std::make_unique<TMainProgFrm>(dtZMT, pmWriteConfig, QByteArray(), nullptr, w);
        FProgrammer->show();
    }
    return FProgrammer.get();
}

void TestAccessibility::controlsNamedAsTheyRead_data()
{
    QTest::addColumn<int>("row");
    // Each data row carries only an index into kWindows and is named after that case.
    for (int i = 0; i < int(std::size(kWindows)); ++i)
        QTest::addRow("%s", kWindows[i].name) << i;
}

void TestAccessibility::controlsNamedAsTheyRead()
{
    QFETCH(int, row);
    const TWindowCase &c = kWindows[row];
    QWidget *window = c.open(*this);
    if (!window)
        window = w;
    // window() gives the top-level widget, which is what gets exposed when the case returns a
    // child such as a document.
    QVERIFY(QTest::qWaitForWindowExposed(window->window()));
    access::TWalker walker;
    walker.ControlsOnEveryPage(window);
    const QString problems = Problems(walker, c.reached);
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

void TestAccessibility::menuEntriesFoundAndChosen_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(kMenus)); ++i)
        QTest::addRow("%s", kMenus[i].name) << i;
}

void TestAccessibility::menuEntriesFoundAndChosen()
{
    QFETCH(int, row);
    const TMenuCase &c = kMenus[row];
    QAccessibleInterface *menu = c.open(*this);
    // Stops here when the case's opener returned null.
    QVERIFY2(menu, "the menu did not open");
    access::TWalker walker;
    walker.Menu(menu, QString::fromUtf8(c.name));
    const QString problems = Problems(walker, c.reached);
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

void TestAccessibility::hintShownWhileTheMouseIsOver_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("hint");
    QTest::addRow("new-document button") << "main" << "btnNew" << "Новая конфигурация";
    QTest::addRow("PLM SID") << "PLM" << "edSID" << "Строковый идентификатор системы";
    QTest::addRow("PLM spin edit, hint on two lines")
        << "PLM" << "ysMinConnectionTime"
        << "Минимальный интервал между посылками с сервера Значение не сохраняется в конфигурации.";
    QTest::addRow("PLM check box") << "PLM" << "cbCanPing" << "Разрешить проверку соединения";
    QTest::addRow("PLM button") << "PLM" << "btnRandMac" << "Задать случайный MAC-адрес";
    QTest::addRow("NTRV controllers") << "NTRV" << "seVrsCount" << "Кол-во контроллеров";
    QTest::addRow("NTRV outputs") << "NTRV" << "seOutCount" << "Кол-во выходов";
    QTest::addRow("programmer log button") << "programmer" << "btnLogView" << "Показать лог";
    QTest::addRow("programmer port list refresh") << "programmer" << "btnUpdateCom" << "Обновить список";
}

void TestAccessibility::hintShownWhileTheMouseIsOver()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, hint);
    QWidget *root = w;
    if (window == QStringLiteral("PLM"))
        root = PlmWithEveryPage();
    else if (window == QStringLiteral("NTRV"))
        root = NtrvWithEveryPage(1);
    else if (window == QStringLiteral("programmer"))
        root = Programmer();
    QWidget *widget = Find<QWidget>(root, qPrintable(control));
    // Cleared first, so the text compared after the enter event can only have come from that
    // event.
    Panel()->clear();

    // An enter event at local point (2, 2) imitates the mouse arriving over the control.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(widget, &enter);
    QCOMPARE(Panel()->text(), hint);
    // The tooltip stays beside the status line.
    QCOMPARE(widget->toolTip().simplified(), hint);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &leave);
    // Leaving must empty the status label again.
    QCOMPARE(Panel()->text(), QString());
}

void TestAccessibility::outputChosenThroughItsPressAction_data()
{
    QTest::addColumn<int>("controllers");
    QTest::addColumn<QString>("controller");
    QTest::addColumn<QString>("output");
    // The entry's index among the 32 children of the controller's submenu, counted from 0; "(2)
    // 12з" at 31 is the last.
    QTest::addColumn<int>("place");   // among the controller's outputs
    QTest::addRow("one controller") << 1 << "Контроллер №1" << "1з" << 2;
    QTest::addRow("two controllers, the second's") << 2 << "Контроллер №2" << "(2) 1з" << 2;
    QTest::addRow("two controllers, the last") << 2 << "Контроллер №2" << "(2) 12з" << 31;
}

void TestAccessibility::outputChosenThroughItsPressAction()
{
    QFETCH(int, controllers);
    QFETCH(QString, controller);
    QFETCH(QString, output);
    QFETCH(int, place);
    TfmConfNTRV *doc = NtrvWithEveryPage(controllers);
    // Marked saved first, so the modified flag checked later comes from the output choice alone.
    doc->MarkSaved();
    // An arbitrary grid row, counted from 0.
    const int port = 3;

    OpenGridMenu(doc, port);
    QAccessibleInterface *menu = access::OpenPopup();
    QVERIFY(menu);
    QAccessibleInterface *entry = access::ChildNamed(menu, controller);
    QVERIFY(entry);
    entry->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    // Once show-menu has run, the entry's first accessible child is the controller's submenu of
    // outputs.
    QAccessibleInterface *outputs = entry->child(0);
    QVERIFY(outputs);
    QCOMPARE(outputs->role(), QAccessible::PopupMenu);
    QCOMPARE(outputs->text(QAccessible::Name), controller);
    QCOMPARE(outputs->childCount(), 32);
    QAccessibleInterface *chosen = access::ChildNamed(outputs, output);
    QVERIFY(chosen);
    QCOMPARE(chosen->role(), QAccessible::MenuItem);
    // The item and the submenu must link to each other in both directions, so a screen reader can
    // move up and down the tree.
    QCOMPARE(chosen->parent()->object(), outputs->object());
    QCOMPARE(outputs->indexOfChild(chosen), place);
    QCOMPARE(outputs->parent()->text(QAccessible::Name), controller);
    chosen->actionInterface()->doAction(QAccessibleActionInterface::pressAction());

    // QTRY_VERIFY waits for the popup to close after the press before the grid is read.
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(PortText(doc, port), output);
    // As any other change: marked, and taken back by "Отменить".
    QVERIFY(doc->IsModified());
    // Undo must clear both the port's output and the modified flag set by MarkSaved.
    Action("actUndo")->trigger();
    QCOMPARE(PortText(doc, port), QString());
    QVERIFY(!doc->IsModified());
}

void TestAccessibility::outputInUseCannotBeChosen()
{
    TfmConfNTRV *doc = NtrvWithEveryPage(1);
    // First wires output "1к" to port 0 through the menus.
    OpenGridMenu(doc, 0);
    QAccessibleInterface *entry = access::ChildNamed(access::OpenPopup(), QStringLiteral("Контроллер №1"));
    QVERIFY(entry);
    entry->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    access::ChildNamed(entry->child(0), QStringLiteral("1к"))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(PortText(doc, 0), QStringLiteral("1к"));

    // Reopened for port 1, "1к" must show as disabled and offer no press action.
    OpenGridMenu(doc, 1);
    entry = access::ChildNamed(access::OpenPopup(), QStringLiteral("Контроллер №1"));
    entry->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QAccessibleInterface *taken = access::ChildNamed(entry->child(0), QStringLiteral("1к"));
    QVERIFY(taken);
    QVERIFY(taken->state().disabled);
    QVERIFY(!taken->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // Pressing the disabled item anyway must leave the popup open and port 1 unwired.
    taken->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(QApplication::activePopupWidget());
    QCOMPARE(PortText(doc, 1), QString());
    // "[Нет]" unwires the port the menu was opened for.
    access::ClosePopups();
    OpenGridMenu(doc, 0);
    access::ChildNamed(access::OpenPopup(), QStringLiteral("[Нет]"))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(PortText(doc, 0), QString());
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
