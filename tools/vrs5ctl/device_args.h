#pragma once

#include "terminal_prompt.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vrs::ctl {

// The command line of a device command.
struct DeviceArgs {
    QStringList ports;            // --port, repeated for a batch: names from the port list or device paths
    bool allPorts = false;        // --all-ports: every port the programmer offers
    bool json = false;            // --json: the batch summary as JSON on standard output
    std::optional<int> tries;     // --tries: connection attempts for this run
    std::optional<int> delayMs;   // --delay: pause between attempts for this run
    TerminalPrompt::Preset answer = TerminalPrompt::Preset::None;
    QString type;                 // --type
    QString output;               // -o
    bool force = false;           // --force: -o may replace an existing file
    QStringList files;            // the rest
};

// Options each command takes besides --port, --tries and --delay.
// kOptBatch: --port may be repeated, and --all-ports and --json are taken.
enum DeviceOption { kOptAnswer = 1, kOptType = 2, kOptOutput = 4, kOptForce = 8, kOptBatch = 16 };

// False for a wrong command line (unknown or repeated option, missing or
// malformed value, --yes with --no); the caller then shows the usage.
// A message says what was wrong where the usage alone would not.
bool parseDeviceArgs(const QStringList &args, int allowed, DeviceArgs *out);

// Whether the -o file may be written: a file already there is refused
// without --force, saying so (it may be the only copy of an edited set).
bool outputAllowed(const DeviceArgs &args);

} // namespace vrs::ctl
