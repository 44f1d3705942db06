/*
 * Unit tests of TNtrvDevice, the NTRV device state. They cover controller and port counts, the
 * per-port wiring table, channel and output names, MAC and IPv4 text parsing, random MAC
 * generation and resetting the network settings. Each test builds its own device and checks it
 * only through its accessors. eightWiredPorts gives the tests that need one a device with eight
 * ports already wired.
 */
#include "devices/ntrv/ntrv_device.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace vrs;

namespace {

// Ports 0 … 7 wired to outputs 10 … 17.
TNtrvDevice eightWiredPorts()
{
    // Wiring to 10…17 rather than to the port numbers makes any shift between ports and channels
    // show.
    TNtrvDevice d;
    d.SetPortCount(8);
    for (int p = 0; p < 8; ++p)
        d.SetWire(p, quint8(10 + p));
    return d;
}

} // namespace

class TestNtrvDevice : public QObject {
    Q_OBJECT
private slots:
    void newDeviceDefaults();
    void portCountChanges();
    void loweringControllersUnwiresTheirOutputsOnEveryPort();
    void portOfChannelSearchesPortsInUse();
    void channelText_data();
    void channelText();
    void outputNamesAndLamps();
    void addressTexts_data();
    void addressTexts();
    void randomMacIsLocalUnicastWithoutFF();
    void resetNetworkKeepsWiring();
};

void TestNtrvDevice::newDeviceDefaults()
{
    TNtrvDevice d;
    QCOMPARE(d.ControllerCount(), 1);
    QCOMPARE(d.ChannelCount(), 32);
    QCOMPARE(d.PortCount(), 0);
    // A new device listens on port 1024, has an all-ones mask, a zero MAC and no features.
    QCOMPARE(d.Port(), quint16(1024));
    QCOMPARE(d.MaskText(), QStringLiteral("255.255.255.255"));
    QCOMPARE(d.MacText(), QStringLiteral("00:00:00:00:00:00"));
    QCOMPARE(d.Features(), 0u);
    // Ports outside the table, here -1 and 64, read as kUnwired rather than failing.
    for (int p = -1; p <= 64; ++p)
        QCOMPARE(d.Wire(p), TNtrvDevice::kUnwired);
}

void TestNtrvDevice::portCountChanges()
{
    TNtrvDevice d = eightWiredPorts();
    // A count of 0 is ignored and the eight ports stay.
    d.SetPortCount(0);
    QCOMPARE(d.PortCount(), 8);

    // Shrinking unwires the dropped ports, and growing back does not restore their old wiring.
    d.SetPortCount(4);
    QCOMPARE(d.PortCount(), 4);
    for (int p = 0; p < 4; ++p)
        QCOMPARE(d.Wire(p), quint8(10 + p));
    for (int p = 4; p < 8; ++p)
        QCOMPARE(d.Wire(p), TNtrvDevice::kUnwired);

    d.SetPortCount(8);
    for (int p = 4; p < 8; ++p)
        QCOMPARE(d.Wire(p), TNtrvDevice::kUnwired);

    // A byte: 300 is 44 ports, and dropping from 200 must not write past 64.
    d.SetPortCount(300);
    QCOMPARE(d.PortCount(), 44);
    d.SetPortCount(200);
    d.SetWire(63, 1);
    // The table holds 64 ports, so port 63 is cleared even though the count had been 200, while
    // port 0 keeps its wire to channel 10.
    d.SetPortCount(1);
    QCOMPARE(d.Wire(63), TNtrvDevice::kUnwired);
    QCOMPARE(d.Wire(0), quint8(10));
}

void TestNtrvDevice::loweringControllersUnwiresTheirOutputsOnEveryPort()
{
    TNtrvDevice d;
    // With two controllers, channels 0…31 belong to controller 1 and 32…63 to controller 2.
    d.SetControllerCount(2);
    d.SetPortCount(64);
    d.SetWire(0, 33);  // controller 2, on a port of the first 32
    d.SetWire(5, 5);
    d.SetWire(40, 1);  // controller 1, on a port of the second 32
    d.SetWire(63, 63); // controller 2
    d.SetWire(20, 200); // beyond any controller, as a file may hold

    // A controller count of 0 is ignored like a port count of 0, so going back to 2 keeps every
    // wire.
    d.SetControllerCount(0);
    d.SetControllerCount(2);
    QCOMPARE(d.Wire(0), quint8(33));

    // Dropping to one controller unwires every port wired at or above channel 32, including the
    // out-of-range 200, on any port. Wires into controller 1 stay, even on port 40.
    d.SetControllerCount(1);
    QCOMPARE(d.ControllerCount(), 1);
    QCOMPARE(d.Wire(0), TNtrvDevice::kUnwired);
    QCOMPARE(d.Wire(63), TNtrvDevice::kUnwired);
    QCOMPARE(d.Wire(20), TNtrvDevice::kUnwired);
    QCOMPARE(d.Wire(5), quint8(5));
    QCOMPARE(d.Wire(40), quint8(1));
    QCOMPARE(d.PortOfChannel(33), -1);
    // ChannelNames takes a zero-based controller index, so with one controller index 1 is empty.
    QCOMPARE(d.ChannelNames(1), QStringList());
}

void TestNtrvDevice::portOfChannelSearchesPortsInUse()
{
    TNtrvDevice d;
    d.SetPortCount(40);
    d.SetWire(35, 2);
    d.SetWire(6, 9);
    d.SetWire(3, 9);
    d.SetWire(50, 4); // not in use
    // PortOfChannel only searches ports below PortCount and returns the lowest match: channel 9 is
    // wired on ports 6 and 3, which gives 3. Port 50 lies beyond the count of 40, so channel 4
    // gives -1.
    QCOMPARE(d.PortOfChannel(2), 35);
    QCOMPARE(d.PortOfChannel(9), 3);
    QCOMPARE(d.PortOfChannel(4), -1);
    QCOMPARE(d.PortOfChannel(-1), -1);
    // Channels -1 and 0 are wired nowhere here; channel 0 itself is valid, as tst_ntrv_model wires
    // it.
    QCOMPARE(d.PortOfChannel(0), -1);
}

// A single controller gives the bare output name, so channel 5 gives names[5]. Two controllers
// prefix the text with "(n) ", so channel 37 is controller 2, output 37 - 32 = 5, the same name.
// Channels no controller has, such as 40 with one controller or 255, give empty text.
void TestNtrvDevice::channelText_data()
{
    QTest::addColumn<int>("controllers");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("text");
    QTest::addRow("one controller") << 1 << 5 << QStringLiteral("2з");
    QTest::addRow("two controllers, first") << 2 << 2 << QStringLiteral("(1) 1з");
    QTest::addRow("two controllers, second") << 2 << 37 << QStringLiteral("(2) 2з");
    QTest::addRow("last output") << 2 << 63 << QStringLiteral("(2) 12з");
    QTest::addRow("absent controller") << 1 << 40 << QString();
    QTest::addRow("unwired") << 2 << 255 << QString();
}

void TestNtrvDevice::channelText()
{
    QFETCH(int, controllers);
    QFETCH(int, channel);
    QFETCH(QString, text);
    TNtrvDevice d;
    d.SetControllerCount(controllers);
    d.SetPortCount(1);
    QCOMPARE(d.ChannelText(channel), text);
    // A port wired to a channel shows the same text as that channel.
    d.SetWire(0, quint8(channel));
    QCOMPARE(d.PortText(0), text);
}

void TestNtrvDevice::outputNamesAndLamps()
{
    const QStringList names = TNtrvDevice::OutputNames();
    QCOMPARE(names.size(), 32);
    QCOMPARE(names.first(), QStringLiteral("1к"));
    // The last five names of the 32 per controller, from index 27.
    QCOMPARE(names.mid(27), (QStringList{QStringLiteral("10к"), QStringLiteral("10ж"),
                                          QStringLiteral("10з"), QStringLiteral("11з"),
                                          QStringLiteral("12з")}));
    TNtrvDevice d;
    d.SetControllerCount(2);
    QCOMPARE(d.ChannelNames(1), names);
    QCOMPARE(d.ChannelNames(2), QStringList());

    // Lamps follow a red, yellow, green cycle by output index (0, 1, 2, …, 27 red), except that
    // outputs 30 and 31 are green like output 29.
    QCOMPARE(TNtrvDevice::OutputLamp(0), TNtrvLamp::Red);
    QCOMPARE(TNtrvDevice::OutputLamp(1), TNtrvLamp::Yellow);
    QCOMPARE(TNtrvDevice::OutputLamp(2), TNtrvLamp::Green);
    QCOMPARE(TNtrvDevice::OutputLamp(27), TNtrvLamp::Red);
    QCOMPARE(TNtrvDevice::OutputLamp(30), TNtrvLamp::Green);
    QCOMPARE(TNtrvDevice::OutputLamp(31), TNtrvLamp::Green);
}

// MAC text is stored in upper case, and a long group keeps its low byte ("1FF" gives FF, 300 gives
// 44). A text with too few or too many groups, or an empty text, returns true but leaves the
// address as it was. A bad or empty group, or a non-decimal IP group, returns false and changes
// nothing.
void TestNtrvDevice::addressTexts_data()
{
    QTest::addColumn<bool>("mac");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("stored");
    QTest::addRow("mac lower case") << true << QStringLiteral("00:1a:2B:3c:4D:5e") << true << QStringLiteral("00:1A:2B:3C:4D:5E");
    QTest::addRow("mac low byte of a long group") << true << QStringLiteral("01:02:03:04:05:1FF") << true << QStringLiteral("01:02:03:04:05:FF");
    QTest::addRow("mac of three groups") << true << QStringLiteral("00:11:22") << true << QStringLiteral("02:00:00:00:00:01");
    QTest::addRow("mac empty") << true << QStringLiteral("") << true << QStringLiteral("02:00:00:00:00:01");
    // Nothing is taken from a text with a bad group, not even the groups
    // before it.
    QTest::addRow("mac bad group") << true << QStringLiteral("0A:GG:22:33:44:55") << false << QStringLiteral("02:00:00:00:00:01");
    QTest::addRow("mac empty group") << true << QStringLiteral("0A::22:33:44:55") << false << QStringLiteral("02:00:00:00:00:01");
    QTest::addRow("ip") << false << QStringLiteral("192.168.0.10") << true << QStringLiteral("192.168.0.10");
    QTest::addRow("ip low byte") << false << QStringLiteral("192.168.0.300") << true << QStringLiteral("192.168.0.44");
    QTest::addRow("ip of three groups") << false << QStringLiteral("10.0.0") << true << QStringLiteral("10.1.2.3");
    QTest::addRow("ip of five groups") << false << QStringLiteral("10.0.0.1.2") << true << QStringLiteral("10.1.2.3");
    QTest::addRow("ip bad group") << false << QStringLiteral("11.0.x.1") << false << QStringLiteral("10.1.2.3");
    QTest::addRow("ip hex is no decimal") << false << QStringLiteral("11.0.A.1") << false << QStringLiteral("10.1.2.3");
}

void TestNtrvDevice::addressTexts()
{
    QFETCH(bool, mac);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, stored);
    TNtrvDevice d;
    // These starting addresses show up in every row that leaves the address unchanged.
    d.SetMac(MacAddress{2, 0, 0, 0, 0, 1});
    d.SetIp(Ip4Address{10, 1, 2, 3});
    QString error;
    QCOMPARE(mac ? d.SetMacText(text, &error) : d.SetIpText(text, &error), ok);
    QCOMPARE(mac ? d.MacText() : d.IpText(), stored);
    // The error is empty exactly when the set succeeds; on failure it must quote the rejected
    // text.
    QCOMPARE(error.isEmpty(), ok);
    if (!ok)
        QVERIFY2(error.contains(text), qPrintable(error));
}

void TestNtrvDevice::randomMacIsLocalUnicastWithoutFF()
{
    // A fixed seed keeps the 2000 draws the same on every run.
    QRandomGenerator rng(20240611);
    TNtrvDevice d;
    int lowest = 255, highest = 0;
    for (int i = 0; i < 2000; ++i) {
        d.NewRandomMac(rng);
        const MacAddress mac = d.Mac();
        // The low two bits of the first byte are 10: the locally administered bit is set and the
        // multicast bit is clear.
        QCOMPARE(mac[0] & 0x03, 0x02);
        for (size_t b = 1; b < mac.size(); ++b) {
            lowest = qMin(lowest, int(mac[b]));
            highest = qMax(highest, int(mac[b]));
        }
    }
    QCOMPARE(lowest, 0);
    // Across bytes 1…5, 0 appears in the draws but 255 never does.
    QCOMPARE(highest, 254);
}

void TestNtrvDevice::resetNetworkKeepsWiring()
{
    TNtrvDevice d = eightWiredPorts();
    d.SetControllerCount(2);
    d.SetEthernet(true);
    d.SetServer(true);
    d.SetDhcp(true);
    d.SetPing(true);
    d.SetPort(80);
    d.SetGate(Ip4Address{1, 2, 3, 4});
    d.SetMask(Ip4Address{255, 0, 0, 0});
    d.NewRandomMac();
    // The reset returns features, flags, port, MAC, gate and mask to a new device's values, while
    // the controller count, port count and wiring stay as set.
    d.ResetNetwork();
    QCOMPARE(d.Features(), 0u);
    QCOMPARE(d.NetworkFlags(), 0u);
    QCOMPARE(d.Port(), quint16(1024));
    QCOMPARE(d.MacText(), QStringLiteral("00:00:00:00:00:00"));
    QCOMPARE(d.GateText(), QStringLiteral("0.0.0.0"));
    QCOMPARE(d.MaskText(), QStringLiteral("255.255.255.255"));
    QCOMPARE(d.ControllerCount(), 2);
    QCOMPARE(d.PortCount(), 8);
    QCOMPARE(d.Wire(7), quint8(17));
}

QTEST_GUILESS_MAIN(TestNtrvDevice)
#include "tst_ntrv_device.moc"
