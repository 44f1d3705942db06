#pragma once

#include "journal/journal_server.h"

#include <QString>

#include <optional>

namespace vrs {
class TJournal;
}

namespace vrs::ctl {

class TCommandArgs;
class Console;

// The team server of this run: --journal-db, else the configurator's
// settings.  False, after a usage error, for an address that does not read.
bool JournalServerArg(const TCommandArgs &args, std::optional<TJournalServer> *server);

// The journal every device job of this run is recorded in, opened on first
// use with the team server given (none: the settings').  Records that the
// team server lacks start on their way at once.
TJournal &ProcessJournal(const std::optional<TJournalServer> &server);
// Before the program ends: sends what the team server lacks, waiting a
// little for the server, and says what could not be kept.
void CloseProcessJournal();

// What the journal says during a run goes to the console of a run that is
// under way (so it does not cut a progress line; the latest one of a
// batch), else to standard error.
class TJournalConsole {
public:
    explicit TJournalConsole(Console &console);
    ~TJournalConsole();
    TJournalConsole(const TJournalConsole &) = delete;
    TJournalConsole &operator=(const TJournalConsole &) = delete;

private:
    Console &FConsole;
};

} // namespace vrs::ctl
