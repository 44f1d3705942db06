// The NTRV document window on its own, driven through its controls.
#include "ntrv_window_driver.h"

#include "config/json.h"
#include "devices/ntrv/gui/ntrv_output_popup.h"
#include "devices/ntrv/gui/ntrv_page_control.h"
#include "devices/ntrv/gui/ntrv_window.h"
#include "ui/ip_address_edit.h"
#include "ui/mac_edit.h"

#include <QAccessible>
#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QApplication>
#include <QtTest>

using namespace vrs;

// Drives a shown TfmConfNTRV only through its named controls, its output menu and the driver
// helpers; init and cleanup give every test function a fresh window.
class TestNtrvWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newWindowShowsEightEmptyPortsAndNoTabs();
    void featureBoxesShowTheirTabs_data();
    void featureBoxesShowTheirTabs();
    void wiringOnTwoControllers();
    void outputInUseIsGreyedAndNoneFreesIt();
    void rightClickOpensTheMenuUnderTheCell();
    void outputsStandInColumnsOfEight();
    void outputChosenWithTheKeyboard();
    void escapeLeavesThePortAsItWas();
    void applyChangesThePortCount();
    void loweringControllersLeavesNoStaleName();
    void dhcpDisablesTheAddressEdits();
    void loadRebuildsGridMenuAndControls();
    void rejectedLoadKeepsTheDocument();
    void typedValueReachesTheDocument_data();
    void typedValueReachesTheDocument();
    void serverPortTheEditCannotShowIsKept();
    void newMacButton();
    void closingWhileAnEditHasTheFocus();
    void everyControlHasAName();

private:
    // Finds a control by object name among the window's children; qFatal stops the whole run when
    // the name is missing, so a renamed control fails loudly instead of through a null pointer.
    template <typename T>
    T *Find(const char *name) const
    {
        T *found = win->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    QTableView *Grid() const { return Find<QTableView>("sgPorts"); }
    QString Cell(int port) const { return PortText(win, port); }
    QStringList Tabs() const { return Find<TPageControl>("pgcConf")->VisibleTabs(); }
    // Returns the "ntrv" member of a built or parsed root; the lookup is dereferenced without a
    // check, so the member must be present.
    const TJsonValue &Ntrv(const TJsonValue &root) const { return *root.find(QStringLiteral("ntrv")); }
    // Builds the JSON for the current document and dereferences it, so BuildJSON has to yield a
    // value in every state these tests reach.
    TJsonValue Built() const { return *win->BuildJSON(); }
    void SetCounts(int controllers, int ports);
    // Output actions are looked up by one-based tag, channel + 1; a tag with no controller behind
    // it gives null.
    QAction *OutputAction(int tag) const { return win->OutputMenu()->OutputAction(tag); }

    TfmConfNTRV *win = nullptr;
};

void TestNtrvWindow::init()
{
    // A new window per test, shown and waited on until exposed, because the focus, visibility and
    // popup checks need it on screen.
    win = new TfmConfNTRV;
    win->show();
    QVERIFY(QTest::qWaitForWindowExposed(win));
}

void TestNtrvWindow::cleanup()
{
    // Deleting here ends the window; closingWhileAnEditHasTheFocus clears win once the window is
    // gone, so this delete then does nothing.
    delete win;
    win = nullptr;
}

// Sets both counts and presses Apply once; the grid and menu checks that follow read the state
// after this click.
void TestNtrvWindow::SetCounts(int controllers, int ports)
{
    Find<QSpinBox>("seVrsCount")->setValue(controllers);
    Find<QSpinBox>("seOutCount")->setValue(ports);
    Find<QPushButton>("btnApply")->click();
}

void TestNtrvWindow::newWindowShowsEightEmptyPortsAndNoTabs()
{
    QCOMPARE(win->ShownCaption(), QStringLiteral("Контроллер видеофиксации"));
    QTableView *grid = Grid();
    QCOMPARE(grid->model()->rowCount(), 8);
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Порт"));
    QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Выход"));
    for (int p = 0; p < 8; ++p) {
        QCOMPARE(grid->model()->index(p, 0).data().toString(), QString::number(p + 1));
        QCOMPARE(Cell(p), QString());
        QCOMPARE(grid->rowHeight(p), 17);
    }
    QCOMPARE(Tabs(), QStringList());
    QVERIFY(!Find<TPageControl>("pgcConf")->TabBar()->isVisible());
    QVERIFY(Find<QWidget>("tsGeneral")->isVisible());
    QCOMPARE(Find<QSpinBox>("seVrsCount")->value(), 1);
    QCOMPARE(Find<QSpinBox>("seOutCount")->value(), 8);
    QCOMPARE(Find<TMacEdit>("edMAC")->MacText(), QStringLiteral("00:00:00:00:00:00"));
    QCOMPARE(Find<TIPAddressEdit>("edMask")->Text(), QStringLiteral("255.255.255.255"));
    QCOMPARE(Find<TIPAddressEdit>("edIP")->Text(), QStringLiteral("0.0.0.0"));
    QCOMPARE(Find<QSpinBox>("sePort")->value(), 1024);
    // Even with both features off, the built document keeps the eth and server groups with their
    // defaults, next to an empty table.
    QCOMPARE(PrintCompact(Built()),
             QByteArray(R"({"ntrv":{"vrs_count":1,"output_count":8,"table":[],"eth":{"ping":false,)"
                        R"("dhcp":false,"mac":"00:00:00:00:00:00","ip":"0.0.0.0","gate":"0.0.0.0",)"
                        R"("mask":"255.255.255.255"},"server":{"port":1024}}})"));
}

void TestNtrvWindow::featureBoxesShowTheirTabs_data()
{
    // Start and target are sets of the letters E and S; the test clicks only the boxes whose state
    // differs between them.
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("tabs");
    // E: Ethernet checked, S: Server checked.
    QTest::addRow("Ethernet on") << "" << "E" << QStringList{"Главная", "Ethernet"};
    QTest::addRow("Server on") << "" << "S" << QStringList{"Главная", "Server"};
    QTest::addRow("both on") << "E" << "ES" << QStringList{"Главная", "Ethernet", "Server"};
    QTest::addRow("Ethernet off again") << "E" << "" << QStringList();
    QTest::addRow("Ethernet off, Server stays") << "ES" << "S" << QStringList{"Главная", "Server"};
    QTest::addRow("both off") << "ES" << "" << QStringList();
}

void TestNtrvWindow::featureBoxesShowTheirTabs()
{
    QFETCH(QString, start);
    QFETCH(QString, target);
    QFETCH(QStringList, tabs);
    auto *ethernet = Find<QCheckBox>("cbEthernet");
    auto *server = Find<QCheckBox>("cbServer");
    auto *pages = Find<TPageControl>("pgcConf");
    if (start.contains(QLatin1Char('E')))
        ethernet->click();
    if (start.contains(QLatin1Char('S')))
        server->click();
    // A feature page is shown before the change, so the CurrentPage check proves that each toggle
    // returns to the main page; with no S in start this is the Ethernet page even when its tab is
    // hidden.
    pages->ShowPage(start.contains(QLatin1Char('S')) ? TfmConfNTRV::pgServer : TfmConfNTRV::pgEthernet);
    if (start.contains(QLatin1Char('E')) != target.contains(QLatin1Char('E')))
        ethernet->click();
    if (start.contains(QLatin1Char('S')) != target.contains(QLatin1Char('S')))
        server->click();
    QCOMPARE(Tabs(), tabs);
    // The tab bar is hidden exactly when no tab is listed.
    QCOMPARE(pages->TabBar()->isVisible(), !tabs.isEmpty());
    QCOMPARE(pages->CurrentPage(), int(TfmConfNTRV::pgMain));
    QVERIFY(Find<QWidget>("tsGeneral")->isVisible());
    // The boxes write straight into the device held by the window's model.
    QCOMPARE(win->Model().Device().Ethernet(), target.contains(QLatin1Char('E')));
    QCOMPARE(win->Model().Device().Server(), target.contains(QLatin1Char('S')));
}

void TestNtrvWindow::wiringOnTwoControllers()
{
    SetCounts(2, 8);
    QCOMPARE(win->OutputMenu()->ControllerMenus().size(), 2);
    // WirePort takes a one-based tag: 32 + 3 = 35 is channel 34, the third output of controller 2.
    QVERIFY(WirePort(win, 0, 32 + 3));   // "1з" of controller 2
    QCOMPARE(Cell(0), QStringLiteral("(2) 1з"));
    QVERIFY(WirePort(win, 2, 6));        // "2з" of controller 1
    QCOMPARE(Cell(2), QStringLiteral("(1) 2з"));
    // Table entries hold one-based numbers: block is the controller, k_out the output within it
    // and d_out the port. Port 1 on tag 35 becomes block 2, k_out 3, d_out 1; port 3 on tag 6
    // becomes block 1, k_out 6, d_out 3. Unwired ports do not appear.
    QCOMPARE(PrintCompact(*Ntrv(Built()).find(QStringLiteral("table"))),
             QByteArray(R"([{"block":2,"k_out":3,"d_out":1},{"block":1,"k_out":6,"d_out":3}])"));
}

void TestNtrvWindow::outputInUseIsGreyedAndNoneFreesIt()
{
    QVERIFY(WirePort(win, 0, 1));   // port 1: "1к"
    QCOMPARE(Cell(0), QStringLiteral("1к"));
    // The menu is opened for port index 1, so tag 1 is greyed because port 0 holds it, while tag 2
    // and the none item stay enabled.
    win->OpenOutputMenu(1);
    QVERIFY(!OutputAction(1)->isEnabled());
    QVERIFY(OutputAction(2)->isEnabled());
    QVERIFY(win->OutputMenu()->NoneAction()->isEnabled());
    win->OutputMenu()->hide();

    // Tag 0 is the none choice: it stores kUnwired and makes tag 1 free again.
    QVERIFY(WirePort(win, 0, 0));
    QCOMPARE(Cell(0), QString());
    QCOMPARE(win->Model().Device().Wire(0), TNtrvDevice::kUnwired);
    win->OpenOutputMenu(1);
    QVERIFY(OutputAction(1)->isEnabled());
    win->OutputMenu()->hide();
}

void TestNtrvWindow::rightClickOpensTheMenuUnderTheCell()
{
    QTableView *grid = Grid();
    // visualRect is in viewport coordinates, so the click goes to the viewport and the expected
    // position is mapped from it to global.
    const QRect cell = grid->visualRect(grid->model()->index(3, 1));
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, cell.center());
    // Custom context menus come from the context-menu event, which a
    // synthesised click does not send.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, cell.center(),
                           grid->viewport()->mapToGlobal(cell.center()));
    QCoreApplication::sendEvent(grid->viewport(), &menu);
    QTRY_VERIFY(win->OutputMenu()->isVisible());
    // MenuPort records the row the menu was opened for, and that row becomes the current one.
    QCOMPARE(win->MenuPort(), 3);
    QCOMPARE(grid->currentIndex().row(), 3);
    // The popup opens at the cell's bottom-left corner, so it sits just below the cell.
    QCOMPARE(win->OutputMenu()->pos(), grid->viewport()->mapToGlobal(cell.bottomLeft()));
    // Tag 5 is channel 4, which reads 2ж with a single controller.
    OutputAction(5)->trigger();
    QTRY_VERIFY(!win->OutputMenu()->isVisible());
    QCOMPARE(Cell(3), QStringLiteral("2ж"));

    // From the keyboard: the menu key on the current row.
    grid->setCurrentIndex(grid->model()->index(6, 1));
    // The menu key opens the popup for the current row, here 6.
    QTest::keyClick(grid, Qt::Key_Menu);
    QTRY_VERIFY(win->OutputMenu()->isVisible());
    QCOMPARE(win->MenuPort(), 6);
    win->OutputMenu()->NoneAction()->trigger();
    win->OutputMenu()->hide();
}

void TestNtrvWindow::outputsStandInColumnsOfEight()
{
    QMenu *controller = win->OutputMenu()->ControllerMenus().first();
    QCOMPARE(controller->title(), QStringLiteral("Контроллер №1"));
    const QList<QToolButton *> buttons = controller->findChildren<QToolButton *>();
    QCOMPARE(buttons.size(), 32);
    for (QToolButton *button : buttons) {
        // Each button's default action carries its tag as data; for tag t the button sits at
        // column (t - 1) / 8 and row (t - 1) % 8, so tag 10 is in column 1, row 1.
        const int tag = button->defaultAction()->data().toInt();
        auto *grid = qobject_cast<QGridLayout *>(button->parentWidget()->layout());
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(button), &row, &column, &rows, &columns);
        QCOMPARE(column, (tag - 1) / 8);
        QCOMPARE(row, (tag - 1) % 8);
        QVERIFY(!button->icon().isNull());
    }
}

void TestNtrvWindow::outputChosenWithTheKeyboard()
{
    QVERIFY(WirePort(win, 0, 1));   // "1к" is taken: the keys pass over it
    win->OpenOutputMenu(2);
    TNtrvOutputPopup *menu = win->OutputMenu();
    menu->setActiveAction(menu->ControllerMenus().first()->menuAction());
    // Key_Right opens the first controller's outputs and focuses the first enabled button, 1ж,
    // since 1к is taken.
    QTest::keyClick(menu, Qt::Key_Right);
    QTRY_VERIFY(qobject_cast<QToolButton *>(QApplication::focusWidget()));
    auto focused = [] { return qobject_cast<QToolButton *>(QApplication::focusWidget())->text(); };
    QCOMPARE(focused(), QStringLiteral("1ж"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    // Up from 1ж stays put: the only button above it is the disabled 1к.
    QCOMPARE(focused(), QStringLiteral("1ж"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(focused(), QStringLiteral("1з"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    // Right moves eight tags on: 1з is tag 3, so focus goes to tag 11, which is 4ж.
    QCOMPARE(focused(), QStringLiteral("4ж"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QCOMPARE(focused(), QStringLiteral("1з"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    // Return triggers the focused 4ж, closing the menu and wiring port index 2.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!menu->isVisible());
    QCOMPARE(Cell(2), QStringLiteral("4ж"));
}

void TestNtrvWindow::escapeLeavesThePortAsItWas()
{
    win->OpenOutputMenu(2);
    TNtrvOutputPopup *menu = win->OutputMenu();
    QMenu *controller = menu->ControllerMenus().first();
    menu->setActiveAction(controller->menuAction());
    QTest::keyClick(menu, Qt::Key_Right);
    QTRY_VERIFY(qobject_cast<QToolButton *>(QApplication::focusWidget()));
    // The first Escape closes the outputs, the second the menu.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!controller->isVisible());
    QVERIFY(menu->isVisible());
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!menu->isVisible());
    // Leaving by Escape stores nothing and leaves the document unmodified.
    QCOMPARE(Cell(2), QString());
    QVERIFY(!win->IsModified());
}

void TestNtrvWindow::applyChangesThePortCount()
{
    // Port 6 is wired to tag 10, then the count drops to four ports, so its row is gone; growing
    // back to eight shows rows 4 to 7 empty.
    QVERIFY(WirePort(win, 5, 10));
    SetCounts(1, 4);
    QCOMPARE(Grid()->model()->rowCount(), 4);
    SetCounts(1, 8);
    QCOMPARE(Grid()->model()->rowCount(), 8);
    for (int p = 4; p < 8; ++p)
        QCOMPARE(Cell(p), QString());
    QCOMPARE(Grid()->model()->index(7, 0).data().toString(), QStringLiteral("8"));
    QCOMPARE(Ntrv(Built()).find(QStringLiteral("output_count"))->number(), 8.0);
}

void TestNtrvWindow::loweringControllersLeavesNoStaleName()
{
    SetCounts(2, 8);
    // Port 1 takes tag 33, the first output of controller 2, and port 2 takes tag 4.
    QVERIFY(WirePort(win, 0, 32 + 1));
    QVERIFY(WirePort(win, 1, 4));
    // Dropping to one controller clears port 1, keeps port 2 as 2к without the prefix and removes
    // tag 33's action from the menu.
    SetCounts(1, 8);
    QCOMPARE(Cell(0), QString());
    QCOMPARE(Cell(1), QStringLiteral("2к"));
    QCOMPARE(win->OutputMenu()->ControllerMenus().size(), 1);
    QVERIFY(!OutputAction(33));
}

void TestNtrvWindow::dhcpDisablesTheAddressEdits()
{
    auto *dhcp = Find<QCheckBox>("cbUseDHCP");
    const QList<TIPAddressEdit *> edits = {Find<TIPAddressEdit>("edIP"), Find<TIPAddressEdit>("edGate"),
                                           Find<TIPAddressEdit>("edMask")};
    // Checking DHCP disables the IP, gateway and mask edits and sets the device flag; clearing it
    // enables them again.
    dhcp->click();
    QVERIFY(win->Model().Device().Dhcp());
    for (TIPAddressEdit *edit : edits)
        QVERIFY(!edit->isEnabled());
    dhcp->click();
    QVERIFY(!win->Model().Device().Dhcp());
    for (TIPAddressEdit *edit : edits)
        QVERIFY(edit->isEnabled());
    Find<QCheckBox>("cbPing")->click();
    QVERIFY(win->Model().Device().Ping());
}

void TestNtrvWindow::loadRebuildsGridMenuAndControls()
{
    // Two controllers and twelve ports: port 2 on output 1 of controller 1 and port 12 on output
    // 32 of controller 2, with both features and every Ethernet option set.
    const std::optional<TJsonValue> root = Parse(
        R"({"ntrv":{"vrs_count":2,"output_count":12,"table":[{"block":1,"k_out":1,"d_out":2},)"
        R"({"block":2,"k_out":32,"d_out":12}],"eth":{"ping":true,"dhcp":true,"mac":"02:1A:2B:3C:4D:5E",)"
        R"("ip":"192.168.0.10","gate":"192.168.0.1","mask":"255.255.255.0"},"server":{"port":8080}}})");
    QVERIFY(root);
    QString message;
    QVERIFY(win->LoadJSON(*root, &message));
    QCOMPARE(Grid()->model()->rowCount(), 12);
    QCOMPARE(Cell(1), QStringLiteral("(1) 1к"));
    QCOMPARE(Cell(11), QStringLiteral("(2) 12з"));
    QCOMPARE(win->OutputMenu()->ControllerMenus().size(), 2);
    QCOMPARE(Find<QSpinBox>("seVrsCount")->value(), 2);
    QCOMPARE(Find<QSpinBox>("seOutCount")->value(), 12);
    QCOMPARE(Tabs(), (QStringList{"Главная", "Ethernet", "Server"}));
    QVERIFY(Find<QCheckBox>("cbEthernet")->isChecked());
    QVERIFY(Find<QCheckBox>("cbServer")->isChecked());
    QVERIFY(Find<QCheckBox>("cbUseDHCP")->isChecked());
    QVERIFY(Find<QCheckBox>("cbPing")->isChecked());
    QVERIFY(!Find<TIPAddressEdit>("edIP")->isEnabled());
    QCOMPARE(Find<TMacEdit>("edMAC")->MacText(), QStringLiteral("02:1A:2B:3C:4D:5E"));
    QCOMPARE(Find<TIPAddressEdit>("edIP")->Text(), QStringLiteral("192.168.0.10"));
    QCOMPARE(Find<TIPAddressEdit>("edGate")->Text(), QStringLiteral("192.168.0.1"));
    QCOMPARE(Find<TIPAddressEdit>("edMask")->Text(), QStringLiteral("255.255.255.0"));
    QCOMPARE(Find<QSpinBox>("sePort")->value(), 8080);
    // Building again after the load gives the same compact text as the input, so every loaded
    // member is written back unchanged.
    QCOMPARE(PrintCompact(Built()), PrintCompact(*root));
    QVERIFY(win->LoadedRoot());
}

void TestNtrvWindow::rejectedLoadKeepsTheDocument()
{
    QVERIFY(WirePort(win, 0, 3));
    QString message;
    // A root with no "ntrv" member is refused with a message, and the earlier wiring of port 0 and
    // the lack of a loaded root both stay.
    QVERIFY(!win->LoadJSON(*Parse(R"({"whmeter":{}})"), &message));
    QCOMPARE(message, QStringLiteral("Некорректная конфигурация"));
    QCOMPARE(Cell(0), QStringLiteral("1з"));
    QVERIFY(!win->LoadedRoot());
}

void TestNtrvWindow::typedValueReachesTheDocument_data()
{
    // With leave set, the focus moves away before the device is checked; without it, the document
    // is built with the focus still in the edit, so BuildJSON must pick up the typed text. The MAC
    // is typed as twelve lowercase hex digits and reads back in capitals with colons.
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("leave");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("value");
    const QString mac = QStringLiteral("0a1b2c3d4e5f");
    QTest::addRow("MAC, focus left") << "edMAC" << mac << true << "mac" << "0A:1B:2C:3D:4E:5F";
    QTest::addRow("MAC, saved with the focus in it") << "edMAC" << mac << false << "mac" << "0A:1B:2C:3D:4E:5F";
    QTest::addRow("IP, focus left") << "edIP" << "10.1.2.3" << true << "ip" << "10.1.2.3";
    QTest::addRow("IP, saved with the focus in it") << "edIP" << "10.1.2.3" << false << "ip" << "10.1.2.3";
    QTest::addRow("gateway, saved with the focus in it") << "edGate" << "10.1.2.254" << false << "gate" << "10.1.2.254";
    QTest::addRow("mask, saved with the focus in it") << "edMask" << "255.0.0.0" << false << "mask" << "255.0.0.0";
    QTest::addRow("server port, focus left") << "sePort" << "5000" << true << "port" << "5000";
    QTest::addRow("server port, saved with the focus in it") << "sePort" << "5000" << false << "port" << "5000";
}

void TestNtrvWindow::typedValueReachesTheDocument()
{
    QFETCH(QString, edit);
    QFETCH(QString, keys);
    QFETCH(bool, leave);
    QFETCH(QString, member);
    QFETCH(QString, value);
    // Both features are switched on and the matching page shown, so the edit is visible and can
    // take the focus.
    Find<QCheckBox>("cbEthernet")->click();
    Find<QCheckBox>("cbServer")->click();
    auto *pages = Find<TPageControl>("pgcConf");
    pages->ShowPage(edit == QLatin1String("sePort") ? TfmConfNTRV::pgServer : TfmConfNTRV::pgEthernet);
    QWidget *control = Find<QWidget>(edit.toLatin1().constData());
    QWidget *typing = control;
    // Keys must go to the widget that really takes the focus: an address edit's first octet or a
    // spin box's own line edit.
    if (auto *ip = qobject_cast<TIPAddressEdit *>(control))
        typing = ip->OctetEdit(0);
    else if (auto *spin = qobject_cast<QSpinBox *>(control))
        typing = spin->findChild<QLineEdit *>();
    control->setFocus();
    QTRY_VERIFY(typing->hasFocus());
    // The MAC edit types over its mask from the start, the others replace
    // their text.
    auto *line = qobject_cast<QLineEdit *>(typing);
    if (qobject_cast<TMacEdit *>(control))
        line->home(false);
    else
        line->selectAll();
    // Key by key to whichever field has the focus: the address edit moves it.
    for (const QChar key : keys)
        QTest::keyClicks(QApplication::focusWidget(), QString(key));
    if (leave) {
        Find<QCheckBox>("cbPing")->setFocus();
        QTRY_VERIFY(!typing->hasFocus());
        const TNtrvDevice &d = win->Model().Device();
        // Only the mac, ip and port rows set leave, so these three getters cover every checked
        // row.
        const QString stored = member == QLatin1String("mac")  ? d.MacText()
                             : member == QLatin1String("ip")   ? d.IpText()
                             : QString::number(d.Port());
        QCOMPARE(stored, value);
    }
    const TJsonValue root = Built();
    const TJsonValue &ntrv = Ntrv(root);
    // The port lives under server and the rest under eth; numbers are compared as their text, so
    // 5000 matches "5000".
    const TJsonValue *group = ntrv.find(member == QLatin1String("port") ? QStringLiteral("server")
                                                                       : QStringLiteral("eth"));
    const TJsonValue *got = group->find(member);
    QCOMPARE(got->isString() ? got->string() : QString::number(got->number()), value);
}

void TestNtrvWindow::serverPortTheEditCannotShowIsKept()
{
    // Port 0 is below the spin box's lowest value, yet the box shows 0 and BuildJSON writes 0 back
    // until the user changes it.
    QVERIFY(win->LoadJSON(*Parse(R"({"ntrv":{"server":{"port":0}}})"), nullptr));
    auto *port = Find<QSpinBox>("sePort");
    QCOMPARE(port->text(), QStringLiteral("0"));
    QCOMPARE(Ntrv(Built()).find(QStringLiteral("server"))->find(QStringLiteral("port"))->number(), 0.0);
    // The user can still make it 1, the lowest the edit takes.
    QTest::keyClick(port, Qt::Key_Up);
    QCOMPARE(Ntrv(Built()).find(QStringLiteral("server"))->find(QStringLiteral("port"))->number(), 1.0);
    // Raising the value counts as a change to the document.
    QVERIFY(win->IsModified());
}

void TestNtrvWindow::newMacButton()
{
    Find<QPushButton>("btnNewMAC")->click();
    const QString text = Find<TMacEdit>("edMAC")->MacText();
    QCOMPARE(win->Model().Device().MacText(), text);
    QVERIFY(text != QStringLiteral("00:00:00:00:00:00"));
    const int first = text.left(2).toInt(nullptr, 16);
    // The first octet must have bit 1 set and bit 0 clear, a locally administered unicast address:
    // 0x02 passes, 0x03 fails.
    QCOMPARE(first & 0x3, 0x2);
    QVERIFY(!text.split(QLatin1Char(':')).contains(QStringLiteral("FF")));
}

void TestNtrvWindow::closingWhileAnEditHasTheFocus()
{
    Find<QCheckBox>("cbEthernet")->click();
    Find<TPageControl>("pgcConf")->ShowPage(TfmConfNTRV::pgEthernet);
    auto *mac = Find<TMacEdit>("edMAC");
    mac->setFocus();
    QTRY_VERIFY(mac->hasFocus());
    // Typing leaves a partly filled MAC in the edit while it still has the focus as the window
    // closes.
    QTest::keyClicks(mac, QStringLiteral("12"));
    QPointer<TfmConfNTRV> watched(win);
    win->close();
    // The window deletes itself on close; the QPointer shows it is gone, and win is cleared so
    // cleanup does not delete it a second time.
    QTRY_VERIFY(watched.isNull());
    win = nullptr;
}

void TestNtrvWindow::everyControlHasAName()
{
    Find<QCheckBox>("cbEthernet")->click();
    Find<QCheckBox>("cbServer")->click();
    // Both features are on so all three pages can be shown; on each page every visible control
    // that takes the focus, apart from labels and a spin box's inner line edit, must have a
    // non-empty accessible name, and a failure names the control and its class.
    for (int page : {TfmConfNTRV::pgMain, TfmConfNTRV::pgEthernet, TfmConfNTRV::pgServer}) {
        Find<TPageControl>("pgcConf")->ShowPage(page);
        QWidget *shown = Find<TPageControl>("pgcConf")->Page(page);
        for (QWidget *w : shown->findChildren<QWidget *>()) {
            // A spin box's own line edit is part of the spin box.
            if (w->focusPolicy() == Qt::NoFocus || !w->isVisible() || qobject_cast<QLabel *>(w)
                || qobject_cast<QAbstractSpinBox *>(w->parentWidget()))
                continue;
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
            QVERIFY2(a && !a->text(QAccessible::Name).trimmed().isEmpty(),
                     qPrintable(w->objectName() + QLatin1Char(' ') + QLatin1String(w->metaObject()->className())));
        }
    }
}

QTEST_MAIN(TestNtrvWindow)
#include "tst_ntrv_window.moc"
