#pragma once

#include "journal/journal_sql.h"

#include <QString>

#include <memory>

namespace vrs {

// The local journal file of one thread: opened on first use with its
// tables, and kept usable whatever is found on the disk.  A file that is
// damaged or not a database is moved aside (never deleted) and a new
// journal starts; a folder or disk that takes no writes is reported, and
// the caller keeps its records until a later write succeeds.
class TJournalStore {
public:
    explicit TJournalStore(const QString &file);
    ~TJournalStore();

    const QString &File() const { return FFile; }
    bool IsOpen() const { return FConnection != nullptr; }

    // Opens the file (making its folder and tables when missing).  False
    // when it cannot be used, *warning saying why; a damaged file moved
    // aside still opens, with *warning naming both files (empty otherwise).
    bool Open(QString *warning);
    // Writes the record whole.  A file found damaged on the way is moved
    // aside and the record written into the new journal, *warning naming
    // both files.  False, with *warning, when nothing could be written.
    bool Put(const TJournalRecord &record, QString *warning);
    // See MarkInterruptedJournalRecords; -1 when it could not be done.
    int MarkInterrupted();
    bool Query(const TJournalFilter &filter, QList<TJournalRecord> *records, QString *error);

    // Whether a file begins as every SQLite database does (or is empty or
    // missing).  Told before SQLite opens it: SQLite would take a log beside
    // a file that is none for its own and empty it, and those bytes may be
    // what someone needs to rescue.
    static bool MayBeDatabase(const QString &path);
    // The name a damaged file is moved to: "<file>.damaged-<yyyyMMdd-HHmmss>",
    // with a number added when that is taken.
    static QString DamagedName(const QString &file, const QDateTime &when);

private:
    bool OpenConnection(QSqlError *error);
    // Moves the damaged file and its log aside; *warning names both.
    bool MoveAside(QString *warning);
    QString Unusable(const QSqlError &error) const;

    QString FFile;
    std::unique_ptr<TJournalConnection> FConnection;
};

} // namespace vrs
