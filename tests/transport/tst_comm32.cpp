/*
 * Exercises TComm32 against pseudo-terminals from PtyPair. The test holds the master end and gives
 * the slave path to the port, so bytes written on either side can be read on the other. The tests
 * cover how Windows-style port names map to device paths, and the messages Open throws for
 * missing, wrong or refused devices. They also check line settings read back with ProbeLine, and
 * how the receive callback behaves under bursts, nested event loops, closing or destruction from
 * inside the handler, and a hung-up device. OpenError turns the thrown ECommsError into a string,
 * so data rows can compare messages.
 */
#include "transport/comm32.h"
#include "transport/comms_error.h"
#include "transport/port_open_failure.h"
#include "transport/port_path.h"

#include "line_probe.h"
#include "pty_pair.h"
#include "unprivileged.h"

#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <sys/resource.h>

#include <memory>

using namespace vrs;

namespace {

// Builds test data whose bytes depend on position. i*7 alone repeats every 256 bytes, and the
// i/251 term shifts it, so a block moved by 256 bytes no longer matches. For example, byte 1 is 7
// and byte 251 is (1757 + 1) & 0xFF = 222. Lost, doubled or reordered chunks therefore fail the
// comparison.
QByteArray Pattern(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// Returns the message of the ECommsError that Open throws, or an empty string when Open returns
// without throwing, whatever it returned.
QString OpenError(TComm32 &port)
{
    try {
        port.Open();
    } catch (const ECommsError &e) {
        return e.Message();
    }
    return QString();
}

// Sums user and system CPU time of this process in seconds from getrusage; e.g. 1 s 200000 µs user
// plus 0 s 300000 µs system gives 1.5.
double CpuSeconds()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

class TestComm32 : public QObject {
    Q_OBJECT

private slots:
    void portPath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::addRow("COM3") << "//./COM3" << "/dev/ttyS2";
        QTest::addRow("COM1 bare") << "COM1" << "/dev/ttyS0";
        QTest::addRow("lower case com") << "//./com12" << "/dev/ttyS11";
        // After escape processing the literal holds \\.\COM4.
        QTest::addRow("Windows prefix") << "\\\\.\\COM4" << "/dev/ttyS3";
        QTest::addRow("device path") << "/dev/ttyUSB0" << "/dev/ttyUSB0";
        QTest::addRow("prefixed device path") << "//.//dev/pts/7" << "/dev/pts/7";
        QTest::addRow("bare device name") << "//./ttyACM1" << "/dev/ttyACM1";
        QTest::addRow("COM0 is no COM port") << "//./COM0" << "/dev/COM0";
        QTest::addRow("COM with letters") << "//./COMX" << "/dev/COMX";
        QTest::addRow("empty") << "" << "";
        QTest::addRow("prefix only") << "//./" << "";
    }
    void portPath()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QCOMPARE(DevicePathForPortName(name), path);
    }

    void openErrors_data()
    {
        // Each kind picks a path Open must reject: a missing file in a fresh temporary directory,
        // no name, a regular file, a directory, or /dev/null, a character device that is not a
        // terminal. The last three share one message and the first two the generic open failure.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::addRow("no such device") << "missing" << "Невозможно открыть порт!";
        QTest::addRow("empty name") << "empty" << "Невозможно открыть порт!";
        QTest::addRow("regular file") << "file" << "Задан не COM-порт";
        QTest::addRow("directory") << "directory" << "Задан не COM-порт";
        QTest::addRow("character device, no terminal") << "null" << "Задан не COM-порт";
    }
    void openErrors()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QTemporaryFile file;
        QVERIFY(dir.isValid() && file.open());
        TComm32 port;
        if (kind == "missing")
            port.SetPortName(dir.filePath("ttyNone"));
        else if (kind == "empty")
            port.SetPortName(QString());
        else if (kind == "file")
            port.SetPortName(file.fileName());
        else if (kind == "directory")
            port.SetPortName(dir.path());
        else
            port.SetPortName("/dev/null");
        // A failed Open must leave nothing usable behind: the port reports disconnected and even a
        // one-byte Write fails.
        QCOMPARE(OpenError(port), message);
        QVERIFY(!port.Connected());
        QVERIFY(!port.Write(reinterpret_cast<const uint8_t *>("x"), 1));
    }

    // A port that exists but does not open says why and what to do.
    void openRefused_data()
    {
        // With permission true, NoAccessTo takes access to the slave away; with false, a second
        // TComm32 opens it first so this one finds it held. Each row lists texts the message must
        // contain besides the common prefix and the path.
        QTest::addColumn<bool>("permission");
        QTest::addColumn<QStringList>("says");
        QTest::addRow("no permission") << true
            << QStringList{"Нет прав на доступ к порту", "dialout", kAdapterUdevRule};
        QTest::addRow("held by another program") << false
            << QStringList{"занят другой программой"};
    }
    void openRefused()
    {
        QFETCH(bool, permission);
        QFETCH(QStringList, says);
        PtyPair pty;
        QVERIFY(pty.IsValid());
        TComm32 holder;
        std::unique_ptr<NoAccessTo> denied;
        if (permission) {
            denied = std::make_unique<NoAccessTo>(pty.SlavePath());
            // Root without the right to change its file-system identity leaves the guard invalid,
            // and the case is skipped rather than failed.
            if (!denied->IsValid())
                QSKIP("this process cannot give up its access to the terminal");
        } else {
            // The holder's Open has to succeed for the second port to meet a held device.
            holder.SetPortName(pty.SlavePath());
            QVERIFY(holder.Open());
        }
        TComm32 port;
        port.SetPortName(pty.SlavePath());
        const QString message = OpenError(port);
        // Gives the terminal back its mode and the thread its identity as soon as the one guarded
        // Open is done, not only at the end of the test.
        denied.reset();
        // The message is the generic open failure, a space, then details naming the device path
        // and each reason text of the row.
        QVERIFY2(message.startsWith("Невозможно открыть порт! "), qPrintable(message));
        QVERIFY2(message.contains(pty.SlavePath()), qPrintable(message));
        for (const QString &text : says)
            QVERIFY2(message.contains(text), qPrintable(message));
        QVERIFY(!port.Connected());
    }

    void openTwiceKeepsFirstOpening()
    {
        PtyPair pty;
        QVERIFY(pty.IsValid());
        TComm32 port;
        port.SetPortName(pty.SlavePath());
        QVERIFY(port.Open());
        // The second Open on the same object throws, yet the checks below show the first
        // descriptor was kept and still carries data to the master.
        QCOMPARE(OpenError(port), QString("Заданный порт уже открыт!"));
        QVERIFY(port.Connected());
        QVERIFY(port.Write(reinterpret_cast<const uint8_t *>("ok"), 2));
        QCOMPARE(pty.Read(2), QByteArray("ok"));
    }

    void lineSetting_data()
    {
        QTest::addColumn<int>("baud");
        // 10417 is not among the standard termios speed constants, yet the slave must report
        // exactly that rate.
        QTest::addRow("connection rate 10417") << 10417;
        QTest::addRow("idle rate 115200") << 115200;
        QTest::addRow("9600") << 9600;
    }
    void lineSetting()
    {
        QFETCH(int, baud);
        PtyPair pty;
        QVERIFY(pty.IsValid());
        TComm32 port;
        port.SetPortName(pty.SlavePath());
        port.SetBaudRate(baud);
        port.SetParity(TCommParity::None);
        port.SetFlowControl(TCommFlowControl::None);
        QVERIFY(port.Open());
        // The line is checked through pty.SlaveFd(), not the port's getters, expecting 8 data
        // bits, no parity, one stop bit and no flow control of either kind.
        LineSetting line = ProbeLine(pty.SlaveFd());
        QVERIFY(line.ok);
        QCOMPARE(line.speed, unsigned(baud));
        QCOMPARE(line.dataBits, 8);
        QVERIFY(!line.parity);
        QVERIFY(!line.twoStopBits);
        QVERIFY(!line.hardwareFlow);
        QVERIFY(!line.softwareFlow);

        // Switching while open takes effect at once.
        port.SetBaudRate(57600);
        line = ProbeLine(pty.SlaveFd());
        QCOMPARE(line.speed, 57600u);
        QCOMPARE(port.BaudRate(), 57600);
    }

    // Pseudo-terminals refuse the modem-line ioctls; that must not count
    // as a failure of the port.
    void modemLinesOnPseudoTerminal()
    {
        PtyPair pty;
        TComm32 port;
        port.SetPortName(pty.SlavePath());
        QVERIFY(port.Open());
        port.SetLine(TCommLine::SetRts);
        port.SetLine(TCommLine::ClearDtr);
        QVERIFY(port.Connected());
        QVERIFY(port.Write(reinterpret_cast<const uint8_t *>("abc"), 3));
        QCOMPARE(pty.Read(3), QByteArray("abc"));
        QVERIFY(pty.Write("xyz"));
        QByteArray got;
        port.SetOnReceiveData([&](const uint8_t *d, size_t n) { got.append(reinterpret_cast<const char *>(d), qsizetype(n)); });
        QTRY_COMPARE(got, QByteArray("xyz"));
    }

    void closedPort()
    {
        PtyPair pty;
        TComm32 port;
        port.SetPortName(pty.SlavePath());
        // Close on a port never opened does nothing, and a second Close after the first does
        // nothing either.
        port.Close();
        QVERIFY(!port.Connected());
        QVERIFY(!port.Write(reinterpret_cast<const uint8_t *>("x"), 1));
        QVERIFY(port.Open());
        port.Close();
        port.Close();
        QVERIFY(!port.Connected());
        QVERIFY(!port.Write(reinterpret_cast<const uint8_t *>("x"), 1));
        // Gives any stray byte time to reach the master before checking that none did.
        QTest::qWait(20);
        QVERIFY(pty.ReadAvailable().isEmpty());
        // Closing lets go of the device: it opens again.
        QVERIFY(port.Open());
        QVERIFY(port.Connected());
    }

    void burstArrivesWholeAndInOrder()
    {
        PtyPair pty;
        TComm32 port;
        port.SetPortName(pty.SlavePath());
        QVERIFY(port.Open());
        QByteArray got;
        size_t largest = 0;
        port.SetOnReceiveData([&](const uint8_t *d, size_t n) {
            largest = std::max(largest, n);
            got.append(reinterpret_cast<const char *>(d), qsizetype(n));
        });
        const QByteArray sent = Pattern(100000);
        // 100000 bytes go out in 15 writes, 14 of 7000 and one of 2000. Whatever sizes the reads
        // come in, the joined data must equal the pattern and no single callback may carry more
        // than kMaxChunk bytes.
        for (qsizetype at = 0; at < sent.size(); at += 7000)
            QVERIFY(pty.Write(sent.mid(at, 7000)));
        QTRY_COMPARE_WITH_TIMEOUT(got.size(), sent.size(), 5000);
        QVERIFY(got == sent);
        QVERIFY(largest <= TComm32::kMaxChunk);
    }

    void writeLargeBlockWithoutWaiting()
    {
        PtyPair pty;
        TComm32 port;
        port.SetPortName(pty.SlavePath());
        QVERIFY(port.Open());
        const QByteArray sent = Pattern(65535);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(port.Write(reinterpret_cast<const uint8_t *>(sent.constData()), size_t(sent.size())));
        // More than a pseudo-terminal buffers: the call must return before the
        // device has read it.
        QVERIFY(timer.elapsed() < 100);
        // All 65535 bytes must still reach the master in order within 5000 ms, so whatever Write
        // could not pass on at once is sent later.
        QCOMPARE(pty.Read(sent.size(), 5000), sent);
    }

    // A handler that spins the event loop (as the programmer window does)
    // must not be entered again; bytes arriving meanwhile follow in order.
    void nestedEventLoopInHandler()
    {
        PtyPair pty;
        TComm32 port;
        port.SetPortName(pty.SlavePath());
        QVERIFY(port.Open());
        QByteArray got;
        // depth counts handler frames running at once and deepest keeps the maximum. The first
        // call writes BBBB and waits 60 ms in a nested loop; deepest must stay 1, and the B bytes
        // must come in a later call after AAAA.
        int depth = 0;
        int deepest = 0;
        bool first = true;
        port.SetOnReceiveData([&](const uint8_t *d, size_t n) {
            ++depth;
            deepest = std::max(deepest, depth);
            got.append(reinterpret_cast<const char *>(d), qsizetype(n));
            if (first) {
                first = false;
                pty.Write("BBBB");
                QTest::qWait(60);
            }
            --depth;
        });
        QVERIFY(pty.Write("AAAA"));
        QTRY_COMPARE(got, QByteArray("AAAABBBB"));
        QCOMPARE(deepest, 1);
    }

    void destroyedInsideHandler()
    {
        PtyPair pty;
        auto port = std::make_unique<TComm32>();
        port->SetPortName(pty.SlavePath());
        QVERIFY(port->Open());
        int calls = 0;
        // The handler destroys the very port that is calling it. If abc arrives in more than one
        // read, only the first may reach the handler, and later bytes reach nobody, so calls stays
        // 1.
        port->SetOnReceiveData([&](const uint8_t *, size_t) {
            ++calls;
            port.reset();
        });
        QVERIFY(pty.Write("abc"));
        QTRY_VERIFY(!port);
        QVERIFY(pty.Write("more"));
        QTest::qWait(50);
        QCOMPARE(calls, 1);
    }

    void closedInsideHandler()
    {
        PtyPair pty;
        TComm32 port;
        port.SetPortName(pty.SlavePath());
        QVERIFY(port.Open());
        int calls = 0;
        // The same holds for Close from inside the handler: neither the rest of abc nor the bytes
        // written later reach the handler once the port is closed.
        port.SetOnReceiveData([&](const uint8_t *, size_t) {
            ++calls;
            port.Close();
        });
        QVERIFY(pty.Write("abc"));
        QTRY_VERIFY(!port.Connected());
        QVERIFY(pty.Write("more"));
        QTest::qWait(50);
        QCOMPARE(calls, 1);
    }

    // The device end going away must neither spin the event loop on an
    // ever-ready descriptor nor make the port look closed.
    void deviceGoneWhileOpen()
    {
        PtyPair pty;
        TComm32 port;
        port.SetPortName(pty.SlavePath());
        QVERIFY(port.Open());
        int calls = 0;
        port.SetOnReceiveData([&](const uint8_t *, size_t) { ++calls; });
        // Closing the master hangs up the slave side the port holds.
        pty.CloseMaster();
        const double before = CpuSeconds();
        QTest::qWait(300);
        // Over 300 ms of waiting the process may use under 40 ms of CPU, about 13 percent.
        QVERIFY2(CpuSeconds() - before < 0.04, "event loop kept busy by a dead port");
        // The port still counts as connected until Close is called, but writes fail and the
        // handler is never called.
        QVERIFY(port.Connected());
        QVERIFY(!port.Write(reinterpret_cast<const uint8_t *>("x"), 1));
        QCOMPARE(calls, 0);
        port.Close();
        QVERIFY(!port.Connected());
    }
};

// QTEST_GUILESS_MAIN runs on a QCoreApplication, since no widget is involved; the .moc include is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestComm32)
#include "tst_comm32.moc"
