/*
 * Checks how TTransferProgress turns a series of (done, total, milliseconds) updates into a byte
 * count, a rate, a time left and a Russian status line. figures_data lists the cases, and figures
 * replays each one into a fresh object and compares every figure after the last update. A rate of
 * 0 and a time left of -1 mean that no estimate is given. The second test covers Finish, which
 * pins the figures to the total until an update of a new transfer clears the finished state.
 */
#include "programmer/transfer_progress.h"

#include <QtTest>

using namespace vrs;

namespace {
// One call to Update: bytes done, bytes in the transfer, and the time of the figure in
// milliseconds.
struct Step {
    qint64 done, total, ms;
};
}
// Needed so that addColumn and QFETCH can carry a list of steps through QVariant.
Q_DECLARE_METATYPE(QList<Step>)

class TestTransferProgress : public QObject {
    Q_OBJECT
private slots:
    void figures_data();
    void figures();
    void finishStaysFullUntilTheNextTransfer();
};

// Steps fed in order; the figures after the last one.  "_" stands for the
// non-breaking space the Russian number format groups digits with.
void TestTransferProgress::figures_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<qint64>("done");
    QTest::addColumn<double>("rate");
    QTest::addColumn<qint64>("secondsLeft");
    QTest::addColumn<QString>("text");

    QTest::addRow("no transfer") << QList<Step>{} << qint64(0) << 0.0 << qint64(-1) << "";
    QTest::addRow("first figure: no rate yet") << QList<Step>{{1024, 65544, 0}} << qint64(1024) << 0.0
                                               << qint64(-1) << "1_024 из 65_544 байт";
    QTest::addRow("too short a stretch for a rate") << QList<Step>{{0, 10000, 0}, {1000, 10000, 100}}
                                                    << qint64(1000) << 0.0 << qint64(-1) << "1_000 из 10_000 байт";
    // Rate (2048-1024) bytes per 1 s = 1024 B/s; (65536-2048)/1024 = 62 s left, shown as 1:02.
    QTest::addRow("steady rate") << QList<Step>{{0, 65536, 0}, {1024, 65536, 1000}, {2048, 65536, 2000}}
                                 << qint64(2048) << 1024.0 << qint64(62)
                                 << "2_048 из 65_536 байт, 1,0 КиБ/с, осталось 1:02";
    // (100000-10)/10 B/s = 9999 s, which is 2 h 46 min 39 s.
    QTest::addRow("slow: bytes per second, hours")
        << QList<Step>{{0, 100000, 0}, {10, 100000, 1000}} << qint64(10) << 10.0 << qint64(9999)
        << "10 из 100_000 байт, 10 Б/с, осталось 2:46:39";
    // Only the last second, (20100-10100) bytes in 1000 ms, gives the expected 10000 B/s, shown as
    // 9,8 KiB/s; 79900/10000 leaves 8 s.
    QTest::addRow("rate over the last seconds only")
        << QList<Step>{{0, 100000, 0}, {100, 100000, 1000}, {10100, 100000, 7000}, {20100, 100000, 8000}}
        << qint64(20100) << 10000.0 << qint64(8) << "20_100 из 100_000 байт, 9,8 КиБ/с, осталось 0:08";
    QTest::addRow("never goes back: a new transfer starts")
        << QList<Step>{{0, 300, 0}, {300, 300, 1000}, {0, 300, 1500}} << qint64(0) << 0.0 << qint64(-1)
        << "0 из 300 байт";
    QTest::addRow("another total is another transfer")
        << QList<Step>{{0, 300, 0}, {200, 300, 1000}, {100, 500, 1500}} << qint64(100) << 0.0 << qint64(-1)
        << "100 из 500 байт";
    QTest::addRow("figure past the total is the total") << QList<Step>{{900, 800, 0}} << qint64(800) << 0.0
                                                        << qint64(-1) << "800 из 800 байт";
    QTest::addRow("total 0 clears") << QList<Step>{{10, 100, 0}, {0, 0, 10}} << qint64(0) << 0.0 << qint64(-1)
                                    << "";
}

void TestTransferProgress::figures()
{
    QFETCH(QList<Step>, steps);
    QFETCH(qint64, done);
    QFETCH(double, rate);
    QFETCH(qint64, secondsLeft);
    QFETCH(QString, text);
    TTransferProgress p;
    for (const Step &s : steps)
        p.Update(s.done, s.total, s.ms);
    QCOMPARE(p.Done(), done);
    QCOMPARE(p.Rate(), rate);
    QCOMPARE(p.SecondsLeft(), secondsLeft);
    // The expected text is copied before the underscores become U+00A0, so the fetched value stays
    // as written.
    QCOMPARE(p.Text(), QString(text).replace('_', QChar(0x00A0)));
}

void TestTransferProgress::finishStaysFullUntilTheNextTransfer()
{
    TTransferProgress p;
    p.Update(100, 400, 0);
    // After Finish, Done reports the total even though only 100 bytes were reported.
    p.Finish();
    QCOMPARE(p.Done(), qint64(400));
    QCOMPARE(p.Total(), qint64(400));
    QCOMPARE(p.Text(), QStringLiteral("Готово"));
    // A figure below the finished one starts a new transfer and clears Finished.
    p.Update(0, 400, 10);   // the next job
    QVERIFY(!p.Finished());
    QCOMPARE(p.Text(), QStringLiteral("0 из 400 байт"));
}

QTEST_GUILESS_MAIN(TestTransferProgress)
#include "tst_transfer_progress.moc"
