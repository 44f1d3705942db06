// The collector over an in-memory line: every byte scripted, nothing waits
// for a port.
#include "../support/frame_bytes.h"
#include "link/crc.h"
#include "link/memory_provider.h"
#include "link/task_collector.h"
#include "link/task_transfer.h"

#include "tst_probe_task.h"

#include <QTest>

using namespace vrs;

namespace {

// The ready frame: command 0 and no data. Delivered after Connect it makes the link connected, and
// the collector answers each one with the same frame, which is what noiseBurstDoesNotStopTheLink
// checks in sent.
const QByteArray kReady = Frame(0);

// A task that confirms a chunk with every answer and never ends, as a
// transfer whose end is never reached would.
class EndlessTask : public TProgTask {
public:
    EndlessTask() : TProgTask(5, QStringLiteral("без конца")) {}
    int WriteRequest(uint8_t *dest) override
    {
        dest[0] = 1;
        return 1;
    }
    TTaskState ParseAnswer(const uint8_t *, uint32_t, QString &) override
    {
        // Resetting the attempt count on every answer and returning the current state unchanged
        // keeps the task running forever, so only its request bound can end it.
        ResetAttempts();
        return State();
    }
    // With this bound of 50, requestBoundEndsAnEndlessTask expects 51 command-5 requests before
    // the task fails.
    uint64_t MaxRequests() const override { return 50; }
};

struct MemoryRig {
    QStringList events;
    // line is declared before collector because members are built in declaration order: line must
    // exist when collector takes its factory, and collector is destroyed before line.
    std::shared_ptr<TMemoryLine> line = std::make_shared<TMemoryLine>();
    TTaskCollector collector{line->Factory()};

    MemoryRig()
    {
        collector.SetPortNameSource([] { return QStringLiteral("ttyMEM0"); });
        collector.SetOnLog([this](QObject *, const QString &text) { events << "log " + text; });
        collector.SetOnQueueStart([this](QObject *) { events << "queue start"; });
        collector.SetOnQueueFinish([this](QObject *) { events << "queue finish"; });
        collector.SetOnLinkStateChange([this](QObject *, TLinkState s) { events << QString("link %1").arg(int(s)); });
        collector.SetSendDelay(0);
    }
    void Connect()
    {
        collector.Connect();
        // The ready frame is handled during this call, so the link is already connected when the
        // next line checks it.
        line->Deliver(kReady);
        QCOMPARE(collector.LinkState(), lsConnected);
        // Clearing both records leaves each test only the events and sent frames that follow the
        // connection.
        events.clear();
        line->sent.clear();
    }
    TProgTask::StateChangeHandler Track()
    {
        // Records each state change as "task <caption> <state number>". In these tests state 2 is
        // a failure and state 3 is the end the write test waits for.
        return [this](TProgTask *task, TTaskState state, QString &) {
            events << QString("task %1 %2").arg(task->Caption()).arg(int(state));
        };
    }
    void Add(const QString &caption)
    {
        // ProbeTask is handed the events list as well, and the "destroyed" entries that the
        // lost-line test expects appear in that list.
        collector.AddTask(std::make_unique<ProbeTask>(5, caption, events), Track());
    }
};

} // namespace

class TstCollectorMemory : public QObject {
    Q_OBJECT
private slots:
    void connectsAtTheConnectionRateAndClosesAtTheIdleRate()
    {
        MemoryRig rig;
        rig.Connect();
        // The name from the port source gets the "//./" prefix, and the link opens at 10417 baud.
        QCOMPARE(rig.line->connections, QStringList{"//./ttyMEM0 10417"});
        rig.collector.Disconnect();
        // Disconnecting makes exactly one rate change, back to kIdleBaudRate.
        QCOMPARE(rig.line->rateChanges, QList<int>{kIdleBaudRate});
        QVERIFY(!rig.line->Connected());
    }

    // A port error ends the link at once: the running task fails with the
    // reason, nothing queued after it starts, the link is closed.
    void lostLineFailsTheRunningTaskAndStartsNothingElse_data()
    {
        QTest::addColumn<bool>("taskRunning");
        QTest::addRow("during a task") << true;
        QTest::addRow("while idle") << false;
    }
    void lostLineFailsTheRunningTaskAndStartsNothingElse()
    {
        QFETCH(bool, taskRunning);
        MemoryRig rig;
        rig.Connect();
        if (taskRunning) {
            rig.Add("A");
            rig.Add("B");
        }
        // Clears whatever adding the tasks produced, so only events after the failure are
        // compared.
        rig.events.clear();
        rig.line->Fail("Input/output error");
        QStringList expected{"log Ошибка порта: Input/output error"};
        // With tasks, A is running and fails with state 2, its caption is in the message, and the
        // queue finishes. B was never started and gets no task event.
        if (taskRunning)
            expected << "task A 2" << "log Ошибка: связь с устройством потеряна (A)." << "queue finish";
        else
            expected << "log Ошибка: связь с устройством потеряна.";
        // Link state 2 then 3 comes in both cases. The queued tasks are destroyed only after that,
        // B before A.
        expected << "link 2" << "link 3";
        if (taskRunning)
            expected << "destroyed B" << "destroyed A";
        QCOMPARE(rig.events, expected);
        QCOMPARE(rig.collector.LinkState(), lsDisconnected);
        QCOMPARE(rig.collector.QueueCount(), 0);
        QCOMPARE(rig.collector.BaudRate(), kIdleBaudRate);
    }

    // However noisy the line was, the next ready frame is answered.
    void noiseBurstDoesNotStopTheLink_data()
    {
        QTest::addColumn<int>("noise");
        QTest::addRow("16 KiB") << 16384;
        QTest::addRow("100 KiB") << 100 * 1024;
    }
    void noiseBurstDoesNotStopTheLink()
    {
        QFETCH(int, noise);
        MemoryRig rig;
        rig.Connect();
        for (int at = 0; at < noise; at += 1000)
            rig.line->Deliver(QByteArray(qMin(1000, noise - at), '\x5A'));
        rig.line->Deliver(kReady);
        // sent was cleared in Connect, so the only frame sent is the answer to this ready frame.
        QCOMPARE(rig.line->sent, QList<QByteArray>{kReady});
    }

    // A task that keeps confirming chunks still ends at its request bound.
    void requestBoundEndsAnEndlessTask()
    {
        MemoryRig rig;
        rig.Connect();
        // Byte 8 of a framed request is its command byte. Only command 5 is answered, with one
        // zero data byte followed by a ready frame.
        rig.line->onSend = [&rig](const QByteArray &request) {
            if (uint8_t(request.at(8)) == 5)
                rig.line->Post(Frame(5, QByteArray(1, 0)) + kReady);
        };
        rig.collector.AddTask(std::make_unique<EndlessTask>(), rig.Track());
        QTRY_VERIFY_WITH_TIMEOUT(rig.events.contains("task без конца 2"), 5000);
        QVERIFY(rig.events.contains("log Ошибка: истекло количество попыток выполнить команду (без конца)."));
        // Counts only command-5 frames, leaving out the ready frames echoed in between.
        const auto requests = std::count_if(rig.line->sent.begin(), rig.line->sent.end(),
                                            [](const QByteArray &frame) { return uint8_t(frame.at(8)) == 5; });
        QCOMPARE(requests, 51);
    }

    // A write across the top of the address space ends after its chunks.
    void writeAcrossTheTopEnds()
    {
        MemoryRig rig;
        rig.Connect();
        QList<uint32_t> addresses;
        // For each write request (command 1), records the address held in the first four data
        // bytes. It answers by echoing the first eight data bytes plus a zero byte, then a ready
        // frame.
        rig.line->onSend = [&](const QByteArray &request) {
            if (uint8_t(request.at(8)) != 1)
                return;
            const auto *data = reinterpret_cast<const uint8_t *>(request.constData()) + kFrameDataOffset;
            addresses << ReadU32(data);
            rig.line->Post(Frame(1, request.mid(int(kFrameDataOffset), 8) + QByteArray(1, 0)) + kReady);
        };
        // 0x300 bytes are written from 0xFFFFFF00 in steps of 0x100. The second address,
        // 0xFFFFFF00 + 0x100, wraps to 0 in 32 bits and the third is 0x100, so exactly three
        // chunks go out.
        const QByteArray image(0x300, 'x');
        rig.collector.AddTask(std::make_unique<TWriteTask>(1, reinterpret_cast<const uint8_t *>(image.constData()),
                                                           uint32_t(image.size()), 0xFFFFFF00u, 0x100,
                                                           QStringLiteral("запись")),
                              rig.Track());
        QTRY_VERIFY_WITH_TIMEOUT(rig.events.contains("task запись 3"), 5000);
        QCOMPARE(addresses, (QList<uint32_t>{0xFFFFFF00u, 0, 0x100}));
    }
};

// A core application without GUI, which gives the QTRY waits the event processing they rely on.
QTEST_GUILESS_MAIN(TstCollectorMemory)
#include "tst_collector_memory.moc"
