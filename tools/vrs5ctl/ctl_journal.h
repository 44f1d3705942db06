#pragma once

#include "journal/journal_server.h"

#include <QString>

#include <optional>

namespace vrs {
class TJournal;
}

namespace vrs::ctl {

class CommandArgs;
class Console;

// The team server of this run: --journal-db, else the configurator's
// settings.  False, after a usage error, for an address that does not read.
bool journalServerArg(const CommandArgs &args, std::optional<TJournalServer> *server);

// The journal every device job of this run is recorded in, opened on first
// use with the team server given (none: the settings').  Records that the
// team server lacks start on their way at once.
TJournal &processJournal(const std::optional<TJournalServer> &server);
// Before the program ends: sends what the team server lacks, waiting a
// little for the server, and says what could not be kept.
void closeProcessJournal();

// What the journal says during a run goes to the console of a run that is
// under way (so it does not cut a progress line; the latest one of a
// batch), else to standard error.
class JournalConsole {
public:
    explicit JournalConsole(Console &console);
    ~JournalConsole();
    JournalConsole(const JournalConsole &) = delete;
    JournalConsole &operator=(const JournalConsole &) = delete;

private:
    Console &FConsole;
};

} // namespace vrs::ctl
