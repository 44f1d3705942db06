// The programmer's log: its lines, the Log switch, and which log the free
// WriteLog reaches.

#include "link/frame.h"
#include "link/log_sink.h"
#include "programmer/prog_log.h"
#include "programmer/prog_settings.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vrs;

class TestProgLog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void lines_data();
    void lines();
    void trafficFollowsTheSwitch_data();
    void trafficFollowsTheSwitch();
    void readyFramesLeftOut_data();
    void readyFramesLeftOut();
    void freeWriteLogReachesNewestLog();
    void clearAndSave();
    void tickCountIsMilliseconds();

private:
    std::unique_ptr<QTemporaryDir> FDir;
    std::unique_ptr<TProgSettings> FSettings;
};

// Each test gets a new temporary folder and a TProgSettings on bprog.ini inside it, so switches
// set by one test do not carry into the next.
void TestProgLog::init()
{
    FDir = std::make_unique<QTemporaryDir>();
    FSettings = std::make_unique<TProgSettings>(FDir->filePath("bprog.ini"));
}

// The settings are destroyed before the folder that holds their file.
void TestProgLog::cleanup()
{
    FSettings.reset();
    FDir.reset();
}

void TestProgLog::lines_data()
{
    QTest::addColumn<bool>("logOn");
    QTest::addColumn<int>("tick");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    // A line is the tick in brackets, a space, then the text.
    QTest::addRow("status line") << true << 987 << "Подключено" << QStringList{"[987] Подключено"};
    // With the Log switch off, nothing is kept and LineAdded is not emitted.
    QTest::addRow("switched off") << false << 987 << "Подключено" << QStringList{};
    // The tick is printed as a signed 32-bit value, so a counter past 2^31 shows as negative.
    QTest::addRow("tick count past 2^31 prints negative")
        << true << -2147483000 << "x" << QStringList{"[-2147483000] x"};
    // The text is not passed through QString::arg: %1 and %2 stay as written.
    QTest::addRow("placeholders in the text stay")
        << true << 5 << "%1 %2 100%" << QStringList{"[5] %1 %2 100%"};
    QTest::addRow("empty text") << true << 1 << "" << QStringList{"[1] "};
}

void TestProgLog::lines()
{
    QFETCH(bool, logOn);
    QFETCH(int, tick);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    // TProgLog gets no settings object; the test relies on it following the Log switch set here on
    // FSettings.
    FSettings->MainForm().SetLog(logOn);
    TProgLog log;
    log.SetTickSource([tick] { return int32_t(tick); });
    // Counts LineAdded emissions, whose first argument is the full line.
    QSignalSpy added(&log, &TProgLog::LineAdded);
    log.WriteLog(text);
    QCOMPARE(log.Lines(), expected);
    QCOMPARE(added.size(), expected.size());
    if (!expected.isEmpty())
        QCOMPARE(added.first().first().toString(), expected.first());
}

void TestProgLog::trafficFollowsTheSwitch_data()
{
    QTest::addColumn<bool>("logOn");
    QTest::addColumn<QStringList>("expected");
    // Received bytes are logged as 'Dev: ' followed by each byte in hex and a space.
    QTest::addRow("on") << true << QStringList{"[7] Dev: 0A FF "};
    QTest::addRow("off") << false << QStringList{};
}

// The link logs the bytes it receives into the log as a LogSink; unticking
// "Вести лог" silences that too.
void TestProgLog::trafficFollowsTheSwitch()
{
    QFETCH(bool, logOn);
    QFETCH(QStringList, expected);

    FSettings->MainForm().SetLog(logOn);
    TProgLog log;
    log.SetTickSource([] { return int32_t(7); });
    TFrameReceiver receiver;
    // A no-op handler is installed, since only the logging of the bytes is under test.
    receiver.SetHandler([](const uint8_t *, size_t) {});
    receiver.SetLogSink(&log);
    const uint8_t bytes[] = {0x0A, 0xFF};
    receiver.Receive(bytes, sizeof bytes);
    QCOMPARE(log.Lines(), expected);
}

// Texts written in order ("!show" switches LogReadyFrames on at that point)
// and the lines kept, without their ticks.  R is one ready frame.
void TestProgLog::readyFramesLeftOut_data()
{
    // r is the ready frame in the same hex format the link writes.
    const QString r = BytesToHex(kReadyFrame, sizeof kReadyFrame);
    const QString dev = "Dev: " + r;
    const QString pc = "PC:  " + r;
    const QString request = "PC:  5A A5 55 AA 01 00 00 00 06 E3 ";
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("expected");

    // A device ready line is held back; when the host's ready answer follows, both are dropped.
    QTest::addRow("idle pair left out") << QStringList{dev, pc, dev, pc} << QStringList{};
    QTest::addRow("shown when asked for") << QStringList{"!show", dev, pc} << QStringList{dev, pc};
    // When anything other than a host ready follows, the held device line is written before it.
    QTest::addRow("ready answered by a request") << QStringList{dev, pc, dev, request}
                                                 << QStringList{dev, request};
    // A chunk holding two ready frames still counts as one idle device line.
    QTest::addRow("two ready frames in one chunk") << QStringList{"Dev: " + r + r, pc} << QStringList{};
    // The first device line is released unanswered when a second one arrives. The second pairs
    // with the host's ready and both are dropped.
    QTest::addRow("ready the host leaves unanswered")
        << QStringList{dev, dev, pc} << QStringList{dev};
    QTest::addRow("status line between keeps both")
        << QStringList{dev, "Подключено", pc} << QStringList{dev, "Подключено", pc};
    // A host ready line with no held device line is written.
    QTest::addRow("host ready alone") << QStringList{pc} << QStringList{pc};
    // Only a chunk made exactly of ready frames is held. Part of a frame, or a frame with more
    // bytes, is written at once.
    QTest::addRow("part of a ready frame") << QStringList{"Dev: 5A A5 55 AA 01 ", pc}
                                           << QStringList{"Dev: 5A A5 55 AA 01 ", pc};
    QTest::addRow("ready frame and more bytes") << QStringList{dev + "0A ", pc} << QStringList{dev + "0A ", pc};
    // LogReadyFrames is switched on while a line is held, so both the held line and its answer are
    // kept.
    QTest::addRow("held line kept when switched on") << QStringList{dev, "!show", pc} << QStringList{dev, pc};
}

void TestProgLog::readyFramesLeftOut()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, expected);
    TProgLog log;
    // A constant tick of 0 lets the '[0] ' prefix be stripped before comparing.
    log.SetTickSource([] { return int32_t(0); });
    QSignalSpy added(&log, &TProgLog::LineAdded);
    for (const QString &text : texts) {
        if (text == "!show")
            FSettings->MainForm().SetLogReadyFrames(true);
        else
            log.WriteLog(text);
    }
    QStringList lines = log.Lines();
    lines.replaceInStrings("[0] ", "");
    QCOMPARE(lines, expected);
    // LineAdded fires only for lines actually kept, never for held or dropped ones.
    QCOMPARE(added.size(), expected.size());
}

void TestProgLog::freeWriteLogReachesNewestLog()
{
    WriteLog("nobody listens");   // no log window: nothing, and no crash
    QCOMPARE(TProgLog::Current(), nullptr);

    // TProgLog::Current follows the most recently created log that is still alive, and the free
    // WriteLog writes there.
    auto first = std::make_unique<TProgLog>();
    auto second = std::make_unique<TProgLog>();
    WriteLog("to the second");
    QCOMPARE(first->Lines().size(), 0);
    QCOMPARE(second->Lines().size(), 1);

    // Destroyed out of order: the survivor is current, no dangling log.
    first.reset();
    WriteLog("still the second");
    QCOMPARE(second->Lines().size(), 2);
    second.reset();
    QCOMPARE(TProgLog::Current(), nullptr);
    WriteLog("nobody again");
}

void TestProgLog::clearAndSave()
{
    TProgLog log;
    int tick = 0;
    // The tick advances on each call, giving 1 and 2 for the two lines.
    log.SetTickSource([&tick] { return int32_t(++tick); });
    log.WriteLog("Подключено");
    log.WriteLog("Dev: 5A A5 ");

    const QString name = FDir->filePath("log.txt");
    QString error;
    QVERIFY2(log.SaveToFile(name, &error), qPrintable(error));
    QFile file(name);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Saved as UTF-8 with one line per entry, each ending in a newline.
    QCOMPARE(QString::fromUtf8(file.readAll()), "[1] Подключено\n[2] Dev: 5A A5 \n");

    // Saving into a missing folder fails and leaves a message in error.
    QVERIFY(!log.SaveToFile(FDir->filePath("no/such/folder/log.txt"), &error));
    QVERIFY(!error.isEmpty());

    QSignalSpy cleared(&log, &TProgLog::Cleared);
    log.Clear();
    QCOMPARE(log.Lines().size(), 0);
    QCOMPARE(cleared.size(), 1);
}

void TestProgLog::tickCountIsMilliseconds()
{
    const int32_t before = TickCount();
    QElapsedTimer clock;
    clock.start();
    QTest::qSleep(100);
    // The difference is taken in uint32, so a wrap of the 32-bit counter between the readings
    // still gives the elapsed count. Up to 5 ms over the timer is allowed.
    const int64_t ticks = int64_t(uint32_t(TickCount()) - uint32_t(before));
    QVERIFY2(ticks >= 100 && ticks <= clock.elapsed() + 5, qPrintable(QString::number(ticks)));
}

QTEST_GUILESS_MAIN(TestProgLog)
#include "tst_proglog.moc"
