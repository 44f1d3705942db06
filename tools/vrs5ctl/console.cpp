/*
 * Writes a device run's status lines and a progress line that is redrawn in place on standard
 * error. Line clears any progress line it shows before printing, so text never mixes with a
 * half-drawn percentage. Progress redraws only when the percentage changes or 250 ms have passed.
 * Progress is drawn only when standard error is a terminal.
 */
#include "console.h"

#include <QByteArray>
#include <cstdio>
#include <unistd.h>

namespace vrs::ctl {

namespace {
// A terminal over a slow line should not get a line per chunk.
constexpr qint64 kRedrawMs = 250;
}

void PutStderr(const QByteArray &bytes)
{
    // The flush makes each write appear at once, even when standard error is buffered.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

int ProgressPercent(int minimum, int position, int maximum)
{
    // An empty or inverted range has no percentage; -1 marks it.
    if (maximum <= minimum)
        return -1;
    const qint64 span = qint64(maximum) - minimum;
    // The 64-bit maths keeps (position - minimum) * 100 from overflowing int. A position outside
    // the range is clamped to 0 or 100. Example: 10, 60, 110 gives span 100 and (60 - 10) * 100 /
    // 100 = 50.
    return int(qBound(qint64(0), (qint64(position) - minimum) * 100 / span, qint64(100)));
}

// Progress is shown only when standard error is a terminal, so redirected output gets plain lines
// only.
TStderrConsole::TStderrConsole()
    : FShowProgress(isatty(STDERR_FILENO) == 1)
{
    FClock.start();
}

TStderrConsole::~TStderrConsole()
{
    ClearProgress();
}

void TStderrConsole::Line(const QString &text)
{
    ClearProgress();
    PutStderr(text.toLocal8Bit() + '\n');
}

void TStderrConsole::Progress(int minimum, int position, int maximum)
{
    if (!FShowProgress)
        return;
    if (maximum <= minimum) {
        FFigures.Clear();
        ClearProgress();
        return;
    }
    const qint64 now = FClock.elapsed();
    FFigures.Update(qint64(position) - minimum, qint64(maximum) - minimum, now);
    const int percent = ProgressPercent(minimum, position, maximum);
    // The redraw is skipped only when the line is already shown, the percentage is unchanged and
    // less than 250 ms have passed. The bytes, rate and time-left figures therefore still refresh
    // at that pace.
    if (FProgressShown && percent == FLastPercent && now - FLastDrawMs < kRedrawMs)
        return;
    FLastPercent = percent;
    FLastDrawMs = now;
    FProgressShown = true;
    // The carriage return goes back to column one, and the percentage is padded to three
    // characters. The final escape erases whatever a longer earlier line left to the right.
    PutStderr(QByteArray("\r") + QByteArray::number(percent).rightJustified(3) + "% " + FFigures.Text().toLocal8Bit()
        + "\x1b[K");
}

void TStderrConsole::ClearProgress()
{
    if (!FProgressShown)
        return;
    FProgressShown = false;
    // Resetting the last percentage makes the next report draw at once.
    FLastPercent = -1;
    PutStderr("\r\x1b[K");
}

} // namespace vrs::ctl
