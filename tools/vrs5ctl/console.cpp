#include "console.h"

#include <QByteArray>
#include <cstdio>
#include <unistd.h>

namespace vrs::ctl {

namespace {
// A terminal over a slow line should not get a line per chunk.
constexpr qint64 kRedrawMs = 250;
}

void putStderr(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

int progressPercent(int minimum, int position, int maximum)
{
    if (maximum <= minimum)
        return -1;
    const qint64 span = qint64(maximum) - minimum;
    return int(qBound(qint64(0), (qint64(position) - minimum) * 100 / span, qint64(100)));
}

StderrConsole::StderrConsole()
    : m_showProgress(isatty(STDERR_FILENO) == 1)
{
    m_clock.start();
}

StderrConsole::~StderrConsole()
{
    ClearProgress();
}

void StderrConsole::Line(const QString &text)
{
    ClearProgress();
    putStderr(text.toLocal8Bit() + '\n');
}

void StderrConsole::Progress(int minimum, int position, int maximum)
{
    if (!m_showProgress)
        return;
    if (maximum <= minimum) {
        m_figures.Clear();
        ClearProgress();
        return;
    }
    const qint64 now = m_clock.elapsed();
    m_figures.Update(qint64(position) - minimum, qint64(maximum) - minimum, now);
    const int percent = progressPercent(minimum, position, maximum);
    if (m_progressShown && percent == m_lastPercent && now - m_lastDrawMs < kRedrawMs)
        return;
    m_lastPercent = percent;
    m_lastDrawMs = now;
    m_progressShown = true;
    putStderr(QByteArray("\r") + QByteArray::number(percent).rightJustified(3) + "% " + m_figures.Text().toLocal8Bit()
        + "\x1b[K");
}

void StderrConsole::ClearProgress()
{
    if (!m_progressShown)
        return;
    m_progressShown = false;
    m_lastPercent = -1;
    putStderr("\r\x1b[K");
}

} // namespace vrs::ctl
