// The journal of device jobs as vrs5ctl keeps and reads it: the record each
// job against a simulated device leaves (killed tools included), several
// tools at once, a damaged journal file, the journal command, and a team
// PostgreSQL server started here.
#include "backup_files.h"
#include "ctl_process.h"
#include "test_folder.h"
#include "../programmer/firmware_builder.h"
#include "support/postgres_cluster.h"

#include "config/codec.h"
#include "config/config_file.h"
#include "config/json.h"
#include "journal/journal.h"

#include <QJsonArray>
#include <QtTest>

#include <csignal>

using namespace vrs;

namespace {

// Configuration the simulated device starts with, passed to it as --config-text. The write, read
// and batch jobs below run against a device that already holds it.
const QByteArray kStoredSet = R"({"asudd":{"a":1}})";
// Parsed and encoded into zmt.vr5 in initTestCase. It is the file every write job sends, and its
// file_sha256 is checked against the journal.
const QByteArray kZmtDoc = R"({"whmeter":{"en":true,"name":"Щит","id":9,"app_id":4,"psw":"","psw_def":false}})";
// Retry options appended to each device command here, so that a failing job such as the
// silent-device write ends quickly.
const QStringList kQuick = {"--tries", "2", "--delay", "50"};

// The journal file vrs5ctl uses under XDG_DATA_HOME. The tests read it, damage it and write
// records into it directly, so the path must match the tool's own. unwritableJournalFailsNoJob
// changes the variable only around one run and restores it before any check.
QString JournalFile()
{
    return qEnvironmentVariable("XDG_DATA_HOME") + "/Veltrona Ltd/vrs5-configurator/journal.sqlite";
}

// Hashes the file as it is after the job. For a read job that is the file the job wrote, so the
// digest matches the journal's file_sha256.
QString Sha256Of(const QString &path)
{
    return Sha256Hex(FileBytes(path));
}

// The records vrs5ctl journal prints as JSON for these options.
QJsonArray Records(const QStringList &options, QString *err = nullptr)
{
    // Non-JSON output, such as the empty output of a failed run, gives a document whose array() is
    // empty. Callers therefore see zero records instead of a parse error.
    const CtlRun run = CtlRun::Start(QStringList{"journal", "--json"} + options);
    if (err)
        *err = run.err;
    // A failing journal command is only logged here. The caller's size or field comparisons are
    // what fail the test.
    if (run.exitCode != 0)
        qWarning("journal: %d %s", run.exitCode, qPrintable(run.err));
    return QJsonDocument::fromJson(run.out).array();
}

QJsonObject RecordOf(const QString &serial)
{
    const QJsonArray records = Records({"--serial", serial});
    // Any count other than one yields an object holding only "count", so every field comparison
    // fails rather than reading some other record. For example, two records for the serial give
    // {"count":2}, and r["kind"] reads as an empty string.
    return records.size() == 1 ? records.first().toObject() : QJsonObject{{"count", records.size()}};
}

// vrs5ctl running on its own, until the test is done with it.
class CtlProcess {
public:
    // Starts the tool and returns without waiting, so the test can watch its output and signal it.
    // Closing standard input means the tool gets end of input at once instead of waiting on the
    // test.
    explicit CtlProcess(const QStringList &args)
    {
        FProcess.start(QStringLiteral(VRS5CTL_PATH), args);
        FProcess.waitForStarted();
        FProcess.closeWriteChannel();
    }
    // A test that returns early on a failed comparison leaves no vrs5ctl still running once this
    // object goes out of scope.
    ~CtlProcess()
    {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.kill();
            FProcess.waitForFinished();
        }
    }
    // Waits until standard error has shown the text.
    bool WaitFor(const QString &text, int timeoutMs = 20000)
    {
        // qWaitFor keeps events running while it polls. readAllStandardError drains what has
        // arrived, so the text builds up in FErr, and a message split across two reads is still
        // found.
        return QTest::qWaitFor([&] {
            FErr += QString::fromUtf8(FProcess.readAllStandardError());
            return FErr.contains(text);
        }, timeoutMs);
    }
    // QProcess can only terminate or kill, so SIGINT is sent to the process id with the POSIX kill
    // call.
    void Signal(int signal) { ::kill(pid_t(FProcess.processId()), signal); }
    int Finish()
    {
        // Whatever stderr is left is added to FErr, so Err() holds the whole output. An exit by
        // signal or crash returns -1, the value the SIGKILL row expects.
        FProcess.waitForFinished(30000);
        FErr += QString::fromUtf8(FProcess.readAllStandardError());
        return FProcess.exitStatus() == QProcess::NormalExit ? FProcess.exitCode() : -1;
    }
    const QString &Err() const { return FErr; }

private:
    QProcess FProcess;
    QString FErr;
};

} // namespace

// FDir, put, path and inFolder used below come from TestFolder. All rows and tests share one
// journal file, which is why each test uses its own serials.
class TestVrs5ctlJournal : public QObject, protected TestFolder {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void eachJobLeavesItsRecord_data();
    void eachJobLeavesItsRecord();
    void toolsAtTheSameMomentLoseNoRecord();
    void damagedJournalIsMovedAside();
    void unwritableJournalFailsNoJob();
    void journalCommand_data();
    void journalCommand();
    void teamServer();

private:
    // One block of kib KiB, all the same byte, at a fixed start address with its checksum. The
    // size alone decides how long a flash takes: 3 KiB for the quick job, 48 KiB for the ones
    // stopped midway.
    QByteArray Firmware(int kib) const
    {
        FirmwareBuilder fw;
        const QByteArray data(kib * 1024, '\x3C');
        fw.blocks.push_back({0x08000000, data, FirmwareBuilder::BlockChecksum(data)});
        return fw.Build();
    }

    // Used only by teamServer. cleanupTestCase stops it even when that test was skipped.
    PostgresCluster FCluster;
};

void TestVrs5ctlJournal::initTestCase()
{
    QVERIFY(FDir.isValid());
    // The configuration-text file that every write job here sends.
    put("zmt.vr5", EncodeConfigText(*Parse(kZmtDoc)));
    // A 5000-character name makes the write span several chunks, so the silent-device row fails
    // partway through the write instead of before it.
    put("big.json", "{\"whmeter\":{\"name\":\"" + QByteArray(5000, 'n') + "\"}}");
    put("small.vff", Firmware(3));
    // Slow enough to be stopped in the middle, with the device answering late.
    put("large.vff", Firmware(48));
}

void TestVrs5ctlJournal::cleanupTestCase()
{
    FCluster.Stop();
}

void TestVrs5ctlJournal::eachJobLeavesItsRecord_data()
{
    QTest::addColumn<QStringList>("device");
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("stop");       // "", "SIGINT" or "SIGKILL" once a block is under way
    // The value Finish returns; -1 means the tool did not exit normally.
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("file");       // "@name": the file in the test's folder
    QTest::addColumn<bool>("backup");

    const QStringList stored{"--config-text", QString::fromUtf8(kStoredSet)};
    // A write to a device holding a configuration leaves a backup, whose path the record must
    // give.
    QTest::addRow("write") << stored << QStringList{"write", "--yes", "@zmt.vr5"} << "" << 0 << "write" << "zmt"
                           << "ok" << "@zmt.vr5" << true;
    // A read records the type asked for and the output file. That file is hashed only after the
    // job has written it.
    QTest::addRow("read saved to a file") << stored << QStringList{"read", "--type", "plm", "-o", "@read.vr5"} << ""
                                          << 0 << "read" << "plm" << "ok" << "@read.vr5" << false;
    // A flash needs no stored configuration, and its record has an empty device type.
    QTest::addRow("flash") << QStringList{} << QStringList{"flash", "--yes", "@small.vff"} << "" << 0 << "flash" << ""
                           << "ok" << "@small.vff" << false;
    // Silent after the set-up, the read and two chunks of the write.
    QTest::addRow("write, device silent midway") << stored + QStringList{"--silent-after", "5"}
                                                 << QStringList{"write", "--yes", "@big.json"} << "" << 1 << "write"
                                                 << "zmt" << "failed" << "@big.json" << true;
    // The late answers keep the flash running long enough for SIGINT to arrive. The tool then
    // closes the job itself, exits 1 and records it as cancelled.
    QTest::addRow("flash cancelled") << QStringList{"--answer-delay", "40"}
                                     << QStringList{"flash", "--yes", "@large.vff"} << "SIGINT" << 1 << "flash" << ""
                                     << "cancelled" << "@large.vff" << false;
    // Killed, the tool cannot close its record. The journal still reports the job as interrupted,
    // and its end time is null.
    QTest::addRow("vrs5ctl killed mid-flash") << QStringList{"--answer-delay", "40"}
                                              << QStringList{"flash", "--yes", "@large.vff"} << "SIGKILL" << -1
                                              << "flash" << "" << "interrupted" << "@large.vff" << false;
}

// A table of jobs against simulated devices: what each leaves in the
// journal, read back with vrs5ctl journal.
void TestVrs5ctlJournal::eachJobLeavesItsRecord()
{
    QFETCH(QStringList, device);
    QFETCH(QStringList, command);
    QFETCH(QString, stop);
    QFETCH(int, exitCode);
    QFETCH(QString, kind);
    QFETCH(QString, type);
    QFETCH(QString, result);
    QFETCH(QString, file);
    QFETCH(bool, backup);

    // Gives each row its own serial from the letters and digits of its tag. For example, "write,
    // device silent midway" becomes "J-writedevicesilentmidway" and, after truncation,
    // "J-writedevicesilentm". This lets RecordOf find exactly one record in the shared journal.
    QString serial = QStringLiteral("J-");
    for (const QChar c : QString::fromLatin1(QTest::currentDataTag()))
        if (c.isLetterOrNumber())
            serial += c;
    serial.truncate(20);
    SimProcess sim(QStringList{"--serial", serial} + device);
    // Subcommand first, then the port and retry options, then the row's remaining arguments with
    // "@name" resolved. {"write","--yes","@zmt.vr5"} becomes write --port <sim> --tries 2 --delay
    // 50 --yes <folder>/zmt.vr5.
    const QStringList args = QStringList{command.first(), "--port", sim.Path()} + kQuick + inFolder(command.mid(1));
    CtlProcess ctl(args);
    if (!stop.isEmpty()) {
        // Waits for the status line announcing data block 1, then 300 ms more, so the signal lands
        // while that block is under way.
        QVERIFY(ctl.WaitFor(QStringLiteral("Запуск: запись блока данных 1")));
        QTest::qWait(300);
        ctl.Signal(stop == QLatin1String("SIGINT") ? SIGINT : SIGKILL);
    }
    QCOMPARE(ctl.Finish(), exitCode);

    const QJsonObject r = RecordOf(serial);
    QCOMPARE(r["kind"].toString(), kind);
    QCOMPARE(r["serial"].toString(), serial);
    QCOMPARE(r["port"].toString(), sim.Path());
    QCOMPARE(r["device_type"].toString(), type);
    QCOMPARE(r["result"].toString(), result);
    QCOMPARE(r["program"].toString(), QStringLiteral("vrs5ctl"));
    const QString path = inFolder({file}).first();
    QCOMPARE(r["file"].toString(), path);
    QCOMPARE(r["file_sha256"].toString(), Sha256Of(path));
    // Only a killed tool leaves the end time empty; cancelled and failed jobs are closed with one.
    QCOMPARE(r["ended"].isNull(), stop == QLatin1String("SIGKILL"));
    if (backup) {
        // The backup in the record must be the first backup path the tool printed, and that file
        // must exist.
        QCOMPARE(r["backup"].toString(), BackupLines(ctl.Err()).value(0));
        QVERIFY(QFileInfo::exists(r["backup"].toString()));
    } else {
        QCOMPARE(r["backup"].toString(), QString());
    }
    // A killed tool printed no final status, so only the other rows compare the message with
    // stderr.
    if (stop != QLatin1String("SIGKILL")) {
        // The last status line of the job.
        QVERIFY2(ctl.Err().contains(r["message"].toString()) && !r["message"].toString().isEmpty(),
                 qPrintable(r["message"].toString()));
    }
}

// Two tools writing two devices at once, then one batch over two ports:
// every job has its record.
void TestVrs5ctlJournal::toolsAtTheSameMomentLoseNoRecord()
{
    const QStringList stored{"--config-text", QString::fromUtf8(kStoredSet)};
    SimProcess a(QStringList{"--serial", "PAIR-A"} + stored);
    SimProcess b(QStringList{"--serial", "PAIR-B"} + stored);
    {
        // Both tools are started before either is waited on, so the two write the journal at the
        // same time. The block scope ends both before the batch runs.
        CtlProcess first(QStringList{"write", "--port", a.Path(), "--yes"} + kQuick + QStringList{path("zmt.vr5")});
        CtlProcess second(QStringList{"write", "--port", b.Path(), "--yes"} + kQuick + QStringList{path("zmt.vr5")});
        QCOMPARE(first.Finish(), 0);
        QCOMPARE(second.Finish(), 0);
    }
    const CtlRun batch = CtlRun::Start(QStringList{"write", "--port", a.Path(), "--port", b.Path(), "--yes"} + kQuick
                                       + QStringList{path("zmt.vr5")});
    QCOMPARE(batch.exitCode, 0);
    for (const QString &serial : {QStringLiteral("PAIR-A"), QStringLiteral("PAIR-B")}) {
        const QJsonArray records = Records({"--serial", serial});
        // Two per serial: one from the concurrent pair and one from the batch over both ports.
        QCOMPARE(records.size(), 2);
        for (const QJsonValue &r : records) {
            QCOMPARE(r["result"].toString(), QStringLiteral("ok"));
            QCOMPARE(r["port"].toString(), serial.endsWith('A') ? a.Path() : b.Path());
        }
    }
}

// A journal file that is no database: journal cannot read it (exit 2, the
// file untouched); the next job moves it aside, says so naming both files,
// and is done and recorded in a new journal.
void TestVrs5ctlJournal::damagedJournalIsMovedAside()
{
    const QByteArray garbage = "not a journal at all " + QByteArray(3000, '#');
    // Removing any journal left by earlier tests makes the file hold exactly the garbage bytes.
    QFile::remove(JournalFile());
    {
        QFile file(JournalFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    const CtlRun read = CtlRun::Start({"journal"});
    QCOMPARE(read.exitCode, 2);
    QVERIFY2(read.err.contains(JournalFile()), qPrintable(read.err));
    // The failed read must leave the damaged file as it was.
    QCOMPARE(FileBytes(JournalFile()), garbage);

    SimProcess sim({"--serial", "AFTER-DAMAGE", "--config-text", QString::fromUtf8(kStoredSet)});
    const CtlRun write = CtlRun::Start(QStringList{"write", "--port", sim.Path(), "--yes"} + kQuick
                                       + QStringList{path("zmt.vr5")});
    QCOMPARE(write.exitCode, 0);
    const QStringList aside = QFileInfo(JournalFile()).dir().entryList({"journal.sqlite.damaged-*"}, QDir::Files);
    // The write moves the damaged file aside under one name with the damaged suffix and carries
    // on. The moved file must keep the garbage byte for byte.
    QCOMPARE(aside.size(), 1);
    const QString moved = QFileInfo(JournalFile()).dir().filePath(aside.first());
    QCOMPARE(FileBytes(moved), garbage);
    QVERIFY2(write.err.contains(JournalFile()) && write.err.contains(moved), qPrintable(write.err));
    // The job's record went into the new journal that replaced the damaged one.
    QCOMPARE(RecordOf("AFTER-DAMAGE")["result"].toString(), QStringLiteral("ok"));
}

// A journal that cannot be written (here a file where its folder should be)
// costs a warning and the record, not the job.
void TestVrs5ctlJournal::unwritableJournalFailsNoJob()
{
    const QByteArray home = qgetenv("XDG_DATA_HOME");
    const QString blocked = path("blocked-data");
    // A plain file stands where the journal's folder would be created, so opening the journal
    // fails while the flash itself can run.
    QDir().mkpath(blocked + "/Veltrona Ltd");
    put("blocked-data/Veltrona Ltd/vrs5-configurator", "a file, not a folder");
    SimProcess sim({"--serial", "NO-JOURNAL"});
    qputenv("XDG_DATA_HOME", blocked.toUtf8());
    const CtlRun run = CtlRun::Start(QStringList{"flash", "--port", sim.Path(), "--yes"} + kQuick
                                     + QStringList{path("small.vff")});
    // Restored before any comparison, so a failed check cannot leave later tests with the blocked
    // data folder.
    qputenv("XDG_DATA_HOME", home);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.contains("Прошивка успешно записана."), qPrintable(run.err));
    // The warning appears once, together with the count of records that could not be written.
    QCOMPARE(run.err.count("недоступен для записи"), 1);
    QVERIFY2(run.err.contains("не записано записей: 1"), qPrintable(run.err));
}

void TestVrs5ctlJournal::journalCommand_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("ids");      // JSON and lines: the records in order
    QTest::addColumn<QString>("text");         // found in the output, or for errors on standard error

    // c3 started a day after c1, so it comes first.
    QTest::addRow("serial, newest first") << QStringList{"--serial", "CMD-1", "--json"} << 0
                                          << QStringList{"c3", "c1"} << "";
    QTest::addRow("kind") << QStringList{"--kind", "restore", "--json"} << 0 << QStringList{"c2"} << "";
    QTest::addRow("result") << QStringList{"--result", "cancelled", "--kind", "write", "--json"} << 0
                            << QStringList{"c3"} << "";
    // --since drops c1, which started the day before.
    QTest::addRow("since a day") << QStringList{"--since", "2026-11-02", "--serial", "CMD-1", "--json"} << 0
                                 << QStringList{"c3"} << "";
    // The limit keeps only the newest of the two CMD-1 records.
    QTest::addRow("limit") << QStringList{"--limit", "1", "--serial", "CMD-1", "--json"} << 0 << QStringList{"c3"}
                           << "";
    // The CR LF inside the message comes out as a single space, keeping one record per line. Times
    // show in UTC because TZ is set for the run.
    QTest::addRow("lines") << QStringList{"--serial", "CMD-1"} << 0 << QStringList{"c3", "c1"}
                           << "2026-11-02 10:00:00  write  cancelled  CMD-1  /dev/ttyUSB0  /f/a b.vr5  ivan@pc  "
                              "Запись конфигурации отменена. Вторая строка";
    // CSV starts each row with the id and the UTC start time in ISO form with milliseconds.
    QTest::addRow("csv") << QStringList{"--kind", "restore", "--csv"} << 0 << QStringList{} << "c2,2026-11-01T11:00:00.000Z,";
    QTest::addRow("json and csv") << QStringList{"--json", "--csv"} << 1 << QStringList{} << "exclude each other";
    QTest::addRow("unknown kind") << QStringList{"--kind", "erase"} << 1 << QStringList{} << "unknown kind";
    QTest::addRow("unknown result") << QStringList{"--result", "done"} << 1 << QStringList{} << "unknown result";
    QTest::addRow("not a date") << QStringList{"--since", "02.11.2026"} << 1 << QStringList{} << "YYYY-MM-DD";
    QTest::addRow("no limit") << QStringList{"--limit", "0"} << 1 << QStringList{} << "--limit";
    // A password inside the server address is refused, and the message points to ~/.pgpass.
    QTest::addRow("bad server address") << QStringList{"--journal-db", "postgresql://u:pw@db/j"} << 1
                                        << QStringList{} << "~/.pgpass";
    // Exit 2, not 1: the options parse, but no server is configured for --team.
    QTest::addRow("team without a server") << QStringList{"--team"} << 2 << QStringList{} << "Сервер журнала не задан";
}

// What the command takes and prints, over records put into the journal
// here.
void TestVrs5ctlJournal::journalCommand()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QStringList, ids);
    QFETCH(QString, text);
    {
        // Every data row puts the same three ids again. The expected id lists assume each id shows
        // once, so Put with a known id must not add a second record. The block ends the journal
        // object before vrs5ctl starts.
        TJournal journal(JournalFile(), QStringLiteral("vrs5ctl"), QStringLiteral("1"));
        journal.Open();
        struct Row {
            const char *id;
            int day, hour;
            TJournalKind kind;
            TJournalResult result;
            const char *serial;
        };
        for (const Row &row : {Row{"c1", 1, 10, TJournalKind::Write, TJournalResult::Ok, "CMD-1"},
                               Row{"c2", 1, 11, TJournalKind::Restore, TJournalResult::Failed, "CMD-2"},
                               Row{"c3", 2, 10, TJournalKind::Write, TJournalResult::Cancelled, "CMD-1"}}) {
            TJournalRecord r = journal.NewRecord(row.kind);
            r.id = QString::fromLatin1(row.id);
            // c1 starts on day 1 at 10:00, c2 on day 1 at 11:00 and c3 on day 2 at 10:00, all UTC.
            // The line parsing below relies on these times.
            r.started = QDateTime(QDate(2026, 11, row.day), QTime(row.hour, 0), Qt::UTC);
            r.ended = r.started.addSecs(60);
            r.result = row.result;
            r.serial = QString::fromLatin1(row.serial);
            r.port = QStringLiteral("/dev/ttyUSB0");
            r.file = QStringLiteral("/f/a b.vr5");
            r.user = QStringLiteral("ivan");
            r.host = QStringLiteral("pc");
            r.message = QStringLiteral("Запись конфигурации отменена.\r\nВторая строка");
            journal.Put(r);
        }
    }
    // Set before vrs5ctl starts, so the lines row prints the times in UTC as stored.
    qputenv("TZ", "UTC");
    const CtlRun run = CtlRun::Start(QStringList{"journal"} + args);
    QCOMPARE(run.exitCode, exitCode);
    // Errors go to stderr only, and nothing is printed as records.
    if (exitCode != 0) {
        QVERIFY2(run.err.contains(text), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
        return;
    }
    const QString out = QString::fromUtf8(run.out);
    QVERIFY2(out.contains(text), qPrintable(out));
    QStringList found;
    if (args.contains("--json")) {
        for (const QJsonValue &r : QJsonDocument::fromJson(run.out).array())
            found << r["id"].toString();
    } else if (!args.contains("--csv")) {
        const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
        // Maps each printed line back to an id by its start time: the second day is c3, the first
        // day at hour 10 is c1, and anything else is c2.
        for (const QString &line : lines)
            found << (line.startsWith("2026-11-02") ? "c3" : line.startsWith("2026-11-01 10") ? "c1" : "c2");
    }
    // CSV rows are checked only by the text they contain, not by order.
    if (!args.contains("--csv"))
        QCOMPARE(found, ids);
}

// With --journal-db every record also goes to the team's server.  The
// server stopped, a job still succeeds, the tool says once that the record
// waits, and the record arrives, exactly once, when a later run finds the
// server back.
void TestVrs5ctlJournal::teamServer()
{
    if (!FCluster.Problem().isEmpty())
        QSKIP(qPrintable(FCluster.Problem()));
    QString out;
    QVERIFY2(FCluster.Start(&out), qPrintable(out));
    QVERIFY2(FCluster.CreateDatabase(&out), qPrintable(out));
    const QString url = FCluster.Server().Url();
    const QStringList stored{"--config-text", QString::fromUtf8(kStoredSet)};
    // Counts rows for one serial directly on the server, so any record sent twice would show up.
    const QString count = QStringLiteral("SELECT count(*) FROM journal WHERE serial = '%1'");

    SimProcess online(QStringList{"--serial", "TEAM-ON"} + stored);
    // Here --journal-db comes before the subcommand and in the next run after it, so both
    // positions are exercised.
    const CtlRun first = CtlRun::Start(QStringList{"--journal-db", url, "write", "--port", online.Path(), "--yes"}
                                       + kQuick + QStringList{path("zmt.vr5")});
    QCOMPARE(first.exitCode, 0);
    QCOMPARE(FCluster.Rows(count.arg("TEAM-ON")), QStringList{"1"});

    QVERIFY2(FCluster.Stop(&out), qPrintable(out));
    SimProcess offline(QStringList{"--serial", "TEAM-OFF"} + stored);
    const CtlRun away = CtlRun::Start(QStringList{"write", "--journal-db", url, "--port", offline.Path(), "--yes"}
                                      + kQuick + QStringList{path("zmt.vr5")});
    QCOMPARE(away.exitCode, 0);
    // With the server down the write still succeeds, and the tool names the unavailable server
    // once.
    QCOMPARE(away.err.count(QStringLiteral("недоступен")), 1);
    // The local journal keeps the record while it waits for the server.
    QCOMPARE(RecordOf("TEAM-OFF")["result"].toString(), QStringLiteral("ok"));

    QVERIFY2(FCluster.Start(&out), qPrintable(out));
    // The first run after the server is back, reading the team journal, finds the waiting record
    // there.
    const CtlRun team = CtlRun::Start({"journal", "--team", "--journal-db", url, "--serial", "TEAM-OFF", "--json"});
    QCOMPARE(team.exitCode, 0);
    const QJsonArray records = QJsonDocument::fromJson(team.out).array();
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.first()["kind"].toString(), QStringLiteral("write"));
    QCOMPARE(records.first()["file_sha256"].toString(), Sha256Of(path("zmt.vr5")));
    QCOMPARE(CtlRun::Start({"journal", "--team", "--journal-db", url, "--serial", "TEAM-OFF"}).exitCode, 0);
    // A second run sends nothing again: still one row, and the earlier online record is not
    // repeated.
    QCOMPARE(FCluster.Rows(count.arg("TEAM-OFF")), QStringList{"1"});
    QCOMPARE(FCluster.Rows(count.arg("TEAM-ON")), QStringList{"1"});
}

QTEST_GUILESS_MAIN(TestVrs5ctlJournal)
#include "tst_vrs5ctl_journal.moc"
