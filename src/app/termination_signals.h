#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

namespace vrs {

// SIGTERM, SIGINT and SIGHUP (a shutdown, Ctrl+C in the terminal, the
// terminal closed) reach the program as a Qt signal in the main thread, so
// that it can end in order instead of dying where it stands.  The handler
// itself only writes the signal's number into a socket pair; the event loop
// reads it from there.  One instance per process; while it lives the
// signals do not end the program by themselves.  SIGINT and SIGHUP that
// were ignored when the program started (started in the background, or
// under nohup) stay ignored, as whoever started it asked.
class TTerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TTerminationSignals(QObject *parent = nullptr);
    // Puts the previous handlers back.
    ~TTerminationSignals() override;

    // False when the handlers could not be set up; the signals then end the
    // program the default way.
    bool IsInstalled() const { return FNotifier != nullptr; }
    // The first signal that came, 0 while none has.
    int Signal() const { return FSignal; }

signals:
    // Once, for the first signal; later ones change nothing.
    void Received(int signal);

private:
    void OnReadable();

    QSocketNotifier *FNotifier = nullptr;
    int FSignal = 0;
    struct sigaction FPrevious[3];
    bool FHandled[3] = {false, false, false};
};

} // namespace vrs
