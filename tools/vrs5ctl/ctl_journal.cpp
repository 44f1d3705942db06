/*
 * Keeps the one journal of the process and routes its messages. ProcessJournal creates and opens
 * the journal on its first call; later calls return it and ignore their argument. Each
 * TJournalConsole pushes its console onto a stack. Journal warnings go to the newest console on
 * that stack, or through Note when the stack is empty. CloseProcessJournal syncs, waits and
 * destroys the journal, so it belongs at the end of the run.
 */
#include "ctl_journal.h"

#include "command.h"
#include "command_line.h"
#include "console.h"

#include "appsettings/app_folders.h"
#include "appsettings/settings.h"
#include "appsettings/settings_error.h"
#include "journal/journal.h"
#include "vrs_version.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace vrs::ctl {

namespace {

// How long the end of a run waits for records to reach the team server: a
// server that does not answer takes the client's connect time-out.
constexpr int kFinalSyncMs = 8000;

std::unique_ptr<TJournal> g_journal;
std::vector<Console *> g_consoles;

// The newest console is used because only it may be drawing a progress line that plain output
// would cut.
void Say(const QString &text)
{
    if (!g_consoles.empty())
        g_consoles.back()->Line(text);
    else
        Note(text);
}

// A settings file that fails to read gives a default-constructed server here rather than stopping
// the journal.
TJournalServer SettingsServer()
{
    try {
        return TSettings(AppSettingsFileName(AppSettingsFolder())).JournalServer();
    } catch (const ESettingsError &) {
        // The device commands say what is wrong with the file.
        return TJournalServer();
    }
}

} // namespace

bool JournalServerArg(const TCommandArgs &args, std::optional<TJournalServer> *server)
{
    // An empty optional on return means no --journal-db was given, so ProcessJournal falls back to
    // the settings.
    server->reset();
    if (!args.isSet(QStringLiteral("journal-db")))
        return true;
    QString error;
    *server = TJournalServer::FromUrl(args.value(QStringLiteral("journal-db")), &error);
    if (!*server) {
        UsageError(QStringLiteral("--journal-db: ") + error);
        return false;
    }
    return true;
}

TJournal &ProcessJournal(const std::optional<TJournalServer> &server)
{
    if (!g_journal) {
        g_journal = std::make_unique<TJournal>(TJournal::DefaultFile(), QStringLiteral("vrs5ctl"),
                                               QString::fromLatin1(kProgramVersion));
        // Warnings and server away/back notices all reach the user through Say.
        for (auto signal : {&TJournal::Warning, &TJournal::ServerAway, &TJournal::ServerBack})
            QObject::connect(g_journal.get(), signal, Say);
        // The server is set before Open, so records the server lacks can start on their way as
        // soon as the journal opens.
        g_journal->SetServer(server ? *server : SettingsServer());
        g_journal->Open();
    }
    return *g_journal;
}

void CloseProcessJournal()
{
    if (!g_journal)
        return;
    g_journal->Sync();
    g_journal->WaitForSync(kFinalSyncMs);
    // A nonzero count of unwritten records is reported before the journal is destroyed.
    if (const int lost = g_journal->Unwritten())
        Note(QStringLiteral("Журнал работ «%1»: не записано записей: %2.").arg(g_journal->File()).arg(lost));
    g_journal.reset();
}

TJournalConsole::TJournalConsole(Console &console) : FConsole(console)
{
    g_consoles.push_back(&console);
}

TJournalConsole::~TJournalConsole()
{
    // The console is removed by value, so consoles may be destroyed in any order, not only newest
    // first.
    g_consoles.erase(std::find(g_consoles.begin(), g_consoles.end(), &FConsole));
}

} // namespace vrs::ctl
