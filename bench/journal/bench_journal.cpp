// What the journal costs: recording a job's start and its end in the local
// journal (the device job waits for each), and "vrs5ctl journal --serial S"
// as a program over a journal of many records.
//   bench_journal [--records N] [--jobs N]
#include "journal/journal.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace vrs;

namespace {

// Sorts a copy and returns the upper middle element, so an even count such as 300 gives the 151st
// value; an empty list gives 0.
double Median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

// The index is floor(size × 0.99) clamped to the last element: 300 values give index 297, the 15
// query runs give 14, which is the maximum.
double Percentile99(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[qMin(v.size() - 1, qsizetype(v.size() * 0.99))];
}

// The start and the end of each job, as the recorder writes them.
void RecordJobs(const QString &file, int jobs)
{
    // The journal is opened before the first Put; program name and version are fixed strings for
    // this run.
    TJournal journal(file, QStringLiteral("bench"), QStringLiteral("1"));
    journal.Open();
    QList<double> starts, ends;
    for (int i = 0; i < jobs; ++i) {
        TJournalRecord r = journal.NewRecord(TJournalKind::Write);
        // Serials repeat over 50 values, so the recorded jobs share devices as real jobs would.
        r.serial = QStringLiteral("BENCH%1").arg(i % 50);
        r.port = QStringLiteral("/dev/ttyUSB0");
        r.file = QStringLiteral("/home/engineer/sites/crossing-%1.vr5").arg(i);
        r.fileSha256 = Sha256Hex(r.file.toUtf8());
        QElapsedTimer clock;
        clock.start();
        // The first Put stores the job's start; the same record, with its end fields filled in, is
        // put a second time below, and each Put is timed on its own.
        journal.Put(r);
        starts << clock.nsecsElapsed() / 1e6;
        r.ended = QDateTime::currentDateTimeUtc();
        r.result = TJournalResult::Ok;
        r.message = QStringLiteral("Готово: Верификация конфигурации.");
        r.backup = QStringLiteral("/home/engineer/.local/share/backups/x.vr5");
        clock.restart();
        journal.Put(r);
        ends << clock.nsecsElapsed() / 1e6;
    }
    std::printf("record a job's start: median %.2f ms, p99 %.2f ms (%d jobs)\n", Median(starts), Percentile99(starts), jobs);
    std::printf("record a job's end:   median %.2f ms, p99 %.2f ms\n", Median(ends), Percentile99(ends));
}

// A journal of many records of a few thousand devices, written in one go.
void Fill(const QString &file, int records)
{
    // The file is opened through the store before a separate local connection writes to it
    // directly, and the warning from Open is ignored.
    TJournalStore store(file);
    QString warning;
    store.Open(&warning);
    auto c = TJournalConnection::Local(file);
    QSqlError error;
    c->Open(&error);
    // All inserts go inside one BEGIN/COMMIT transaction, so filling 100000 records takes a single
    // commit rather than one per record.
    QSqlQuery(c->Db()).exec(QStringLiteral("BEGIN"));
    // Records start 400 days back, 300 s apart, each lasting 70 s; 100000 records span about 347
    // days and all fall in the past.
    const QDateTime first = QDateTime::currentDateTimeUtc().addDays(-400);
    for (int i = 0; i < records; ++i) {
        TJournalRecord r;
        r.id = QStringLiteral("bench-%1").arg(i);
        r.started = first.addSecs(i * 300);
        r.ended = r.started.addSecs(70);
        // Kind cycles through the first five values, and every 17th record is a failure.
        r.kind = TJournalKind(i % 5);
        r.result = i % 17 == 0 ? TJournalResult::Failed : TJournalResult::Ok;
        // Serials run SN00000 to SN03999, zero-padded to five digits, so 100000 records give each
        // serial 25.
        r.serial = QStringLiteral("SN%1").arg(i % 4000, 5, 10, QLatin1Char('0'));
        r.port = QStringLiteral("/dev/ttyUSB0");
        r.file = QStringLiteral("/home/engineer/sites/crossing-%1.vr5").arg(i % 4000);
        r.fileSha256 = Sha256Hex(r.file.toUtf8());
        r.message = QStringLiteral("Готово: Верификация конфигурации.");
        r.program = QStringLiteral("vrs5ctl");
        r.version = QStringLiteral("1.0.0.0");
        r.user = QStringLiteral("engineer");
        r.host = QStringLiteral("laptop");
        PutJournalRecord(*c, r, &error);
    }
    QSqlQuery(c->Db()).exec(QStringLiteral("COMMIT"));
}

// Runs vrs5ctl 15 times with XDG_DATA_HOME set to dataHome, so each run reads the journal that
// Fill wrote below it. Each run times from process start to exit.
void QueryBySerial(const QString &dataHome, int records)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    QList<double> runs;
    int lines = 0;
    for (int i = 0; i < 15; ++i) {
        QProcess p;
        p.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        // i × 97 % 4000 gives 15 different serials (0, 97, ..., 1358), so no run repeats an
        // earlier query.
        p.start(QStringLiteral(VRS5CTL_PATH), {"journal", "--serial", QStringLiteral("SN%1").arg(i * 97 % 4000, 5, 10, QLatin1Char('0'))});
        p.waitForFinished();
        runs << clock.nsecsElapsed() / 1e6;
        // Only the last run's line count is kept for the report.
        lines = int(p.readAllStandardOutput().count('\n'));
    }
    std::printf("vrs5ctl journal --serial S over %d records (%d lines each): median %.1f ms, p99 %.1f ms, "
                "the program's start and end included\n",
                records, lines, Median(runs), Percentile99(runs));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"records", "records in the journal the query reads", "N", "100000"});
    parser.addOption({"jobs", "jobs recorded", "N", "300"});
    parser.addHelpOption();
    parser.process(app);
    QTemporaryDir dir;
    // The recording benchmark writes its own file, so its records never reach the journal the
    // query reads.
    RecordJobs(dir.filePath(QStringLiteral("record.sqlite")), parser.value("jobs").toInt());
    const QString dataHome = dir.filePath(QStringLiteral("data"));
    const int records = parser.value("records").toInt();
    // The journal is filled at the path under dataHome that the query runs are pointed to through
    // XDG_DATA_HOME.
    Fill(dataHome + QStringLiteral("/Veltrona Ltd/vrs5-configurator/journal.sqlite"), records);
    QueryBySerial(dataHome, records);
    return 0;
}
