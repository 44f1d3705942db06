/*
 * Tests that while a TTerminationSignals instance exists, SIGTERM, SIGINT and SIGHUP each arrive
 * once as its Received Qt signal, carrying the number that Signal() then keeps. A signal already
 * ignored at start stays ignored for SIGINT and SIGHUP but not for SIGTERM. When the instance is
 * destroyed, the handler that was installed before comes back.
 */
#include "app/termination_signals.h"

#include <QSignalSpy>
#include <QtTest>

#include <csignal>

using namespace vrs;

namespace {

// volatile sig_atomic_t is the type a signal handler may write.
volatile std::sig_atomic_t gPreviousRan = 0;

void Previous(int)
{
    gPreviousRan = 1;
}

} // namespace

class TestTerminationSignals : public QObject {
    Q_OBJECT

private slots:
    void signalReachesEventLoop_data();
    void signalReachesEventLoop();
    void previousHandlerComesBack();
};

void TestTerminationSignals::signalReachesEventLoop_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("ignoredBefore");
    QTest::addColumn<bool>("received");
    QTest::addRow("SIGTERM") << int(SIGTERM) << false << true;
    QTest::addRow("SIGINT") << int(SIGINT) << false << true;
    QTest::addRow("SIGHUP") << int(SIGHUP) << false << true;
    // Started in the background or under nohup: that stays so.
    QTest::addRow("SIGINT ignored at start") << int(SIGINT) << true << false;
    QTest::addRow("SIGHUP ignored at start") << int(SIGHUP) << true << false;
    // A shutdown is never ignored.
    QTest::addRow("SIGTERM ignored at start") << int(SIGTERM) << true << true;
}

// The signal arrives once as a Qt signal; a second one while the program
// ends changes nothing.
void TestTerminationSignals::signalReachesEventLoop()
{
    QFETCH(int, signal);
    QFETCH(bool, ignoredBefore);
    QFETCH(bool, received);
    // Ignoring the signal before the object is made matches a program started with it ignored.
    if (ignoredBefore)
        std::signal(signal, SIG_IGN);
    {
        TTerminationSignals handlers;
        QVERIFY(handlers.IsInstalled());
        QSignalSpy spy(&handlers, &TTerminationSignals::Received);
        // raise delivers the signal at once, and QTRY_COMPARE runs the event loop until Received
        // is seen.
        std::raise(signal);
        if (received) {
            QTRY_COMPARE(spy.size(), 1);
            QCOMPARE(spy.first().first().toInt(), signal);
            QCOMPARE(handlers.Signal(), signal);
            // A later SIGTERM must neither emit a second time nor replace the stored number.
            std::raise(SIGTERM);
            QTest::qWait(100);
            QCOMPARE(spy.size(), 1);
            QCOMPARE(handlers.Signal(), signal);
        } else {
            QTest::qWait(100);
            QCOMPARE(spy.size(), 0);
            QCOMPARE(handlers.Signal(), 0);
        }
    }
    // The default disposition is restored so later rows start from a known state.
    std::signal(signal, SIG_DFL);
}

void TestTerminationSignals::previousHandlerComesBack()
{
    std::signal(SIGHUP, Previous);
    {
        TTerminationSignals handlers;
        QSignalSpy spy(&handlers, &TTerminationSignals::Received);
        std::raise(SIGHUP);
        QTRY_COMPARE(spy.size(), 1);
        // While the instance lives, the earlier handler is not called.
        QCOMPARE(int(gPreviousRan), 0);
    }
    // After destruction, SIGHUP reaches Previous again.
    std::raise(SIGHUP);
    QCOMPARE(int(gPreviousRan), 1);
    std::signal(SIGHUP, SIG_DFL);
}

QTEST_GUILESS_MAIN(TestTerminationSignals)
#include "tst_termination_signals.moc"
