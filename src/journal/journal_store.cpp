/*
 * Keeps one local journal file usable for this thread. Open makes the folder and checks the file's
 * header before SQLite may touch it. It then opens the connection and its tables, and a damaged or
 * non-database file is renamed, with its -wal and -shm files, to a free .damaged- name before a
 * fresh start. Put, MarkInterrupted and Query each call Open first, so the connection is made on
 * first use and made again after a failure has dropped it. FConnection is the only state: null
 * means closed, and each failure path resets it.
 */
#include "journal/journal_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vrs {

namespace {

// The files SQLite keeps beside a database in write-ahead mode.  They go
// with the damaged file: a log left behind would be replayed into the new
// journal.
const char *const kCompanions[] = {"-wal", "-shm"};

QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

bool NoDatabase(const QString &path)
{
    return !TJournalStore::MayBeDatabase(path);
}

} // namespace

TJournalStore::TJournalStore(const QString &file) : FFile(file) {}

TJournalStore::~TJournalStore() = default;

bool TJournalStore::MayBeDatabase(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened, or is empty, counts as a possible database, so SQLite may
    // create or fill it. A file shorter than 16 bytes reads fewer bytes and compares unequal, so a
    // 5-byte text file gives false.
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return true;
    return file.read(16) == QByteArray("SQLite format 3", 16);
}

QString TJournalStore::DamagedName(const QString &file, const QDateTime &when)
{
    const QString base = file + QStringLiteral(".damaged-") + when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base;
    // Tries suffixes from -2 upward until the name is free: with base and base-2 both taken, the
    // result is base-3.
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + QStringLiteral("-%1").arg(n);
    return name;
}

bool TJournalStore::OpenConnection(QSqlError *error)
{
    // Replaces any earlier connection; on a failed open or schema step it is reset so IsOpen stays
    // false.
    FConnection = TJournalConnection::Local(FFile);
    if (FConnection->Open(error) && EnsureJournalSchema(*FConnection, error))
        return true;
    FConnection.reset();
    return false;
}

QString TJournalStore::Unusable(const QSqlError &error) const
{
    return QStringLiteral("Журнал работ «%1» недоступен для записи: %2. Работа с устройством продолжается; "
                          "записи ждут в памяти программы, пока журнал не станет доступен.")
        .arg(Native(FFile), error.text());
}

bool TJournalStore::Open(QString *warning)
{
    warning->clear();
    if (IsOpen())
        return true;
    const QString folder = QFileInfo(FFile).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        *warning = QStringLiteral("Журнал работ «%1» недоступен для записи: не удалось создать папку «%2». "
                                  "Работа с устройством продолжается; записи ждут в памяти программы, пока журнал "
                                  "не станет доступен.")
                       .arg(Native(FFile), Native(folder));
        return false;
    }
    QSqlError error;
    // The header is checked first so SQLite never opens a file that is not a database. In that
    // case error stays empty, because no connection was tried.
    if (!NoDatabase(FFile) && OpenConnection(&error))
        return true;
    // MoveAside runs only for a bad header or a SQLite fault classed as Damaged; any other fault
    // skips it by short-circuit.
    if ((NoDatabase(FFile) || ClassifyJournalError(error) == TJournalFault::Damaged) && MoveAside(warning)) {
        // Saved because Unusable overwrites *warning, and the user should learn of both the move
        // and the failure.
        const QString moved = *warning;
        if (OpenConnection(&error))
            return true;
        *warning = moved + u' ' + Unusable(error);
        return false;
    }
    *warning = Unusable(error);
    return false;
}

bool TJournalStore::MoveAside(QString *warning)
{
    // Dropped before the rename so no connection of this store still holds the file.
    FConnection.reset();
    const QString target = DamagedName(FFile, QDateTime::currentDateTime());
    if (!QFile::rename(FFile, target)) {
        *warning = QStringLiteral("Файл журнала работ «%1» повреждён, и его не удалось переименовать в «%2». "
                                  "Работа с устройством продолжается без записи в журнал.")
                       .arg(Native(FFile), Native(target));
        return false;
    }
    // Each log goes with its database under the new name; a companion that fails to rename is not
    // reported.
    for (const char *suffix : kCompanions) {
        const QString companion = FFile + QLatin1String(suffix);
        if (QFileInfo::exists(companion))
            QFile::rename(companion, target + QLatin1String(suffix));
    }
    *warning = QStringLiteral("Файл журнала работ «%1» повреждён или не является базой данных; он сохранён как "
                              "«%2», начат новый журнал.")
                   .arg(Native(FFile), Native(target));
    return true;
}

bool TJournalStore::Put(const TJournalRecord &record, QString *warning)
{
    // A warning from Open about a moved file stays in *warning when the write then succeeds.
    if (!Open(warning))
        return false;
    QSqlError error;
    if (PutJournalRecord(*FConnection, record, &error))
        return true;
    // Tried afresh next time: the disk may have room again by then.
    FConnection.reset();
    if (ClassifyJournalError(error) == TJournalFault::Damaged) {
        // Broken pages show only when a write reaches them.
        if (!MoveAside(warning))
            return false;
        const QString moved = *warning;
        // Only one retry, into the freshly started journal; a second failure is reported along
        // with the move.
        if (OpenConnection(&error) && PutJournalRecord(*FConnection, record, &error))
            return true;
        FConnection.reset();
        *warning = moved + u' ' + Unusable(error);
        return false;
    }
    *warning = Unusable(error);
    return false;
}

int TJournalStore::MarkInterrupted()
{
    QString ignored;
    // Yields -1 when the file cannot be opened, and Open's warning is discarded.
    if (!Open(&ignored))
        return -1;
    QSqlError error;
    return MarkInterruptedJournalRecords(*FConnection, &error);
}

bool TJournalStore::Query(const TJournalFilter &filter, QList<TJournalRecord> *records, QString *error)
{
    // Open's warning lands in *error, and may stay there on success after a file was moved aside.
    if (!Open(error))
        return false;
    QSqlError sqlError;
    if (QueryJournal(*FConnection, filter, records, &sqlError))
        return true;
    *error = QStringLiteral("Журнал работ «%1» не читается: %2").arg(Native(FFile), sqlError.text());
    return false;
}

} // namespace vrs
