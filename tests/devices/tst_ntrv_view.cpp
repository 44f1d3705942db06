// The NTRV window's output menu and port grid, without a window.
#include "devices/ntrv/gui/ntrv_output_menu.h"
#include "devices/ntrv/gui/ntrv_port_model.h"

#include <QSignalSpy>
#include <QtTest>

using namespace vrs;

namespace {

// Builds a device with the given controller and port counts and returns it by value, so each test
// case works on its own fresh device.
TNtrvDevice Device(int controllers, int ports)
{
    TNtrvDevice d;
    d.SetControllerCount(controllers);
    d.SetPortCount(ports);
    return d;
}

} // namespace

// Exercises the output menu model and the port table model against a plain device, with no widgets
// shown, which is why it runs under QTEST_GUILESS_MAIN.
class TestNtrvView : public QObject {
    Q_OBJECT
private slots:
    void menuHoldsControllersWithTheirOutputs_data();
    void menuHoldsControllersWithTheirOutputs();
    void outputPicturesAndColumns();
    void wiringText_data();
    void wiringText();
    void menuRebuiltForFewerControllersNamesNoRemovedOutput();
    void outputInUseIsNotFree();
    void gridShowsPortsAndHeaders();
    void choosingAnOutputWiresThePort_data();
    void choosingAnOutputWiresThePort();
    void refreshFollowsThePortCount();
};

void TestNtrvView::menuHoldsControllersWithTheirOutputs_data()
{
    QTest::addColumn<int>("controllers");
    QTest::addRow("one controller") << 1;
    QTest::addRow("two controllers") << 2;
}

// The menu is a flat list: the none item at 0, a separator at 1, then one controller item at 1 + k
// for controller k, each holding 32 outputs whose captions follow OutputNames in order.
void TestNtrvView::menuHoldsControllersWithTheirOutputs()
{
    QFETCH(int, controllers);
    const TNtrvOutputMenu menu(Device(controllers, 8));
    const QList<TNtrvMenuItem> &items = menu.Items();
    QCOMPARE(items.size(), 2 + controllers);
    QCOMPARE(items[0].Kind, TNtrvMenuItem::ItemKind::None);
    QCOMPARE(items[0].Caption, QStringLiteral("[Нет]"));
    QCOMPARE(items[0].Tag, 0);
    QCOMPARE(items[0].Picture, int(TNtrvMenuItem::NoPicture));
    QCOMPARE(items[1].Kind, TNtrvMenuItem::ItemKind::Separator);
    // One running tag for all controllers, never reset per controller, so with two controllers the
    // second one's outputs carry tags 33 to 64.
    int tag = 0;
    for (int k = 1; k <= controllers; ++k) {
        const TNtrvMenuItem &controller = items[1 + k];
        QCOMPARE(controller.Kind, TNtrvMenuItem::ItemKind::Controller);
        QCOMPARE(controller.Caption, QStringLiteral("Контроллер №%1").arg(k));
        QCOMPARE(controller.Tag, k);
        QCOMPARE(controller.Picture, int(TNtrvMenuItem::NoPicture));
        QCOMPARE(controller.Outputs.size(), 32);
        QStringList captions;
        for (const TNtrvMenuItem &output : controller.Outputs) {
            QCOMPARE(output.Kind, TNtrvMenuItem::ItemKind::Output);
            QCOMPARE(output.Tag, ++tag);
            captions << output.Caption;
        }
        QCOMPARE(captions, TNtrvDevice::OutputNames());
    }
}

void TestNtrvView::outputPicturesAndColumns()
{
    const TNtrvOutputMenu menu(Device(2, 8));
    // Items 2 and 3 are the two controllers; both must show the same pictures and column breaks.
    for (int k = 2; k <= 3; ++k) {
        const QList<TNtrvMenuItem> &outputs = menu.Items()[k].Outputs;
        QString pictures;
        QList<int> breaks;
        for (int i = 0; i < outputs.size(); ++i) {
            // Picture is used as an index into the three letters, so it has to be 0, 1 or 2 for
            // every output.
            pictures += QStringLiteral("RYG")[outputs[i].Picture];
            if (outputs[i].ColumnBreak)
                breaks << i + 1;
        }
        // Directions 11 and 12 have only a green lamp.
        QCOMPARE(pictures, QStringLiteral("RYGRYGRYGRYGRYGRYGRYGRYGRYGRYGGG"));
        // Breaks fall on the 1st, 9th, 17th and 25th outputs, so a new column starts every eight
        // outputs.
        QCOMPARE(breaks, (QList<int>{1, 9, 17, 25}));
    }
}

// Channels are zero-based. With one controller, channel 5 is the sixth name, 2з, and 31 is the
// last. With two, a "(n) " prefix names the controller, so 34 is output 34 - 32 = 2 of controller
// 2, 1з. Channel 255 reads as unwired, and 40 lies past the 32 outputs of a single controller, so
// both give empty text.
void TestNtrvView::wiringText_data()
{
    QTest::addColumn<int>("controllers");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("text");
    QTest::addRow("one controller, 2з") << 1 << 5 << "2з";
    QTest::addRow("one controller, last output") << 1 << 31 << "12з";
    QTest::addRow("two controllers, first of the first") << 2 << 0 << "(1) 1к";
    QTest::addRow("two controllers, 1з of the second") << 2 << 34 << "(2) 1з";
    QTest::addRow("unwired") << 2 << 255 << "";
    QTest::addRow("output of a controller not there") << 1 << 40 << "";
}

void TestNtrvView::wiringText()
{
    QFETCH(int, controllers);
    QFETCH(int, channel);
    QFETCH(QString, text);
    QCOMPARE(TNtrvOutputMenu(Device(controllers, 8)).WiringText(channel), text);
}

// The menu keeps its own copy of the layout until Rebuild: channel 33, "(2) 1ж" with two
// controllers, has no text with one, and the prefix goes away, so channel 1 reads plain 1ж.
void TestNtrvView::menuRebuiltForFewerControllersNamesNoRemovedOutput()
{
    TNtrvDevice d = Device(2, 8);
    TNtrvOutputMenu menu(d);
    QCOMPARE(menu.WiringText(33), QStringLiteral("(2) 1ж"));
    d.SetControllerCount(1);
    menu.Rebuild(d);
    QCOMPARE(menu.WiringText(33), QString());
    QCOMPARE(menu.WiringText(1), QStringLiteral("1ж"));
}

// OutputFree takes a one-based tag, channel + 1: channel 0 blocks tag 1 and channel 40 blocks tag
// 41. Port 21 lies past the eight ports, so its channel 3 leaves tag 4 free.
void TestNtrvView::outputInUseIsNotFree()
{
    TNtrvDevice d = Device(2, 8);
    d.SetWire(0, 0);    // port 1: 1к of controller 1
    d.SetWire(7, 40);   // port 8: an output of controller 2
    d.SetWire(20, 3);   // port 21 is not in use
    QVERIFY(!TNtrvOutputMenu::OutputFree(d, 1));
    QVERIFY(!TNtrvOutputMenu::OutputFree(d, 41));
    QVERIFY(TNtrvOutputMenu::OutputFree(d, 2));
    QVERIFY(TNtrvOutputMenu::OutputFree(d, 4));
}

void TestNtrvView::gridShowsPortsAndHeaders()
{
    TNtrvDevice d = Device(2, 8);
    // Channel 37 is output 37 - 32 = 5 of controller 2, shown as "(2) 2з" in row 2.
    d.SetWire(2, 37);
    const TNtrvOutputMenu menu(d);
    TNtrvPortModel grid(d, menu);
    QCOMPARE(grid.rowCount(), 8);
    QCOMPARE(grid.columnCount(), 2);
    QCOMPARE(grid.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Порт"));
    QCOMPARE(grid.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Выход"));
    for (int row = 0; row < 8; ++row) {
        QCOMPARE(grid.index(row, 0).data().toString(), QString::number(row + 1));
        QCOMPARE(grid.index(row, 1).data().toString(), row == 2 ? QStringLiteral("(2) 2з") : QString());
    }
    // ChannelRole gives the raw channel, while the display role gives the text.
    QCOMPARE(grid.index(2, 1).data(TNtrvPortModel::ChannelRole).toInt(), 37);
    // The output cell cannot be edited in place; a port is wired only through setData with
    // ChannelRole.
    QVERIFY(!(grid.flags(grid.index(2, 1)) & Qt::ItemIsEditable));
}

// Port 4 starts on channel 5. Any existing output or none is taken, and both kUnwired and -1 store
// 255. Channel 64 is past 0 to 63, the channels of two controllers, so setData returns false,
// emits no dataChanged and the port keeps channel 5, "(1) 2з".
void TestNtrvView::choosingAnOutputWiresThePort_data()
{
    QTest::addColumn<int>("chosen");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("text");
    QTest::addRow("an output of controller 2") << 34 << true << 34 << "(2) 1з";
    QTest::addRow("none") << int(TNtrvDevice::kUnwired) << true << 255 << "";
    QTest::addRow("none as -1") << -1 << true << 255 << "";
    QTest::addRow("an output past the controllers") << 64 << false << 5 << "(1) 2з";
}

void TestNtrvView::choosingAnOutputWiresThePort()
{
    QFETCH(int, chosen);
    QFETCH(bool, taken);
    QFETCH(int, stored);
    QFETCH(QString, text);
    TNtrvDevice d = Device(2, 8);
    d.SetWire(3, 5);
    const TNtrvOutputMenu menu(d);
    TNtrvPortModel grid(d, menu);
    // Counting dataChanged shows the model signals exactly once when it takes a choice and not at
    // all when it refuses one.
    QSignalSpy changed(&grid, &QAbstractItemModel::dataChanged);
    QCOMPARE(grid.setData(grid.index(3, 1), chosen, TNtrvPortModel::ChannelRole), taken);
    QCOMPARE(changed.size(), taken ? 1 : 0);
    QCOMPARE(int(d.Wire(3)), stored);
    QCOMPARE(grid.index(3, 1).data().toString(), text);
}

void TestNtrvView::refreshFollowsThePortCount()
{
    TNtrvDevice d = Device(1, 8);
    d.SetWire(6, 2);
    const TNtrvOutputMenu menu(d);
    TNtrvPortModel grid(d, menu);
    // The port count change must reach the view as one model reset, not as row inserts or
    // removals.
    QSignalSpy reset(&grid, &QAbstractItemModel::modelReset);
    d.SetPortCount(4);
    grid.Refresh();
    QCOMPARE(reset.size(), 1);
    QCOMPARE(grid.rowCount(), 4);
    // Port 7 was on channel 2; after dropping to four ports and growing back to eight its row
    // shows no text.
    d.SetPortCount(8);
    grid.Refresh();
    QCOMPARE(grid.rowCount(), 8);
    QCOMPARE(grid.index(6, 1).data().toString(), QString());
}

QTEST_GUILESS_MAIN(TestNtrvView)
#include "tst_ntrv_view.moc"
