/*
 * Keeps the programmer's log lines in memory for the log window and can save them to a file. Each
 * TProgLog adds itself to g_logs when built and removes itself when destroyed. Current returns the
 * newest one, and the free WriteLog forwards to it. TProgLog::WriteLog stamps each text with the
 * tick count and then filters ready-frame exchanges. A device line holding only ready frames waits
 * in FHeld: it is dropped together with a host reply made of ready frames, or written out before
 * any other line.
 */
#include "programmer/prog_log.h"

#include "programmer/prog_settings.h"

#include "link/frame.h"

#include <QSaveFile>

#include <ctime>

namespace vrs {

namespace {
// Logs alive, newest last; the newest is the current one.
QList<TProgLog *> g_logs;
}

int32_t TickCount()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // For example, 5 s and 250000000 ns give 5250 ms; cut to 32 bits, the value turns negative
    // after 2^31 ms, about 24.8 days.
    const uint64_t ms = uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
    return int32_t(uint32_t(ms));
}

void WriteLog(const QString &text)
{
    if (TProgLog *log = TProgLog::Current())
        log->WriteLog(text);
}

TProgLog::TProgLog(TProgSettings *settings, QObject *parent)
    : QObject(parent), FSettings(settings), FTicks(&TickCount)
{
    g_logs.append(this);
}

TProgLog::~TProgLog()
{
    g_logs.removeOne(this);
}

TProgLog *TProgLog::Current()
{
    return g_logs.isEmpty() ? nullptr : g_logs.last();
}

bool TProgLog::Enabled() const
{
    const TProgSettings *settings = FSettings ? FSettings : TProgSettings::Instance();
    // With no settings object the log is on, while ready frames stay hidden (see
    // ShowsReadyFrames).
    return !settings || settings->MainForm().Log();
}

bool TProgLog::ShowsReadyFrames() const
{
    const TProgSettings *settings = FSettings ? FSettings : TProgSettings::Instance();
    return settings && settings->MainForm().LogReadyFrames();
}

bool TProgLog::IsReadyTraffic(const QString &text, const QString &prefix)
{
    static const QString kReady = BytesToHex(kReadyFrame, sizeof kReadyFrame);
    if (!text.startsWith(prefix))
        return false;
    const qsizetype size = text.size() - prefix.size();
    // An empty payload, or one that is not a whole number of frames, is not ready traffic.
    if (size == 0 || size % kReady.size() != 0)
        return false;
    for (qsizetype at = prefix.size(); at < text.size(); at += kReady.size())
        if (QStringView(text).mid(at, kReady.size()) != kReady)
            return false;
    return true;
}

void TProgLog::WriteLog(const QString &text)
{
    if (!Enabled())
        return;
    const QString line = QStringLiteral("[%1] %2").arg(QString::number(FTicks()), text);
    if (!ShowsReadyFrames()) {
        // A new held frame first writes out the one before it, so only the latest device ready
        // frame waits for an answer.
        if (IsReadyTraffic(text, QStringLiteral("Dev: "))) {
            FlushHeld();
            FHeld = line;
            return;
        }
        // A host ready reply is dropped only when a device frame is held; then both lines vanish.
        if (!FHeld.isNull() && IsReadyTraffic(text, QStringLiteral("PC:  "))) {
            FHeld.clear();
            return;
        }
    }
    // Any other line writes the held one out first, so the order of lines is kept.
    FlushHeld();
    Append(line);
}

void TProgLog::Append(const QString &line)
{
    FLines.append(line);
    emit LineAdded(line);
}

void TProgLog::FlushHeld()
{
    if (FHeld.isNull())
        return;
    const QString held = FHeld;
    // Reset to a null string, since isNull is what marks that nothing is held.
    FHeld = QString();
    Append(held);
}

void TProgLog::Clear()
{
    FLines.clear();
    // A held line is discarded as well.
    FHeld = QString();
    emit Cleared();
}

bool TProgLog::SaveToFile(const QString &fileName, QString *error) const
{
    // QSaveFile replaces the target only on commit, so a failed save leaves the old file as it
    // was.
    QSaveFile file(fileName);
    QByteArray text;
    for (const QString &line : FLines)
        text += line.toLocal8Bit() + '\n';
    if (!file.open(QIODevice::WriteOnly) || file.write(text) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace vrs
