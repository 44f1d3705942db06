/*
 * Tests the cell delegates TVTEditLink, TVTIntEditLink, TVTHexEditLink and TVTIPEditLink. Each
 * case opens an editor on the single cell of Bench's table, types into it, and ends the edit with
 * Return, Escape or a move of focus. Each data row gives the cell's start value, what the editor
 * must show, the keys, how the edit ends and the value left in the cell. Two more tests cover
 * TVirtualEditLink's live commit and prepare hook.
 */
#include "ui/cell_delegates.h"
#include "ui/limit_spin_box.h"
#include "ui/ip_address_edit.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

#include <memory>

using namespace vrs;

namespace {

// Link and Ending pass through the data table as ints and are cast back.
enum class Link { Text, Int, Hex, IP };
enum class Ending { Accept, Cancel, FocusLoss };

// One editable cell in a table view, edited through the delegate under test.
struct Bench {
    QStandardItemModel model{1, 1};
    QWidget window;
    QTableView view{&window};
    // Somewhere else for the focus to go.
    QLineEdit outside{&window};

    Bench(Link link, const QVariant &start)
    {
        model.setData(model.index(0, 0), start, Qt::EditRole);
        view.setModel(&model);
        // The view is the delegate's parent and frees it.
        view.setItemDelegate(Make(link));
        view.resize(300, 100);
        outside.move(0, 120);
        window.resize(300, 160);
        window.show();
    }

    // Text is limited to 5 characters, Int to -1000..1000 and Hex to 1..65535; the final return
    // runs only for a value outside the enum.
    QAbstractItemDelegate *Make(Link link)
    {
        switch (link) {
        case Link::Text: return new TVTEditLink(5, &view);
        case Link::Int: return new TVTIntEditLink(-1000, 1000, &view);
        case Link::Hex: return new TVTHexEditLink(1, 65535, &view);
        case Link::IP: return new TVTIPEditLink(&view);
        }
        return nullptr;
    }

    QWidget *Open()
    {
        // Returns the editor that view.edit opened for the cell, or null when none opened.
        view.edit(model.index(0, 0));
        return view.indexWidget(model.index(0, 0));
    }
    QVariant Cell() const { return model.data(model.index(0, 0), Qt::EditRole); }
};

// The line edit that takes the typing of an editor.
QLineEdit *TypingField(QWidget *editor)
{
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        return line;
    if (auto *ip = qobject_cast<TIPAddressEdit *>(editor))
        return ip->OctetEdit(3);
    return editor->findChild<QLineEdit *>();
}

QString Shown(QWidget *editor)
{
    if (auto *ip = qobject_cast<TIPAddressEdit *>(editor))
        return ip->Text();
    if (auto *spin = qobject_cast<QSpinBox *>(editor))
        return spin->text();
    return qobject_cast<QLineEdit *>(editor)->text();
}

} // namespace

class TestCellDelegates : public QObject {
    Q_OBJECT

private slots:
    void editing_data();
    void editing();
    void liveCommitStoresEveryChange();
    void prepareHookSetsLimitsPerCell();
};

void TestCellDelegates::editing_data()
{
    QTest::addColumn<int>("link");
    QTest::addColumn<QVariant>("start");
    // For hex, shown is upper-case hex text, e.g. 255 shows FF.
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("ending");
    QTest::addColumn<QVariant>("stored");

    const auto text = int(Link::Text), dec = int(Link::Int), hex = int(Link::Hex), ip = int(Link::IP);
    const auto accept = int(Ending::Accept), cancel = int(Ending::Cancel), focus = int(Ending::FocusLoss);
    QTest::addRow("text, accept") << text << QVariant("ab") << "ab" << "xyz" << accept << QVariant("xyz");
    QTest::addRow("text, cancel") << text << QVariant("ab") << "ab" << "xyz" << cancel << QVariant("ab");
    QTest::addRow("text, focus loss stores") << text << QVariant("ab") << "ab" << "q" << focus << QVariant("q");
    // Only five of abcdefg fit, so abcde is stored.
    QTest::addRow("text, longer than the limit") << text << QVariant("") << "" << "abcdefg" << accept << QVariant("abcde");
    QTest::addRow("int, accept") << dec << QVariant(5) << "5" << "-999" << accept << QVariant(-999);
    QTest::addRow("int, cancel") << dec << QVariant(5) << "5" << "77" << cancel << QVariant(5);
    // The spin edit does not take a digit that leaves the range.
    QTest::addRow("int, past the limit") << dec << QVariant(5) << "5" << "10000" << accept << QVariant(1000);
    // A value the editor could not have typed is shown and, left alone,
    // kept; a step takes it inside the limits.
    QTest::addRow("int, cell out of range kept") << dec << QVariant(5000) << "5000" << "" << accept << QVariant(5000);
    QTest::addRow("int, cell out of range left by focus") << dec << QVariant(5000) << "5000" << "" << focus << QVariant(5000);
    QTest::addRow("int, cell out of range stepped") << dec << QVariant(5000) << "5000" << "\x1" << accept << QVariant(1000);
    QTest::addRow("text, longer than the limit in the cell") << text << QVariant("abcdefgh") << "abcdefgh" << ""
                                                             << accept << QVariant("abcdefgh");
    QTest::addRow("hex, accept") << hex << QVariant(255) << "FF" << "abc" << accept << QVariant(0xABC);
    QTest::addRow("hex, cancel") << hex << QVariant(255) << "FF" << "1" << cancel << QVariant(255);
    // The fifth f is refused, leaving FFFF, that is 65535.
    QTest::addRow("hex, past the limit") << hex << QVariant(255) << "FF" << "fffff" << accept << QVariant(65535);
    QTest::addRow("ip, accept") << ip << QVariant(0x0A000001u) << "10.0.0.1" << "42" << accept << QVariant(0x0A00002Au);
    QTest::addRow("ip, cancel") << ip << QVariant(0x0A000001u) << "10.0.0.1" << "42" << cancel << QVariant(0x0A000001u);
    // 999 is capped at 255 in the last octet, giving 0x0A0000FF.
    QTest::addRow("ip, octet past 255") << ip << QVariant(0x0A000001u) << "10.0.0.1" << "999" << accept << QVariant(0x0A0000FFu);
    QTest::addRow("ip, focus loss stores") << ip << QVariant(0u) << "0.0.0.0" << "7" << focus << QVariant(7u);
}

void TestCellDelegates::editing()
{
    QFETCH(int, link);
    QFETCH(QVariant, start);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(int, ending);
    QFETCH(QVariant, stored);

    Bench bench(Link(link), start);
    QVERIFY(QTest::qWaitForWindowExposed(&bench.window));
    bench.window.activateWindow();
    QWidget *editor = bench.Open();
    QVERIFY(editor);
    QCOMPARE(Shown(editor), shown);

    QLineEdit *field = TypingField(editor);
    field->setFocus();
    // Selecting all first makes the keys replace the shown value; an empty key string leaves it as
    // it is.
    field->selectAll();
    // "\x1" stands for the down arrow.
    if (typed == QStringLiteral("\x1"))
        QTest::keyClick(field, Qt::Key_Down);
    else
        QTest::keyClicks(field, typed);
    QPointer<QWidget> watched(editor);
    switch (Ending(ending)) {
    case Ending::Accept: QTest::keyClick(field, Qt::Key_Return); break;
    case Ending::Cancel: QTest::keyClick(field, Qt::Key_Escape); break;
    case Ending::FocusLoss: bench.outside.setFocus(); break;
    }
    // The delegate may delete the editor later or only hide it, so either counts as the edit
    // having ended.
    QTRY_VERIFY(watched.isNull() || !watched->isVisible());
    // Compared as strings because the stored variant's type may differ from the row's, e.g. int
    // against uint.
    QCOMPARE(bench.Cell().toString(), stored.toString());
}

void TestCellDelegates::liveCommitStoresEveryChange()
{
    Bench bench(Link::Int, 1);
    auto *link = static_cast<TVirtualEditLink *>(bench.view.itemDelegate());
    // Live commit writes each change to the model while the editor is still open.
    link->SetLiveCommit(true);
    QVERIFY(QTest::qWaitForWindowExposed(&bench.window));
    auto *spin = qobject_cast<QSpinBox *>(bench.Open());
    QVERIFY(spin);
    QLineEdit *field = TypingField(spin);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("12"));
    // Stored while still open, with the cursor where the typing left it.
    QCOMPARE(bench.Cell().toInt(), 12);
    QCOMPARE(spin->text(), QStringLiteral("12"));
    // Escape after live commit keeps 12: what was already stored is not rolled back.
    QTest::keyClick(field, Qt::Key_Escape);
    QCOMPARE(bench.Cell().toInt(), 12);
}

void TestCellDelegates::prepareHookSetsLimitsPerCell()
{
    Bench bench(Link::Int, 5);
    auto *link = static_cast<TVirtualEditLink *>(bench.view.itemDelegate());
    // The hook runs on the opened editor with its index, here narrowing the Int editor to 1..8;
    // the cell's 5 lies inside and shows unchanged.
    link->SetPrepareHook([](QWidget *editor, const QModelIndex &) {
        static_cast<TLimitSpinBox *>(editor)->SetLimits(1, 8);
    });
    QVERIFY(QTest::qWaitForWindowExposed(&bench.window));
    auto *spin = qobject_cast<QSpinBox *>(bench.Open());
    QVERIFY(spin);
    QCOMPARE(spin->maximum(), 8);
    QCOMPARE(spin->value(), 5);
    // setValue clamps 100 to the new maximum, so Return stores 8.
    spin->setValue(100);
    QTest::keyClick(TypingField(spin), Qt::Key_Return);
    QTRY_COMPARE(bench.Cell().toInt(), 8);
}

QTEST_MAIN(TestCellDelegates)
#include "tst_cell_delegates.moc"
