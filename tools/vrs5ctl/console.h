#pragma once

#include "programmer/transfer_progress.h"

#include <QElapsedTimer>
#include <QString>

namespace vrs::ctl {

// Where a device run's status lines, questions and progress go.  Everything
// that prints on standard error during a device run goes through one of
// these, so a status line never lands in the middle of a progress line.
class Console {
public:
    virtual ~Console() = default;

    // One whole line.
    virtual void Line(const QString &text) = 0;
    // Task progress as the controller reports it; a zero range clears it.
    virtual void Progress(int minimum, int position, int maximum) = 0;
    virtual void ClearProgress() = 0;
};

// Standard error of a run against one device: the lines as they are, and on
// a terminal the progress (percentage, bytes, rate, time left) redrawn in
// place.
class TStderrConsole : public Console {
public:
    TStderrConsole();
    explicit TStderrConsole(bool showProgress) : FShowProgress(showProgress) { FClock.start(); }
    ~TStderrConsole() override;

    void Line(const QString &text) override;
    void Progress(int minimum, int position, int maximum) override;
    void ClearProgress() override;

private:
    bool FShowProgress = false;
    bool FProgressShown = false;
    int FLastPercent = -1;
    qint64 FLastDrawMs = 0;
    QElapsedTimer FClock;
    TTransferProgress FFigures;
};

// Writes the bytes to standard error at once.
void PutStderr(const QByteArray &bytes);

// The percentage of a progress report, 0 to 100; -1 for a zero range.
int ProgressPercent(int minimum, int position, int maximum);

} // namespace vrs::ctl
