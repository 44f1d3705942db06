#pragma once

#include "terminal_prompt.h"

#include "journal/journal_server.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vrs::ctl {

// The command line of a device command.
struct TDeviceArgs {
    QStringList ports;            // --port, repeated for a batch: names from the port list or device paths
    bool allPorts = false;        // --all-ports: every port the programmer offers
    bool json = false;            // --json: the batch summary as JSON on standard output
    std::optional<int> tries;     // --tries: connection attempts for this run
    std::optional<int> delayMs;   // --delay: pause between attempts for this run
    TTerminalPrompt::Preset answer = TTerminalPrompt::Preset::None;
    QString type;                 // --type
    QString output;               // -o
    bool force = false;           // --force: -o may replace an existing file
    QStringList files;            // the arguments
    std::optional<TJournalServer> journalServer;  // --journal-db: the team server of this run
};

class TCommandArgs;

// The device options of a parsed command line, checked: numbers in range,
// a port named, not --yes with --no.  A wrong one is reported in one line
// and gives false; the caller then exits with kExitUsage.
bool ReadDeviceArgs(const TCommandArgs &args, TDeviceArgs *out);

// Whether the -o file may be written: a file already there is refused
// without --force, saying so (it may be the only copy of an edited set).
bool OutputAllowed(const TDeviceArgs &args);

} // namespace vrs::ctl
