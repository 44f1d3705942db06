/*
 * Qt Test cases that drive a TTaskCollector through a CollectorRig and check what it sends, logs
 * and reports. Most tests greet the link, queue ProbeTask objects with rig.Add or AddTask, and let
 * rig.device or rig.AnswerRequests answer the frames. They then compare rig.events, the frames the
 * device recorded and the collector's state. Timing is checked through the send delay, answer
 * time-outs shrunk by SetAnswerTimeoutScale, and the link watchdog set by SetLinkTimeout. The
 * baud-rate tests skip the rig, build collectors on FakePort scripts and compare the port calls
 * those scripts record.
 */
#include "link/com_provider.h"
#include "link/task_collector.h"
#include "link/task_query.h"
#include "link/task_transfer.h"

#include "tst_collector_rig.h"
#include "tst_dao_fake_port.h"

#include <QElapsedTimer>
#include <QTest>

using namespace vrs;

// Each slot builds its own rig or collector, so no state carries from one test to the next.
class TestCollector : public QObject {
    Q_OBJECT

private slots:
    void readyFrameEchoedWhenIdle()
    {
        CollectorRig rig;
        QVERIFY(rig.ConnectAndGreet());
        // After ConnectAndGreet the host has sent exactly one frame, a ready frame, and no bytes
        // outside frames.
        QCOMPARE(rig.device.Frames(), QList<QByteArray>({ScriptedDevice::Ready()}));
        QVERIFY(rig.device.Junk().isEmpty());
        // A frame that is neither ready nor awaited is left unanswered.
        rig.device.SendFrame(3, ScriptedDevice::U32(1));
        // The 80 ms pause gives the collector time to answer; the count staying at 1 shows it sent
        // nothing.
        QTest::qWait(80);
        QCOMPARE(rig.device.Count(), 1);
        // A ready frame carrying data gets the plain ready frame back, not
        // its first ten bytes, which would be no frame at all.
        rig.device.SendFrame(0, "xyz");
        // A ready frame is ten bytes: four marker bytes, a four-byte length, the command byte and
        // a CRC byte. So the echo must be the whole Ready() frame again.
        QVERIFY(rig.device.WaitForFrames(2));
        QCOMPARE(rig.device.Frames().at(1), ScriptedDevice::Ready());
        QVERIFY(rig.device.Junk().isEmpty());
    }

    void firstRequestAfterSendDelay()
    {
        CollectorRig rig;
        QVERIFY(rig.ConnectAndGreet());
        // Events from the greeting are dropped so the comparison below starts with this task.
        rig.events.clear();
        QElapsedTimer timer;
        timer.start();
        rig.Add("проба");
        // Add reports the queue start, the task's state 1 and the start line at once; only the
        // request itself waits.
        QCOMPARE(rig.events, QStringList({"queue start", "task проба 1", "log Запуск: проба..."}));
        QVERIFY(rig.device.WaitForFrames(2));
        // With no ready frame from the device, the request waits for the collector's send delay,
        // bounded here from below at 45 ms.
        QVERIFY2(timer.elapsed() >= 45, qPrintable(QString::number(timer.elapsed())));
        // Frame 0 is the greeting's ready echo and frame 1 is the request: command 5 with the
        // single data byte 5.
        QCOMPARE(rig.device.Frames().at(1), Frame(5, QByteArray(1, 5)));
    }

    void readyFrameSendsRequestAtOnce()
    {
        CollectorRig rig;
        // A 5000 ms send delay would outlast the 1000 ms wait below, so a request arriving in time
        // proves the ready frame sent it.
        rig.collector.SetSendDelay(5000);
        QVERIFY(rig.ConnectAndGreet());
        ProbeTask *task = rig.Add("проба");
        rig.device.SendReady();
        QVERIFY(rig.device.WaitForFrames(2, 1000));
        QCOMPARE(rig.device.Frames().at(1), Frame(5, QByteArray(1, 5)));
        // One attempt means the ready frame replaced the delayed send instead of adding a second
        // request.
        QCOMPARE(task->Attempts(), 1u);
    }

    // Every ready frame while the answer is awaited repeats the request;
    // a frame that does not settle the task after more than five requests
    // fails it.
    void attemptLimit_data()
    {
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("fails");
        QTest::addRow("five requests") << 5 << false;
        QTest::addRow("six requests") << 6 << true;
    }
    void attemptLimit()
    {
        QFETCH(int, requests);
        QFETCH(bool, fails);
        CollectorRig rig;
        QVERIFY(rig.ConnectAndGreet());
        ProbeTask *task = rig.Add("проба");
        QVERIFY(rig.device.WaitForFrames(2));
        // Frame 1 came from the send delay, and each ready frame in this loop adds one repeat.
        // With requests = 6 that is one delayed send plus five repeats.
        for (int i = 1; i < requests; ++i) {
            rig.device.SendReady();
            QVERIFY(rig.device.WaitForFrames(2 + i));
        }
        QCOMPARE(rig.device.Count(5), requests);
        // Every repeat is byte for byte the first request.
        for (const QByteArray &frame : rig.device.Frames().mid(1))
            QCOMPARE(frame, rig.device.Frames().at(1));
        // Attempts counts every request sent, repeats included.
        QCOMPARE(task->Attempts(), uint32_t(requests));

        // Command 0x33 does not settle the task. After five requests it keeps running; after six
        // it fails with the attempts message and state 2.
        rig.device.SendFrame(0x33, QByteArray(1, 0));
        const QString failure = "log Ошибка: истекло количество попыток выполнить команду (проба).";
        if (fails) {
            QVERIFY(rig.WaitFor(failure));
            QVERIFY(rig.events.contains("task проба 2"));
        } else {
            QTest::qWait(50);
            QVERIFY(!rig.events.contains(failure));
            QCOMPARE(task->State(), tsRunning);
        }
    }

    void answerTimeout_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("expectedMs");
        QTest::addColumn<QString>("caption");
        // The packet-size query keeps its own 100 ms time-out at scale 1.0, while an ordinary
        // task's 6000 ms becomes 60 ms at scale 0.01.
        QTest::addRow("packet size query, 100 ms") << "packet" << 1.0 << 100
                                                   << "запрос максимального размера пакета";
        QTest::addRow("ordinary task, 6000 ms scaled down") << "probe" << 0.01 << 60 << "проба";
    }
    void answerTimeout()
    {
        QFETCH(QString, kind);
        QFETCH(double, scale);
        QFETCH(int, expectedMs);
        QFETCH(QString, caption);
        CollectorRig rig;
        rig.collector.SetAnswerTimeoutScale(scale);
        QVERIFY(rig.ConnectAndGreet());
        QElapsedTimer timer;
        timer.start();
        if (kind == "packet")
            rig.collector.AddTask(std::make_unique<TGetPackMaxSizeTask>(), rig.Track());
        else
            rig.Add(caption);
        const QString failure = "log Ошибка: истекло время ожидания ответа на команду (" + caption + ").";
        // The window below accepts 54.4 to 460 ms for the 60 ms case and 92 to 500 ms for the 100
        // ms case.
        QVERIFY(rig.WaitFor(failure));
        // Coarse timers may fire up to 5 % early, and the clock reads whole
        // milliseconds: a 60 ms time-out was seen ending after 56.
        QVERIFY2(timer.elapsed() >= expectedMs * 0.94 - 2 && timer.elapsed() < expectedMs + 400,
                 qPrintable(QString::number(timer.elapsed())));
        // The timed-out task was the only one queued, so the queue is reported finished.
        QVERIFY(rig.events.contains("queue finish"));
    }

    // The time-out runs from the start and from every confirmed chunk;
    // requests repeated at ready frames do not extend it.
    void timeoutRestartsWithEachChunk()
    {
        CollectorRig rig;
        // 300/6000 scales the ordinary 6000 ms time-out to 300 ms. That is longer than one 80 ms
        // answer but shorter than the 5 × 80 = 400 ms the whole task takes.
        rig.collector.SetAnswerTimeoutScale(300.0 / 6000);
        QVERIFY(rig.ConnectAndGreet());
        int chunks = 0;
        rig.device.onFrame = [&](const QByteArray &frame) {
            // Only requests with command byte 5 are answered; offset 8 follows the marker and the
            // length.
            if (uint8_t(frame.at(8)) != 5)
                return;
            // The first four answers carry status 0xEE and the fifth status 0, after which the
            // task is done. The status is captured by value so each timer sends the one chosen for
            // its own request.
            const char status = ++chunks < 5 ? char(0xEE) : char(0);
            // Each answer comes 80 ms after its request and is followed by a ready frame, which
            // lets the collector send the next request.
            QTimer::singleShot(80, &rig.collector, [&rig, status] {
                rig.device.SendFrame(5, QByteArray(1, status));
                rig.device.SendReady();
            });
        };
        rig.Add("куски");
        QVERIFY2(rig.WaitFor("log Готово: куски."), qPrintable(rig.events.join('|')));
        QCOMPARE(chunks, 5);

        // With no handler the device answers nothing, so the ready frames every 30 ms below only
        // bring repeated requests.
        rig.device.onFrame = nullptr;
        QElapsedTimer timer;
        timer.start();
        rig.Add("молчание");
        QTimer ready;
        QObject::connect(&ready, &QTimer::timeout, [&] { rig.device.SendReady(); });
        ready.start(30);
        QVERIFY(rig.WaitFor("log Ошибка: истекло время ожидания ответа на команду (молчание)."));
        // Ending well within 1000 ms shows the repeats did not keep pushing the 300 ms time-out
        // back.
        QVERIFY(timer.elapsed() < 1000);
    }

    void multiChunkWriteWithRealTask()
    {
        CollectorRig rig;
        QVERIFY(rig.ConnectAndGreet());
        QByteArray stored;
        rig.device.onFrame = [&](const QByteArray &frame) {
            if (uint8_t(frame.at(8)) != 7)
                return;
            // data is the payload between the command byte and the CRC byte. Its first eight bytes
            // are echoed back with status 0, and the rest is appended to stored.
            const QByteArray data = frame.mid(9, frame.size() - 10);
            stored += data.mid(8);
            rig.device.SendFrame(7, data.left(8) + QByteArray(1, 0));
            rig.device.SendReady();
        };
        // 2500 bytes in the default 1024-byte packets go as 1024 + 1024 + 452, reported at
        // positions 0, 1024 and 2048. The i * 13 pattern makes a misplaced chunk show in the final
        // comparison.
        QByteArray source(2500, Qt::Uninitialized);
        for (int i = 0; i < source.size(); ++i)
            source[i] = char(i * 13);
        QList<uint32_t> positions;
        rig.collector.AddTask(std::make_unique<TWriteTask>(
                                  7, reinterpret_cast<const uint8_t *>(source.constData()), uint32_t(source.size()),
                                  0, rig.collector.MaxPacketSize(), "запись",
                                  [&](TProgTask *, uint32_t, uint32_t position, uint32_t) { positions << position; }),
                              rig.Track());
        QVERIFY(rig.WaitFor("log Готово: запись."));
        QCOMPARE(positions, QList<uint32_t>({0, 1024, 2048}));
        QVERIFY(stored == source);
    }

    void twoTasksBackToBack()
    {
        CollectorRig rig;
        QVERIFY(rig.ConnectAndGreet());
        // AnswerRequests lets both tasks run to completion.
        rig.AnswerRequests();
        rig.events.clear();
        rig.Add("A");
        rig.Add("B");
        QVERIFY(rig.WaitFor("destroyed B"));
        // B starts before A is destroyed, so a finished task is released only after the next one
        // has begun. The queue finish comes before B's destruction.
        QCOMPARE(rig.events, QStringList({"queue start", "task A 1", "log Запуск: A...",
                                          "task A 3", "log Готово: A.",
                                          "task B 1", "log Запуск: B...", "destroyed A",
                                          "task B 3", "log Готово: B.", "queue finish", "destroyed B"}));
        // Every log line in this test is reported with the collector as sender.
        for (QObject *sender : rig.logSenders)
            QCOMPARE(sender, &rig.collector);
    }

    void taskAddedFromCallbackStartsAfterTheFinishLine()
    {
        CollectorRig rig;
        QVERIFY(rig.ConnectAndGreet());
        rig.AnswerRequests();
        rig.events.clear();
        auto task = std::make_unique<ProbeTask>(5, "A", rig.events);
        // This callback replaces the rig's tracker, so it records A's states itself and queues C
        // from inside A's done report.
        rig.collector.AddTask(std::move(task), [&](TProgTask *t, TTaskState state, QString &) {
            rig.events << QString("task A %1").arg(int(state));
            if (state == tsDone)
                rig.Add("C");
            // Not started yet: the finishing task's line comes first.
            QCOMPARE(rig.collector.CurrentTask(), t);
        });
        QVERIFY(rig.WaitFor("destroyed C"));
        // C takes the place B had in twoTasksBackToBack, so a task added during the callback is
        // handled like one queued beforehand.
        QCOMPARE(rig.events, QStringList({"queue start", "task A 1", "log Запуск: A...",
                                          "task A 3", "log Готово: A.",
                                          "task C 1", "log Запуск: C...", "destroyed A",
                                          "task C 3", "log Готово: C.", "queue finish", "destroyed C"}));
    }

    void callbackRewritesTheLogLine()
    {
        CollectorRig rig;
        QVERIFY(rig.ConnectAndGreet());
        // Status 0xFE is read as -2 and fails the task, as the expected log line shows.
        rig.AnswerRequests(0xFE);
        rig.events.clear();
        rig.collector.AddTask(std::make_unique<ProbeTask>(5, "A", rig.events),
                              [](TProgTask *, TTaskState state, QString &text) {
                                  // Clearing the text suppresses the start line, and the failure
                                  // line gets a prefix. No task events appear because this
                                  // callback records none.
                                  if (state == tsRunning)
                                      text.clear();
                                  else
                                      text = "Не вышло. " + text;
                              });
        QVERIFY(rig.WaitFor("destroyed A"));
        QCOMPARE(rig.events, QStringList({"queue start", "log Не вышло. Ошибка: статус -2 (A).",
                                          "queue finish", "destroyed A"}));
    }

    void taskWaitsForTheLink()
    {
        CollectorRig rig;
        // At scale 0.005 the 6000 ms time-out would be 30 ms, so no failure within 100 ms shows it
        // does not run while the link is down.
        rig.collector.SetAnswerTimeoutScale(0.005);
        rig.AnswerRequests();
        rig.Add("A");
        QTest::qWait(100);
        QVERIFY(!rig.events.contains("task A 2"));
        QCOMPARE(rig.device.Count(), 0);
        rig.collector.Connect();
        rig.device.SendReady();
        QVERIFY(rig.WaitFor("log Готово: A."));
        // With a task queued, the first ready frame is answered by the request instead of a ready
        // echo.
        QCOMPARE(rig.device.Frames().first(), Frame(5, QByteArray(1, 5)));
    }

    void disconnectDropsTasksSilently()
    {
        CollectorRig rig;
        QVERIFY(rig.ConnectAndGreet());
        rig.Add("A");
        rig.Add("B");
        QVERIFY(rig.device.WaitForFrames(2));
        rig.events.clear();
        // Disconnect destroys the running and the queued task without any task or log event, then
        // reports link states 2 and 3.
        rig.collector.Disconnect();
        QCOMPARE(rig.events, QStringList({"destroyed A", "destroyed B", "link 2", "link 3"}));
        QCOMPARE(rig.collector.QueueCount(), 0);
        QCOMPARE(rig.collector.CurrentTask(), nullptr);
        // Disconnecting leaves the idle rate, so the connection rate has to be set back before
        // greeting again.
        QCOMPARE(rig.collector.BaudRate(), kIdleBaudRate);

        // A fresh start reports a busy queue again.
        rig.collector.SetBaudRate(kConnectBaudRate);
        QVERIFY(rig.ConnectAndGreet());
        rig.events.clear();
        rig.Add("C");
        QCOMPARE(rig.events.first(), QString("queue start"));
    }

    // A task's own callback may end the connection: the task lives until
    // the callback has returned.
    void disconnectFromTaskCallback()
    {
        CollectorRig rig;
        QVERIFY(rig.ConnectAndGreet());
        // Status 1 fails A, and A's callback ends the connection while B is still queued.
        rig.AnswerRequests(1);
        rig.events.clear();
        rig.collector.AddTask(std::make_unique<ProbeTask>(5, "A", rig.events),
                              [&](TProgTask *task, TTaskState state, QString &) {
                                  if (state != tsFailed)
                                      return;
                                  rig.collector.Disconnect();
                                  // The task is still alive here, after Disconnect has returned,
                                  // as the order checked below confirms.
                                  rig.events << "after disconnect " + task->Caption();
                              });
        rig.Add("B");
        QVERIFY(rig.WaitFor("destroyed A"));
        // Leaves 20 ms for further events before the checks.
        QTest::qWait(20);
        QCOMPARE(rig.events.indexOf("after disconnect A") < rig.events.indexOf("destroyed A"), true);
        QVERIFY(rig.events.contains("destroyed B"));
        // B is destroyed without ever starting.
        QVERIFY(!rig.events.contains("task B 1"));
        QCOMPARE(rig.collector.LinkState(), lsDisconnected);
    }

    void watchdog()
    {
        CollectorRig rig;
        // 150 ms without frames ends the link; ready frames every 40 ms keep it well inside that.
        rig.collector.SetLinkTimeout(150);
        QVERIFY(rig.ConnectAndGreet());
        // Frames keep the link alive.
        QTimer ready;
        QObject::connect(&ready, &QTimer::timeout, [&] { rig.device.SendReady(); });
        ready.start(40);
        QTest::qWait(400);
        QCOMPARE(rig.collector.LinkState(), lsConnected);
        ready.stop();
        rig.events.clear();
        // Once the frames stop, the watchdog logs its message, reports states 2 and 3 and returns
        // to the idle rate.
        QVERIFY(rig.WaitFor("link 3", 1000));
        QCOMPARE(rig.events, QStringList({"log Timeout - нет связи либо поток данных неопознан",
                                          "link 2", "link 3"}));
        QCOMPARE(rig.collector.BaudRate(), kIdleBaudRate);
    }

    void watchdogWhileConnecting()
    {
        CollectorRig rig;
        rig.collector.SetLinkTimeout(100);
        rig.collector.Connect();
        // Without a greeting the link stays connecting until the 100 ms watchdog ends it.
        QCOMPARE(rig.collector.LinkState(), lsConnecting);
        QVERIFY(rig.WaitFor("link 3", 1000));
        QVERIFY(rig.events.contains("log Timeout - нет связи либо поток данных неопознан"));
    }

    // The owner resets the link when it lost it without asking (the
    // watchdog): the old link goes while its disconnection is reported.
    void resetLinkAfterLoss()
    {
        CollectorRig rig;
        rig.collector.SetLinkTimeout(100);
        TDAO *first = nullptr;
        // The state handler replaces the link while the old one is still reporting its own
        // disconnection.
        rig.collector.SetOnLinkStateChange([&](QObject *, TLinkState state) {
            rig.events << QString("link %1").arg(int(state));
            if (state == lsDisconnected)
                rig.collector.ResetLink();
        });
        QVERIFY(rig.ConnectAndGreet());
        first = rig.collector.Link();
        QVERIFY(rig.WaitFor("link 3", 1000));
        // Link() now returns the new link. It starts disconnected at the idle rate and connects
        // once the rate is restored.
        QVERIFY(rig.collector.Link() != first);
        QCOMPARE(rig.collector.LinkState(), lsDisconnected);
        QCOMPARE(rig.collector.BaudRate(), kIdleBaudRate);
        rig.collector.SetBaudRate(kConnectBaudRate);
        QVERIFY(rig.ConnectAndGreet());
    }

    // Replacing the link from inside the handling of its own frame.
    void resetLinkWhileHandlingAFrame()
    {
        CollectorRig rig;
        // Replaces the link as soon as the first ready frame connects it.
        rig.collector.SetOnLinkStateChange([&](QObject *, TLinkState state) {
            if (state == lsConnected)
                rig.collector.ResetLink();
        });
        rig.collector.Connect();
        // Two ready frames arrive in one write, yet neither gets an echo and the replacement link
        // stays disconnected.
        rig.device.Send(ScriptedDevice::Ready() + ScriptedDevice::Ready());
        QTest::qWait(50);
        QCOMPARE(rig.collector.LinkState(), lsDisconnected);
        QCOMPARE(rig.device.Count(), 0);
    }

    void connectRefusedIsLoggedByTheLink()
    {
        CollectorRig rig;
        rig.collector.SetPortNameSource([] { return QString("COM999"); });
        rig.collector.Connect();
        // Opening COM999 fails at once: state 0 then 3, and the failure line is logged by the link
        // itself, not by the collector.
        QCOMPARE(rig.events, QStringList({"link 0", "link 3",
                                          "log Не удалось подключиться к устройству: Ошибка подключения к COM999: "
                                          "Невозможно открыть порт!"}));
        QCOMPARE(rig.logSenders, QList<QObject *>({rig.collector.Link()}));
    }

    // The port opens at the connection rate and is switched to the idle rate
    // before it is closed; the port name is asked for when connecting.
    void baudRateAroundAConnection()
    {
        auto script = std::make_shared<FakePortScript>();
        // Each new link gets a TComProvider on a FakePort that records its calls into the shared
        // script.
        TTaskCollector collector([script](TDAO *owner) {
            return std::make_unique<TComProvider>(owner, std::make_unique<FakePort>(script));
        });
        QString port = "COM1";
        // The name source is called at Connect, so the later assignment makes COM8 the name that
        // is used.
        collector.SetPortNameSource([&] { return port; });
        port = "COM8";
        collector.Connect();
        // Connecting sets parity, then the connection rate 10417, then opens the port under the
        // //./ prefix.
        QCOMPARE(script->calls.mid(0, 3), QStringList({"parity", "baud 10417", "open //./COM8"}));
        script->calls.clear();
        collector.Disconnect();
        QCOMPARE(collector.BaudRate(), kIdleBaudRate);
        // Disconnect switches the port to 115200, the idle rate, before closing it.
        const qsizetype baud = script->calls.indexOf("baud 115200");
        QVERIFY(baud >= 0 && baud < script->calls.indexOf("close"));

        // The rate belongs to this connection: a link made anew keeps it,
        // and another collector's ports are not touched.
        TTaskCollector other([script](TDAO *owner) {
            return std::make_unique<TComProvider>(owner, std::make_unique<FakePort>(script));
        });
        // A second collector is untouched and still has the connection rate.
        QCOMPARE(other.BaudRate(), kConnectBaudRate);
        // After ResetLink the collector keeps its idle rate, so the new link opens at 115200 until
        // SetBaudRate restores 10417.
        collector.ResetLink();
        script->calls.clear();
        collector.Connect();
        QCOMPARE(script->calls.mid(0, 2), QStringList({"parity", "baud 115200"}));
        collector.Disconnect();
        collector.SetBaudRate(kConnectBaudRate);
        script->calls.clear();
        collector.Connect();
        QCOMPARE(script->calls.mid(0, 2), QStringList({"parity", "baud 10417"}));
    }

    // Links side by side each keep their own rate: one closing (and going to
    // the idle rate) must not make the other open or run at the idle rate.
    void baudRateBelongsToEachLink()
    {
        auto scriptA = std::make_shared<FakePortScript>();
        auto scriptB = std::make_shared<FakePortScript>();
        auto factory = [](std::shared_ptr<FakePortScript> script) {
            return [script](TDAO *owner) {
                return std::make_unique<TComProvider>(owner, std::make_unique<FakePort>(script));
            };
        };
        // Separate scripts keep each collector's port calls apart.
        TTaskCollector a(factory(scriptA));
        TTaskCollector b(factory(scriptB));
        a.SetPortNameSource([] { return QString("COM1"); });
        b.SetPortNameSource([] { return QString("COM2"); });
        a.Connect();
        b.Connect();
        b.Disconnect();
        QCOMPARE(b.BaudRate(), kIdleBaudRate);
        QCOMPARE(a.BaudRate(), kConnectBaudRate);
        // b's disconnection did not switch a's port to the idle rate.
        QVERIFY(!scriptA->calls.contains("baud 115200"));
        // A second opening of the first link still uses the connection rate.
        a.Disconnect();
        a.SetBaudRate(kConnectBaudRate);
        scriptA->calls.clear();
        // Opening and closing b in between must not change the rate a opens with.
        b.Connect();
        b.Disconnect();
        a.Connect();
        QCOMPARE(scriptA->calls.mid(0, 3), QStringList({"parity", "baud 10417", "open //./COM1"}));
    }

    void maxPacketSize_data()
    {
        QTest::addColumn<uint>("given");
        QTest::addColumn<uint>("kept");
        // Sizes above 16393 are cut to 16393, and sizes at or below it are kept.
        QTest::addRow("above a frame") << 20000u << 16393u;
        QTest::addRow("at the bound") << 16393u << 16393u;
        QTest::addRow("small") << 512u << 512u;
    }
    void maxPacketSize()
    {
        QFETCH(uint, given);
        QFETCH(uint, kept);
        TTaskCollector collector;
        // A new collector starts at 1024.
        QCOMPARE(collector.MaxPacketSize(), 1024u);
        collector.SetMaxPacketSize(given);
        QCOMPARE(collector.MaxPacketSize(), kept);
    }
};

QTEST_GUILESS_MAIN(TestCollector)
#include "tst_collector.moc"
