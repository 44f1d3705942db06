/*
 * Runs recovery file writes and removals on a one-thread pool through the store's static
 * functions. Flush, which the destructor also calls, waits for every queued job, so no job
 * outlives the object it emits from.
 */
#include "recovery/recovery_writer.h"

#include "recovery/recovery_store.h"

namespace vrs {

TRecoveryWriter::TRecoveryWriter(QObject *parent) : QObject(parent)
{
    // One thread: jobs run in the order they were queued.
    FPool.setMaxThreadCount(1);
}

TRecoveryWriter::~TRecoveryWriter()
{
    Flush();
}

void TRecoveryWriter::Write(const QString &path, TRecoveryRecord record)
{
    FPool.start([this, path, record = std::move(record)] {
        QString error;
        TRecoveryStore::Write(path, record, &error);
        emit Written(path, error);
    });
}

void TRecoveryWriter::Remove(const QString &path)
{
    FPool.start([path] { TRecoveryStore::Remove(path); });
}

void TRecoveryWriter::Flush()
{
    FPool.waitForDone();
}

} // namespace vrs
