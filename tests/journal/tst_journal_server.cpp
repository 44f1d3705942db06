// A team's PostgreSQL server, started here for the test: records go there
// from the local journal, once each, and wait locally while it is away.
#include "support/postgres_cluster.h"

#include "journal/journal.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace vrs;

class TstJournalServer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void recordsArriveOnceEach();
    void aServerAwayHoldsNoJob();
    void readingTheTeamJournal();

private:
    std::unique_ptr<TJournal> NewJournal(const QString &name)
    {
        auto journal = std::make_unique<TJournal>(FDir.filePath(name), QStringLiteral("vrs5ctl"), QStringLiteral("9.9"));
        journal->Open();
        return journal;
    }
    TJournalRecord Ended(TJournal &journal, const QString &serial)
    {
        TJournalRecord r = journal.NewRecord(TJournalKind::Write);
        r.serial = serial;
        r.ended = r.started.addSecs(3);
        r.result = TJournalResult::Ok;
        r.file = QStringLiteral("/srv/конфигурации/site.vr5");
        r.fileSha256 = Sha256Hex(serial.toUtf8());
        return r;
    }

    PostgresCluster FCluster;
    QTemporaryDir FDir;
};

void TstJournalServer::initTestCase()
{
    if (!FCluster.Problem().isEmpty())
        QSKIP(qPrintable(FCluster.Problem()));
    QString out;
    QVERIFY2(FCluster.Start(&out), qPrintable(out));
    QVERIFY2(FCluster.CreateDatabase(&out), qPrintable(out));
}

void TstJournalServer::cleanupTestCase()
{
    FCluster.Stop();
}

// Ended jobs go, a job under way does not yet; sending again adds nothing,
// and a record changed after it went replaces the server's copy.
void TstJournalServer::recordsArriveOnceEach()
{
    auto journal = NewJournal(QStringLiteral("once.sqlite"));
    journal->SetServer(FCluster.Server());
    TJournalRecord a = Ended(*journal, QStringLiteral("ONCE-A"));
    TJournalRecord b = Ended(*journal, QStringLiteral("ONCE-B"));
    TJournalRecord running = journal->NewRecord(TJournalKind::Flash);
    running.serial = QStringLiteral("ONCE-C");
    for (const TJournalRecord &r : {a, b, running})
        journal->Put(r);
    journal->Sync();
    QVERIFY(journal->WaitForSync(15000));
    QVERIFY2(journal->ServerProblem().isEmpty(), qPrintable(journal->ServerProblem()));
    const QString count = QStringLiteral("SELECT serial, count(*) FROM journal WHERE serial LIKE 'ONCE-%' GROUP BY serial ORDER BY serial");
    QCOMPARE(FCluster.Rows(count), QStringList({"ONCE-A|1", "ONCE-B|1"}));
    QCOMPARE(FCluster.Rows(QStringLiteral("SELECT value FROM journal_meta WHERE name = 'schema_version'")),
             QStringList{QString::number(kJournalSchemaVersion)});

    running.result = TJournalResult::Cancelled;
    running.ended = QDateTime::currentDateTimeUtc();
    journal->Put(running);
    a.backup = QStringLiteral("/b/ONCE-A/later.vr5");
    journal->Put(a);
    journal->Sync();
    journal->Sync();
    QVERIFY(journal->WaitForSync(15000));
    QCOMPARE(FCluster.Rows(count), QStringList({"ONCE-A|1", "ONCE-B|1", "ONCE-C|1"}));
    QCOMPARE(FCluster.Rows(QStringLiteral("SELECT backup, result FROM journal WHERE serial = 'ONCE-A'")),
             QStringList{"/b/ONCE-A/later.vr5|ok"});
    // A second program on the machine sending the same file again.
    TJournal second(journal->File(), QStringLiteral("configurator"), QStringLiteral("9.9"));
    second.Open();
    second.SetServer(FCluster.Server());
    QVERIFY(second.WaitForSync(15000));
    QCOMPARE(FCluster.Rows(count), QStringList({"ONCE-A|1", "ONCE-B|1", "ONCE-C|1"}));
}

// With the server stopped the record stays in the local journal and the
// problem is told once; once the server is back, the next round sends it,
// exactly once.
void TstJournalServer::aServerAwayHoldsNoJob()
{
    QString out;
    QVERIFY2(FCluster.Stop(&out), qPrintable(out));
    auto journal = NewJournal(QStringLiteral("away.sqlite"));
    QSignalSpy problems(journal.get(), &TJournal::ServerAway);
    QSignalSpy back(journal.get(), &TJournal::ServerBack);
    journal->SetServer(FCluster.Server());
    for (const QString &serial : {QStringLiteral("AWAY-1"), QStringLiteral("AWAY-2")}) {
        QElapsedTimer clock;
        clock.start();
        journal->Put(Ended(*journal, serial));
        journal->Sync();
        // The job's thread does not wait for the server.
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(journal->WaitForSync(15000));
    }
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.first().first().toString().contains(FCluster.Server().Shown()),
             qPrintable(problems.first().first().toString()));
    QVERIFY(journal->LastRecordOf(QStringLiteral("AWAY-2")));

    QVERIFY2(FCluster.Start(&out), qPrintable(out));
    journal->Sync();
    QVERIFY(journal->WaitForSync(15000));
    QCOMPARE(back.size(), 1);
    QCOMPARE(problems.size(), 1);
    journal->Sync();
    QVERIFY(journal->WaitForSync(15000));
    QCOMPARE(FCluster.Rows(QStringLiteral("SELECT serial FROM journal WHERE serial LIKE 'AWAY-%' ORDER BY serial")),
             QStringList({"AWAY-1", "AWAY-2"}));
}

// The team's journal reads like the local one: the same filters, the same
// records, times and all.
void TstJournalServer::readingTheTeamJournal()
{
    auto journal = NewJournal(QStringLiteral("read.sqlite"));
    journal->SetServer(FCluster.Server());
    TJournalRecord r = Ended(*journal, QStringLiteral("TEAM-1"));
    r.message = QStringLiteral("Готово: Верификация конфигурации. 100%");
    journal->Put(r);
    journal->Put(Ended(*journal, QStringLiteral("TEAM-2")));
    journal->Sync();
    QVERIFY(journal->WaitForSync(15000));

    auto team = TJournalConnection::Server(FCluster.Server());
    QSqlError error;
    QVERIFY2(team->Open(&error), qPrintable(error.text()));
    TJournalFilter filter;
    filter.serial = QStringLiteral("TEAM-1");
    QList<TJournalRecord> found;
    QVERIFY2(QueryJournal(*team, filter, &found, &error), qPrintable(error.text()));
    QCOMPARE(found.size(), 1);
    TJournalRecord expected = r;
    expected.process.clear();  // kept only in the local journal
    QCOMPARE(found.first(), expected);
    filter = {};
    filter.text = QStringLiteral("ации. 100%");
    QVERIFY(QueryJournal(*team, filter, &found, &error));
    QCOMPARE(found.size(), 1);
}

QTEST_GUILESS_MAIN(TstJournalServer)
#include "tst_journal_server.moc"
