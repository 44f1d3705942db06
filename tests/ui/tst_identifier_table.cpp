/*
 * Tests TIdentifierTableModel, a two-level item model with group rows over identifier rows, each
 * identifier having name, Dec and Hex columns. Each test builds a table with a hex style and an
 * allowed value range, loads groups with SetGroups, then reads cells through the model API or by
 * identifier number. Identifiers are numbered across groups in order, so in the PLM tree the
 * application КД is number 4. Edits go through setData and are expected to clamp into the range
 * and to emit IdentifierChanged and a single dataChanged.
 */
#include "ui/identifier_table.h"

#include <QSignalSpy>
#include <QtTest>

using namespace vrs;

namespace {

using HexStyle = TIdentifierTableModel::HexStyle;

// The PLM tree: two groups, five identifiers; kinds own 0 / application 1,
// modules PLM 0, СО 1, КД 2.
QList<TIdentifierGroup> PlmGroups()
{
    // Each entry reads as kind, module, name and value, matching the lookups below: own PLM is
    // 2001 and application КД is 65009.
    return {{QStringLiteral("Собственный ID"),
             {{0, 0, QStringLiteral("ПЛМ"), 2001}, {0, 1, QStringLiteral("СО"), 1},
              {0, 2, QStringLiteral("КД"), 4001}}},
            {QStringLiteral("ID приложения"),
             {{1, 1, QStringLiteral("СО"), 65023}, {1, 2, QStringLiteral("КД"), 65009}}}};
}

} // namespace

class TestIdentifierTable : public QObject {
    Q_OBJECT

private slots:
    void hexText_data();
    void hexText();
    void treeShape();
    void lookupByKindAndModule_data();
    void lookupByKindAndModule();
    void editing_data();
    void editing();
};

void TestIdentifierTable::hexText_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("hex");
    // TwoDigits pads to at least two digits but never cuts: 2001 is 0x7D1 and shows as 7D1.
    QTest::addRow("two digits, 1") << int(HexStyle::TwoDigits) << 1 << "01";
    QTest::addRow("two digits, 2001") << int(HexStyle::TwoDigits) << 2001 << "7D1";
    QTest::addRow("two digits, 255") << int(HexStyle::TwoDigits) << 255 << "FF";
    // Plain adds no padding.
    QTest::addRow("plain, 1") << int(HexStyle::Plain) << 1 << "1";
    QTest::addRow("plain, 0") << int(HexStyle::Plain) << 0 << "0";
    QTest::addRow("plain, 65535") << int(HexStyle::Plain) << 65535 << "FFFF";
}

void TestIdentifierTable::hexText()
{
    QFETCH(int, style);
    QFETCH(int, value);
    QFETCH(QString, hex);
    // The range here is 0 to 65535, unlike the 1 to 65535 used elsewhere, and one data row has the
    // value 0.
    TIdentifierTableModel table(HexStyle(style), 0, 65535);
    table.SetGroups({{QStringLiteral("g"), {{0, 0, QStringLiteral("x"), quint16(value)}}}});
    QCOMPARE(table.IdentifierIndex(0, TIdentifierTableModel::colHex).data().toString(), hex);
    QCOMPARE(table.IdentifierIndex(0, TIdentifierTableModel::colDec).data().toString(),
             QString::number(value));
}

void TestIdentifierTable::treeShape()
{
    TIdentifierTableModel table(HexStyle::TwoDigits, 1, 65535);
    table.SetGroups(PlmGroups());
    // The top level holds only the two group rows.
    QCOMPARE(table.rowCount(), 2);
    const QModelIndex app = table.index(1, 0);
    QCOMPARE(app.data().toString(), QStringLiteral("ID приложения"));
    QCOMPARE(table.rowCount(app), 2);
    QCOMPARE(table.index(1, 0, app).data().toString(), QStringLiteral("КД"));
    QCOMPARE(table.parent(table.index(1, 2, app)), app);
    // The first group has three identifiers, so row 1 of the second group is number 3 + 1 = 4; a
    // group row has no number and gives -1.
    QCOMPARE(table.IdentifierNumber(table.index(1, 2, app)), 4);
    QCOMPARE(table.IdentifierNumber(app), -1);
    // Group rows and names are not editable; only Dec and Hex of identifiers.
    QVERIFY(!(table.flags(app.siblingAtColumn(1)) & Qt::ItemIsEditable));
    QVERIFY(!(table.flags(table.index(0, 0, app)) & Qt::ItemIsEditable));
    QVERIFY(table.flags(table.index(0, 1, app)) & Qt::ItemIsEditable);
    QVERIFY(table.flags(table.index(0, 2, app)) & Qt::ItemIsEditable);
    QVERIFY(!table.setData(app.siblingAtColumn(1), 5));
}

void TestIdentifierTable::lookupByKindAndModule_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("module");
    QTest::addColumn<int>("value");
    QTest::addRow("own PLM") << 0 << 0 << 2001;
    QTest::addRow("application КД") << 1 << 2 << 65009;
    // There is no application PLM entry, so Value gives 0 and SetValue returns false.
    QTest::addRow("none: application PLM") << 1 << 0 << 0;
}

void TestIdentifierTable::lookupByKindAndModule()
{
    QFETCH(int, kind);
    QFETCH(int, module);
    QFETCH(int, value);
    TIdentifierTableModel table(HexStyle::TwoDigits, 1, 65535);
    table.SetGroups(PlmGroups());
    QCOMPARE(int(table.Value(quint8(kind), quint8(module))), value);
    // SetValue succeeds only where the kind and module pair exists.
    QCOMPARE(table.SetValue(quint8(kind), quint8(module), 77), value != 0);
    if (value)
        QCOMPARE(int(table.Value(quint8(kind), quint8(module))), 77);
}

void TestIdentifierTable::editing_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<int>("stored");
    QTest::addRow("Dec") << 1 << QVariant(300) << 300;
    QTest::addRow("Hex") << 2 << QVariant(0xABC) << 0xABC;
    // With a range of 1 to 65535, an input of 0 becomes 1 and 70000 becomes 65535, whichever
    // column it comes through.
    QTest::addRow("below the range") << 1 << QVariant(0) << 1;
    QTest::addRow("past the range") << 2 << QVariant(70000) << 65535;
}

void TestIdentifierTable::editing()
{
    QFETCH(int, column);
    QFETCH(QVariant, input);
    QFETCH(int, stored);
    TIdentifierTableModel table(HexStyle::TwoDigits, 1, 65535);
    table.SetGroups(PlmGroups());
    QSignalSpy changed(&table, &TIdentifierTableModel::IdentifierChanged);
    QSignalSpy cells(&table, &QAbstractItemModel::dataChanged);
    // Identifier 3 is the application СО, 65023 before the edit; the new value is read back both
    // from the identifier and from the Dec column's EditRole.
    QVERIFY(table.setData(table.IdentifierIndex(3, column), input));
    QCOMPARE(int(table.Identifier(3).Value), stored);
    QCOMPARE(table.IdentifierIndex(3, 1).data(Qt::EditRole).toInt(), stored);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed[0][0].toInt(), 3);
    // One IdentifierChanged carrying the number 3 and one dataChanged, whichever column was
    // edited.
    QCOMPARE(cells.size(), 1);
    // The others keep their values.
    QCOMPARE(int(table.Identifier(4).Value), 65009);
}

QTEST_MAIN(TestIdentifierTable)
#include "tst_identifier_table.moc"
