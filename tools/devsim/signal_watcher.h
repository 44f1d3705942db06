#pragma once

#include <QObject>

class QSocketNotifier;

namespace vrs::devsim {

// Turns SIGTERM, SIGINT and SIGUSR1 into Qt signals on the event loop (the
// handlers only write to a pipe), so that dumps and clean-up run in normal
// code.  One instance per process.
class TSignalWatcher : public QObject {
    Q_OBJECT
public:
    explicit TSignalWatcher(QObject *parent = nullptr);
    ~TSignalWatcher() override;

    bool Install(QString *error);

signals:
    void TerminateRequested(int signalNumber);
    void DumpRequested();

private:
    void OnPipe();

    QSocketNotifier *FNotifier = nullptr;
};

} // namespace vrs::devsim
