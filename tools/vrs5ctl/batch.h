#pragma once

#include "device_args.h"
#include "device_session.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vrs::ctl {

// Whether the command line asks for a run against several devices at once:
// more than one --port, --all-ports, or --json (a summary, even of one).
bool IsBatch(const TDeviceArgs &args);

// The ports of a run: each one given, resolved as ResolvePort does, or for
// --all-ports every port the programmer offers with its USB filter.  A port
// named twice is refused: two connections to one device would fight over
// it.  Prints why and returns false when the run cannot start.
bool ResolvePorts(const TDeviceArgs &args, QStringList *ports);

// What one device of a batch ended with.
struct TBatchOutcome {
    QString port;
    QString serial;                  // empty: unknown
    bool ok = false;
    QString error;                   // empty on success
    std::optional<uint32_t> packetSize;
};

// "PORT: ok (S/N X)" or "PORT: failed: reason (S/N X)", one line per port.
QByteArray SummaryText(const std::vector<TBatchOutcome> &outcomes);
// A JSON array of objects with port, serial, ok and error (null for an
// unknown serial and on success), and packet_size where it was asked for.
QByteArray SummaryJson(const std::vector<TBatchOutcome> &outcomes);

// Runs the job against every port at the same time, each with its own
// session, in one event loop; Ctrl-C ends them all.  Status lines go to
// standard error prefixed with their port, progress to one row per port on
// a terminal; the summary goes to standard output at the end.  Exit status
// 0 only when every port succeeded.  withPacketSize: the summary gives each
// device's packet size (info).
struct TBatchJob {
    TDeviceType type = dtNone;
    TProgrammerMode mode = pmWriteConfig;
    QByteArray document;
    // The job of each session (see TDeviceSession::Job); empty: none.
    std::function<bool(TDeviceSession &)> job;
    bool withPacketSize = false;
    // Run for each device whose job succeeded, once the device is
    // disconnected and before the summary; a non-empty answer is why that
    // device failed after all.  Its lines go to the session's console.
    std::function<QString(TDeviceSession &)> after;
};
int RunBatch(const TDeviceArgs &args, const QStringList &ports, const TBatchJob &batch);

} // namespace vrs::ctl
