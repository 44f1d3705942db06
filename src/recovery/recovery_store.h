#pragma once

#include "recovery/recovery_file.h"

#include <QList>
#include <QString>

#include <map>
#include <memory>

class QLockFile;

namespace vrs {

// One recovery file left by a run that has ended.
struct TRecoveryEntry {
    QString Path;
    // As far as the file could be read: a damaged file may still tell its
    // document's file name and the time of the change.
    TRecoveryRecord Record;
    // Why it cannot be restored, for the user; empty when it is sound.
    QString Problem;

    bool IsSound() const { return Problem.isEmpty(); }
};

// The folder where documents with unsaved changes are kept while the
// program runs ("recovery" in the per-user data folder, beside "backups").
//
// Each run owns its files through a lock file of its own: "<run>.lock" and
// "<run>-<n>.recovery" for its documents.  The lock dies with its process
// however that ends, so files whose lock is held belong to a running
// program and are left alone; the files of a run that is gone are offered
// to the next start, which holds that run's lock while it deals with them
// so that two programs starting together do not both take them.
class TRecoveryStore {
public:
    // folder: empty means DefaultFolder().
    explicit TRecoveryStore(const QString &folder = QString());
    // Gives back every lock it holds; the files stay where they are.
    ~TRecoveryStore();
    TRecoveryStore(const TRecoveryStore &) = delete;
    TRecoveryStore &operator=(const TRecoveryStore &) = delete;

    static QString DefaultFolder();
    static QString Suffix() { return QStringLiteral(".recovery"); }
    const QString &Folder() const { return FFolder; }

    // Creates the folder and takes this run's lock.  False with *error (a
    // Russian text for the user) when either fails.
    bool Open(QString *error);
    bool IsOpen() const { return FOwnLock != nullptr; }
    // The name this run's files begin with.
    const QString &RunId() const { return FRunId; }

    // A new file name of this run, for one more document.
    QString NewPath();

    // Writes a record in place of the file at `path`, which is replaced only
    // once the new content is complete.  Safe on any thread.
    static bool Write(const QString &path, const TRecoveryRecord &record, QString *error);
    // Removes a file; true when it is gone.
    static bool Remove(const QString &path);

    // The files of runs that have ended, the oldest change first, damaged
    // ones after the sound ones.  Their runs' locks are held from now until
    // ReleaseLeftovers.  Files of a running program are not listed.
    QList<TRecoveryEntry> ClaimLeftovers();
    // Moves a file of a claimed run into this run: it is this run's from
    // now on.  Returns the new path; empty with *error on failure, the file
    // then staying where it was.
    QString Adopt(const QString &path, QString *error);
    // Ends the claim: the locks are given back and what is left of those
    // runs waits for the next start.  Unfinished writes those runs left
    // behind (never a complete copy) go when `dropUnfinished` is set.
    void ReleaseLeftovers(bool dropUnfinished);

private:
    QString LockPath(const QString &run) const;

    QString FFolder;
    QString FRunId;
    int FNextNumber = 1;
    std::unique_ptr<QLockFile> FOwnLock;
    std::map<QString, std::unique_ptr<QLockFile>> FClaimed;
};

} // namespace vrs
