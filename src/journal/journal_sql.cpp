/*
 * Stores journal records in two SQL dialects through one interface: a local SQLite file and the
 * team's PostgreSQL server, told apart by the connection's dialect. Each connection gets its own
 * Qt connection name and must be opened before use. EnsureJournalSchema then brings the tables to
 * kJournalSchemaVersion by running, under a lock, each step above the version found.
 * PutJournalRecord upserts by id and raises the local revision on each write; UnsentJournalRecords
 * and MarkJournalRecordSent compare revision with sent_revision to find what the server has not
 * taken and retire it. Reads go through RecordAt, which turns an unended job whose program is gone
 * into Interrupted.
 */
#include "journal/journal_sql.h"

#include "journal/journal_server.h"
#include "journal/process_tag.h"

#include <QAtomicInteger>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>
#include <QVariant>

namespace vrs {

namespace {

// How long a statement waits for another program's write to the local file
// before it gives up: long enough for any record write to end, short enough
// not to hold a job's window.
constexpr int kBusyTimeoutMs = 5000;
// How long a connection to the team server may take before the record is
// left for later.
constexpr int kConnectTimeoutS = 3;
// Taken by the program that creates or updates the server's tables.
constexpr qint64 kSchemaLockKey = 0x5652533530;  // "VRS50"

// One step of the schema: the statements that bring a journal from the
// version before to this one.
struct TSchemaStep {
    // Steps run in list order, and each runs only when its version is above the one found, so a
    // new step must go at the end with a higher number.
    int version;
    // Only the local table has process, revision and sent_revision, which track who owns an
    // unended record and what has been sent.
    QList<const char *> sqlite;
    // The server stores times as TIMESTAMPTZ and stamps each row with the time it arrived.
    QList<const char *> postgres;
};

const QList<TSchemaStep> &SchemaSteps()
{
    static const QList<TSchemaStep> steps = {
        {1,
         {"CREATE TABLE journal_meta (name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)",
          "CREATE TABLE journal ("
          " id TEXT PRIMARY KEY NOT NULL, started TEXT NOT NULL, ended TEXT, kind TEXT NOT NULL,"
          " port TEXT NOT NULL DEFAULT '', serial TEXT NOT NULL DEFAULT '', device_type TEXT NOT NULL DEFAULT '',"
          " file TEXT NOT NULL DEFAULT '', file_sha256 TEXT NOT NULL DEFAULT '', backup TEXT NOT NULL DEFAULT '',"
          " result TEXT, message TEXT NOT NULL DEFAULT '', program TEXT NOT NULL DEFAULT '',"
          " version TEXT NOT NULL DEFAULT '', user_name TEXT NOT NULL DEFAULT '', host TEXT NOT NULL DEFAULT '',"
          " process TEXT NOT NULL DEFAULT '',"
          " revision INTEGER NOT NULL DEFAULT 1, sent_revision INTEGER NOT NULL DEFAULT 0)",
          "CREATE INDEX journal_serial ON journal (serial, started)",
          "CREATE INDEX journal_started ON journal (started)",
          "CREATE INDEX journal_unsent ON journal (started) WHERE sent_revision < revision",
          "CREATE INDEX journal_open ON journal (host) WHERE result IS NULL"},
         {"CREATE TABLE journal_meta (name TEXT PRIMARY KEY, value TEXT NOT NULL)",
          "CREATE TABLE journal ("
          " id TEXT PRIMARY KEY, started TIMESTAMPTZ NOT NULL, ended TIMESTAMPTZ, kind TEXT NOT NULL,"
          " port TEXT NOT NULL DEFAULT '', serial TEXT NOT NULL DEFAULT '', device_type TEXT NOT NULL DEFAULT '',"
          " file TEXT NOT NULL DEFAULT '', file_sha256 TEXT NOT NULL DEFAULT '', backup TEXT NOT NULL DEFAULT '',"
          " result TEXT, message TEXT NOT NULL DEFAULT '', program TEXT NOT NULL DEFAULT '',"
          " version TEXT NOT NULL DEFAULT '', user_name TEXT NOT NULL DEFAULT '', host TEXT NOT NULL DEFAULT '',"
          " received TIMESTAMPTZ NOT NULL DEFAULT now())",
          "CREATE INDEX journal_serial ON journal (serial, started)",
          "CREATE INDEX journal_started ON journal (started)"}},
    };
    return steps;
}

// The record's columns in the order RecordAt reads them.
const char kColumns[] =
    "id, started, ended, kind, port, serial, device_type, file, file_sha256, backup, result, message, program,"
    " version, user_name, host";
// Every column but the id, as the upsert replaces them.
const char *const kReplaced[] = {"started", "ended", "kind", "port", "serial", "device_type", "file",
                                 "file_sha256", "backup", "result", "message", "program", "version",
                                 "user_name", "host"};

QString Columns(const TJournalConnection &c)
{
    // The local query reads process as column 16; the server has no such column and returns an
    // empty literal there, so RecordAt reads index 16 from either.
    return QString::fromLatin1(kColumns) + (c.IsLocal() ? QStringLiteral(", process") : QStringLiteral(", ''"));
}

QVariant TimeValue(const TJournalConnection &c, const QDateTime &time)
{
    // Locally a time is bound as UTC ISO text, so started >= ? compares strings in time order; a
    // missing time binds a typed null, so the column gets NULL.
    if (c.IsLocal())
        return time.isValid() ? QVariant(JournalTimeText(time)) : QVariant(QMetaType::fromType<QString>());
    // The server binds a UTC QDateTime for its TIMESTAMPTZ columns.
    return time.isValid() ? QVariant(time.toUTC()) : QVariant(QMetaType::fromType<QDateTime>());
}

QDateTime TimeOf(const QVariant &value)
{
    if (value.isNull())
        return QDateTime();
    // A QDateTime comes from the server's TIMESTAMPTZ; any other value is local ISO text.
    if (value.metaType() == QMetaType::fromType<QDateTime>())
        return value.toDateTime().toUTC();
    return JournalTimeFromText(value.toString());
}

bool Exec(QSqlQuery &q, QSqlError *error)
{
    if (q.exec())
        return true;
    *error = q.lastError();
    return false;
}

bool Exec(QSqlDatabase &db, const QString &sql, QSqlError *error)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    *error = q.lastError();
    return false;
}

// Reads by position in Columns order: indexes 0 to 15 as in kColumns, then process at 16.
std::optional<TJournalRecord> RecordAt(const QSqlQuery &q)
{
    const std::optional<TJournalKind> kind = JournalKindFromName(q.value(3).toString());
    if (!kind)
        return std::nullopt;  // a kind of a newer program
    TJournalRecord r;
    r.id = q.value(0).toString();
    r.started = TimeOf(q.value(1));
    r.ended = TimeOf(q.value(2));
    r.kind = *kind;
    r.port = q.value(4).toString();
    r.serial = q.value(5).toString();
    r.deviceType = q.value(6).toString();
    r.file = q.value(7).toString();
    r.fileSha256 = q.value(8).toString();
    r.backup = q.value(9).toString();
    // A NULL result means no end was written; a result name this program does not know reads as
    // Failed.
    r.result = q.value(10).isNull() ? TJournalResult::Running
                                    : JournalResultFromName(q.value(10).toString()).value_or(TJournalResult::Failed);
    r.message = q.value(11).toString();
    r.program = q.value(12).toString();
    r.version = q.value(13).toString();
    r.user = q.value(14).toString();
    r.host = q.value(15).toString();
    r.process = q.value(16).toString();
    // A job without an end belongs to a program that is still at it, or to
    // one that ended without finishing it.
    if (r.result == TJournalResult::Running
        && !(r.host == QSysInfo::machineHostName() && ProcessRunning(r.process)))
        r.result = TJournalResult::Interrupted;
    // By now an unended record from another host, or one whose process is not running, reads as
    // Interrupted; only a live owner on this machine keeps Running.
    return r;
}

// Writes the version reached, in the transaction of the steps.
bool SetVersion(TJournalConnection &c, int version, QSqlError *error)
{
    // ON CONFLICT ... DO UPDATE is accepted by both dialects, so one statement serves both.
    QSqlQuery q(c.Db());
    q.prepare(QStringLiteral("INSERT INTO journal_meta (name, value) VALUES ('schema_version', ?)"
                             " ON CONFLICT (name) DO UPDATE SET value = excluded.value"));
    q.addBindValue(QString::number(version));
    return Exec(q, error);
}

bool Begin(TJournalConnection &c, QSqlError *error)
{
    if (c.IsLocal())
        // Takes the write lock at once, so two programs creating the tables
        // do it one after the other, the second finding them made.
        return Exec(c.Db(), QStringLiteral("BEGIN IMMEDIATE"), error);
    // On the server, an advisory lock held until the transaction ends makes concurrent schema
    // updates run one at a time.
    if (!c.Db().transaction()) {
        *error = c.Db().lastError();
        return false;
    }
    QSqlQuery q(c.Db());
    q.prepare(QStringLiteral("SELECT pg_advisory_xact_lock(?)"));
    q.addBindValue(kSchemaLockKey);
    return Exec(q, error);
}

void Rollback(TJournalConnection &c)
{
    // A failed rollback is not reported; the caller returns its earlier error.
    QSqlError ignored;
    // The local transaction was opened with a raw BEGIN IMMEDIATE in Begin, so it is ended the
    // same way.
    if (c.IsLocal())
        Exec(c.Db(), QStringLiteral("ROLLBACK"), &ignored);
    else
        c.Db().rollback();
}

bool Commit(TJournalConnection &c, QSqlError *error)
{
    if (c.IsLocal())
        return Exec(c.Db(), QStringLiteral("COMMIT"), error);
    if (c.Db().commit())
        return true;
    *error = c.Db().lastError();
    return false;
}

QString LikePattern(const QString &text)
{
    QString escaped = text;
    // The backslash is escaped first, so the escapes added for % and _ are not doubled: "50%_a"
    // becomes %50\%\_a%, matched literally under ESCAPE '\'.
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
    return u'%' + escaped + u'%';
}

} // namespace

// --- Connections ------------------------------------------------------------------

TJournalConnection::TJournalConnection(const QString &driver, Dialect dialect) : FDialect(dialect)
{
    // A process-wide atomic counter gives each connection its own name, so connections made on
    // different threads never share one QSqlDatabase.
    static QAtomicInteger<quint64> counter;
    FName = QStringLiteral("vrs-journal-%1").arg(++counter);
    FDb = QSqlDatabase::addDatabase(driver, FName);
}

TJournalConnection::~TJournalConnection()
{
    // The handle is dropped before removeDatabase, so that no QSqlDatabase copy held here still
    // refers to the named connection.
    FDb.close();
    FDb = QSqlDatabase();
    QSqlDatabase::removeDatabase(FName);
}

std::unique_ptr<TJournalConnection> TJournalConnection::Local(const QString &file, bool readOnly)
{
    std::unique_ptr<TJournalConnection> c(new TJournalConnection(QStringLiteral("QSQLITE"), Dialect::Sqlite));
    c->FReadOnly = readOnly;
    c->FDb.setDatabaseName(file);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs);
    if (readOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    c->FDb.setConnectOptions(options);
    return c;
}

std::unique_ptr<TJournalConnection> TJournalConnection::Server(const TJournalServer &server)
{
    std::unique_ptr<TJournalConnection> c(new TJournalConnection(QStringLiteral("QPSQL"), Dialect::Postgres));
    c->FDb.setHostName(server.host);
    c->FDb.setPort(server.port);
    c->FDb.setDatabaseName(server.database);
    c->FDb.setUserName(server.user);
    c->FDb.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(kConnectTimeoutS));
    return c;
}

bool TJournalConnection::Open(QSqlError *error)
{
    // An invalid handle means addDatabase found no such driver; this gives that case a message of
    // its own, in the words the windows show.
    if (!FDb.isValid()) {
        *error = QSqlError(QStringLiteral("Драйвер %1 не установлен").arg(IsLocal() ? "QSQLITE" : "QPSQL"),
                           QString(), QSqlError::ConnectionError);
        return false;
    }
    if (!FDb.open()) {
        *error = FDb.lastError();
        return false;
    }
    if (IsLocal() && !FReadOnly) {
        // Readers never wait for writers, and several programs can add
        // records at the same moment; FULL makes each record survive a
        // power loss once its write has returned.
        if (!Exec(FDb, QStringLiteral("PRAGMA journal_mode=WAL"), error)
            || !Exec(FDb, QStringLiteral("PRAGMA synchronous=FULL"), error)) {
            // Closed on failure, so the caller never holds an open writable file without these
            // settings.
            FDb.close();
            return false;
        }
    }
    return true;
}

// --- Schema ---------------------------------------------------------------------

int JournalSchemaVersion(TJournalConnection &c, QSqlError *error)
{
    QSqlQuery q(c.Db());
    // The existence of journal_meta is checked first, so a new, empty database reads as version 0
    // instead of failing the query.
    const QString exists = c.IsLocal()
        ? QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'journal_meta'")
        : QStringLiteral("SELECT count(*) FROM pg_catalog.pg_tables WHERE tablename = 'journal_meta'"
                         " AND schemaname = current_schema()");
    // Returns -1 on an error, 0 when there is no table or no version row, and the stored version
    // otherwise.
    if (!q.exec(exists) || !q.next()) {
        *error = q.lastError();
        return -1;
    }
    if (q.value(0).toInt() == 0)
        return 0;
    if (!q.exec(QStringLiteral("SELECT value FROM journal_meta WHERE name = 'schema_version'"))) {
        *error = q.lastError();
        return -1;
    }
    return q.next() ? q.value(0).toInt() : 0;
}

bool EnsureJournalSchema(TJournalConnection &c, QSqlError *error)
{
    // Most opens find the tables up to date and need no write lock.
    const int found = JournalSchemaVersion(c, error);
    if (found < 0)
        return false;
    if (found >= kJournalSchemaVersion)
        return true;
    if (!Begin(c, error))
        return false;
    // Read again under the lock, because another program may have made or updated the tables since
    // the first check, and its steps must not run twice.
    const int version = JournalSchemaVersion(c, error);
    bool ok = version >= 0;
    for (const TSchemaStep &step : SchemaSteps()) {
        // Once a step fails, ok stays false and every later step is skipped; the whole transaction
        // is then rolled back, so no part of a step is left.
        if (!ok || step.version <= version)
            continue;
        for (const char *sql : c.IsLocal() ? step.sqlite : step.postgres) {
            if (!Exec(c.Db(), QString::fromLatin1(sql), error)) {
                ok = false;
                break;
            }
        }
        // The version is written after each step in the same transaction, so a commit records
        // exactly the steps applied.
        ok = ok && SetVersion(c, step.version, error);
    }
    if (ok && Commit(c, error))
        return true;
    Rollback(c);
    return false;
}

// --- Records ----------------------------------------------------------------------

bool PutJournalRecord(TJournalConnection &c, const TJournalRecord &r, QSqlError *error)
{
    // The columns come from kColumns, so the placeholders and the binds below follow one order;
    // locally, process goes at the end.
    QStringList columns = QString::fromLatin1(kColumns).split(QStringLiteral(", "));
    QStringList sets;
    for (const char *name : kReplaced)
        sets << QStringLiteral("%1 = excluded.%1").arg(QLatin1String(name));
    if (c.IsLocal()) {
        columns << QStringLiteral("process");
        // Each local write raises revision, which puts the record back among the unsent until
        // MarkJournalRecordSent records that revision.
        sets << QStringLiteral("process = excluded.process") << QStringLiteral("revision = journal.revision + 1");
    }
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery q(c.Db());
    q.prepare(QStringLiteral("INSERT INTO journal (%1) VALUES (%2) ON CONFLICT (id) DO UPDATE SET %3")
                  .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")),
                       sets.join(QStringLiteral(", "))));
    // Empty texts are stored as "", never as NULL: only the result means
    // something by being absent.
    const auto text = [&q](const QString &value) { q.addBindValue(value.isNull() ? QStringLiteral("") : value); };
    text(r.id);
    q.addBindValue(TimeValue(c, r.started));
    q.addBindValue(TimeValue(c, r.ended));
    text(JournalKindName(r.kind));
    text(r.port);
    text(r.serial);
    text(r.deviceType);
    text(r.file);
    text(r.fileSha256);
    text(r.backup);
    // Running is stored as NULL rather than by name, which is what the result IS NULL queries and
    // the journal_open index look for.
    q.addBindValue(r.result == TJournalResult::Running ? QVariant(QMetaType::fromType<QString>())
                                                      : QVariant(JournalResultName(r.result)));
    text(r.message);
    text(r.program);
    text(r.version);
    text(r.user);
    text(r.host);
    // The local statement has one more placeholder, so process is bound only there.
    if (c.IsLocal())
        text(r.process);
    return Exec(q, error);
}

bool QueryJournal(TJournalConnection &c, const TJournalFilter &filter, QList<TJournalRecord> *records,
                  QSqlError *error)
{
    QStringList where;
    QVariantList values;
    if (!filter.serial.isEmpty()) {
        where << QStringLiteral("serial = ?");
        values << filter.serial;
    }
    if (filter.kind) {
        where << QStringLiteral("kind = ?");
        values << JournalKindName(*filter.kind);
    }
    // Whether a record without a result is running or interrupted is known
    // only here, so both come from the database and are told apart below.
    const bool splitOpen = filter.result
        && (*filter.result == TJournalResult::Running || *filter.result == TJournalResult::Interrupted);
    // Comparing the optional with a value is false when no result is asked for. An Interrupted
    // record is either stored as interrupted or still NULL; RecordAt decides each NULL one, and
    // the loop below keeps only the matches.
    if (filter.result == TJournalResult::Running) {
        where << QStringLiteral("result IS NULL");
    } else if (filter.result == TJournalResult::Interrupted) {
        where << QStringLiteral("(result = 'interrupted' OR result IS NULL)");
    } else if (filter.result) {
        where << QStringLiteral("result = ?");
        // Any other result is stored by its name and matched exactly.
        values << JournalResultName(*filter.result);
    }
    if (filter.since.isValid()) {
        where << QStringLiteral("started >= ?");
        values << TimeValue(c, filter.since);
    }
    if (!filter.text.isEmpty()) {
        // The server's ILIKE ignores case; SQLite's LIKE ignores case only for ASCII letters.
        const QString like = c.IsLocal() ? QStringLiteral("LIKE") : QStringLiteral("ILIKE");
        QStringList any;
        for (const char *column : {"serial", "port", "file", "backup", "message", "user_name", "host"}) {
            any << QStringLiteral("%1 %2 ? ESCAPE '\\'").arg(QLatin1String(column), like);
            // The pattern is bound once per column, one value for each placeholder.
            values << LikePattern(filter.text);
        }
        where << u'(' + any.join(QStringLiteral(" OR ")) + u')';
    }
    QString sql = QStringLiteral("SELECT %1 FROM journal").arg(Columns(c));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    // id breaks ties between equal start times, so the order does not change between queries.
    sql += QStringLiteral(" ORDER BY started DESC, id DESC");
    // With splitOpen, SQL can't count only the kept rows, since some NULL results are dropped
    // after RecordAt, so the limit is applied in the loop instead.
    if (filter.limit > 0 && !splitOpen)
        sql += QStringLiteral(" LIMIT %1").arg(filter.limit);
    QSqlQuery q(c.Db());
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!Exec(q, error))
        return false;
    records->clear();
    // Stops once limit records are kept: a limit of 50 with Running asked reads on until 50
    // running ones are kept or the rows end.
    while (q.next() && (filter.limit <= 0 || records->size() < filter.limit)) {
        std::optional<TJournalRecord> r = RecordAt(q);
        if (r && (!splitOpen || r->result == *filter.result))
            records->append(std::move(*r));
    }
    // q.next returning false can mean an error during the read rather than the end, so the error
    // is checked after the loop.
    if (q.lastError().isValid()) {
        *error = q.lastError();
        return false;
    }
    return true;
}

bool UnsentJournalRecords(TJournalConnection &c, int limit, QList<TUnsentRecord> *records, QSqlError *error)
{
    QSqlQuery q(c.Db());
    q.setForwardOnly(true);
    // result IS NOT NULL keeps unended jobs from being sent; the oldest starts come first, so a
    // backlog goes in start order.
    q.prepare(QStringLiteral("SELECT %1, revision FROM journal WHERE sent_revision < revision"
                             " AND result IS NOT NULL ORDER BY started LIMIT %2")
                  .arg(Columns(c))
                  .arg(limit));
    if (!Exec(q, error))
        return false;
    records->clear();
    // revision is column 17, after the sixteen record columns and process.
    while (q.next())
        if (std::optional<TJournalRecord> r = RecordAt(q))
            records->append({std::move(*r), q.value(17).toLongLong()});
    return true;
}

bool MarkJournalRecordSent(TJournalConnection &c, const QString &id, qint64 revision, QSqlError *error)
{
    QSqlQuery q(c.Db());
    // The sent_revision < ? guard never moves sent_revision backward; a record written since it
    // was read has a higher revision, so it stays unsent.
    q.prepare(QStringLiteral("UPDATE journal SET sent_revision = ? WHERE id = ? AND sent_revision < ?"));
    q.addBindValue(revision);
    q.addBindValue(id);
    q.addBindValue(revision);
    return Exec(q, error);
}

int MarkInterruptedJournalRecords(TJournalConnection &c, QSqlError *error)
{
    QSqlQuery q(c.Db());
    // Only this host's unended records are checked, as in RecordAt.
    q.prepare(QStringLiteral("SELECT id, process FROM journal WHERE result IS NULL AND host = ?"));
    q.addBindValue(QSysInfo::machineHostName());
    if (!Exec(q, error))
        return -1;
    QStringList gone;
    while (q.next())
        if (!ProcessRunning(q.value(1).toString()))
            gone << q.value(0).toString();
    // finish releases the reading statement before the same connection writes.
    q.finish();
    for (const QString &id : gone) {
        QSqlQuery u(c.Db());
        // result IS NULL skips a record that another program ended after the select; revision is
        // raised so that the change gets sent.
        u.prepare(QStringLiteral("UPDATE journal SET result = 'interrupted', revision = revision + 1"
                                 " WHERE id = ? AND result IS NULL"));
        u.addBindValue(id);
        if (!Exec(u, error))
            return -1;
    }
    // Counts the records found gone, even those another program ended first.
    return int(gone.size());
}

TJournalFault ClassifyJournalError(const QSqlError &error)
{
    if (!error.isValid())
        return TJournalFault::None;
    bool ok = false;
    // An extended SQLite code keeps the primary code in its low byte: 266, SQLITE_IOERR_READ,
    // gives 10.
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;  // the primary code of an extended one
    // A code that is not a number is classed as Other.
    if (!ok)
        return TJournalFault::Other;
    switch (code) {
    case 11:  // SQLITE_CORRUPT
    case 26:  // SQLITE_NOTADB
        return TJournalFault::Damaged;
    case 3:   // SQLITE_PERM
    case 8:   // SQLITE_READONLY
    case 10:  // SQLITE_IOERR
    case 13:  // SQLITE_FULL
    case 14:  // SQLITE_CANTOPEN
        return TJournalFault::Unwritable;
    case 5:   // SQLITE_BUSY
    case 6:   // SQLITE_LOCKED
        return TJournalFault::Busy;
    default:
        return TJournalFault::Other;
    }
}

} // namespace vrs
