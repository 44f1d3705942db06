#pragma once

#include "recovery/recovery_store.h"
#include "recovery/recovery_writer.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QStringList>

#include <memory>

class QTimer;

namespace vrs {

class TfmBaseMDI;

// Keeps a copy of every open document with unsaved changes in the recovery
// folder, so that a run that ends without saving them (killed, crashed,
// power lost) leaves them to the next start.
//
// A change only restarts a timer: the copy is taken once the document has
// been quiet for a moment (and at the latest a few seconds into a run of
// changes), then encoded and written on the writer's thread.  The copy goes
// when the document has no unsaved changes any more: saved, changed back,
// or closed.
class TRecoveryKeeper : public QObject {
    Q_OBJECT
public:
    // The quiet time after the last change, and the longest a change waits
    // while changes keep coming, in milliseconds.
    static constexpr int kQuietMs = 1500;
    static constexpr int kLongestWaitMs = 10000;

    // The store must be open.
    explicit TRecoveryKeeper(std::unique_ptr<TRecoveryStore> store, QObject *parent = nullptr);
    // Waits for the files under way.  The copies of documents still open
    // stay: only a run that ends on a signal gets here with any.
    ~TRecoveryKeeper() override;

    TRecoveryStore &Store() const { return *FStore; }

    // Follows the document's changes from now on until it closes.
    void Watch(TfmBaseMDI *doc);
    // The document was restored from the file at `path` (already this
    // run's), changed at `changed`: that file is its copy now.
    void Continue(TfmBaseMDI *doc, const QString &path, const QDateTime &changed);
    // The document was saved: it has no unsaved changes to keep.
    void Saved(TfmBaseMDI *doc);
    // Writes every document with unsaved changes now, with what is still
    // being typed, and waits until the files are on disk.  The messages of
    // the writes that failed.
    QStringList KeepAllNow();
    // Waits until the files asked for so far are written or removed.
    void Flush();

    // The document's copy; empty while none is kept.
    QString PathOf(TfmBaseMDI *doc) const;

signals:
    // A copy could not be written.  Said once until a write works again.
    void WriteFailed(const QString &message);

private:
    struct TDocState {
        QTimer *Timer = nullptr;
        QString Path;
        bool Kept = false;          // Path holds a copy (or one is on its way)
        qint64 ChangedMs = 0;       // the last change
        qint64 FirstPendingMs = 0;  // the first change not yet copied
    };

    void OnChanged(TfmBaseMDI *doc);
    // Brings the copy up to date: written while the document is modified,
    // removed once it is not.
    void Update(TfmBaseMDI *doc, bool typedToo);
    void Drop(TDocState &state);
    void Forget(TfmBaseMDI *doc, bool dropCopy);
    void OnWritten(const QString &path, const QString &error);

    std::unique_ptr<TRecoveryStore> FStore;
    TRecoveryWriter FWriter;
    QHash<TfmBaseMDI *, TDocState> FDocs;
    bool FFailing = false;
    QStringList FFailures;
};

} // namespace vrs
