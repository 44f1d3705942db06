/*
 * Tests the two list models that TSensorLists builds over one TSensorsSettings document: a flat
 * direction list (Trends) and a two-level BOD/sensor tree (Blocks). Most tests build the same
 * Fixture and read cells through the display, foreground, background, decoration, Minimum and
 * Maximum roles. They then change the document through setData, AddBOD, AddSensor and Remove, and
 * check both the rows and the document objects behind them. A QAbstractItemModelTester watches
 * each model, so every insert, removal and re-sort must be signalled correctly. Persistent indexes
 * and the IndexOf/BODAt/SensorAt lookups check that edits which re-sort rows still follow the same
 * objects.
 */
#include "devices/plm/gui/sensor_list_look.h"
#include "devices/plm/gui/sensor_lists.h"

#include <QAbstractItemModelTester>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

using namespace vrs;

namespace {

// Directions "Север", "" and "Юг"; BOD 5 "Вход" with sensors 1 (→ "Юг") and
// 2; BOD 2 (no name, distance -40) with sensor 1.  Model order is the order
// of a loaded document, not sorted.
struct Fixture {
    // The document the lists read and write. It is declared before the lists, so it is built first
    // and destroyed last, and the models never outlive the objects they point at.
    TSensorsSettings sensors;
    // Built only after the document is filled, so both models start with the fixture's rows.
    std::unique_ptr<TSensorLists> lists;
    // Declared after lists, so each tester is destroyed before the model it watches.
    std::unique_ptr<QAbstractItemModelTester> trendsTester;
    std::unique_ptr<QAbstractItemModelTester> blocksTester;

    Fixture()
    {
        // Directions get indices 0, 1 and 2, which the list shows as numbers 1, 2 and 3.
        sensors.AddDirection()->SetName(QStringLiteral("Север"));
        // The unnamed direction is the case that shows "[нет]" in grey.
        sensors.AddDirection()->SetName(QString());
        sensors.AddDirection()->SetName(QStringLiteral("Юг"));
        TBOD *a = sensors.AddBOD();
        a->SetNumber(5);
        a->SetName(QStringLiteral("Вход"));
        // Binds sensor 1 of BOD 5 to direction index 2 ("Юг"). This is what anchors that direction
        // and stops its removal.
        a->AddSensor()->SetDirection(sensors.Direction(2));
        a->AddSensor();
        // BOD 2 is added after BOD 5, so its row stays below BOD 5 until an edit re-sorts the
        // level.
        TBOD *b = sensors.AddBOD();
        b->SetNumber(2);
        b->SetName(QString());
        b->SetDistance(-40);
        b->AddSensor();
        lists = std::make_unique<TSensorLists>(sensors);
        // In QtTest reporting mode, a broken model rule fails the running test instead of only
        // logging a warning.
        trendsTester = std::make_unique<QAbstractItemModelTester>(
            &Trends(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        blocksTester = std::make_unique<QAbstractItemModelTester>(
            &Blocks(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    TTrendsModel &Trends() { return lists->Trends(); }
    TBlocksModel &Blocks() { return lists->Blocks(); }
    // A top-level BOD row; column 0 is the number, 1 the name, 2 the distance.
    QModelIndex Bod(int row, int column = 0) { return Blocks().index(row, column); }
    QModelIndex Sensor(int bod, int row, int column = 0)
    {
        // Sensor rows hang under the BOD's column-0 index, not under its name cell.
        return Blocks().index(row, column, Bod(bod));
    }
};

// The shown numbers of the top-level rows, or of one BOD's sensors.
QList<int> Numbers(const TBlocksModel &model, const QModelIndex &parent = QModelIndex())
{
    QList<int> numbers;
    // Reads the column-0 display text of each child. For sensors this is the shown number, one
    // more than the stored one.
    for (int r = 0; r < model.rowCount(parent); ++r)
        numbers << model.index(r, 0, parent).data().toInt();
    return numbers;
}

QColor Foreground(const QModelIndex &index)
{
    // Gives an invalid QColor when a cell sets no foreground. blockCells relies on this for the
    // sensor distance cell.
    return index.data(Qt::ForegroundRole).value<QColor>();
}

// Fills the model up to the list limits.
void FillDirections(TSensorsSettings &sensors, int count)
{
    // Adds unnamed directions up to count; it does nothing when the document already has that
    // many.
    while (sensors.DirectionCount() < count)
        sensors.AddDirection();
}

void FillBODs(TSensorsSettings &sensors, int count)
{
    while (sensors.BODCount() < count)
        sensors.AddBOD()->AddSensor();
}

void FillSensors(TBOD *bod, int count)
{
    while (bod->SensorCount() < count)
        bod->AddSensor();
}

using Setup = std::function<void(TSensorsSettings &)>;

} // namespace

// Lets a std::function travel through a QTest data column, as addLimits needs.
Q_DECLARE_METATYPE(Setup)

class TestPlmLists : public QObject {
    Q_OBJECT

private slots:
    void directionCells_data();
    void directionCells();
    void blockCells_data();
    void blockCells();
    void editing_data();
    void editing();
    void duplicateNumbersTurnBlueWhenResolved();
    void numberEditSortsSiblingsAndKeepsFocus();
    void addBODOnEmptyModel();
    void addSensorSortsItsBOD();
    void addLimits_data();
    void addLimits();
    void removeRules_data();
    void removeRules();
    void removeMovesFocus_data();
    void removeMovesFocus();
    void directionInUseCannotBeRemoved();
    void directionMenu_data();
    void directionMenu();
    void listsRepaintEachOther();
    void reloadRebuildsFromSwappedObjects();
};

void TestPlmLists::directionCells_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("grey");
    QTest::addColumn<bool>("anchor");
    QTest::addRow("named, unused") << 0 << 1 << "Север" << false << false;
    // The direction with no name shows the "[нет]" placeholder in grey.
    QTest::addRow("no name") << 1 << 2 << "[нет]" << true << false;
    // Only this direction has a sensor bound to it, so only it carries the anchor decoration.
    QTest::addRow("named, used by a sensor") << 2 << 3 << "Юг" << false << true;
}

void TestPlmLists::directionCells()
{
    QFETCH(int, row);
    QFETCH(int, number);
    QFETCH(QString, name);
    QFETCH(bool, grey);
    QFETCH(bool, anchor);
    Fixture f;
    const QModelIndex num = f.Trends().index(row, TTrendsModel::colNumber);
    const QModelIndex cell = f.Trends().index(row, TTrendsModel::colName);
    QCOMPARE(num.data().toInt(), number);
    QCOMPARE(cell.data().toString(), name);
    QCOMPARE(Foreground(cell), grey ? sensorlook::MissingGrey() : sensorlook::NameBlue());
    QCOMPARE(cell.data(Qt::DecorationRole).isValid(), anchor);
    // Direction names use the same fill as BOD rows in blockCells.
    QCOMPARE(cell.data(Qt::BackgroundRole).value<QColor>(), QColor(0xFF, 0xFF, 0xDD));
    QVERIFY(cell.flags() & Qt::ItemIsEditable);
    // The number follows the row position, so only the name is editable.
    QVERIFY(!(num.flags() & Qt::ItemIsEditable));
}

void TestPlmLists::blockCells_data()
{
    QTest::addColumn<int>("bod");     // top-level row
    QTest::addColumn<int>("sensor");  // -1: the BOD row itself
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<bool>("editable");
    // Literal colours compared as they are; grey comes from the look so it tracks that definition.
    const QColor blue(0x00, 0x4E, 0x9B), bodFill(0xFF, 0xFF, 0xDD), sensorFill(0xF9, 0xF9, 0xF9);
    const QColor grey = sensorlook::MissingGrey();
    QTest::addRow("BOD number") << 0 << -1 << 0 << "5" << blue << bodFill << true;
    QTest::addRow("BOD name") << 0 << -1 << 1 << "Вход" << blue << bodFill << true;
    QTest::addRow("BOD without name") << 1 << -1 << 1 << "[нет]" << grey << bodFill << true;
    QTest::addRow("BOD distance") << 1 << -1 << 2 << "-40 м" << blue << bodFill << true;
    // The sensor is stored as 0 and shown as 1.
    QTest::addRow("sensor number shown + 1") << 0 << 0 << 0 << "1" << blue << sensorFill << true;
    // The direction cell shows the name followed by the 1-based direction number. It is not
    // editable because a direction is chosen through DirectionRole and the menu.
    QTest::addRow("sensor with direction") << 0 << 0 << 1 << "Юг [3]" << blue << sensorFill << false;
    QTest::addRow("sensor without direction") << 0 << 1 << 1 << "[нет]" << grey << sensorFill << false;
    // A sensor row has no distance; the empty cell sets no foreground.
    QTest::addRow("sensor distance cell") << 0 << 1 << 2 << "" << QColor() << sensorFill << false;
}

void TestPlmLists::blockCells()
{
    QFETCH(int, bod);
    QFETCH(int, sensor);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    QFETCH(QColor, fill);
    QFETCH(bool, editable);
    Fixture f;
    // A negative sensor picks the BOD row itself.
    const QModelIndex cell = sensor < 0 ? f.Bod(bod, column) : f.Sensor(bod, sensor, column);
    QCOMPARE(cell.data().toString(), text);
    QCOMPARE(Foreground(cell), colour);
    QCOMPARE(cell.data(Qt::BackgroundRole).value<QColor>(), fill);
    QCOMPARE(bool(cell.flags() & Qt::ItemIsEditable), editable);
}

void TestPlmLists::editing_data()
{
    QTest::addColumn<int>("sensor");  // -1: the BOD row
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addRow("BOD number") << -1 << 0 << QVariant(7) << "7" << 0 << 31;
    // 40 is above 31 and is stored as 31, not refused.
    QTest::addRow("BOD number above the range") << -1 << 0 << QVariant(40) << "31" << 0 << 31;
    QTest::addRow("BOD distance") << -1 << 2 << QVariant(-1000) << "-1000 м" << -1000 << 1000;
    // 5000 is clamped to the 1000 maximum.
    QTest::addRow("BOD distance clamped") << -1 << 2 << QVariant(5000) << "1000 м" << -1000 << 1000;
    // Sensor limits are in shown terms, 1..8. The stored range is one lower.
    QTest::addRow("sensor number, shown value") << 1 << 0 << QVariant(8) << "8" << 1 << 8;
    // A shown 0 is below the range and becomes shown 1, stored 0.
    QTest::addRow("sensor number below the range") << 1 << 0 << QVariant(0) << "1" << 1 << 8;
}

void TestPlmLists::editing()
{
    QFETCH(int, sensor);
    QFETCH(int, column);
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    Fixture f;
    // The second BOD (number 2) sorts first after any number edit; follow
    // the object, not the row.
    TBOD *bod = f.sensors.BOD(0);
    TSensor *target = sensor < 0 ? nullptr : bod->Sensor(sensor);
    // Looks the cell up by object, because the fixture's row order is not sorted.
    const QModelIndex cell = target ? f.Blocks().IndexOf(target, column) : f.Blocks().IndexOf(bod, column);
    QCOMPARE(cell.data(TBlocksModel::MinimumRole).toInt(), minimum);
    QCOMPARE(cell.data(TBlocksModel::MaximumRole).toInt(), maximum);
    // setData accepts clamped values too, so it returns true in every row.
    QVERIFY(f.Blocks().setData(cell, value));
    // Looked up again because a number edit may have moved the row.
    const QModelIndex after = target ? f.Blocks().IndexOf(target, column) : f.Blocks().IndexOf(bod, column);
    QCOMPARE(after.data().toString(), shown);
    if (target && column == 0)
        QCOMPARE(target->Number(), shown.toInt() - 1);
}

void TestPlmLists::duplicateNumbersTurnBlueWhenResolved()
{
    Fixture f;
    // The document is changed directly, so RefreshAll is needed for the model to recolour both
    // BODs.
    f.sensors.BOD(1)->SetNumber(5);
    f.Blocks().RefreshAll();
    QCOMPARE(Foreground(f.Bod(0)), sensorlook::DuplicateRed());
    QCOMPARE(Foreground(f.Bod(1)), sensorlook::DuplicateRed());
    // Sensors numbered alike in different BODs are no duplicates; in one BOD
    // they are.
    QCOMPARE(Foreground(f.Sensor(1, 0)), sensorlook::NameBlue());
    // Shown 1 is stored as 0, the same as sensor 0 of this BOD, so both turn red.
    f.Blocks().setData(f.Sensor(0, 1), 1);
    QCOMPARE(Foreground(f.Sensor(0, 0)), sensorlook::DuplicateRed());
    QCOMPARE(Foreground(f.Sensor(0, 1)), sensorlook::DuplicateRed());

    // Started only now, so it records just the signals of the renumbering below.
    QSignalSpy repaint(&f.Blocks(), &QAbstractItemModel::dataChanged);
    // 5 becomes 6. The level is sorted by number, so the untouched BOD 2 (now number 5) moves to
    // row 0 and the edited one to row 1.
    f.Blocks().setData(f.Bod(0), 6);
    QCOMPARE(Numbers(f.Blocks()), QList<int>({5, 6}));
    QCOMPARE(Foreground(f.Bod(0)), sensorlook::NameBlue());
    QCOMPARE(Foreground(f.Bod(1)), sensorlook::NameBlue());
    // The other BOD's number turned blue without being edited: its cell must
    // have been announced, or a view would keep it red.
    bool otherRepainted = false;
    for (const QList<QVariant> &args : repaint) {
        const auto from = args[0].value<QModelIndex>(), to = args[1].value<QModelIndex>();
        // Counts any top-level dataChanged range that covers row 0, where the unedited BOD now
        // sits.
        otherRepainted |= !from.parent().isValid() && from.row() <= 0 && to.row() >= 0;
    }
    QVERIFY(otherRepainted);
}

void TestPlmLists::numberEditSortsSiblingsAndKeepsFocus()
{
    Fixture f;
    // Two new sensors join the fixture's two.
    FillSensors(f.sensors.BOD(0), 4);  // sensor numbers 0, 1, 2, 3
    // Persistent indexes follow row moves, so after the sort they show where the edited rows went.
    const QPersistentModelIndex focus = f.Sensor(0, 0, 0);
    const QPersistentModelIndex otherBod = f.Bod(1, 1);
    TSensor *edited = f.sensors.BOD(0)->Sensor(0);
    // Shown 3 is stored as 2, a duplicate of another sibling. Duplicates are allowed and sorted
    // side by side.
    f.Blocks().setData(focus, 3);  // 1 → 3: now 2, 3, 3, 4
    QCOMPARE(Numbers(f.Blocks(), f.Bod(0)), QList<int>({2, 3, 3, 4}));
    // The focus still points at the same sensor object after its siblings were re-sorted.
    QCOMPARE(f.Blocks().SensorAt(focus), edited);
    QCOMPARE(focus.column(), 0);

    // BODs among BODs: 5 → 1 moves the first BOD before BOD 2; the sensor
    // index of the moved BOD stays on its sensor.
    const QPersistentModelIndex bodFocus = f.Bod(0);
    TBOD *movedBod = f.sensors.BOD(0);
    // 1 is below 2, so the sorted level keeps this BOD at row 0 and BOD 2 at row 1. Both
    // persistent indexes keep their row and column.
    f.Blocks().setData(bodFocus, 1);
    QCOMPARE(Numbers(f.Blocks()), QList<int>({1, 2}));
    QCOMPARE(bodFocus.row(), 0);
    QCOMPARE(f.Blocks().BODAt(bodFocus), movedBod);
    QCOMPARE(f.Blocks().SensorAt(focus), edited);
    QCOMPARE(otherBod.row(), 1);
    QCOMPARE(otherBod.column(), 1);
    // The document order follows the list order.
    QCOMPARE(f.sensors.BOD(0), movedBod);
}

void TestPlmLists::addBODOnEmptyModel()
{
    // An empty document, to test adding with no rows at all.
    TSensorsSettings sensors;
    TSensorLists lists(sensors);
    QAbstractItemModelTester tester(&lists.Blocks(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    // With no focus a BOD can still be added, but a sensor needs a BOD to go to.
    QVERIFY(lists.Blocks().CanAdd(QModelIndex()));
    QVERIFY(!lists.Blocks().CanAddSensor(QModelIndex()));
    // Returns the name cell of the new BOD, so a view can open its editor at once.
    const QModelIndex added = lists.Blocks().AddBOD();
    QCOMPARE(added.column(), int(TBlocksModel::colName));
    QCOMPARE(added.data().toString(), QStringLiteral("БОД"));
    // The first BOD gets number 0 and comes with one sensor shown as 1.
    QCOMPARE(added.siblingAtColumn(0).data().toInt(), 0);
    QCOMPARE(lists.Blocks().rowCount(added.siblingAtColumn(0)), 1);
    QCOMPARE(lists.Blocks().index(0, 0, added.siblingAtColumn(0)).data().toString(),
             QStringLiteral("1"));

    // The next BOD takes the next free number and lands in number order.
    sensors.BOD(0)->SetNumber(3);
    const QModelIndex second = lists.Blocks().AddBOD();
    QCOMPARE(second.row(), 0);
    QCOMPARE(Numbers(lists.Blocks()), QList<int>({0, 3}));
}

void TestPlmLists::addSensorSortsItsBOD()
{
    Fixture f;
    TBOD *bod = f.sensors.BOD(0);
    // Sensors are now stored 2 and 1, shown 3 and 2; stored 0 is the lowest free number.
    bod->Sensor(0)->SetNumber(2);  // sensors now 2, 1 (0-based); 0 is free
    f.Blocks().RefreshAll();
    // From a sensor row, the sensor goes to that sensor's BOD.
    const QModelIndex added = f.Blocks().AddSensor(f.Sensor(0, 1));
    QVERIFY(f.Blocks().IsSensor(added));
    QCOMPARE(added.row(), 0);
    // The new sensor takes stored 0 (shown 1) and sorts first, giving 1, 2, 3.
    QCOMPARE(added.data().toInt(), 1);
    QCOMPARE(Numbers(f.Blocks(), f.Bod(0)), QList<int>({1, 2, 3}));
    QCOMPARE(f.Blocks().BODAt(added), bod);
}

void TestPlmLists::addLimits_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<bool>("direction");
    QTest::addColumn<bool>("bod");
    QTest::addColumn<bool>("sensorOnFirstBod");
    QTest::addColumn<bool>("plus");  // "+" with the first BOD focused
    QTest::addRow("below every limit") << Setup([](TSensorsSettings &) {}) << true << true << true << true;
    QTest::addRow("31 directions") << Setup([](TSensorsSettings &s) { FillDirections(s, 31); })
                                   << true << true << true << true;
    // 32 is the direction limit; 31 still allows one more.
    QTest::addRow("32 directions") << Setup([](TSensorsSettings &s) { FillDirections(s, 32); })
                                   << false << true << true << true;
    // At 32 BODs no BOD can be added, but the first BOD still takes sensors.
    QTest::addRow("32 BODs, first has 2 sensors")
        << Setup([](TSensorsSettings &s) { FillBODs(s, 32); }) << true << false << true << true;
    QTest::addRow("first BOD has 8 sensors")
        << Setup([](TSensorsSettings &s) { FillSensors(s.BOD(0), 8); }) << true << true << false << true;
    // "+" is refused only when neither a BOD nor a sensor can be added.
    QTest::addRow("32 BODs, first has 8 sensors")
        << Setup([](TSensorsSettings &s) {
               FillBODs(s, 32);
               FillSensors(s.BOD(0), 8);
           })
        << true << false << false << false;
}

void TestPlmLists::addLimits()
{
    QFETCH(Setup, setup);
    QFETCH(bool, direction);
    QFETCH(bool, bod);
    QFETCH(bool, sensorOnFirstBod);
    QFETCH(bool, plus);
    Fixture f;
    // setup changes the document behind the models' backs, so each model is rebuilt with a
    // BeginReload/EndReload pair before the checks.
    setup(f.sensors);
    f.Trends().BeginReload();
    f.Trends().EndReload();
    f.Blocks().BeginReload();
    f.Blocks().EndReload();
    TBOD *first = f.sensors.BOD(0);
    const QModelIndex focus = f.Blocks().IndexOf(first);
    QCOMPARE(f.Trends().CanAdd(), direction);
    QCOMPARE(f.Blocks().CanAddBOD(), bod);
    QCOMPARE(f.Blocks().CanAddSensor(focus), sensorOnFirstBod);
    // The sensor check must give the same answer from one of the BOD's sensor rows as from the BOD
    // row.
    QCOMPARE(f.Blocks().CanAddSensor(f.Blocks().IndexOf(first->Sensor(0))), sensorOnFirstBod);
    QCOMPARE(f.Blocks().CanAdd(focus), plus);

    // At a limit the add operations do nothing.
    const int directions = f.sensors.DirectionCount(), bods = f.sensors.BODCount();
    const int sensors = first->SensorCount();
    // At a limit the add methods return an invalid index, and the counts below confirm nothing was
    // added.
    QCOMPARE(f.Trends().AddDirection().isValid(), direction);
    QCOMPARE(f.Blocks().AddBOD().isValid(), bod);
    QCOMPARE(f.Blocks().AddSensor(f.Blocks().IndexOf(first)).isValid(), sensorOnFirstBod);
    QCOMPARE(f.sensors.DirectionCount(), directions + (direction ? 1 : 0));
    QCOMPARE(f.sensors.BODCount(), bods + (bod ? 1 : 0));
    QCOMPARE(first->SensorCount(), sensors + (sensorOnFirstBod ? 1 : 0));
}

void TestPlmLists::removeRules_data()
{
    QTest::addColumn<int>("bod");
    QTest::addColumn<int>("sensor");  // -1: the BOD row
    QTest::addColumn<bool>("removable");
    QTest::addRow("BOD with two sensors") << 0 << -1 << true;
    // A BOD may go whatever its sensor count; only a BOD's last sensor is kept.
    QTest::addRow("BOD with one sensor") << 1 << -1 << true;
    QTest::addRow("sensor of a BOD with two") << 0 << 1 << true;
    QTest::addRow("last sensor of a BOD") << 1 << 0 << false;
    QTest::addRow("no row") << -1 << -1 << false;
}

void TestPlmLists::removeRules()
{
    QFETCH(int, bod);
    QFETCH(int, sensor);
    QFETCH(bool, removable);
    Fixture f;
    const QModelIndex focus = bod < 0 ? QModelIndex() : sensor < 0 ? f.Bod(bod) : f.Sensor(bod, sensor);
    QCOMPARE(f.Blocks().CanRemove(focus), removable);
    const int before = f.sensors.BODCount();
    const int sensorsBefore = bod < 0 ? 0 : f.sensors.BOD(bod)->SensorCount();
    // Called even when refused, to show Remove itself is a no-op then.
    f.Blocks().Remove(focus);
    if (!removable) {
        QCOMPARE(f.sensors.BODCount(), before);
        if (bod >= 0)
            QCOMPARE(f.sensors.BOD(bod)->SensorCount(), sensorsBefore);
    } else if (sensor < 0) {
        QCOMPARE(f.sensors.BODCount(), before - 1);
    } else {
        QCOMPARE(f.sensors.BOD(bod)->SensorCount(), sensorsBefore - 1);
    }
}

void TestPlmLists::removeMovesFocus_data()
{
    QTest::addColumn<int>("bods");     // BODs of two sensors each
    QTest::addColumn<int>("bod");
    QTest::addColumn<int>("sensor");   // -1: remove the BOD
    QTest::addColumn<int>("nextBod");  // -1: nothing to focus
    QTest::addColumn<int>("nextSensor");
    // Removing the middle of three BODs moves the focus to the BOD that slides into its row.
    QTest::addRow("BOD: next sibling") << 3 << 1 << -1 << 1 << -1;
    QTest::addRow("last BOD: previous sibling") << 3 << 2 << -1 << 1 << -1;
    QTest::addRow("only BOD: nothing") << 1 << 0 << -1 << -1 << -1;
    QTest::addRow("sensor: next sibling") << 1 << 0 << 0 << 0 << 0;
    // Removing the last sensor moves the focus to the sensor before it.
    QTest::addRow("last sensor: previous sibling") << 1 << 0 << 1 << 0 << 0;
}

void TestPlmLists::removeMovesFocus()
{
    QFETCH(int, bods);
    QFETCH(int, bod);
    QFETCH(int, sensor);
    QFETCH(int, nextBod);
    QFETCH(int, nextSensor);
    TSensorsSettings sensors;
    for (int i = 0; i < bods; ++i)
        FillSensors(sensors.AddBOD(), 2);
    TSensorLists lists(sensors);
    QAbstractItemModelTester tester(&lists.Blocks(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    TBlocksModel &m = lists.Blocks();
    // The object expected to take the focus, named before the removal.
    const TSettingsObject *expected = nullptr;
    if (nextBod >= 0) {
        // When a BOD goes, the rows after it move up. For example, removing row 1 of 3 with next
        // row 1 means the object is now at row 2. Removing the last BOD (row 2, next row 1) shifts
        // nothing.
        const int shift = (sensor < 0 && nextBod >= bod) ? 1 : 0;
        TBOD *b = sensors.BOD(nextBod + shift);
        expected = nextSensor < 0 ? static_cast<TSettingsObject *>(b)
                                  : b->Sensor(nextSensor + (sensor >= 0 && nextSensor >= sensor ? 1 : 0));
    }
    // A BOD is removed from its name column so the test can check that the new focus keeps that
    // column.
    const QModelIndex focus = sensor < 0 ? m.index(bod, 1) : m.index(sensor, 0, m.index(bod, 0));
    // Remove returns the index that should take the focus, or an invalid one when nothing is left.
    const QModelIndex next = m.Remove(focus);
    if (!expected) {
        QVERIFY(!next.isValid());
        return;
    }
    QCOMPARE(next.row(), nextSensor < 0 ? nextBod : nextSensor);
    QCOMPARE(next.column(), focus.column());
    if (nextSensor < 0)
        QCOMPARE(static_cast<const TSettingsObject *>(m.BODAt(next)), expected);
    else
        QCOMPARE(static_cast<const TSettingsObject *>(m.SensorAt(next)), expected);
}

void TestPlmLists::directionInUseCannotBeRemoved()
{
    Fixture f;
    // The tester expects the row after a removed one to keep its first cell;
    // here that cell is the number, which rightly moves down.
    f.trendsTester.reset();
    // Row 2 is "Юг", the direction bound to BOD 5's first sensor.
    const QModelIndex used = f.Trends().index(2, TTrendsModel::colName);
    QVERIFY(!f.Trends().CanRemove(used));
    QVERIFY(!f.Trends().RemoveDirection(used).isValid());
    QCOMPARE(f.sensors.DirectionCount(), 3);

    // Once its sensor chooses "[нет]" the anchor goes and it can go.
    QVERIFY(f.Blocks().setData(f.Sensor(0, 0, 1), TDirectionChoice::kNone, TBlocksModel::DirectionRole));
    QVERIFY(!used.data(Qt::DecorationRole).isValid());
    QVERIFY(f.Trends().CanRemove(used));
    const QModelIndex next = f.Trends().RemoveDirection(used);
    QCOMPARE(f.sensors.DirectionCount(), 2);
    // Removing the last of three rows moves the focus to the row before, row 1.
    QCOMPARE(next.row(), 1);

    // Removing an earlier direction renumbers the sensors that show later ones.
    f.Blocks().setData(f.Sensor(0, 0, 1), 1, TBlocksModel::DirectionRole);
    QCOMPARE(f.Sensor(0, 0, 1).data().toString(), QStringLiteral(" [2]"));
    // Removing direction index 0 moves the bound direction to index 0, and the caption follows
    // without a separate refresh.
    f.Trends().RemoveDirection(f.Trends().index(0, 1));
    QCOMPARE(f.Sensor(0, 0, 1).data().toString(), QStringLiteral(" [1]"));
}

void TestPlmLists::directionMenu_data()
{
    QTest::addColumn<int>("direction");  // the sensor's choice, -1 for none
    QTest::addRow("no direction") << -1;
    QTest::addRow("bound to direction 2") << 1;
}

void TestPlmLists::directionMenu()
{
    QFETCH(int, direction);
    Fixture f;
    const QModelIndex sensor = f.Sensor(0, 1, 1);
    f.Blocks().setData(sensor, direction, TBlocksModel::DirectionRole);
    const QList<TDirectionChoice> menu = f.Blocks().DirectionChoices(sensor);
    // Five entries: the "[нет]" entry, a separator, and one entry per direction.
    QCOMPARE(menu.size(), 5);
    QCOMPARE(menu[0].Caption, QStringLiteral("[нет]"));
    // The current choice is disabled and checked, so picking it again does nothing.
    QCOMPARE(menu[0].Enabled, direction >= 0);
    QCOMPARE(menu[0].Checked, direction < 0);
    QCOMPARE(menu[1].Direction, TDirectionChoice::kSeparator);
    // Menu captions use "[#n]", unlike the "[n]" shown in the cell.
    const QStringList captions = {"Север [#1]", " [#2]", "Юг [#3]"};
    for (int i = 0; i < 3; ++i) {
        const TDirectionChoice &item = menu[2 + i];
        QCOMPARE(item.Caption, captions[i]);
        QCOMPARE(item.Direction, i);
        QCOMPARE(item.Enabled, i != direction);
        QCOMPARE(item.Checked, i == direction);
    }
    // A BOD row has no direction, so it gets no menu.
    QVERIFY(f.Blocks().DirectionChoices(f.Bod(0)).isEmpty());
}

void TestPlmLists::listsRepaintEachOther()
{
    Fixture f;
    QSignalSpy trendsRepaint(&f.Trends(), &QAbstractItemModel::dataChanged);
    QSignalSpy blocksRepaint(&f.Blocks(), &QAbstractItemModel::dataChanged);
    // A sensor takes direction 1: the direction list must repaint its anchor.
    f.Blocks().setData(f.Sensor(0, 1, 1), 0, TBlocksModel::DirectionRole);
    QVERIFY(!trendsRepaint.isEmpty());
    QVERIFY(f.Trends().index(0, 1).data(Qt::DecorationRole).isValid());
    // Renaming it must repaint the sensor that shows its name.
    blocksRepaint.clear();
    f.Trends().setData(f.Trends().index(0, 1), QStringLiteral("Запад"));
    QCOMPARE(f.Sensor(0, 1, 1).data().toString(), QStringLiteral("Запад [1]"));
    bool sensorRepainted = false;
    for (const QList<QVariant> &args : blocksRepaint)
        sensorRepainted |= args[0].value<QModelIndex>().parent() == f.Bod(0);
    QVERIFY(sensorRepainted);
    // Removing the BOD that held the sensors frees both directions.
    f.Blocks().Remove(f.Bod(0));
    QVERIFY(!f.Trends().index(0, 1).data(Qt::DecorationRole).isValid());
    QVERIFY(!f.Trends().index(2, 1).data(Qt::DecorationRole).isValid());
}

void TestPlmLists::reloadRebuildsFromSwappedObjects()
{
    Fixture f;
    // Persistent indexes into the old rows must be invalidated by the reload.
    const QPersistentModelIndex sensorRow = f.Sensor(0, 1);
    const QPersistentModelIndex directionRow = f.Trends().index(2, 1);
    TSensorsSettings loaded;
    TBOD *only = loaded.AddBOD();
    only->SetNumber(9);
    only->AddSensor();
    // Reload brackets the swap, so the models reset around the content change. The loaded document
    // has no directions.
    f.lists->Reload([&] { f.sensors.TakeContentsFrom(loaded); });
    QVERIFY(!sensorRow.isValid());
    QVERIFY(!directionRow.isValid());
    QCOMPARE(f.Trends().rowCount(), 0);
    QCOMPARE(Numbers(f.Blocks()), QList<int>({9}));
    QCOMPARE(f.Blocks().rowCount(f.Bod(0)), 1);
    // The lists now point at the BOD object created in loaded, which the swap moved into
    // f.sensors.
    QCOMPARE(f.Blocks().BODAt(f.Bod(0)), only);
}

int main(int argc, char **argv)
{
    // Set before the QGuiApplication is built, so the tests run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TestPlmLists test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_plm_lists.moc"
