/*
 * Exercises TDAO, the link that owns a port provider: the states, logs and frames it reports, the
 * calls it makes on its port, and how it names connections. Two kinds of link are built.
 * SerialLink uses the real TComProvider, opened here on a pseudo-terminal, a temporary file or a
 * missing name. FakeLink uses a FakePort that writes every call into a FakePortScript shared with
 * the test. LinkProbe hooks a link's three callbacks into one ordered list, so each test compares
 * a whole sequence. In that list state 0 means connecting, 1 connected, 2 closing and 3
 * disconnected.
 */
#include "link/com_provider.h"
#include "link/dao.h"
#include "link/log_sink.h"
#include "transport/comm32.h"

#include "../transport/line_probe.h"
#include "tst_collector_device.h"
#include "tst_dao_fake_port.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vrs;

namespace {

class RecordingSink : public LogSink {
public:
    // Collects each traffic-log line in the order written.
    void WriteLog(const QString &text) override { lines << text; }
    QStringList lines;
};

// A link with its callbacks recorded in one list, in the order they came.
struct LinkProbe {
    // The callbacks capture this, so the probe must outlive every call the link makes to them.
    explicit LinkProbe(TDAO &link)
    {
        link.SetOnStateChange([this](TDAO *, TLinkState s) { events << QString("state %1").arg(int(s)); });
        link.SetOnLog([this](QObject *sender, const QString &text) {
            events << "log " + text;
            // The sender is kept so tests can check that a log line came from the link itself.
            senders << sender;
        });
        link.SetOnFrame([this](const uint8_t *frame, size_t size) {
            events << QString("frame %1").arg(int(FrameCommand(frame)));
            // The full frame bytes are kept for exact comparison, and only the command goes into
            // events.
            frames << QByteArray(reinterpret_cast<const char *>(frame), qsizetype(size));
        });
    }
    QStringList events;
    QList<QObject *> senders;
    QList<QByteArray> frames;
};

std::unique_ptr<TDAO> SerialLink()
{
    // Uses the real serial provider, so the connection name decides what actually gets opened.
    return std::make_unique<TDAO>(&TComProvider::Create);
}

std::unique_ptr<TDAO> FakeLink(const std::shared_ptr<FakePortScript> &script)
{
    // The script is shared by the test and the port, so calls stays readable after the port is
    // destroyed, which is how its "destroyed" entry is checked.
    return std::make_unique<TDAO>([script](TDAO *owner) {
        return std::make_unique<TComProvider>(owner, std::make_unique<FakePort>(script));
    });
}

FakePort *PortOf(TDAO &link)
{
    // Both casts are unchecked, so this is only for links made by FakeLink.
    return static_cast<FakePort *>(static_cast<TComProvider *>(link.Provider())->Port());
}

} // namespace

class TestDao : public QObject {
    Q_OBJECT

private slots:

    void connectionName_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("display");
        // Bare names, COM or not, get the "//./" prefix, and an absolute device path is kept as
        // given. The display name drops the prefix or the directory, and an empty name stays empty
        // in both.
        QTest::addRow("bare COM name") << "COM3" << "//./COM3" << "COM3";
        QTest::addRow("full COM address") << "//./COM3" << "//./COM3" << "COM3";
        QTest::addRow("device path") << "/dev/ttyUSB0" << "/dev/ttyUSB0" << "ttyUSB0";
        QTest::addRow("bare device name") << "ttyACM0" << "//./ttyACM0" << "ttyACM0";
        QTest::addRow("empty") << "" << "" << "";
    }
    void connectionName()
    {
        QFETCH(QString, given);
        QFETCH(QString, stored);
        QFETCH(QString, display);
        auto link = SerialLink();
        link->SetConnectionName(given);
        QCOMPARE(link->Provider()->GetConnectionName(), stored);
        QCOMPARE(link->Provider()->GetDisplayName(), display);
    }

    void portName()
    {
        auto link = SerialLink();
        // Setting the port name on the provider directly gets the same prefixing as
        // SetConnectionName.
        link->Provider()->SetPortName("COM5");
        QCOMPARE(link->Provider()->GetConnectionName(), QString("//./COM5"));
        QCOMPARE(link->Provider()->GetDisplayName(), QString("COM5"));
    }

    void connectRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("logLine");
        QTest::addRow("no such port")
            << "missing" << "Не удалось подключиться к устройству: Ошибка подключения к COM999: Невозможно открыть порт!";
        QTest::addRow("not a serial port")
            << "file" << "Не удалось подключиться к устройству: Ошибка подключения к notaport: Задан не COM-порт";
        QTest::addRow("open returns false")
            << "false" << "Не удалось подключиться к устройству: Не удалось подключиться к COM4";
    }
    void connectRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, logLine);
        // A regular file in a temporary directory gives a path that exists but is not a serial
        // port.
        QTemporaryDir dir;
        QFile file(dir.filePath("notaport"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        auto script = std::make_shared<FakePortScript>();
        // openResult only matters for the fake link of the "false" row, since the other rows use
        // real ports.
        script->openResult = false;
        auto link = kind == "false" ? FakeLink(script) : SerialLink();
        LinkProbe probe(*link);
        link->SetConnectionName(kind == "missing" ? "//./COM999" : kind == "file" ? file.fileName() : "COM4");
        QVERIFY(!link->Connect());
        // The state falls to disconnected before the refusal is logged, and the first log sender
        // must be the link itself.
        QCOMPARE(probe.events, QStringList({"state 0", "state 3", "log " + logLine}));
        QCOMPARE(probe.senders.value(0), link.get());
        QCOMPARE(link->State(), lsDisconnected);
    }

    // Something other than a port failure must not leave the link
    // "connecting" with nothing under it.
    void unexpectedErrorWhileConnecting()
    {
        auto script = std::make_shared<FakePortScript>();
        script->openThrowsOther = true;
        auto link = FakeLink(script);
        LinkProbe probe(*link);
        // The runtime_error passes out of Connect, yet the state still falls back to 3 and nothing
        // is logged, unlike a port failure.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, link->Connect());
        QCOMPARE(link->State(), lsDisconnected);
        QCOMPARE(probe.events, QStringList({"state 0", "state 3"}));
    }

    void connectOpensPortAsTheDeviceExpects()
    {
        auto script = std::make_shared<FakePortScript>();
        auto link = FakeLink(script);
        link->SetConnectionName("COM7");
        QVERIFY(link->Connect());
        // Parity and baud are set before open and the RTS and DTR lines after it. The receive
        // handler is installed last, once the port is open.
        QCOMPARE(script->calls,
                 QStringList({"parity", "baud 10417", "open //./COM7", "rts on", "dtr off", "receiver set"}));
        // Connect succeeds but leaves the link connecting, because it becomes connected only when
        // bytes arrive.
        QCOMPARE(link->State(), lsConnecting);

        script->calls.clear();
        link->Disconnect();
        // On disconnect the receive handler is removed first, before the lines are dropped, both
        // buffers are purged and the port is closed.
        QCOMPARE(script->calls, QStringList({"receiver cleared", "rts off", "dtr off", "purge output",
                                             "purge input", "close"}));
        QCOMPARE(link->State(), lsDisconnected);
    }

    void connectOverPseudoTerminal()
    {
        PtyPair pty;
        QVERIFY(pty.IsValid());
        auto link = SerialLink();
        LinkProbe probe(*link);
        link->SetConnectionName(pty.SlavePath());
        QVERIFY(link->Connect());
        // ProbeLine reads the speed actually set on the terminal's slave end.
        QCOMPARE(ProbeLine(pty.SlaveFd()).speed, 10417u);
        QCOMPARE(link->State(), lsConnecting);
        // Already connecting: nothing more happens.
        QVERIFY(link->Connect());
        QCOMPARE(probe.events, QStringList({"state 0"}));

        // The first bytes make the link connected before their frame is
        // handed on.
        pty.Write(ScriptedDevice::Ready());
        QTRY_COMPARE(probe.events, QStringList({"state 0", "state 1", "frame 0"}));
        QVERIFY(link->Connect());
        // Connect on a connected link also returns true and adds no event.
        QCOMPARE(probe.events.size(), 3);

        link->Disconnect();
        QCOMPARE(probe.events, QStringList({"state 0", "state 1", "frame 0", "state 2", "state 3"}));
        link->Disconnect();
        // A second Disconnect adds nothing.
        QCOMPARE(probe.events.size(), 5);
    }

    void disconnectedLinkStaysQuiet()
    {
        auto script = std::make_shared<FakePortScript>();
        auto link = FakeLink(script);
        LinkProbe probe(*link);
        link->Disconnect();
        QVERIFY(probe.events.isEmpty());
        // Disconnect on a link never opened reports no state and does not close the port.
        QVERIFY(!script->calls.contains("close"));
    }

    // A port that fails to close is reported, and still let go of: a port
    // left open could never be opened again.
    void closeErrorIsLoggedAndPortReleased()
    {
        auto script = std::make_shared<FakePortScript>();
        script->closeError = "нет порта";
        auto link = FakeLink(script);
        LinkProbe probe(*link);
        QVERIFY(link->Connect());
        link->Disconnect();
        // The close error is logged between state 2 and state 3, so the disconnect still runs to
        // its end.
        QCOMPARE(probe.events, QStringList({"state 0", "state 2", "log Ошибка отключения COM-порта: нет порта",
                                            "state 3"}));
        QVERIFY(!PortOf(*link)->Connected());
        // closeError is cleared by its one throw, so this Connect opens the port normally.
        QVERIFY(link->Connect());
    }

    void trafficLog()
    {
        PtyPair pty;
        RecordingSink sink;
        auto link = SerialLink();
        LinkProbe probe(*link);
        // The sink is set before connecting and receives both directions.
        link->SetTrafficLog(&sink);
        link->SetConnectionName(pty.SlavePath());

        // Nothing goes out, and nothing is logged, while closed.
        link->Send(kReadyFrame, sizeof kReadyFrame);
        QVERIFY(sink.lines.isEmpty());

        QVERIFY(link->Connect());
        link->Send(kReadyFrame, sizeof kReadyFrame);
        // Outgoing bytes are logged after "PC:  ", each byte as two hex digits and a space. The
        // device end then reads the same 10 bytes.
        QCOMPARE(sink.lines, QStringList({"PC:  5A A5 55 AA 01 00 00 00 00 B6 "}));
        QCOMPARE(pty.Read(10), ScriptedDevice::Ready());

        // Two bytes that form no frame are still logged as received, after "Dev: ".
        pty.Write(QByteArray("\x01\xFF", 2));
        QTRY_COMPARE(sink.lines.size(), 2);
        QCOMPARE(sink.lines.at(1), QString("Dev: 01 FF "));
    }

    // Bytes of a frame cut short by a disconnection never join bytes that
    // arrive after the next connection.
    void staleBytesNeverFormAFrame()
    {
        PtyPair pty;
        auto link = SerialLink();
        LinkProbe probe(*link);
        link->SetConnectionName(pty.SlavePath());
        // Frame 3 with a four-byte data field is 14 bytes. Six bytes arrive before the disconnect
        // and the other eight after the reconnect.
        const QByteArray frame = Frame(3, ScriptedDevice::U32(512));
        QVERIFY(link->Connect());
        pty.Write(frame.left(6));
        QTRY_COMPARE(link->FillLevel(), 6);
        link->Disconnect();

        QVERIFY(link->Connect());
        pty.Write(frame.mid(6));
        // FillLevel counts all 14 bytes, the 6 stale and the 8 new, yet together they must not
        // form a frame.
        QTRY_COMPARE(link->FillLevel(), int(frame.size()));
        // The short wait gives a wrongly formed frame time to be dispatched before the check.
        QTest::qWait(20);
        QVERIFY(probe.frames.isEmpty());

        // The whole frame sent again is found exactly once.
        pty.Write(frame);
        QTRY_COMPARE(probe.frames.size(), 1);
        QCOMPARE(probe.frames.at(0), frame);
    }

    void destroyedFromItsOwnFrameHandler()
    {
        PtyPair pty;
        auto link = SerialLink();
        link->SetConnectionName(pty.SlavePath());
        int frames = 0;
        // Resets the link from inside its own frame handler, so the second ready frame in the same
        // write must never reach the handler.
        link->SetOnFrame([&](const uint8_t *, size_t) {
            ++frames;
            link.reset();
        });
        QVERIFY(link->Connect());
        pty.Write(ScriptedDevice::Ready() + ScriptedDevice::Ready());
        QTRY_VERIFY(!link);
        // Bytes arriving after the destruction reach no one, and the count stays at one.
        pty.Write(ScriptedDevice::Ready());
        QTest::qWait(30);
        QCOMPARE(frames, 1);
        // The port was released with the link.
        TComm32 port;
        port.SetPortName(pty.SlavePath());
        QVERIFY(port.Open());
    }

    void destroyingTheLinkClosesThePort()
    {
        auto script = std::make_shared<FakePortScript>();
        auto link = FakeLink(script);
        QVERIFY(link->Connect());
        script->calls.clear();
        link.reset();
        // Destruction clears the receive handler first and destroys the port last, after it has
        // been closed.
        QCOMPARE(script->calls.first(), QString("receiver cleared"));
        QVERIFY(script->calls.contains("close"));
        QCOMPARE(script->calls.last(), QString("destroyed"));
    }
};

QTEST_GUILESS_MAIN(TestDao)
#include "tst_dao.moc"
