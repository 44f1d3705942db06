#pragma once

#include "journal/journal_record.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <memory>
#include <optional>

namespace vrs {

struct TJournalServer;

// Which records a reader wants, newest first.  Empty fields filter nothing.
struct TJournalFilter {
    QString serial;
    std::optional<TJournalKind> kind;
    std::optional<TJournalResult> result;
    QDateTime since;   // started at or after
    // Found in the serial number, port, file, backup, message, user or
    // host (letters outside ASCII match in their case only on the local
    // journal).
    QString text;
    int limit = 0;     // 0: all
};

// One database connection of the journal, under a name of its own: Qt lets
// a connection be used only by the thread that made it, so every thread
// and every reader has its own.  Removed when it goes.
class TJournalConnection {
public:
    enum class Dialect { Sqlite, Postgres };

    // The local journal file.  readOnly: for readers that must not create
    // the file or change it.
    static std::unique_ptr<TJournalConnection> Local(const QString &file, bool readOnly = false);
    // The team server; not opened yet (Open may take a while).
    static std::unique_ptr<TJournalConnection> Server(const TJournalServer &server);

    ~TJournalConnection();
    TJournalConnection(const TJournalConnection &) = delete;
    TJournalConnection &operator=(const TJournalConnection &) = delete;

    QSqlDatabase &Db() { return FDb; }
    bool IsLocal() const { return FDialect == Dialect::Sqlite; }
    // Opens the connection; for the local file also the write-ahead log.
    bool Open(QSqlError *error);

private:
    TJournalConnection(const QString &driver, Dialect dialect);

    QString FName;
    Dialect FDialect;
    QSqlDatabase FDb;
    bool FReadOnly = false;
};

// The schema this program writes.  The tables carry their version; each
// older version has its step up in the code, so a journal made by an older
// program is brought up to date on first use.
inline constexpr int kJournalSchemaVersion = 1;

// Creates the tables or brings them up to this program's version, in one
// transaction, safe against another program doing the same at once.  A
// journal from a newer program is used as it is.
bool EnsureJournalSchema(TJournalConnection &c, QSqlError *error);
// The version the tables carry; 0 when there are none.
int JournalSchemaVersion(TJournalConnection &c, QSqlError *error);

// Writes a record whole, new or replacing the one of its id.  In the local
// journal each write counts as a new revision to send to the team server.
bool PutJournalRecord(TJournalConnection &c, const TJournalRecord &record, QSqlError *error);

// Records newest first.  A record without a result is shown Running while
// the program that owns it runs on this machine, else Interrupted.
bool QueryJournal(TJournalConnection &c, const TJournalFilter &filter, QList<TJournalRecord> *records,
                  QSqlError *error);

// The local journal's bookkeeping of what the team server has.
struct TUnsentRecord {
    TJournalRecord record;
    qint64 revision = 0;
};
// Records that have ended (or were found interrupted) and whose latest
// revision the server has not taken, oldest first.
bool UnsentJournalRecords(TJournalConnection &c, int limit, QList<TUnsentRecord> *records, QSqlError *error);
// The server has this revision of the record.
bool MarkJournalRecordSent(TJournalConnection &c, const QString &id, qint64 revision, QSqlError *error);
// Records left without a result by a program of this machine that no longer
// runs are given the result Interrupted.  Returns how many.
int MarkInterruptedJournalRecords(TJournalConnection &c, QSqlError *error);

// What a failed statement on the local file means for the journal.
enum class TJournalFault {
    None,
    Damaged,      // not a database, or its pages are broken
    Unwritable,   // a full disk, a read-only folder or file, no permission
    Busy,         // another program held the file longer than the wait allows
    Other,
};
TJournalFault ClassifyJournalError(const QSqlError &error);

} // namespace vrs
