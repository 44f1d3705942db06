#pragma once

#include "link/log_sink.h"

#include <QObject>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace vrs {

class TProgSettings;

// The programmer's log: status texts and the bytes exchanged with a device,
// one "[tick] text" line each, kept for the log window, which shows the
// lines and follows LineAdded.  The log of the open programmer window is the
// current one, which the free WriteLog writes to.
//
// A connected device sends a ready frame every few tens of milliseconds and
// the host answers an idle one with the ready frame itself; unless the
// LogReadyFrames setting asks for them, such pairs are left out, so that
// the lines that matter are not buried.  A ready frame that the host answers
// with a request, and every other line, is kept.
class TProgLog : public QObject, public LogSink {
    Q_OBJECT
public:
    using TickSource = std::function<int32_t()>;

    // settings: whose Log switch applies; none means the process-wide
    // settings object, and with none of those the log is on.
    explicit TProgLog(TProgSettings *settings = nullptr, QObject *parent = nullptr);
    ~TProgLog() override;

    static TProgLog *Current();

    // Appends "[%d] %s" with the tick count, unless the Log setting is off.
    void WriteLog(const QString &text) override;
    const QStringList &Lines() const { return FLines; }
    void Clear();
    // One line per log line, in the system's encoding.
    bool SaveToFile(const QString &fileName, QString *error = nullptr) const;

    void SetTickSource(TickSource source) { FTicks = std::move(source); }
    // Whether a traffic text ("Dev: ..." or "PC:  ...") holds nothing but
    // whole ready frames.
    static bool IsReadyTraffic(const QString &text, const QString &prefix);

signals:
    void LineAdded(const QString &line);
    void Cleared();

private:
    bool Enabled() const;
    bool ShowsReadyFrames() const;
    void Append(const QString &line);
    void FlushHeld();

    TProgSettings *FSettings;
    QStringList FLines;
    TickSource FTicks;
    // A device's ready frame, kept back until the host's answer shows
    // whether it was idle.
    QString FHeld;
};

// Milliseconds of a monotonic clock as a signed 32-bit number (it wraps).
int32_t TickCount();
// Appends a line to the current log, if there is one.
void WriteLog(const QString &text);

} // namespace vrs
