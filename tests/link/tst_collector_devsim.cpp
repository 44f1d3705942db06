/*
 * Runs TTaskCollector and the link tasks against a simulated device, either in-process through
 * TSimDevice or as a separate program. Each test starts a device with chosen TDeviceOptions, opens
 * a Host on its port, runs tasks one at a time through Host::Run, and checks results and log
 * lines. writeAndReadBack writes a configuration image unless it is preloaded, then reads it back,
 * verifies it and checks the chunk sizes used. The other tests cover a device that falls silent, a
 * packet-size query left unanswered, and reconnecting to a device process.
 */
#include "link/com_provider.h"
#include "link/crc.h"
#include "link/task_collector.h"
#include "link/tasks.h"

#include "devsim/sim_device.h"

#include "../transport/pty_pair.h"

#include <QProcess>
#include <QTest>

#include <optional>

using namespace vrs;
using vrs::devsim::TDeviceOptions;
using vrs::devsim::TSimDevice;

// Lets TDeviceOptions serve as a QTest data column.
Q_DECLARE_METATYPE(vrs::devsim::TDeviceOptions)

namespace {

// A configuration image as the device stores it: length, text, CRC-32.
QByteArray ConfigImage(int total)
{
    // For total 16384 the text has 16376 bytes. The i / 97 term shifts the letter cycle so the
    // text does not repeat every 26 bytes.
    QByteArray text(total - 8, Qt::Uninitialized);
    for (int i = 0; i < text.size(); ++i)
        text[i] = char('a' + (i * 31 + i / 97) % 26);
    QByteArray image(4, '\0');
    WriteU32(reinterpret_cast<uint8_t *>(image.data()), uint32_t(text.size()));
    image += text;
    QByteArray crc(4, '\0');
    // The CRC-32 covers the text only, not the length in front of it.
    WriteU32(reinterpret_cast<uint8_t *>(crc.data()),
             Crc32(reinterpret_cast<const uint8_t *>(text.constData()), size_t(text.size())));
    return image + crc;
}

// Runs the host side against a device: everything the collector reports is
// kept, every task is run to its end.
struct Host {
    TTaskCollector collector;
    QStringList log;

    explicit Host(const QString &port)
    {
        collector.SetPortNameSource([port] { return port; });
        collector.SetOnLog([this](QObject *, const QString &text) { log << text; });
    }

    bool Connect()
    {
        // The rate is set on every call, so a reconnect after Disconnect opens at the connection
        // rate again instead of the idle one.
        collector.SetBaudRate(kConnectBaudRate);
        collector.Connect();
        return WaitUntil([&] { return collector.LinkState() == lsConnected; }, 3000);
    }

    // Adds the task and waits for its end; take() copies its results.
    template <class Task, class Take>
    TTaskState Run(std::unique_ptr<Task> task, Take take, int timeoutMs = 20000)
    {
        // end is set only on done or failed; a running report leaves it empty.
        std::optional<TTaskState> end;
        collector.AddTask(std::move(task), [&](TProgTask *t, TTaskState state, QString &) {
            if (state == tsDone)
                take(static_cast<Task *>(t));
            if (state == tsDone || state == tsFailed)
                end = state;
        });
        if (!WaitUntil([&] { return end.has_value(); }, timeoutMs))
            return tsWaiting;
        return *end;
    }

    // Serial number and packet size, as the programmer sets a link up.
    bool SetUp(QByteArray *serial)
    {
        if (Run(std::make_unique<TGetSerialTask>(), [&](TGetSerialTask *t) { *serial = t->SerialNumber(); })
            != tsDone)
            return false;
        uint32_t packet = 0;
        if (Run(std::make_unique<TGetPackMaxSizeTask>(), [&](TGetPackMaxSizeTask *t) { packet = t->PacketSize(); })
            != tsDone)
            return false;
        // SetMaxPacketSize keeps the reported size at most 16393.
        collector.SetMaxPacketSize(packet);
        return true;
    }
};

} // namespace

class TestCollectorDevsim : public QObject {
    Q_OBJECT

private slots:
    void writeAndReadBack_data()
    {
        QTest::addColumn<TDeviceOptions>("options");
        QTest::addColumn<int>("size");
        // chunk is the largest write chunk expected, capped by the image size. Read chunks are
        // expected at the smaller of chunk and kMaxReadChunk.
        QTest::addColumn<uint>("chunk");
        // The image is stored in the device beforehand, not written: the
        // simulated device receives frames of at most 16384 bytes, less than
        // the largest write request (16393).
        QTest::addColumn<bool>("preload");

        TDeviceOptions base;
        base.readyIntervalMs = 5;
        base.packetSize = 4096;

        TDeviceOptions o = base;
        o.packetSize = 1024;
        QTest::addRow("clean, 1024-byte packets") << o << 16 * 1024 << 1024u << false;
        QTest::addRow("64 KiB in 4096-byte packets") << base << 64 * 1024 << 4096u << false;
        o = base;
        o.dropEvery = 4;
        QTest::addRow("every 4th request lost") << o << 64 * 1024 << 4096u << false;
        o = base;
        o.junkBytes = 7;
        QTest::addRow("junk before every frame") << o << 64 * 1024 << 4096u << false;
        o = base;
        o.splitSize = 700;
        o.splitPauseMs = 2;
        QTest::addRow("frames in pieces") << o << 64 * 1024 << 4096u << false;
        o = base;
        o.answerDelayMs = 30;
        QTest::addRow("slow answers") << o << 16 * 1024 << 4096u << false;
        o = base;
        o.packetSize = 0;
        // A reported packet size of 0 leaves writes at 1024-byte chunks.
        QTest::addRow("packet size 0") << o << 8 * 1024 << 1024u << false;
        o = base;
        o.packetSize = 65536;
        // 65536 is cut to 16393 by SetMaxPacketSize. The expected read chunk is 16365, further
        // bounded by kMaxReadChunk.
        QTest::addRow("packet size above a frame, read") << o << 64 * 1024 << 16365u << true;
    }
    void writeAndReadBack()
    {
        QFETCH(TDeviceOptions, options);
        QFETCH(int, size);
        QFETCH(uint, chunk);
        QFETCH(bool, preload);
        const QByteArray image = ConfigImage(size);
        if (preload)
            options.configText = image.mid(4, image.size() - 8);
        TSimDevice device(options);
        QString error;
        QVERIFY2(device.Start(&error), qPrintable(error));
        Host host(device.PortPath());
        QVERIFY(host.Connect());

        QByteArray serial;
        QVERIFY2(host.SetUp(&serial), qPrintable(host.log.join('\n')));
        QCOMPARE(serial, QByteArray("SIM00001"));

        uint32_t largestWrite = 0;
        if (!preload) {
            QCOMPARE(host.Run(std::make_unique<TWriteTask>(
                              7, reinterpret_cast<const uint8_t *>(image.constData()), uint32_t(image.size()), 0,
                              host.collector.MaxPacketSize(), "запись конфигурации",
                              [&](TProgTask *t, uint32_t, uint32_t, uint32_t) {
                                  largestWrite = std::max(largestWrite, static_cast<TWriteTask *>(t)->ChunkSize());
                              }),
                          [](TWriteTask *) {}),
                 tsDone);
            // For 64 KiB in 4096-byte packets the largest chunk is 4096; the min only matters when
            // the image is smaller than one chunk.
            QCOMPARE(largestWrite, std::min(chunk, uint32_t(size)));
        }

        QByteArray read;
        uint32_t readChunk = 0;
        QCOMPARE(host.Run(std::make_unique<TReadTask>(9, 0, host.collector.MaxPacketSize(), "чтение конфигурации"),
                          [&](TReadTask *t) {
                              read = t->Buffer();
                              readChunk = t->MaxChunk();
                          }),
                 tsDone);
        QVERIFY(read == image);
        QCOMPARE(readChunk, std::min<uint>(chunk, kMaxReadChunk));

        QCOMPARE(host.Run(std::make_unique<TVerifyConfTask>(), [](TVerifyConfTask *) {}), tsDone);
        // The device's own check of the stored image must agree that it is good.
        QVERIFY(device.State().InspectConfig().check == devsim::kConfigGood);
        // No error line may appear anywhere in the log, including ones from steps that later
        // succeeded.
        QVERIFY(!host.log.join('\n').contains("Ошибка"));
    }

    // A device that falls silent mid-transfer: the task runs out of time,
    // then the watchdog gives up on the link.
    void deviceFallsSilent()
    {
        TDeviceOptions options;
        options.readyIntervalMs = 5;
        options.silentAfter = 6;
        TSimDevice device(options);
        QString error;
        QVERIFY2(device.Start(&error), qPrintable(error));
        Host host(device.PortPath());
        // Scale 0.05 cuts the ordinary 6000 ms answer time-out to 300 ms; the 600 ms watchdog then
        // ends the silent link.
        host.collector.SetAnswerTimeoutScale(0.05);
        host.collector.SetLinkTimeout(600);
        QVERIFY(host.Connect());

        const QByteArray image = ConfigImage(32 * 1024);
        QCOMPARE(host.Run(std::make_unique<TWriteTask>(7, reinterpret_cast<const uint8_t *>(image.constData()),
                                                       uint32_t(image.size()), 0, 1024, "запись конфигурации"),
                          [](TWriteTask *) {}),
                 tsFailed);
        QVERIFY(host.log.contains("Ошибка: истекло время ожидания ответа на команду (запись конфигурации)."));
        QVERIFY(WaitUntil([&] { return host.collector.LinkState() == lsDisconnected; }, 3000));
        // The watchdog's line comes after the task's failure line and is the last one logged.
        QCOMPARE(host.log.last(), QString("Timeout - нет связи либо поток данных неопознан"));
    }

    // A device outside its loader never answers the packet-size query.
    void packetSizeUnanswered()
    {
        TDeviceOptions options;
        options.readyIntervalMs = 5;
        options.packetSize.reset();
        TSimDevice device(options);
        QString error;
        QVERIFY2(device.Start(&error), qPrintable(error));
        Host host(device.PortPath());
        QVERIFY(host.Connect());
        // The query's fixed time-out ends the task as failed.
        QCOMPARE(host.Run(std::make_unique<TGetPackMaxSizeTask>(), [](TGetPackMaxSizeTask *) {}), tsFailed);
        QCOMPARE(host.log.last(),
                 QString("Ошибка: истекло время ожидания ответа на команду (запрос максимального размера пакета)."));
    }

    // The device program in a process of its own, the host reconnecting.
    void separateDeviceProcess()
    {
        QProcess device;
        // The device program prints its port path as the first line of output.
        device.start(VRS5_DEVSIM_EXE, {"--ready-interval", "5", "--serial", "ПРОЦ-7"});
        QVERIFY(device.waitForStarted(3000));
        QVERIFY(device.waitForReadyRead(3000));
        const QString port = QString::fromLocal8Bit(device.readLine()).trimmed();
        QVERIFY(port.startsWith("/dev/"));

        Host host(port);
        // Two rounds on one Host show that a disconnected collector can connect and set up again
        // on the same port.
        for (int round = 0; round < 2; ++round) {
            QVERIFY(host.Connect());
            QByteArray serial;
            QVERIFY(host.SetUp(&serial));
            QCOMPARE(QString::fromUtf8(serial), QString("ПРОЦ-7"));
            host.collector.Disconnect();
            QCOMPARE(host.collector.LinkState(), lsDisconnected);
        }
        device.terminate();
        QVERIFY(device.waitForFinished(3000));
        // terminate must lead to a normal exit with code 0.
        QCOMPARE(device.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestCollectorDevsim)
#include "tst_collector_devsim.moc"
