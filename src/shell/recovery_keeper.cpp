#include "shell/recovery_keeper.h"

#include "ui/base_mdi.h"

#include <QTimer>

#include <algorithm>

namespace vrs {

TRecoveryKeeper::TRecoveryKeeper(std::unique_ptr<TRecoveryStore> store, QObject *parent)
    : QObject(parent), FStore(std::move(store))
{
    // Reported from the writer's thread; handled here in order.
    connect(&FWriter, &TRecoveryWriter::Written, this, &TRecoveryKeeper::OnWritten,
            Qt::QueuedConnection);
}

TRecoveryKeeper::~TRecoveryKeeper()
{
    FWriter.Flush();
}

void TRecoveryKeeper::Watch(TfmBaseMDI *doc)
{
    if (FDocs.contains(doc))
        return;
    TDocState &state = FDocs[doc];
    state.Timer = new QTimer(this);
    state.Timer->setSingleShot(true);
    connect(state.Timer, &QTimer::timeout, this, [this, doc] { Update(doc, false); });
    connect(doc, &TfmBaseMDI::ContentChanged, this, &TRecoveryKeeper::OnChanged);
    connect(doc, &TfmBaseMDI::DocClosed, this, [this](TfmBaseMDI *closed) { Forget(closed, true); });
    // Gone without closing: the program is ending on a signal, and the copy
    // is what the next start offers.
    connect(doc, &QObject::destroyed, this,
            [this, doc] { Forget(doc, false); });
}

void TRecoveryKeeper::OnChanged(TfmBaseMDI *doc)
{
    // The typing path: no more than noting the time and moving a timer.
    const auto found = FDocs.find(doc);
    if (found == FDocs.end())
        return;
    TDocState &state = *found;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    state.ChangedMs = now;
    if (!state.Timer->isActive())
        state.FirstPendingMs = now;
    const qint64 left = kLongestWaitMs - (now - state.FirstPendingMs);
    state.Timer->start(int(std::clamp<qint64>(left, 0, kQuietMs)));
}

void TRecoveryKeeper::Continue(TfmBaseMDI *doc, const QString &path, const QDateTime &changed)
{
    const auto found = FDocs.find(doc);
    if (found == FDocs.end())
        return;
    // The file holds this very content already.
    found->Timer->stop();
    found->Path = path;
    found->Kept = true;
    found->ChangedMs = changed.toMSecsSinceEpoch();
}

void TRecoveryKeeper::Saved(TfmBaseMDI *doc)
{
    const auto found = FDocs.find(doc);
    if (found == FDocs.end())
        return;
    found->Timer->stop();
    Drop(*found);
}

void TRecoveryKeeper::Update(TfmBaseMDI *doc, bool typedToo)
{
    const auto found = FDocs.find(doc);
    if (found == FDocs.end())
        return;
    TDocState &state = *found;
    if (!doc->IsModified()) {
        Drop(state);
        return;
    }
    // While the user works, the model as it stands: committing an open
    // editor would pull it from under their hands.
    const std::optional<TJsonValue> root = typedToo ? doc->BuildJSON() : doc->Content();
    if (!root)
        return;
    if (state.Path.isEmpty())
        state.Path = FStore->NewPath();
    TRecoveryRecord record;
    record.Type = doc->DocumentType();
    record.FileName = doc->FileName();
    record.Changed = QDateTime::fromMSecsSinceEpoch(state.ChangedMs ? state.ChangedMs
                                                                    : QDateTime::currentMSecsSinceEpoch());
    record.Root = *root;
    state.Kept = true;
    if (typedToo) {
        QString error;
        if (!TRecoveryStore::Write(state.Path, record, &error))
            FFailures << error;
    } else {
        FWriter.Write(state.Path, std::move(record));
    }
}

void TRecoveryKeeper::Drop(TDocState &state)
{
    if (!state.Kept)
        return;
    FWriter.Remove(state.Path);
    state.Kept = false;
}

void TRecoveryKeeper::Forget(TfmBaseMDI *doc, bool dropCopy)
{
    const auto found = FDocs.find(doc);
    if (found == FDocs.end())
        return;
    if (dropCopy)
        Drop(*found);
    delete found->Timer;
    FDocs.erase(found);
}

QStringList TRecoveryKeeper::KeepAllNow()
{
    // What is queued goes first, so that none of it lands over what is
    // written now.
    FWriter.Flush();
    FFailures.clear();
    const QList<TfmBaseMDI *> docs = FDocs.keys();
    for (TfmBaseMDI *doc : docs) {
        FDocs[doc].Timer->stop();
        Update(doc, true);
    }
    FWriter.Flush();
    return FFailures;
}

void TRecoveryKeeper::Flush()
{
    FWriter.Flush();
}

QString TRecoveryKeeper::PathOf(TfmBaseMDI *doc) const
{
    const auto found = FDocs.constFind(doc);
    return found != FDocs.constEnd() && found->Kept ? found->Path : QString();
}

void TRecoveryKeeper::OnWritten(const QString &, const QString &error)
{
    if (error.isEmpty()) {
        FFailing = false;
        return;
    }
    if (FFailing)
        return;
    FFailing = true;
    emit WriteFailed(error);
}

} // namespace vrs
