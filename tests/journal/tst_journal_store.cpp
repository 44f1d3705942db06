// The local journal: records written at a job's start and end and read
// back with filters, jobs whose program is gone, a damaged or unwritable
// file, the schema of an older or newer program, and writers at once.
#include "journal/journal.h"
#include "journal/process_tag.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

using namespace vrs;

namespace {

// Yields empty bytes when the file cannot be opened, so a missing file compares as empty.
QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed QVERIFY here returns only from this helper; the calling test goes on.
void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The hour is in UTC on the given day of December 2026.
QDateTime At(int day, int hour)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, 0), Qt::UTC);
}

// This process's tag with another start: the same process id given to a
// later program.
QString TagOfAnEndedProgram()
{
    // The tag has slash-separated parts, and the third is raised by one. With the shape used in
    // jobsWithoutAnEnd_data, "0000/<pid>/1" would become "0000/<pid>/2": same process id,
    // different start.
    QStringList parts = CurrentProcessTag().split(u'/');
    parts[2] = QString::number(parts[2].toLongLong() + 1);
    return parts.join(u'/');
}

QStringList Ids(const QList<TJournalRecord> &records)
{
    QStringList ids;
    for (const TJournalRecord &r : records)
        ids << r.id;
    return ids;
}

// What the file holds for a record, without the program's reading of it.
QVariant StoredResult(const QString &file, const QString &id)
{
    // Uses its own connection to read the raw column, without TJournal's judgement of jobs still
    // marked running.
    auto c = TJournalConnection::Local(file);
    QSqlError error;
    if (!c->Open(&error))
        return QStringLiteral("<not opened>");
    QSqlQuery q(c->Db());
    q.prepare(QStringLiteral("SELECT result FROM journal WHERE id = ?"));
    q.addBindValue(id);
    if (!q.exec() || !q.next())
        return QStringLiteral("<none>");
    // A NULL result comes back as a null QString variant, which jobsWithoutAnEnd compares against.
    return q.value(0);
}

} // namespace

// Registers the filter type so it can be a QTest data column.
Q_DECLARE_METATYPE(vrs::TJournalFilter)

class TstJournalStore : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and each data row, so every case starts with an empty folder
    // and no journal file.
    void init();
    void startThenEnd();
    void filters_data();
    void filters();
    void jobsWithoutAnEnd_data();
    void jobsWithoutAnEnd();
    void damagedFileIsMovedAside_data();
    void damagedFileIsMovedAside();
    void unwritableFolderKeepsTheRecordForLater();
    void fullDiskIsNoDamage();
    void schemaOfOtherVersions_data();
    void schemaOfOtherVersions();
    void writersAtTheSameMoment();

private:
    // The file lies in a "data" folder that init does not create. Tests that write the file
    // directly create the folder first.
    QString File() const { return FDir->filePath(QStringLiteral("data/journal.sqlite")); }
    std::unique_ptr<QTemporaryDir> FDir;
};

void TstJournalStore::init()
{
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
}

// The start is on disk before the job goes on: another program reads it as
// running; the end replaces it.
void TstJournalStore::startThenEnd()
{
    TJournal journal(File(), QStringLiteral("configurator"), QStringLiteral("1.2.3.4"));
    QSignalSpy warnings(&journal, &TJournal::Warning);
    journal.Open();
    TJournalRecord r = journal.NewRecord(TJournalKind::Write);
    QCOMPARE(r.program, QStringLiteral("configurator"));
    QCOMPARE(r.version, QStringLiteral("1.2.3.4"));
    QCOMPARE(r.user, TJournal::UserName());
    QVERIFY(!r.user.isEmpty() && !r.host.isEmpty());
    r.port = QStringLiteral("/dev/ttyUSB0");
    r.serial = QStringLiteral("A1");
    // The start is written before the job has an end.
    journal.Put(r);

    // A separate store on the same file reads only what is on disk.
    TJournalStore other(File());
    QList<TJournalRecord> seen;
    QString error;
    QVERIFY2(other.Query({}, &seen, &error), qPrintable(error));
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].result, TJournalResult::Running);
    QVERIFY(!seen[0].ended.isValid());
    // Record equality covers every field, so the whole start round-trips through the file.
    QCOMPARE(seen[0], r);

    r.ended = r.started.addSecs(70);
    r.result = TJournalResult::Ok;
    r.message = QStringLiteral("Готово: Верификация конфигурации.");
    r.backup = QStringLiteral("/b/A1/x.vr5");
    // Putting the same id again replaces the row, so the reader still sees one record.
    journal.Put(r);
    QVERIFY(other.Query({}, &seen, &error));
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0], r);
    QVERIFY(journal.LastRecordOf(QStringLiteral("A1")) == r);
    QVERIFY(!journal.LastRecordOf(QStringLiteral("B2")));
    // A normal start and end raise no warning.
    QVERIFY(warnings.isEmpty());
}

void TstJournalStore::filters_data()
{
    QTest::addColumn<TJournalFilter>("filter");
    QTest::addColumn<QStringList>("ids");

    // Ordered by start, newest first: e (14th) down to a (10th).
    QTest::addRow("all, newest first") << TJournalFilter{} << QStringList{"e", "d", "c", "b", "a"};
    TJournalFilter f;
    f.serial = QStringLiteral("S1");
    QTest::addRow("serial") << f << QStringList{"d", "a"};
    f = {};
    f.kind = TJournalKind::Flash;
    QTest::addRow("kind") << f << QStringList{"e", "c"};
    f = {};
    f.result = TJournalResult::Failed;
    QTest::addRow("result") << f << QStringList{"c"};
    f = {};
    f.result = TJournalResult::Interrupted;
    // b is stored as Interrupted. e is stored as Running, but its process tag belongs to a program
    // that is gone, so reading reports it Interrupted as well.
    QTest::addRow("interrupted, stored or found") << f << QStringList{"e", "b"};
    f = {};
    f.result = TJournalResult::Running;
    // No row counts as running, because e's program is gone.
    QTest::addRow("running") << f << QStringList{};
    f = {};
    f.since = At(12, 0);
    // Midnight of the 12th includes c (09:00 on the 12th), d and e.
    QTest::addRow("since a day") << f << QStringList{"e", "d", "c"};
    f = {};
    f.limit = 2;
    QTest::addRow("limit") << f << QStringList{"e", "d"};
    f = {};
    f.result = TJournalResult::Interrupted;
    f.limit = 1;
    // The limit applies after the interrupted judgement, so the newest one, e, is kept and b is
    // cut.
    QTest::addRow("limit of interrupted") << f << QStringList{"e"};
    f = {};
    f.text = QStringLiteral("ttyUSB1");
    // Only b uses ttyUSB1.
    QTest::addRow("text in the port") << f << QStringList{"b"};
    f = {};
    f.text = QStringLiteral("50%_");
    // "%" and "_" must match literally. As LIKE wildcards, "50%_" would also match d's "50 %".
    QTest::addRow("text with LIKE's signs") << f << QStringList{"c"};
    f = {};
    f.serial = QStringLiteral("S3");
    f.kind = TJournalKind::Flash;
    f.result = TJournalResult::Failed;
    // The bound equals c's start exactly and c is still found, so the since bound is inclusive.
    f.since = At(12, 9);
    QTest::addRow("all at once") << f << QStringList{"c"};
}

void TstJournalStore::filters()
{
    QFETCH(TJournalFilter, filter);
    QFETCH(QStringList, ids);
    TJournal journal(File(), QStringLiteral("vrs5ctl"), QStringLiteral("1"));
    journal.Open();
    struct Row {
        const char *id;
        QDateTime started;
        TJournalKind kind;
        const char *serial;
        TJournalResult result;
        const char *port;
        const char *message;
    };
    const Row rows[] = {
        {"a", At(10, 9), TJournalKind::Write, "S1", TJournalResult::Ok, "/dev/ttyUSB0", ""},
        {"b", At(11, 9), TJournalKind::Read, "S2", TJournalResult::Interrupted, "/dev/ttyUSB1", ""},
        {"c", At(12, 9), TJournalKind::Flash, "S3", TJournalResult::Failed, "/dev/ttyUSB0", "стёрто 50%_"},
        {"d", At(13, 9), TJournalKind::Write, "S1", TJournalResult::Ok, "/dev/ttyUSB0", "50 %"},
        // Left without an end by a program that is gone.
        {"e", At(14, 9), TJournalKind::Flash, "S3", TJournalResult::Running, "/dev/ttyUSB0", ""},
    };
    for (const Row &row : rows) {
        // NewRecord fills program, version, user and host. The loop then overwrites the fields
        // that differ per row.
        TJournalRecord r = journal.NewRecord(row.kind);
        r.id = QString::fromLatin1(row.id);
        r.started = row.started;
        r.serial = QString::fromLatin1(row.serial);
        r.result = row.result;
        r.port = QString::fromLatin1(row.port);
        r.message = QString::fromUtf8(row.message);
        // Only the running row gets a gone program's tag; the others are ended results.
        if (row.result == TJournalResult::Running)
            r.process = TagOfAnEndedProgram();
        journal.Put(r);
    }
    QList<TJournalRecord> found;
    QString error;
    QVERIFY2(journal.Records(filter, &found, &error), qPrintable(error));
    QCOMPARE(Ids(found), ids);
}

void TstJournalStore::jobsWithoutAnEnd_data()
{
    QTest::addColumn<QString>("process");
    QTest::addColumn<bool>("otherHost");
    QTest::addColumn<int>("shown");
    // This process's own tag: the job is still running.
    QTest::addRow("this program, running") << CurrentProcessTag() << false << int(TJournalResult::Running);
    QTest::addRow("a program gone, its id reused") << TagOfAnEndedProgram() << false
                                                   << int(TJournalResult::Interrupted);
    // The first part differs from this boot's, so the owner cannot be alive.
    QTest::addRow("a program of an earlier boot") << "0000/" + QString::number(QCoreApplication::applicationPid())
                                                     + "/1"
                                              << false << int(TJournalResult::Interrupted);
    // A tag that cannot be parsed counts as a program that is gone.
    QTest::addRow("unreadable owner") << "?" << false << int(TJournalResult::Interrupted);
    // A journal on a shared home folder: the other machine's jobs are not
    // this machine's to judge, nor to mark.
    QTest::addRow("another machine's") << CurrentProcessTag() << true << int(TJournalResult::Interrupted);
}

// A record without an end is running only while its program runs; opening
// the journal stores Interrupted for the program's own machine, so that it
// goes to the team server like any ended job.
void TstJournalStore::jobsWithoutAnEnd()
{
    QFETCH(QString, process);
    QFETCH(bool, otherHost);
    QFETCH(int, shown);
    TJournalRecord r;
    {
        // The first journal is closed at the end of this block, before anything reads the file.
        TJournal first(File(), QStringLiteral("vrs5ctl"), QStringLiteral("1"));
        first.Open();
        r = first.NewRecord(TJournalKind::Flash);
        r.process = process;
        if (otherHost)
            r.host = QStringLiteral("other-") + r.host;
        first.Put(r);
    }
    // A bare store only reports what it judges. It does not change the stored result.
    TJournalStore reader(File());
    QList<TJournalRecord> found;
    QString error;
    QVERIFY(reader.Query({}, &found, &error));
    // value(0) gives a default record if nothing was found, so the comparison fails instead of
    // crashing.
    QCOMPARE(int(found.value(0).result), shown);

    // Opening a TJournal is what stores Interrupted.
    TJournal next(File(), QStringLiteral("configurator"), QStringLiteral("1"));
    next.Open();
    // Marked only when the job is judged interrupted and belongs to this host. Another machine's
    // job stays NULL in the file even though it is shown Interrupted, and this process's own
    // running job stays NULL too.
    const bool marked = shown == int(TJournalResult::Interrupted) && !otherHost;
    // A running job's result column holds NULL.
    QCOMPARE(StoredResult(File(), r.id), marked ? QVariant(QStringLiteral("interrupted")) : QVariant(QMetaType::fromType<QString>()));
}

void TstJournalStore::damagedFileIsMovedAside_data()
{
    QTest::addColumn<QString>("damage");
    // When true, the first access is Records() instead of Open().
    QTest::addColumn<bool>("readFirst");   // found by a reader (a window, a device's last record)
    QTest::addRow("not a database") << "text" << false;
    QTest::addRow("not a database, with a log beside it") << "text+wal" << false;
    QTest::addRow("broken pages") << "pages" << false;
    QTest::addRow("not a database, found by a reader") << "text" << true;
}

// Nothing is deleted: the damaged file (and its log) keeps its bytes under
// a name of its own, the warning names both files, and the record goes
// into a new journal.
void TstJournalStore::damagedFileIsMovedAside()
{
    QFETCH(QString, damage);
    QFETCH(bool, readFirst);
    // The damage is written directly, so the data folder must be made first.
    QDir().mkpath(QFileInfo(File()).absolutePath());
    if (damage == QLatin1String("pages")) {
        {
            TJournal journal(File(), QStringLiteral("vrs5ctl"), QStringLiteral("1"));
            journal.Open();
            // 300 records with 200-character messages make the file larger than 40000 bytes.
            for (int i = 0; i < 300; ++i) {
                TJournalRecord r = journal.NewRecord(TJournalKind::Read);
                r.message = QString(200, u'x');
                r.serial = QStringLiteral("S%1").arg(i);
                journal.Put(r);
            }
        }
        // Everything after the first pages (the schema) is overwritten.
        QByteArray bytes = FileBytes(File());
        // With no log left beside it, every page is in the main file, so overwriting the file
        // damages the data itself.
        QVERIFY(bytes.size() > 40000 && !QFileInfo::exists(File() + "-wal"));
        // Bytes from 8192 onward are overwritten with a varying pattern. The first pages stay
        // intact, so the damage shows only when the records are read.
        for (qsizetype i = 8192; i < bytes.size(); ++i)
            bytes[i] = char(0xA5 ^ (i & 0x7F));
        WriteBytes(File(), bytes);
    } else {
        // A text file, not a database at all.
        WriteBytes(File(), "Это не база данных, а заметки: " + QByteArray(5000, 'z'));
        if (damage.endsWith(QLatin1String("+wal")))
            WriteBytes(File() + "-wal", QByteArray(4096, 'w'));
    }
    // Kept to check that the moved file holds exactly these bytes.
    const QByteArray damaged = FileBytes(File());

    TJournal journal(File(), QStringLiteral("vrs5ctl"), QStringLiteral("1"));
    QSignalSpy warnings(&journal, &TJournal::Warning);
    // A reader touching the file first must handle the damage too, returning no records and no
    // error.
    if (readFirst) {
        QList<TJournalRecord> none;
        QString error;
        QVERIFY2(journal.Records({}, &none, &error), qPrintable(error));
        QVERIFY(none.isEmpty());
    } else {
        journal.Open();
    }
    TJournalRecord r = journal.NewRecord(TJournalKind::Write);
    r.serial = QStringLiteral("AFTER");
    journal.Put(r);

    // Sorted by name, so the moved database comes before its moved log.
    const QStringList aside = QDir(QFileInfo(File()).absolutePath())
                                  .entryList({QStringLiteral("journal.sqlite.damaged-*")}, QDir::Files, QDir::Name);
    QVERIFY2(!aside.isEmpty(), qPrintable(aside.join(' ')));
    const QString moved = QFileInfo(File()).absolutePath() + u'/' + aside.first();
    // The suffix is a date and time of eight and six digits.
    QVERIFY(QRegularExpression(QStringLiteral("^journal\\.sqlite\\.damaged-\\d{8}-\\d{6}$")).match(aside.first()).hasMatch());
    QCOMPARE(FileBytes(moved), damaged);
    if (damage.endsWith(QLatin1String("+wal"))) {
        QCOMPARE(FileBytes(moved + "-wal"), QByteArray(4096, 'w'));
        // Exactly the database and its log are moved.
        QCOMPARE(aside.size(), 2);
    }
    // One warning in all, naming both the original path and the moved one.
    QCOMPARE(warnings.size(), 1);
    const QString warning = warnings.first().first().toString();
    QVERIFY2(warning.contains(File()) && warning.contains(moved), qPrintable(warning));
    // The record written after the damage is found in the new journal.
    QCOMPARE(journal.LastRecordOf(QStringLiteral("AFTER"))->id, r.id);
}

// A journal that cannot be written warns once and keeps the records; the
// next write, once the folder is there, writes them all.
void TstJournalStore::unwritableFolderKeepsTheRecordForLater()
{
    // A file where the folder should be: even root cannot write below it.
    const QString blocker = FDir->filePath(QStringLiteral("data"));
    // A file named "data" stops the folder from being created.
    WriteBytes(blocker, "not a folder");
    TJournal journal(File(), QStringLiteral("vrs5ctl"), QStringLiteral("1"));
    QSignalSpy warnings(&journal, &TJournal::Warning);
    journal.Open();
    // A reader before the first record (the device's last record) is no
    // write that went well: the problem is not said again.
    QVERIFY(!journal.LastRecordOf(QStringLiteral("S")));
    TJournalRecord start = journal.NewRecord(TJournalKind::Flash);
    // Start and end share one id, so the held records count as one.
    journal.Put(start);
    start.result = TJournalResult::Ok;
    start.ended = QDateTime::currentDateTimeUtc();
    journal.Put(start);
    // Open, the read and both Puts together produce a single warning.
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().first().toString().contains(File()), qPrintable(warnings.first().first().toString()));
    // One record waits: the end replaced the held start.
    QCOMPARE(journal.Unwritten(), 1);

    // With the blocker gone, the next write can create the folder.
    QVERIFY(QFile::remove(blocker));
    TJournalRecord next = journal.NewRecord(TJournalKind::Read);
    // One second later than start, so the newest-first order puts start last.
    next.started = start.started.addSecs(1);
    journal.Put(next);
    // The write carries the held record as well as the new one.
    QCOMPARE(journal.Unwritten(), 0);
    QList<TJournalRecord> found;
    QString error;
    QVERIFY(journal.Records({}, &found, &error));
    QCOMPARE(found.size(), 2);
    // The held record was written in its ended form.
    QCOMPARE(found.last(), start);
}

// A disk without room is not a damaged journal: nothing is moved aside.
void TstJournalStore::fullDiskIsNoDamage()
{
    {
        // Creates the file and its tables, then closes it.
        TJournal journal(File(), QStringLiteral("vrs5ctl"), QStringLiteral("1"));
        journal.Open();
    }
    auto c = TJournalConnection::Local(File());
    QSqlError error;
    QVERIFY(c->Open(&error));
    // Limits the database's pages so that a 10000-character message cannot find room.
    QSqlQuery(c->Db()).exec(QStringLiteral("PRAGMA max_page_count = 1"));
    TJournalRecord r;
    r.id = QStringLiteral("x");
    r.started = QDateTime::currentDateTimeUtc();
    r.message = QString(10000, u'm');
    // The write must fail.
    QVERIFY(!PutJournalRecord(*c, r, &error));
    // The failure must be classed as Unwritable, not as damage.
    QCOMPARE(ClassifyJournalError(error), TJournalFault::Unwritable);
}

void TstJournalStore::schemaOfOtherVersions_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addRow("no file") << QStringList{};
    // A database file without the journal's tables, which must be created in it.
    QTest::addRow("an empty database") << QStringList{"CREATE TABLE unrelated (x INTEGER)"};
    // A newer program's schema, with version 7 and an extra nullable column.
    QTest::addRow("a newer program's journal, with a column more")
        << QStringList{"CREATE TABLE journal_meta (name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)",
                       "INSERT INTO journal_meta VALUES ('schema_version', '7')",
                       "CREATE TABLE journal (id TEXT PRIMARY KEY NOT NULL, started TEXT NOT NULL, ended TEXT,"
                       " kind TEXT NOT NULL, port TEXT NOT NULL DEFAULT '', serial TEXT NOT NULL DEFAULT '',"
                       " device_type TEXT NOT NULL DEFAULT '', file TEXT NOT NULL DEFAULT '',"
                       " file_sha256 TEXT NOT NULL DEFAULT '', backup TEXT NOT NULL DEFAULT '', result TEXT,"
                       " message TEXT NOT NULL DEFAULT '', program TEXT NOT NULL DEFAULT '',"
                       " version TEXT NOT NULL DEFAULT '', user_name TEXT NOT NULL DEFAULT '',"
                       " host TEXT NOT NULL DEFAULT '', process TEXT NOT NULL DEFAULT '',"
                       " revision INTEGER NOT NULL DEFAULT 1, sent_revision INTEGER NOT NULL DEFAULT 0,"
                       " firmware_version TEXT)"};
}

// The tables are made on first use and carry their version; a newer
// program's journal is used as it is.
void TstJournalStore::schemaOfOtherVersions()
{
    QFETCH(QStringList, before);
    int expected = kJournalSchemaVersion;
    if (!before.isEmpty()) {
        QDir().mkpath(QFileInfo(File()).absolutePath());
        auto c = TJournalConnection::Local(File());
        QSqlError error;
        QVERIFY(c->Open(&error));
        for (const QString &sql : before)
            QVERIFY2(QSqlQuery(c->Db()).exec(sql), qPrintable(sql));
        // Takes the version the prepared file declares, if any.
        expected = JournalSchemaVersion(*c, &error);
        // A file declaring a higher version keeps it. A file with none or a lower one ends at this
        // program's version.
        expected = qMax(expected, kJournalSchemaVersion);
    }
    TJournal journal(File(), QStringLiteral("vrs5ctl"), QStringLiteral("1"));
    QSignalSpy warnings(&journal, &TJournal::Warning);
    journal.Open();
    TJournalRecord r = journal.NewRecord(TJournalKind::Backup);
    r.serial = QStringLiteral("V");
    journal.Put(r);
    // Writing and reading work against the newer table: the extra column is nullable, so a row
    // that does not set it is accepted.
    QVERIFY(journal.LastRecordOf(QStringLiteral("V")) == r);
    // A newer schema is used silently.
    QVERIFY(warnings.isEmpty());
    auto c = TJournalConnection::Local(File());
    QSqlError error;
    QVERIFY(c->Open(&error));
    QCOMPARE(JournalSchemaVersion(*c, &error), expected);
}

// Two writers on their own connections, each adding records as fast as it
// can: the write-ahead log and the wait for the other's write lose none.
void TstJournalStore::writersAtTheSameMoment()
{
    {
        // Creates the file and tables before the threads start on it.
        TJournalStore store(File());
        QString warning;
        QVERIFY(store.Open(&warning));
    }
    constexpr int kEach = 150;
    QAtomicInt failures;
    const auto writer = [&](const QString &serial) {
        // Each thread has its own store, and so its own connection.
        TJournalStore store(File());
        for (int i = 0; i < kEach; ++i) {
            TJournalRecord r;
            // The ids A0 to A149 and B0 to B149 are all distinct, so none replaces another.
            r.id = serial + QString::number(i);
            r.started = QDateTime::currentDateTimeUtc();
            r.serial = serial;
            QString warning;
            // Failures are counted in an atomic and checked after the join, not with a test macro
            // inside the thread.
            if (!store.Put(r, &warning))
                failures.ref();
        }
    };
    std::thread a(writer, QStringLiteral("A"));
    std::thread b(writer, QStringLiteral("B"));
    a.join();
    b.join();
    QCOMPARE(failures.loadRelaxed(), 0);
    TJournalStore store(File());
    QList<TJournalRecord> found;
    QString error;
    QVERIFY(store.Query({}, &found, &error));
    // 2 × 150 = 300 rows: no write was lost.
    QCOMPARE(found.size(), 2 * kEach);
}

QTEST_GUILESS_MAIN(TstJournalStore)
#include "tst_journal_store.moc"
