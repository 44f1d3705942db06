/*
 * Tests BuildPortList, which turns found port records into the sorted, filtered, de-duplicated
 * list the programmer shows, and PortNumber, the numeric suffix used for sorting. Rows build
 * records with three helpers: ports with the VRS USB ids, ports with other ids, and ports without
 * ids. The list keeps only the VRS ids unless showAll is set. Windows naming upper-cases names and
 * matches case-insensitively, while POSIX naming keeps case. The remembered name passed in chooses
 * the selected index and comes back, possibly replaced, in remembered.
 */
#include "programmer/port_list.h"

#include <QtTest>

using namespace vrs;

using Ports = std::vector<TPortRecord>;
// Registered as metatypes so that vectors of records and namings can be QTest data columns.
Q_DECLARE_METATYPE(Ports)
Q_DECLARE_METATYPE(vrs::TPortNaming)

namespace {

// A port carrying both VRS identifiers, the only pair the filter keeps; its path is /dev/ plus the
// name.
TPortRecord Vrs(const char *name)
{
    TPortRecord p;
    p.name = QString::fromLatin1(name);
    p.path = QStringLiteral("/dev/") + p.name;
    p.hasUsbIds = true;
    p.vendorId = kVrsUsbVendorId;
    p.productId = kVrsUsbProductId;
    return p;
}

// Same as Vrs with other identifiers; hasUsbIds stays true, so only the id values differ.
TPortRecord Usb(const char *name, quint16 vid, quint16 pid)
{
    TPortRecord p = Vrs(name);
    p.vendorId = vid;
    p.productId = pid;
    return p;
}

// A port without USB identifiers: a built-in UART, Bluetooth, ...
TPortRecord Plain(const char *name)
{
    TPortRecord p;
    p.name = QString::fromLatin1(name);
    p.path = QStringLiteral("/dev/") + p.name;
    return p;
}

} // namespace

class TstPortList : public QObject {
    Q_OBJECT

private slots:
    void listing_data()
    {
        QTest::addColumn<Ports>("found");
        QTest::addColumn<bool>("showAll");
        QTest::addColumn<TPortNaming>("naming");
        QTest::addColumn<QStringList>("expected");

        const TPortNaming win = TPortNaming::Windows();
        const TPortNaming posix = TPortNaming::Posix();

        // Sorting goes by the trailing number: COM3 < COM4 < COM10, where text order would put
        // COM10 before COM3.
        QTest::addRow("sorted by number, not text")
            << Ports{Vrs("COM10"), Vrs("COM3"), Vrs("COM4")} << false << win
            << QStringList{"COM3", "COM4", "COM10"};
        QTest::addRow("filter keeps only the VRS identifiers")
            << Ports{Usb("COM5", 0x0403, 0x6001), Vrs("COM7")} << false << win
            << QStringList{"COM7"};
        QTest::addRow("show all lists foreign ports too")
            << Ports{Usb("COM5", 0x0403, 0x6001), Vrs("COM7")} << true << win
            << QStringList{"COM5", "COM7"};
        // The filter needs vendor and product to match together; either one alone drops the port.
        QTest::addRow("vendor alone is not enough")
            << Ports{Usb("COM1", kVrsUsbVendorId, 0x0001), Usb("COM2", 0x0001, kVrsUsbProductId)}
            << false << win << QStringList{};
        QTest::addRow("ports without identifiers are filtered out")
            << Ports{Plain("COM1"), Vrs("COM2")} << false << win << QStringList{"COM2"};
        // With showAll on Windows, only COM-named ports are listed and LPT1 is dropped.
        QTest::addRow("windows without filter lists only COM names")
            << Ports{Plain("LPT1"), Plain("COM1")} << true << win << QStringList{"COM1"};
        // With the filter on, a VRS device is listed even under a non-COM name.
        QTest::addRow("windows filter lists a matching device whatever its name")
            << Ports{Vrs("LPT1")} << false << win << QStringList{"LPT1"};
        // Names come out upper-cased and sorted by number: Com2 becomes COM2 and comes before
        // com12, which becomes COM12.
        QTest::addRow("windows names in upper case")
            << Ports{Vrs("com12"), Vrs("Com2")} << false << win << QStringList{"COM2", "COM12"};
        QTest::addRow("posix names keep their case")
            << Ports{Vrs("ttyUSB0")} << false << posix << QStringList{"ttyUSB0"};
        QTest::addRow("posix without filter lists every port")
            << Ports{Plain("ttyS0"), Vrs("ttyACM0")} << true << posix
            << QStringList{"ttyACM0", "ttyS0"};
        // Prefix first, then number: every ttyACM comes before every ttyUSB, and ttyUSB2 before
        // ttyUSB10.
        QTest::addRow("posix numbers sort within their prefix")
            << Ports{Vrs("ttyUSB10"), Vrs("ttyACM1"), Vrs("ttyUSB2"), Vrs("ttyACM0"), Vrs("ttyUSB1")}
            << false << posix << QStringList{"ttyACM0", "ttyACM1", "ttyUSB1", "ttyUSB2", "ttyUSB10"};
        // Simulated ports are named by their path. The /dev/pts/ prefix sorts before tty, then 3
        // comes before 12.
        QTest::addRow("simulated ports named by path")
            << Ports{Vrs("/dev/pts/12"), Vrs("ttyUSB0"), Vrs("/dev/pts/3")} << false << posix
            << QStringList{"/dev/pts/3", "/dev/pts/12", "ttyUSB0"};
        // A name with no number (PortNumber -1) comes before numbered names with the same prefix.
        QTest::addRow("name without number sorts first in its prefix")
            << Ports{Vrs("ttyX1"), Vrs("ttyX")} << false << posix << QStringList{"ttyX", "ttyX1"};
        // COM3 and com3 become the same upper-cased name and are listed once.
        QTest::addRow("same name once")
            << Ports{Vrs("COM3"), Vrs("com3")} << false << win << QStringList{"COM3"};
        QTest::addRow("nameless port is left out")
            << Ports{Vrs(""), Vrs("COM1")} << false << win << QStringList{"COM1"};
        // Even with showAll, an empty input gives an empty list.
        QTest::addRow("nothing found") << Ports{} << true << posix << QStringList{};
    }

    void listing()
    {
        QFETCH(Ports, found);
        QFETCH(bool, showAll);
        QFETCH(TPortNaming, naming);
        QFETCH(QStringList, expected);
        // No remembered port is given here, so only names and emptiness are checked.
        const TPortList list = BuildPortList(found, showAll, QString(), naming);
        QCOMPARE(list.Names(), expected);
        QCOMPARE(list.IsEmpty(), expected.isEmpty());
    }

    void keepsRecordDetails()
    {
        TPortRecord p = Vrs("ttyACM0");
        p.description = QStringLiteral("VRS-5");
        p.serialNumber = QStringLiteral("00042");
        // The path and serial number of the record are carried through unchanged.
        const TPortList list = BuildPortList({p}, false, QString(), TPortNaming::Posix());
        QCOMPARE(list.ports.size(), size_t(1));
        QCOMPARE(list.ports[0].path, QStringLiteral("/dev/ttyACM0"));
        QCOMPARE(list.ports[0].serialNumber, QStringLiteral("00042"));
        // A port of the machine is shown by its name alone.
        QCOMPARE(list.Labels(), QStringList{QStringLiteral("ttyACM0")});
    }

    // A simulated device is told apart from an adapter in the list.
    void simulatedPortShowsItsDescription()
    {
        // /dev/pts/5 is simulated with a description and is labelled 'name (description)'.
        // /dev/pts/3 is simulated without one, and ttyUSB0 is not simulated, so both show the bare
        // name. Names stay bare in every case.
        TPortRecord demo = Vrs("/dev/pts/5");
        demo.simulated = true;
        demo.description = QStringLiteral("Демо-устройство");
        TPortRecord bare = Vrs("/dev/pts/3");
        bare.simulated = true;
        const TPortList list = BuildPortList({demo, bare, Vrs("ttyUSB0")}, false, QString(),
                                            TPortNaming::Posix());
        QCOMPARE(list.Labels(), (QStringList{"/dev/pts/3", "/dev/pts/5 (Демо-устройство)", "ttyUSB0"}));
        QCOMPARE(list.Names(), (QStringList{"/dev/pts/3", "/dev/pts/5", "ttyUSB0"}));
    }

    void rememberedPort_data()
    {
        QTest::addColumn<Ports>("found");
        QTest::addColumn<TPortNaming>("naming");
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("rememberedAfter");

        // Sorted, these are COM3, COM4 and COM10, which the selected indexes below refer to.
        const Ports three{Vrs("COM10"), Vrs("COM3"), Vrs("COM4")};
        QTest::addRow("first refresh takes the first port")
            << three << TPortNaming::Windows() << QString() << 0 << QStringLiteral("COM3");
        QTest::addRow("remembered port selected again")
            << three << TPortNaming::Windows() << QStringLiteral("COM10") << 2 << QStringLiteral("COM10");
        // A remembered port that is not found is replaced by the first one, in remembered as well.
        QTest::addRow("vanished port replaced by the first")
            << three << TPortNaming::Windows() << QStringLiteral("COM7") << 0 << QStringLiteral("COM3");
        // com4 matches COM4 at index 1 and comes back in the listed spelling.
        QTest::addRow("windows match ignores case")
            << three << TPortNaming::Windows() << QStringLiteral("com4") << 1 << QStringLiteral("COM4");
        // ttyACM0 and ttyUSB0 share the number 0, yet only the full name matches.
        QTest::addRow("same number, other prefix is another port")
            << Ports{Vrs("ttyACM0"), Vrs("ttyUSB0")} << TPortNaming::Posix() << QStringLiteral("ttyUSB0")
            << 1 << QStringLiteral("ttyUSB0");
        // Under POSIX naming ttyusb0 matches nothing, so ttyACM0 is selected and remembered.
        QTest::addRow("posix match keeps case")
            << Ports{Vrs("ttyACM0"), Vrs("ttyUSB0")} << TPortNaming::Posix() << QStringLiteral("ttyusb0")
            << 0 << QStringLiteral("ttyACM0");
        // With nothing listed, the index is -1 and the remembered name is kept for a later
        // refresh.
        QTest::addRow("empty list keeps the remembered port")
            << Ports{} << TPortNaming::Windows() << QStringLiteral("COM4") << -1 << QStringLiteral("COM4");
    }

    void rememberedPort()
    {
        QFETCH(Ports, found);
        QFETCH(TPortNaming, naming);
        QFETCH(QString, remembered);
        QFETCH(int, selected);
        QFETCH(QString, rememberedAfter);
        const TPortList list = BuildPortList(found, false, remembered, naming);
        QCOMPARE(list.selected, selected);
        QCOMPARE(list.remembered, rememberedAfter);
        // SelectedName is empty when nothing is selected.
        QCOMPARE(list.SelectedName(), selected < 0 ? QString() : rememberedAfter);
    }

    void portNumber_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("number");
        // The number is the run of digits at the end of the name; it is -1 when there is none or
        // the name is empty.
        QTest::addRow("COM3") << "COM3" << 3;
        QTest::addRow("COM256") << "COM256" << 256;
        QTest::addRow("ttyACM1") << "ttyACM1" << 1;
        QTest::addRow("pts path") << "/dev/pts/17" << 17;
        QTest::addRow("no number") << "LPT" << -1;
        QTest::addRow("empty") << "" << -1;
        // More digits than an int holds clamp to INT_MAX instead of wrapping.
        QTest::addRow("digits beyond int") << "COM99999999999" << INT_MAX;
    }

    void portNumber()
    {
        QFETCH(QString, name);
        QFETCH(int, number);
        QCOMPARE(PortNumber(name), number);
    }
};

QTEST_GUILESS_MAIN(TstPortList)
#include "tst_port_list.moc"
