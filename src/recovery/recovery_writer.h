#pragma once

#include "recovery/recovery_file.h"

#include <QObject>
#include <QThreadPool>

namespace vrs {

// Writes and removes recovery files on a thread of its own, one job after
// the other in the order they were asked for, so that encoding and writing
// a large document never holds up the window, and a removal asked for after
// a write always wins.
class TRecoveryWriter : public QObject {
    Q_OBJECT
public:
    explicit TRecoveryWriter(QObject *parent = nullptr);
    // Finishes every job asked for.
    ~TRecoveryWriter() override;

    void Write(const QString &path, TRecoveryRecord record);
    void Remove(const QString &path);
    // Waits until every job asked for so far is done.
    void Flush();

signals:
    // After each write, from the writer's thread: error empty on success.
    void Written(const QString &path, const QString &error);

private:
    QThreadPool FPool;
};

} // namespace vrs
