// The PLM window driven like a user would, without the main window.
#include "../vrs5ctl/ctl_process.h"
#include "plm_window_driver.h"

#include "config/config_file.h"
#include "config/json.h"
#include "devices/plm/gui/plm_window.h"
#include "ui/reg_frame.h"
#include "devices/plm/gui/sensor_lists.h"
#include "ui/typing_limit.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>

using namespace vrs;
using namespace plmtest;

namespace {

// Two directions and two BODs that share number 5. The lane "dir" counts directions from 1, with 0
// binding none; the first BOD's lane is bound to "Юг".
const char *kTwoBods = R"({"asudd":{"det":{"en":true,"dirs":[{"name":"Север"},{"name":"Юг"}],
    "bods":[{"name":"Въезд","num":5,"lanes":[{"num":1,"dir":2}]},
            {"name":"Выезд","num":5,"lanes":[{"num":1,"dir":0},{"num":2,"dir":1}]}]}}})";

// kTwoBods loaded, the second BOD's name clicked and typed over, the edit
// left open; the editor's line.
QLineEdit *TypeIntoSecondBODName(Window &f, const QString &text)
{
    f.Load(kTwoBods);
    f.OpenSensors(TfmConfPLM::spBlocks);
    QTreeView *view = f.Blocks();
    // Rows keep the file's order, so row 1 is "Выезд"; column 1 is its name.
    const QModelIndex name = f.BlocksModel().index(1, 1);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(name).center());
    // Returns null when no editor opened; callers check that before using it.
    QLineEdit *editor = EditorLine(OpenEditor(view));
    if (editor)
        editor->setText(text);
    return editor;
}

} // namespace

class TestPlmWindow : public QObject {
    Q_OBJECT

private slots:
    void newWindow();
    void identifierTree();
    void checkBoxesShowTheirPages_data();
    void checkBoxesShowTheirPages();
    void dhcpDisablesOwnAddresses();
    void addBODOnEmptyBODPage();
    void duplicateNumbersEditedThroughTheList();
    void sensorNumberEditorKeepsItsRange();
    void lastSensorOfABOD();
    void directionMenuAndAnchor();
    void directionMenuFromTheKeyboard_data();
    void directionMenuFromTheKeyboard();
    void directionLimit();
    void registrationListsPlusAndMinus_data();
    void registrationListsPlusAndMinus();
    void subPageChangeAcceptsTheEdit();
    void loadWhileEditing();
    void refusedLoadKeepsTheEdit();
    void saveTakesTheFocusedField();
    void closingWhileEditing();
    void roundTripThroughAFile();
    void everyControlHasAName();
};

void TestPlmWindow::newWindow()
{
    Window f;
    // A new window opens on the General page.
    QCOMPARE(f.w->ShownCaption(), QStringLiteral("Конфигурация ПЛМ"));
    QCOMPARE(f.Pages()->currentIndex(), int(TfmConfPLM::pgGeneral));
    const QStringList tabs = {"Общие", "Идентификаторы", "GPRS", "СО / КНО", "Контроллер датчиков", "Ethernet"};
    // Only General and Identifiers show at first; each module page appears when its check box is
    // ticked.
    const QList<bool> visible = {true, true, false, false, false, false};
    for (int i = 0; i < tabs.size(); ++i) {
        QCOMPARE(f.Pages()->tabText(i), tabs[i]);
        QCOMPARE(f.Pages()->isTabVisible(i), visible[i]);
    }
    // The MAC is six upper-case hex pairs joined by dashes, and the control shows the model's
    // value.
    QVERIFY(QRegularExpression(QStringLiteral("^([0-9A-F]{2}-){5}[0-9A-F]{2}$"))
                .match(f.Get<QLineEdit>("edMAC")->text()).hasMatch());
    QCOMPARE(f.Get<QLineEdit>("edMAC")->text(), f.w->Model().Ethernet().Mac);
    auto *source = f.Get<QComboBox>("comboTimeSource");
    QCOMPARE(source->count(), 2);
    QCOMPARE(source->currentText(), QStringLiteral("Узел связи"));
    QVERIFY(f.Get<QRadioButton>("rbMainEthernet")->isChecked());
    QCOMPARE(f.Get<QSpinBox>("edRegPort")->value(), 1);
    QCOMPARE(f.Get<QSpinBox>("edServerPort")->minimum(), 1);
    const auto limit = [&f](const char *name) {
        auto *typing = qobject_cast<const TTypingLimit *>(f.Get<QLineEdit>(name)->validator());
        // -1 when the field's validator is not a TTypingLimit, so a missing limit fails the
        // comparisons below.
        return typing ? typing->Limit() : -1;
    };
    QCOMPARE(limit("edPIN"), 4);
    QCOMPARE(limit("edMask"), 15);
    QCOMPARE(limit("edObjectTitle"), 100);
    QCOMPARE(f.Get<QLineEdit>("edSOName")->text(), QStringLiteral("Светофорный объект АСУДД-ВТ"));
    QCOMPARE(f.Get<QLineEdit>("edDetName")->text(), QStringLiteral("Контроллер детекторов АСУДД-ВТ"));
    QCOMPARE(f.Get<QTabWidget>("pgcSensors")->currentIndex(), int(TfmConfPLM::spDetGeneral));
    // A new window starts with two GPRS registration servers.
    QCOMPARE(f.Get<TfrmReg>("frmRegGPRS")->Count(), 2);
    // Values the file has no key for say so in their hints.
    QVERIFY(f.Get<QSpinBox>("ysMinConnectionTime")->toolTip().startsWith(
        QStringLiteral("Минимальный интервал между посылками с сервера\n")));
    QVERIFY(f.Get<QSpinBox>("ysMaxPackageSize")->toolTip().contains(QStringLiteral("не сохраняется")));
    // The General page has no list, so both "+" and "–" are off.
    QVERIFY(!f.w->PlusAction()->isEnabled());
    QVERIFY(!f.w->MinusAction()->isEnabled());
}

void TestPlmWindow::identifierTree()
{
    Window f;
    QTreeView *ids = f.Get<QTreeView>("vtIDs");
    QAbstractItemModel *m = ids->model();
    QCOMPARE(m->rowCount(), 2);
    const QModelIndex own = m->index(0, 0), app = m->index(1, 0);
    QCOMPARE(own.data().toString(), QStringLiteral("Собственный ID"));
    QCOMPARE(m->rowCount(own), 3);
    QCOMPARE(m->rowCount(app), 2);
    // Identifiers show in decimal in column 1 and hex in column 2.
    QCOMPARE(m->index(0, 1, own).data().toString(), QStringLiteral("2001"));
    QCOMPARE(m->index(0, 2, own).data().toString(), QStringLiteral("7D1"));
    QCOMPARE(m->index(1, 2, own).data().toString(), QStringLiteral("01"));
    QCOMPARE(m->index(1, 1, app).data().toString(), QStringLiteral("65009"));
    QVERIFY(ids->isExpanded(own) && ids->isExpanded(app));
    // An edit reaches the document under its own kind and module.
    QVERIFY(m->setData(m->index(0, 1, app), 300));
    QCOMPARE(f.Asudd(f.Build()).find(QStringLiteral("utcs_id"))->number(), 300.0);
    // A loaded 0 (the window never types one) is kept as it came.
    f.Load(R"({"asudd":{"id":0}})");
    QCOMPARE(f.Asudd(f.Build()).find(QStringLiteral("id"))->number(), 0.0);
}

void TestPlmWindow::checkBoxesShowTheirPages_data()
{
    QTest::addColumn<QString>("check");
    QTest::addColumn<int>("page");
    QTest::addRow("GPRS") << "cbUsesGPRS" << int(TfmConfPLM::pgGPRS);
    QTest::addRow("СО / КНО") << "cbUseSOModule" << int(TfmConfPLM::pgSO);
    QTest::addRow("detector controller") << "cbUseSensorsModule" << int(TfmConfPLM::pgDetectors);
    QTest::addRow("Ethernet") << "cbUsesEthernet" << int(TfmConfPLM::pgEthernet);
}

void TestPlmWindow::checkBoxesShowTheirPages()
{
    QFETCH(QString, check);
    QFETCH(int, page);
    Window f;
    auto *box = f.w->findChild<QCheckBox *>(check);
    box->click();
    QVERIFY(f.Pages()->isTabVisible(page));
    // A load that switches the module off hides the page again.
    f.Load(R"({"asudd":{}})");
    QVERIFY(!box->isChecked());
    QVERIFY(!f.Pages()->isTabVisible(page));
    box->click();
    QVERIFY(f.Pages()->isTabVisible(page));
    box->click();
    QVERIFY(!f.Pages()->isTabVisible(page));
}

void TestPlmWindow::dhcpDisablesOwnAddresses()
{
    Window f;
    auto *dhcp = f.Get<QCheckBox>("cbUseDHCP");
    const QList<QLineEdit *> addresses = {f.Get<QLineEdit>("edSelfIP"), f.Get<QLineEdit>("edGateIP"),
                                          f.Get<QLineEdit>("edMask")};
    dhcp->click();
    for (QLineEdit *edit : addresses)
        QVERIFY(!edit->isEnabled());
    // Only the own-address fields depend on DHCP; the MAC stays editable.
    QVERIFY(f.Get<QLineEdit>("edMAC")->isEnabled());
    dhcp->click();
    for (QLineEdit *edit : addresses)
        QVERIFY(edit->isEnabled());
    // A loaded "dhcp": true disables the fields just as a click does.
    f.Load(R"({"asudd":{"eth":{"dhcp":true}}})");
    QVERIFY(!addresses[0]->isEnabled());
}

void TestPlmWindow::addBODOnEmptyBODPage()
{
    Window f;
    f.OpenSensors(TfmConfPLM::spBlocks);
    QVERIFY(f.w->PlusAction()->isEnabled());
    QVERIFY(!f.w->MinusAction()->isEnabled());
    // The button opens a menu instead of adding directly.
    f.Get<QPushButton>("btnAdd")->click();
    QMenu *menu = f.w->AddMenu();
    QVERIFY(menu->isVisible());
    QAction *addBod = Child<QAction>(*f.w, "mniAddBOD");
    QAction *addSensor = Child<QAction>(*f.w, "mniAddSensor");
    QVERIFY(addBod->isEnabled());
    QVERIFY(!addSensor->isEnabled());
    // The menu is hidden first so the action runs with no popup open.
    menu->hide();
    addBod->trigger();

    const TSensorsSettings &s = f.w->Model().Sensors();
    QCOMPARE(s.BODCount(), 1);
    // The first BOD on an empty page gets number 0, the name "БОД" and one sensor.
    QCOMPARE(s.BOD(0)->Number(), 0);
    QCOMPARE(s.BOD(0)->Name(), QStringLiteral("БОД"));
    QCOMPARE(s.BOD(0)->SensorCount(), 1);
    const QModelIndex bod = f.BlocksModel().index(0, 0);
    QVERIFY(f.Blocks()->isExpanded(bod));
    QCOMPARE(f.BlocksModel().index(0, 0, bod).data().toString(), QStringLiteral("1"));
    // Its name is being edited, and the BOD row holds the focus.
    QCOMPARE(f.Blocks()->currentIndex(), bod.siblingAtColumn(1));
    QLineEdit *name = EditorLine(OpenEditor(f.Blocks()));
    QVERIFY(name);
    QCOMPARE(name->text(), QStringLiteral("БОД"));
    name->setText(QStringLiteral("Въезд"));
    // Committing the editor writes the name into the document.
    Accept(name);
    QCOMPARE(s.BOD(0)->Name(), QStringLiteral("Въезд"));

    // With a BOD focused the menu offers a sensor too.
    f.Get<QPushButton>("btnAdd")->click();
    QVERIFY(addSensor->isEnabled());
    menu->hide();
    addSensor->trigger();
    QCOMPARE(s.BOD(0)->SensorCount(), 2);
    // The focus moves to the new sensor, shown as 2.
    QCOMPARE(f.Blocks()->currentIndex().data().toString(), QStringLiteral("2"));

    // On the sub-page "Общие" the menu offers BODs only, focus or not.
    f.Get<QTabWidget>("pgcSensors")->setCurrentIndex(TfmConfPLM::spDetGeneral);
    QVERIFY(f.w->PlusAction()->isEnabled());
    f.Get<QPushButton>("btnAdd")->click();
    QVERIFY(addBod->isEnabled());
    QVERIFY(!addSensor->isEnabled());
    menu->hide();
}

void TestPlmWindow::duplicateNumbersEditedThroughTheList()
{
    Window f;
    f.Load(kTwoBods);
    f.OpenSensors(TfmConfPLM::spBlocks);
    const QColor red(0xFF, 0, 0), blue(0x00, 0x4E, 0x9B);
    // Both BODs share number 5 in kTwoBods, so both are red.
    QCOMPARE(f.BlocksModel().index(0, 0).data(Qt::ForegroundRole).value<QColor>(), red);
    QCOMPARE(f.BlocksModel().index(1, 0).data(Qt::ForegroundRole).value<QColor>(), red);
    // A click on the second BOD's number opens its spin edit (0..31).
    QTreeView *view = f.Blocks();
    const QModelIndex second = f.BlocksModel().index(1, 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(second).center());
    // OpenEditor gives the open editor widget; a BOD number opens a spin box.
    auto *spin = qobject_cast<QSpinBox *>(OpenEditor(view));
    QVERIFY(spin);
    QCOMPARE(spin->minimum(), 0);
    QCOMPARE(spin->maximum(), 31);
    // 3 is below 5, so the edited BOD sorts to row 0.
    spin->setValue(3);
    Accept(spin);
    // The edited BOD moved before the other; both numbers are blue now.
    QCOMPARE(f.BlocksModel().index(0, 0).data().toInt(), 3);
    QCOMPARE(f.BlocksModel().index(0, 1).data().toString(), QStringLiteral("Выезд"));
    QCOMPARE(f.BlocksModel().index(0, 0).data(Qt::ForegroundRole).value<QColor>(), blue);
    QCOMPARE(f.BlocksModel().index(1, 0).data(Qt::ForegroundRole).value<QColor>(), blue);
    // The view's focus follows the moved row.
    QCOMPARE(view->currentIndex().data().toInt(), 3);
    // The document keeps the list's order.
    const TJsonValue bods = *f.Asudd(f.Build()).find(QStringLiteral("det"))->find(QStringLiteral("bods"));
    // Building writes BODs in list order, so the file's first BOD is now number 3.
    QCOMPARE(bods.items()[0].find(QStringLiteral("num"))->number(), 3.0);
}

void TestPlmWindow::sensorNumberEditorKeepsItsRange()
{
    Window f;
    f.Load(kTwoBods);
    f.OpenSensors(TfmConfPLM::spBlocks);
    QTreeView *view = f.Blocks();
    // The second BOD's first sensor, "num":1 in the file, which is its shown number.
    const QModelIndex sensor = f.BlocksModel().index(0, 0, f.BlocksModel().index(1, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(sensor).center());
    auto *spin = qobject_cast<QSpinBox *>(OpenEditor(view));
    QVERIFY(spin);
    QCOMPARE(spin->minimum(), 1);
    QCOMPARE(spin->maximum(), 8);
    QCOMPARE(spin->value(), 1);
    // Shown 8 is stored as 7. The other sensor (stored 1) then sorts first, and the document
    // follows that order.
    spin->setValue(8);
    Accept(spin);
    // Stored as the shown value minus 1, the other sensor sorted first.
    const TBOD *bod = f.w->Model().Sensors().BOD(1);
    QCOMPARE(bod->Sensor(1)->Number(), 7);
    QCOMPARE(bod->Sensor(0)->Number(), 1);
    // The distance column edits -1000..1000 and is not part of the file.
    const QModelIndex distance = f.BlocksModel().index(1, 2);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(distance).center());
    spin = qobject_cast<QSpinBox *>(OpenEditor(view));
    QVERIFY(spin);
    QCOMPARE(spin->minimum(), -1000);
    QCOMPARE(spin->maximum(), 1000);
}

void TestPlmWindow::lastSensorOfABOD()
{
    Window f;
    f.Load(kTwoBods);
    f.OpenSensors(TfmConfPLM::spBlocks);
    const QModelIndex bod = f.BlocksModel().index(0, 0);  // "Въезд", one sensor
    // The only sensor of "Въезд" cannot be removed, so "–" is off on its row.
    f.Blocks()->setCurrentIndex(f.BlocksModel().index(0, 0, bod));
    QVERIFY(!f.w->MinusAction()->isEnabled());
    f.Blocks()->setCurrentIndex(bod);
    QVERIFY(f.w->MinusAction()->isEnabled());
    // The delete button acts like "–" on the focused BOD.
    f.Get<QPushButton>("btnDel")->click();
    QCOMPARE(f.w->Model().Sensors().BODCount(), 1);
    QCOMPARE(f.w->Model().Sensors().BOD(0)->Name(), QStringLiteral("Выезд"));
    // The focus moved to the BOD that took its place.
    QCOMPARE(f.Blocks()->currentIndex().row(), 0);
    // The whole row is selected, not just the current cell.
    QVERIFY(f.Blocks()->selectionModel()->isRowSelected(0, QModelIndex()));
}

void TestPlmWindow::directionMenuAndAnchor()
{
    Window f;
    f.Load(kTwoBods);
    f.OpenSensors(TfmConfPLM::spBlocks);
    QTreeView *view = f.Blocks();
    // "Въезд"'s sensor is bound to direction 2 ("Юг").
    const QModelIndex sensor = f.BlocksModel().index(0, 1, f.BlocksModel().index(0, 0));
    QCOMPARE(sensor.data().toString(), QStringLiteral("Юг [2]"));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(sensor).center());
    QMenu *menu = f.w->TrendsMenu();
    QVERIFY(menu->isVisible());
    // A click on a sensor's direction cell opens the direction menu instead of an editor.
    QVERIFY(!OpenEditor(view));
    const QList<QAction *> items = menu->actions();
    // Two directions here: "[нет]", a separator and two entries.
    QCOMPARE(items.size(), 4);
    QCOMPARE(items[0]->text(), QStringLiteral("[нет]"));
    QVERIFY(items[0]->isEnabled());
    QVERIFY(items[1]->isSeparator());
    QCOMPARE(items[2]->text(), QStringLiteral("Север [#1]"));
    QVERIFY(items[2]->isEnabled() && !items[2]->isChecked());
    QCOMPARE(items[3]->text(), QStringLiteral("Юг [#2]"));
    // The current direction is checked and disabled.
    QVERIFY(!items[3]->isEnabled() && items[3]->isChecked());

    // "Юг" is in use: anchored, and "–" refuses it.
    f.Get<QTabWidget>("pgcSensors")->setCurrentIndex(TfmConfPLM::spTrends);
    const QModelIndex south = f.TrendsModel().index(1, 1);
    QVERIFY(south.data(Qt::DecorationRole).isValid());
    f.Trends()->setCurrentIndex(south);
    // A direction in use cannot be removed, so "–" is off.
    QVERIFY(!f.w->MinusAction()->isEnabled());
    // Its sensor chooses "[нет]": the anchor goes and the direction can go.
    menu->hide();
    // The menu is hidden first, then "[нет]" is triggered as a click would.
    items[0]->trigger();
    QCOMPARE(sensor.data().toString(), QStringLiteral("[нет]"));
    QVERIFY(!south.data(Qt::DecorationRole).isValid());
    QVERIFY(f.w->MinusAction()->isEnabled());
    f.w->MinusAction()->trigger();
    QCOMPARE(f.w->Model().Sensors().DirectionCount(), 1);
    // After removing the last row, the focus moves to the row before.
    QCOMPARE(f.Trends()->currentIndex().row(), 0);
}

void TestPlmWindow::directionMenuFromTheKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("onSensor");
    QTest::addColumn<bool>("opens");
    // The menu key, Shift+F10 and Space open the menu on a sensor row. The menu key on a BOD and a
    // plain F10 do not.
    QTest::addRow("menu key on a sensor") << int(Qt::Key_Menu) << int(Qt::NoModifier) << true << true;
    QTest::addRow("Shift+F10 on a sensor") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << true << true;
    QTest::addRow("Space on a sensor") << int(Qt::Key_Space) << int(Qt::NoModifier) << true << true;
    QTest::addRow("menu key on a BOD") << int(Qt::Key_Menu) << int(Qt::NoModifier) << false << false;
    QTest::addRow("F10 alone on a sensor") << int(Qt::Key_F10) << int(Qt::NoModifier) << true << false;
}

void TestPlmWindow::directionMenuFromTheKeyboard()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, onSensor);
    QFETCH(bool, opens);
    Window f;
    f.Load(kTwoBods);
    f.OpenSensors(TfmConfPLM::spBlocks);
    QTreeView *view = f.Blocks();
    const QModelIndex bod = f.BlocksModel().index(0, 0);
    // The view needs the focus for the key click to reach it.
    view->setFocus();
    view->setCurrentIndex(onSensor ? f.BlocksModel().index(0, 0, bod) : bod);
    QTest::keyClick(view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QMenu *menu = f.w->TrendsMenu();
    QCOMPARE(menu->isVisible(), opens);
    if (!opens)
        return;
    // Under the sensor's direction, and chosen from the keys: "Север".
    const QModelIndex sensor = f.BlocksModel().index(0, 1, bod);
    // The menu opens at the bottom-left corner of the sensor's direction cell, in global
    // coordinates.
    QCOMPARE(menu->pos(), view->viewport()->mapToGlobal(view->visualRect(sensor).bottomLeft()));
    // Entry 2 is "Север [#1]", after "[нет]" and the separator.
    menu->setActiveAction(menu->actions().at(2));
    QTest::keyClick(menu, Qt::Key_Return);
    // QTRY waits for the menu to close through the event loop before the result is checked.
    QTRY_VERIFY(!menu->isVisible());
    QCOMPARE(sensor.data().toString(), QStringLiteral("Север [1]"));
}

void TestPlmWindow::directionLimit()
{
    Window f;
    f.OpenSensors(TfmConfPLM::spTrends);
    // 32 is the direction limit; "+" stays enabled for each of the 32 adds.
    for (int i = 0; i < 32; ++i) {
        QVERIFY(f.w->PlusAction()->isEnabled());
        f.w->PlusAction()->trigger();
        // Each new direction's name is edited at once.
        QLineEdit *name = EditorLine(OpenEditor(f.Trends()));
        QVERIFY(name);
        QCOMPARE(name->text(), QStringLiteral("Новое направление"));
    }
    QCOMPARE(f.w->Model().Sensors().DirectionCount(), 32);
    QVERIFY(!f.w->PlusAction()->isEnabled());
    // Triggered past the limit, the action adds nothing.
    f.w->PlusAction()->trigger();
    QCOMPARE(f.w->Model().Sensors().DirectionCount(), 32);
}

void TestPlmWindow::registrationListsPlusAndMinus_data()
{
    QTest::addColumn<QString>("check");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("frame");
    QTest::addRow("GPRS") << "cbUsesGPRS" << int(TfmConfPLM::pgGPRS) << "frmRegGPRS";
    QTest::addRow("Ethernet") << "cbUsesEthernet" << int(TfmConfPLM::pgEthernet) << "frmRegEthernet";
}

void TestPlmWindow::registrationListsPlusAndMinus()
{
    QFETCH(QString, check);
    QFETCH(int, page);
    QFETCH(QString, frame);
    Window f;
    // Ticking the module makes its page and registration list usable.
    f.w->findChild<QCheckBox *>(check)->click();
    f.Pages()->setCurrentIndex(page);
    auto *list = f.w->findChild<TfrmReg *>(frame);
    const TRegServer first = list->Server(0);
    QVERIFY(f.w->PlusAction()->isEnabled());
    f.w->PlusAction()->trigger();
    QCOMPARE(list->Count(), 3);
    // A new entry is address 0, port 80 and an empty path.
    QCOMPARE(list->Server(2), TRegServer(0, 80, QString()));
    // Nothing selected: "–" takes the last entry.
    list->List()->clearSelection();
    f.w->MinusAction()->trigger();
    QCOMPARE(list->Count(), 2);
    // The selected entry goes otherwise.
    list->List()->setCurrentIndex(list->List()->model()->index(0, 0));
    f.w->MinusAction()->trigger();
    QCOMPARE(list->Count(), 1);
    // Entry 0 was removed, so the entry left differs from the first one.
    QVERIFY(list->Server(0) != first);
    f.w->MinusAction()->trigger();
    QCOMPARE(list->Count(), 0);
    // With an empty list "–" turns off and "+" stays on.
    QVERIFY(!f.w->MinusAction()->isEnabled());
    QVERIFY(f.w->PlusAction()->isEnabled());
    const QString key = page == TfmConfPLM::pgGPRS ? QStringLiteral("gprs") : QStringLiteral("eth");
    // An empty list is still written as an empty "regs" array.
    QCOMPARE(f.Asudd(f.Build()).find(key)->find(QStringLiteral("regs"))->size(), size_t(0));
}

void TestPlmWindow::subPageChangeAcceptsTheEdit()
{
    Window f;
    f.OpenSensors(TfmConfPLM::spTrends);
    f.w->PlusAction()->trigger();
    QLineEdit *name = EditorLine(OpenEditor(f.Trends()));
    QVERIFY(name);
    name->setText(QStringLiteral("Запад"));
    // Switching sub-pages commits the open editor, so no editor is left on the direction list.
    f.Get<QTabWidget>("pgcSensors")->setCurrentIndex(TfmConfPLM::spBlocks);
    QVERIFY(!OpenEditor(f.Trends()));
    QCOMPARE(f.w->Model().Sensors().Direction(0)->Name(), QStringLiteral("Запад"));
}

void TestPlmWindow::loadWhileEditing()
{
    Window f;
    QTreeView *view = f.Blocks();
    QLineEdit *editor = TypeIntoSecondBODName(f, QStringLiteral("набрано"));
    QVERIFY(editor);
    // A row of the old objects, as the selection or a menu would hold it.
    const QPersistentModelIndex oldSensor = f.BlocksModel().index(1, 0, f.BlocksModel().index(1, 0));
    QVERIFY(oldSensor.isValid());

    // The load replaces every object the editor and the rows pointed at.
    f.Load(R"({"asudd":{"det":{"dirs":[],"bods":[{"name":"Новый","num":9,"lanes":[{"num":4}]}]}}})");
    // Lets any closing of the editor deferred to the event loop finish before the checks.
    QApplication::processEvents();
    QVERIFY(!OpenEditor(view));
    QVERIFY(!oldSensor.isValid());
    QVERIFY(!view->currentIndex().isValid());
    QCOMPARE(f.BlocksModel().rowCount(), 1);
    QCOMPARE(f.BlocksModel().index(0, 1).data().toString(), QStringLiteral("Новый"));
    QVERIFY(view->isExpanded(f.BlocksModel().index(0, 0)));
    // The file's "num":4 is shown as 4.
    QCOMPARE(f.BlocksModel().index(0, 0, f.BlocksModel().index(0, 0)).data().toString(), QStringLiteral("4"));
    QCOMPARE(f.w->Model().Sensors().BOD(0)->Name(), QStringLiteral("Новый"));
    // Leaving the page and saving store nothing of the dropped edit.
    f.Pages()->setCurrentIndex(TfmConfPLM::pgGeneral);
    const TJsonValue bods = *f.Asudd(f.Build()).find(QStringLiteral("det"))->find(QStringLiteral("bods"));
    QCOMPARE(bods.size(), size_t(1));
    QCOMPARE(bods.items()[0].find(QStringLiteral("name"))->string(), QStringLiteral("Новый"));
}

void TestPlmWindow::refusedLoadKeepsTheEdit()
{
    Window f;
    QTreeView *view = f.Blocks();
    QLineEdit *editor = TypeIntoSecondBODName(f, QStringLiteral("набрано"));
    QVERIFY(editor);
    // A sensor pointing past the directions: the whole document is refused.
    QString message;
    // "dir":3 with no directions is refused as a whole, and the message explains why.
    QVERIFY(!f.w->LoadJSON(Document(R"({"asudd":{"det":{"dirs":[],"bods":[{"lanes":[{"dir":3}]}]}}})"),
                           &message));
    QVERIFY(!message.isEmpty());
    // A refused load leaves the same editor open.
    QCOMPARE(EditorLine(OpenEditor(view)), editor);
    const TJsonValue bods = *f.Asudd(f.Build()).find(QStringLiteral("det"))->find(QStringLiteral("bods"));
    QCOMPARE(bods.size(), size_t(2));
    // The typed text reaches the document when the window is built.
    QCOMPARE(bods.items()[1].find(QStringLiteral("name"))->string(), QStringLiteral("набрано"));
}

void TestPlmWindow::saveTakesTheFocusedField()
{
    Window f;
    auto *tmax = f.Get<QSpinBox>("ysMaxConnectionTime");
    tmax->setFocus();
    QLineEdit *line = tmax->findChild<QLineEdit *>();
    line->selectAll();
    // Typed, never left: keyboard tracking may be off, the text still counts.
    tmax->setKeyboardTracking(false);
    QTest::keyClicks(line, QStringLiteral("600"));
    QVERIFY(tmax->hasFocus());
    auto *title = f.Get<QLineEdit>("edObjectTitle");
    // Built while the spin box still has focus.
    QCOMPARE(f.Asudd(f.Build()).find(QStringLiteral("tmax"))->number(), 600.0);
    title->setFocus();
    QTest::keyClicks(title, QStringLiteral("Crossing 7"));
    QCOMPARE(f.Asudd(f.Build()).find(QStringLiteral("name"))->string(), QStringLiteral("Crossing 7"));
}

void TestPlmWindow::closingWhileEditing()
{
    // Closing frees the window: the open edit is stored on the way out into
    // a model that is still alive, and nothing touches it afterwards.
    auto *window = new TfmConfPLM;
    window->show();
    const QPointer<TfmConfPLM> guard(window);
    QString message;
    QVERIFY(window->LoadJSON(Document(kTwoBods), &message));
    Child<QCheckBox>(*window, "cbUseSensorsModule")->setChecked(true);
    Child<QTabWidget>(*window, "pgcConf")->setCurrentIndex(TfmConfPLM::pgDetectors);
    Child<QTabWidget>(*window, "pgcSensors")->setCurrentIndex(TfmConfPLM::spBlocks);
    QTreeView *view = Child<QTreeView>(*window, "vtBlocks");
    // Opens an editor on the first BOD's distance, so one edit is open when the window closes.
    view->edit(window->Lists().Blocks().index(0, 2));
    QVERIFY(OpenEditor(view));
    // Closing must announce DocClosed exactly once.
    QSignalSpy closed(window, &TfmBaseMDI::DocClosed);
    window->close();
    QCOMPARE(closed.size(), 1);
    // QTRY spins the event loop until the window is gone and the guard is cleared.
    QTRY_VERIFY(!guard);
}

void TestPlmWindow::roundTripThroughAFile()
{
    Window f;
    const auto text = [&f](const char *name, const QString &value) { f.Get<QLineEdit>(name)->setText(value); };
    const auto number = [&f](const char *name, int value) { f.Get<QSpinBox>(name)->setValue(value); };
    const auto check = [&f](const char *name) { f.Get<QCheckBox>(name)->setChecked(true); };
    // Quotes and a slash test escaping through the file; the OID below does the same for a
    // backslash.
    text("edObjectTitle", QStringLiteral("Перекрёсток \"Ленина\" / Мира"));
    text("edSID", QStringLiteral("sid-1"));
    text("edOID", QStringLiteral("oid\\2"));
    number("ysMinConnectionTime", 50);
    number("ysMaxConnectionTime", 120);
    // 65535 is the top of the range and must survive the round trip.
    number("ysTimeCorrectionInterval", 65535);
    number("ysMaxPackageSize", 1024);
    f.Get<QComboBox>("comboTimeSource")->setCurrentIndex(1);
    for (const char *name : {"chkHackDetectorEnabled", "cbUsesEthernet", "cbUsesGPRS", "cbUseSOModule",
                             "cbUseSensorsModule", "cbFixServer", "cbSendPhaseChanges", "cbUseDHCP",
                             "cbCanPing", "cbFixEthServer"})
        check(name);
    f.Get<QRadioButton>("rbMainGPRS")->setChecked(true);
    QAbstractItemModel *ids = f.Get<QTreeView>("vtIDs")->model();
    // Sets one identifier cell; it reads back as hex "ABCD".
    ids->setData(ids->index(2, 2, ids->index(0, 0)), 0xABCD);
    text("edPIN", QStringLiteral("1234"));
    text("edAPN", QStringLiteral("internet.example"));
    text("edLogin", QStringLiteral("gdata"));
    text("edPassword", QStringLiteral("пароль"));
    text("edRegIP", QStringLiteral("centre.example"));
    number("edRegPort", 8080);
    // A third GPRS entry on top of the two defaults, checked as 3 after loading.
    f.Get<TfrmReg>("frmRegGPRS")->AddServer(0x0A000001, 8000, QStringLiteral("reg.example/cgi-bin/svc.cgi"));
    text("edSOName", QStringLiteral("СО 12"));
    number("intRetentionTime", 90);
    text("edDetName", QStringLiteral("КД 3"));
    text("edMAC", QStringLiteral("02-00-00-00-00-01"));
    text("edSelfIP", QStringLiteral("192.168.1.2"));
    text("edGateIP", QStringLiteral("192.168.1.1"));
    text("edMask", QStringLiteral("255.255.255.0"));
    text("edServerIP", QStringLiteral("10.1.1.1"));
    number("edServerPort", 65535);
    // Empties the Ethernet list so that an empty list also survives the round trip.
    while (f.Get<TfrmReg>("frmRegEthernet")->Count() > 0)
        f.Get<TfrmReg>("frmRegEthernet")->RemoveServer(0);
    TTrendsModel &trends = f.TrendsModel();
    trends.setData(trends.AddDirection(), QStringLiteral("Север"));
    trends.setData(trends.AddDirection(), QStringLiteral("Юг"));
    TBlocksModel &blocks = f.BlocksModel();
    const QModelIndex bodName = blocks.AddBOD();
    blocks.setData(bodName, QStringLiteral("Въезд"));
    const QModelIndex sensor = blocks.AddSensor(bodName);
    // Binds the new sensor to direction index 1, which loads back as "Юг [2]".
    blocks.setData(sensor.siblingAtColumn(1), 1, TBlocksModel::DirectionRole);
    // A second BOD with an empty name.
    blocks.setData(blocks.AddBOD(), QString());

    const TJsonValue built = f.Build();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plm.vr5"));
    QString error;
    // On failure QVERIFY2 prints the writer's error text.
    QVERIFY2(WriteConfigFile(file, built, &error), qPrintable(error));

    TJsonValue read;
    QVERIFY2(ReadConfigFile(file, &read, &error), qPrintable(error));
    // A fresh window, so everything it shows comes from the file.
    Window g;
    QString message;
    QVERIFY2(g.w->LoadJSON(read, &message), qPrintable(message));
    TPLMValues expected = f.w->Model().Values();
    // The two values the file has no key for stay at the new window's.
    expected.General.MinConnectionTime = 0;
    expected.General.MaxPackageSize = 0;
    // Every value except the two without a file key must match.
    QVERIFY(g.w->Model().Values() == expected);
    // The reloaded window must build the same document, compared as readable text.
    QCOMPARE(PrintReadable(g.Build()), PrintReadable(built));
    // The controls show what was loaded.
    QCOMPARE(g.Get<QLineEdit>("edObjectTitle")->text(), QStringLiteral("Перекрёсток \"Ленина\" / Мира"));
    QCOMPARE(g.Get<QSpinBox>("ysTimeCorrectionInterval")->value(), 65535);
    QCOMPARE(g.Get<QComboBox>("comboTimeSource")->currentIndex(), 1);
    QVERIFY(g.Get<QRadioButton>("rbMainGPRS")->isChecked());
    QVERIFY(!g.Get<QRadioButton>("rbMainEthernet")->isChecked());
    QVERIFY(g.Get<QCheckBox>("cbFixEthServer")->isChecked());
    QCOMPARE(g.Get<QSpinBox>("edServerPort")->value(), 65535);
    QCOMPARE(g.Get<TfrmReg>("frmRegGPRS")->Count(), 3);
    QCOMPARE(g.Get<TfrmReg>("frmRegEthernet")->Count(), 0);
    QCOMPARE(g.Get<QTreeView>("vtIDs")->model()->index(2, 2, ids->index(0, 0)).data().toString(),
             QStringLiteral("ABCD"));
    QCOMPARE(g.BlocksModel().index(1, 1, g.BlocksModel().index(0, 0)).data().toString(),
             QStringLiteral("Юг [2]"));
    // Each module was ticked, so each page shows after loading.
    for (int page = TfmConfPLM::pgGeneral; page <= TfmConfPLM::pgEthernet; ++page)
        QVERIFY(g.Pages()->isTabVisible(page));

    // The file is what the command-line tool makes of it.
    const CtlRun decoded = CtlRun::Start({QStringLiteral("decode"), file});
    const CtlRun rebuilt = CtlRun::Start({QStringLiteral("rebuild"), file});
    QCOMPARE(decoded.exitCode, 0);
    QCOMPARE(rebuilt.exitCode, 0);
    QCOMPARE(decoded.out, rebuilt.out);
}

void TestPlmWindow::everyControlHasAName()
{
    Window f;
    // Ticked so the controls on the module pages exist and are checked too.
    for (const char *check : {"cbUsesEthernet", "cbUsesGPRS", "cbUseSOModule", "cbUseSensorsModule"})
        f.Get<QCheckBox>(check)->setChecked(true);
    QStringList unnamed;
    const QList<QWidget *> widgets = f.w->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        const bool control = qobject_cast<QLineEdit *>(widget) || qobject_cast<QAbstractSpinBox *>(widget)
                             || qobject_cast<QComboBox *>(widget) || qobject_cast<QAbstractButton *>(widget)
                             || qobject_cast<QAbstractItemView *>(widget);
        // Line edits inside spin boxes and combo boxes speak for their owner,
        // a header for its list, a drop-down list for its combo box.
        if (!control || qobject_cast<QHeaderView *>(widget) || widget->inherits("QComboBoxListView")
            || qobject_cast<QAbstractSpinBox *>(widget->parentWidget())
            || qobject_cast<QComboBox *>(widget->parentWidget()) || widget->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // Names are read through the accessibility interface, as assistive tools read them.
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
        if (!face || face->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << (widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                       : widget->objectName());
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
}

// QTEST_MAIN builds the application object and runs the test object.
QTEST_MAIN(TestPlmWindow)
#include "tst_plm_window.moc"
