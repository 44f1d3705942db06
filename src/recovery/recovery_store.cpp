/*
 * Keeps a folder of recovery files whose ownership is held through one lock file per run. Open
 * creates the folder and takes this run's lock, and NewPath hands out numbered names under the run
 * id. Write and Remove act on single paths and touch no member, so they can run on another thread.
 * ClaimLeftovers takes the lock of each other run it can, reads that run's files and sorts them.
 * Adopt renames one of them into this run, and ReleaseLeftovers, also called by the destructor,
 * gives the claimed locks back.
 */
#include "recovery/recovery_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>

namespace vrs {

namespace {

// Far beyond the largest document; a bigger file is not one of ours.
constexpr qint64 kLargestFile = 64 * 1024 * 1024;

QString Shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// "<run>-<n>.recovery" gives "<run>"; a name of another shape gives nothing.
QString RunOf(const QString &fileName)
{
    const qsizetype dash = fileName.indexOf(QLatin1Char('-'));
    // The run id holds no dash, so the first dash ends it: "<pid>_<ms>_<count>-3.recovery" gives
    // "<pid>_<ms>_<count>". A name that starts with a dash, or has none, gives an empty run and is
    // skipped.
    return dash > 0 ? fileName.left(dash) : QString();
}

// Unique among the runs of every program on this machine: the process
// number, the start time and, for several stores in one process, a count.
QString NewRunId()
{
    // Atomic, so two stores built on different threads of one process still get different counts.
    static std::atomic<int> count{0};
    return QStringLiteral("%1_%2_%3")
        .arg(QCoreApplication::applicationPid())
        .arg(QDateTime::currentMSecsSinceEpoch())
        .arg(++count);
}

std::unique_ptr<QLockFile> RunLock(const QString &path)
{
    auto lock = std::make_unique<QLockFile>(path);
    // A run may last for days: only a process that is gone (or a machine
    // started again since) makes a lock stale, never its age.
    lock->setStaleLockTime(0);
    return lock;
}

TRecoveryEntry ReadEntry(const QString &path)
{
    TRecoveryEntry entry;
    entry.Path = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        entry.Problem = QStringLiteral("файл не читается: %1").arg(file.errorString());
        return entry;
    }
    // Checked before readAll, so an oversized file is never loaded into memory.
    if (file.size() > kLargestFile) {
        entry.Problem = QStringLiteral("это не файл восстановления");
        return entry;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        entry.Problem = QStringLiteral("файл не читается: %1").arg(file.errorString());
        return entry;
    }
    // The result is not checked here: an empty Problem is what marks the entry as sound.
    DecodeRecoveryFile(bytes, &entry.Record, &entry.Problem);
    return entry;
}

} // namespace

TRecoveryStore::TRecoveryStore(const QString &folder)
    : FFolder(QDir::cleanPath(folder.isEmpty() ? DefaultFolder() : folder)), FRunId(NewRunId())
{
}

TRecoveryStore::~TRecoveryStore()
{
    // False: temporary files left by claimed runs are kept for the next start.
    ReleaseLeftovers(false);
}

QString TRecoveryStore::DefaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
           + QStringLiteral("/recovery");
}

QString TRecoveryStore::LockPath(const QString &run) const
{
    return FFolder + QLatin1Char('/') + run + QStringLiteral(".lock");
}

bool TRecoveryStore::Open(QString *error)
{
    if (!QDir().mkpath(FFolder)) {
        *error = QStringLiteral("Не удалось создать папку «%1».").arg(Shown(FFolder));
        return false;
    }
    std::unique_ptr<QLockFile> lock = RunLock(LockPath(FRunId));
    // tryLock(0) does not wait: a lock already held fails at once.
    if (!lock->tryLock(0)) {
        *error = QStringLiteral("Не удалось создать файл «%1».").arg(Shown(LockPath(FRunId)));
        return false;
    }
    FOwnLock = std::move(lock);
    return true;
}

QString TRecoveryStore::NewPath()
{
    // Each call uses up a number: "<folder>/<run>-1.recovery", then "-2" and so on.
    return QStringLiteral("%1/%2-%3%4").arg(FFolder, FRunId).arg(FNextNumber++).arg(Suffix());
}

bool TRecoveryStore::Write(const QString &path, const TRecoveryRecord &record, QString *error)
{
    const QByteArray bytes = EncodeRecoveryFile(record);
    // The folder may have been cleared by hand while the program ran.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file whole. error may be null.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("Не удалось записать «%1»: %2").arg(Shown(path), file.errorString());
        return false;
    }
    return true;
}

bool TRecoveryStore::Remove(const QString &path)
{
    // Also true when the file was already gone, so removing twice is not an error.
    return QFile::remove(path) || !QFile::exists(path);
}

QList<TRecoveryEntry> TRecoveryStore::ClaimLeftovers()
{
    const QDir dir(FFolder);
    const QStringList files =
        dir.entryList({QLatin1Char('*') + Suffix()}, QDir::Files | QDir::Hidden, QDir::Name);
    QStringList runs;
    for (const QString &name : files) {
        const QString run = RunOf(name);
        // This run's own files and repeated runs are left out; each other run is tried once.
        if (!run.isEmpty() && run != FRunId && !runs.contains(run))
            runs << run;
    }
    for (const QString &run : std::as_const(runs)) {
        // A run claimed by an earlier call keeps the lock it already holds.
        if (FClaimed.count(run))
            continue;
        std::unique_ptr<QLockFile> lock = RunLock(LockPath(run));
        // Held: that program is still running and keeps its files.
        if (lock->tryLock(0))
            FClaimed.emplace(run, std::move(lock));
    }
    // Locks of ended runs that left no files are only clutter.
    const QStringList locks = dir.entryList({QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden);
    for (const QString &name : locks) {
        // chopped(5) strips ".lock", leaving the run id.
        const QString run = name.chopped(5);
        if (run != FRunId && !runs.contains(run)) {
            std::unique_ptr<QLockFile> lock = RunLock(dir.filePath(name));
            // Taking and then giving back a free lock removes its file, because QLockFile::unlock
            // deletes it; a lock still held elsewhere stays.
            if (lock->tryLock(0))
                lock->unlock();
        }
    }

    QList<TRecoveryEntry> entries;
    // Only files of runs whose lock this store now holds are read; those of running programs are
    // skipped.
    for (const QString &name : files)
        if (FClaimed.count(RunOf(name)))
            entries << ReadEntry(dir.filePath(name));
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TRecoveryEntry &a, const TRecoveryEntry &b) {
                         // Sound entries come before damaged ones, and among sound ones the older
                         // change comes first; stable_sort keeps damaged entries in name order.
                         if (a.IsSound() != b.IsSound())
                             return a.IsSound();
                         return a.IsSound() && a.Record.Changed < b.Record.Changed;
                     });
    return entries;
}

QString TRecoveryStore::Adopt(const QString &path, QString *error)
{
    // A number is used up even when the rename fails.
    const QString target = NewPath();
    QFile file(path);
    if (!file.rename(target)) {
        *error = QStringLiteral("Не удалось перенести «%1»: %2").arg(Shown(path), file.errorString());
        return QString();
    }
    return target;
}

void TRecoveryStore::ReleaseLeftovers(bool dropUnfinished)
{
    const QDir dir(FFolder);
    for (auto &[run, lock] : FClaimed) {
        if (dropUnfinished) {
            // Matches names that carry a further suffix after ".recovery", which a finished file
            // never has.
            const QStringList unfinished = dir.entryList(
                {run + QStringLiteral("-*") + Suffix() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
            for (const QString &name : unfinished)
                QFile::remove(dir.filePath(name));
        }
        // Once unlocked, the run's files wait with no lock, so the next start can claim them
        // again.
        lock->unlock();
    }
    FClaimed.clear();
}

} // namespace vrs
