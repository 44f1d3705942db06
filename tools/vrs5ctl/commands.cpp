/*
 * Holds the table of vrs5ctl's commands and builds the main help text from it. AllCommands gives
 * each command its name, synopsis, one-line summary, a space-separated list of the option names it
 * takes and its handler. Some entries also carry a longer text, and report alone has a trailing
 * true. MainHelp walks that table in its order to print one aligned line per command. It then adds
 * fixed sections on options, devices and exit statuses, and fills in the %GLOBAL% and %BACKUPS%
 * markers at the end. The wording of the table and of these texts is what users see on "--help",
 * so changing it changes the tool's visible help.
 */
#include "command.h"
#include "command_line.h"

#include "programmer/backup_store.h"

#include <QDir>

namespace vrs::ctl {

namespace {

// Longer help of set, given as the details field of its table entry. The Cyrillic name in the
// first example is quoted for the shell because of its space, and the quoted "123" in the second
// keeps a number-like string a string.
const char kSetDetails[] =
    "PATH is a path as diff prints it (asudd.eth.ip, whmeter.name,\n"
    "ntrv.table[2].d_out); VALUE is JSON, and what is no JSON text is text:\n"
    "  vrs5ctl set site.vr5 asudd.eth.ip=10.0.0.5 'asudd.name=Перекрёсток 3'\n"
    "  vrs5ctl set meter.vr5 whmeter.id=42 'whmeter.name=\"123\"'\n"
    "The values are set in order where the file's document type has them; the\n"
    "result must open as its document with every value as given, the rest of the\n"
    "file staying as it was.  Otherwise no file is touched and the exit status is\n"
    "2, with one line naming the path.  FILE is replaced through a temporary file,\n"
    "or with -o the result goes to OUT, from a .vr5 file, a JSON text or \"-\".\n";

// Longer help of lint. The exit statuses listed here (0, 3, 4, 2) are the same ones MainHelp lists
// for lint, so the two texts have to be changed together.
const char kLintDetails[] =
    "Each FILE is opened as the program opens it and checked as a whole, as the\n"
    "panel \"Проверка\" of its window does.  One line per finding goes to standard\n"
    "output, FILE: PATH: LEVEL: message [rule-id], PATH as diff and set take it:\n"
    "  site.vr5: asudd.gprs.apn: Ошибка: GPRS: точка доступа не задана [plm.gprs.apn-empty]\n"
    "An error (Ошибка) keeps the device from working as configured; a warning\n"
    "(Предупреждение) is probably not what was meant.  With --json the findings\n"
    "come as a JSON array of {file, path, level (\"error\" or \"warning\"), rule,\n"
    "message, page, field}.  Exit status: 0 no findings, 3 only warnings, 4 an\n"
    "error, 2 a FILE that is not a configuration (the others are still checked).\n";
// Longer help of journal. Its list of JSON keys and its exit statuses repeat what the journal
// command's output and MainHelp say, so they must stay in step with them.
const char kJournalDetails[] =
    "Every read, write, restore, backup and flash of vrs5ctl and of the configurator\n"
    "is recorded in the journal when it starts and when it ends (journal.sqlite\n"
    "beside the backups folder, which \"vrs5ctl --help\" names); with a team\n"
    "server set in the configurator's settings or given with --journal-db, each\n"
    "record also goes there.  One line a record, newest first: the start in local\n"
    "time, kind, result, serial number, port, file, user@host and the last status\n"
    "line.  With --json, an array of objects with the keys id, started, ended,\n"
    "kind, port, serial, device_type, file, file_sha256, backup, result, message,\n"
    "program, version, user and host (times in ISO 8601 UTC, ended null while a\n"
    "job runs or when it was interrupted); with --csv, the same fields under a\n"
    "heading.  A job still under way shows the result running.\n"
    "Exit status: 0 done, 1 wrong arguments, 2 the journal cannot be read.\n";

// The user's own folder as "~": so the help, and the manual page made from
// it at build time, name the folder as every user has it.
QString Shortened(const QString &path)
{
    // Read on every call, so the shortened form follows the home folder of whoever runs the tool.
    const QString home = QDir::homePath();
    // The trailing '/' in the test keeps a sibling folder from matching. With home "/home/u",
    // "/home/u/x/backups" becomes "~/x/backups" because mid keeps the leading slash.
    // "/home/u2/backups" stays as it is. The home folder itself, with no slash after it, is not
    // shortened either.
    return path.startsWith(home + u'/') ? QStringLiteral("~") + path.mid(home.size()) : path;
}

// Longer help of report; its entry is also the only one whose trailing flag is true.
const char kReportDetails[] =
    "The report holds what the program's \"Файл → Отчёт (PDF)...\" puts in one:\n"
    "every value of the document FILE opens as, under the captions of its window,\n"
    "the pictures of its wiring and the configuration check's findings, on A4\n"
    "pages.  OUT is replaced only with --force, and only by a complete report.\n";

} // namespace

// The table every lookup of a command and every help text is built from; the order of its entries
// is the order of the command list in the help.
const std::vector<TCommand> &AllCommands()
{
    // A function-local static, built once on the first call and kept for the rest of the run.
    // Markers such as "{types|}" stay raw in the synopses and are expanded only when printed,
    // through WithTypeNames.
    static const std::vector<TCommand> commands = {
        {"decode", "[--raw] FILE", "write the decoded JSON text of a .vr5 file to standard output (--raw: any text)",
         "raw", CmdDecode},
        {"encode", "IN OUT", "write the JSON object in IN as the .vr5 file OUT", "", CmdEncode},
        {"print", "--readable|--compact IN", "print the JSON object in IN in a layout", "readable compact", CmdPrint},
        {"rebuild", "[--compact] FILE", "load a .vr5 file or JSON text as its document and print it as saved",
         "compact", CmdRebuild},
        {"new", "[--force] {types|} OUT", "write a new default configuration as the .vr5 file OUT", "force",
         CmdNew},
        {"set", "FILE PATH=VALUE... [-o OUT [--force]]",
         "set values of a configuration by their paths as diff prints them; FILE is rewritten unless -o", "o force",
         CmdSet, kSetDetails},
        {"ports", "[--all]", "list the serial ports the programmer offers (--all: every port)", "all", CmdPorts},
        {"info", "PORTS", "connect and print the device's serial number and packet size",
         "port... all-ports json tries delay", CmdInfo},
        {"read", "--port P --type {types|} [-o OUT [--force]] [--yes|--no]",
         "read the device's configuration into OUT (.vr5) or to standard output",
         "port type o force yes no tries delay", CmdRead},
        {"write", "PORTS [--yes|--no] FILE", "write a .vr5 file or JSON text into the device's set",
         "port... all-ports json yes no tries delay", CmdWrite},
        {"flash", "PORTS [--yes|--no] FILE.vff", "write a firmware image into the device",
         "port... all-ports json yes no tries delay", CmdFlash},
        {"diff", "A B | --port P FILE", "print each value that differs between two files, or between the device and FILE",
         "port yes no tries delay", CmdDiff},
        {"backup", "PORTS | --port P -o OUT [--force]",
         "keep the device's whole configuration set in the backups folder, or in OUT",
         "port... all-ports json o force tries delay", CmdBackup},
        {"restore", "--port P [--yes|--no] FILE", "write FILE's whole set back as the device's set",
         "port yes no tries delay", CmdRestore},
        {"check", "FILE", "print every value the program would change or drop when it saves FILE again", "",
         CmdCheck},
        {"lint", "[--json] FILE...",
         "check configurations as a whole: what would keep a device from working as meant", "json", CmdLint,
         kLintDetails},
        {"report", "FILE -o OUT [--force]", "write a PDF report of a configuration (values, pictures, check)",
         "o force", CmdReport, kReportDetails, true},
        {"journal", "[--serial S] [--kind K] [--result R] [--since DATE] [--limit N] [--json|--csv] [--team]",
         "print the journal of device jobs, newest first", "serial kind result since limit json csv team",
         CmdJournal, kJournalDetails},
    };
    // The reference stays valid for the whole run because it refers to the static.
    return commands;
}

// The text of "vrs5ctl --help": the usage lines, then the command table, then sections on input,
// device options, backups, diff, lint, several devices, exit statuses and global options.
QString MainHelp()
{
    // The device names in this heading are fixed text; they are not taken from the device type
    // table.
    QString text = QStringLiteral(
        "Usage: vrs5ctl COMMAND [OPTION]... [ARG]...\n"
        "  or:  vrs5ctl COMMAND --help\n"
        "  or:  vrs5ctl --help|--version\n"
        "Edit, check and compare configuration files (.vr5) of PLM-3, NTRV-3 and ZMT\n"
        "devices, and read, write and flash devices over the VRS-5 USB adapter.\n"
        "\nCommands:\n");
    // One entry per command, in table order. The summary is read as UTF-8, so non-ASCII text in a
    // summary survives.
    for (const TCommand &c : AllCommands()) {
        // Two spaces of indent, the name, one space and the synopsis with its type markers
        // expanded.
        const QString line = QStringLiteral("  %1 %2").arg(QLatin1String(c.name), WithTypeNames(c.synopsis));
        // leftJustified pads to 34 characters but never cuts a longer line, so long synopses are
        // printed whole.
        text += line.leftJustified(34);
        // Every summary starts at column 35. "  print --readable|--compact IN" has 31 characters,
        // is padded to 34 and gets one space. A synopsis of 34 characters or more, like set's,
        // ends its line, and the summary follows on the next line after 35 spaces.
        text += line.size() >= 34 ? QStringLiteral("\n") + QString(35, u' ') : QStringLiteral(" ");
        text += QString::fromUtf8(c.summary) + u'\n';
    }
    // %GLOBAL% and %BACKUPS% are placeholders replaced below. Literal text containing those exact
    // markers would be replaced as well.
    text += QStringLiteral(
        "\nIN and FILE of the file commands, and FILE of write, may be \"-\" for standard input.\n"
        "\n"
        "set takes the paths diff prints and each VALUE as JSON, a bare word as a\n"
        "string (asudd.eth.ip=10.0.0.5); \"vrs5ctl set --help\" says more.\n"
        "\n"
        "Device commands (info, read, write, flash, backup, restore, diff --port):\n"
        "  --port P     a port name from \"vrs5ctl ports --all\" or a device path\n"
        "  --tries N    connection attempts for this run (default: the configurator's\n"
        "               settings, else 5); also how many times a device that does not\n"
        "               answer the packet-size query (not in its loader) is tried again\n"
        "  --delay MS   pause between attempts for this run (default: settings, else 1000)\n"
        "  --yes, --no  answer every question of the flow; without them the questions\n"
        "               are asked on the terminal, and answered no when there is none\n"
        "Status lines go to standard error, with the progress when it is a terminal.\n"
        "Ctrl-C stops a running job after the data block under way and says what\n"
        "the device holds; a second Ctrl-C ends the tool at once.\n"
        "Before write and restore change the device, the set it holds is kept in\n"
        "the backups folder (BACKUPS/<serial number>/<date-time>.vr5); the line\n"
        "\"backup: PATH\" on standard error names the file.  BACKUPS is\n"
        "  %BACKUPS%\n"
        "Every read, write, restore, backup and flash is recorded in the journal of\n"
        "device jobs beside it; \"vrs5ctl journal --help\" says more.\n"
        "\n"
        "diff and check print one line per value, \"path: old -> new\", e.g.\n"
        "  asudd.gprs.apn: \"internet\" -> \"m2m\"\n"
        "with (нет) for a value missing on that side; diff A B compares the files as\n"
        "they are, diff --port the device's value with the file's as a write sends it.\n"
        "\n"
        "lint prints one line per finding of the configuration check that the window's\n"
        "panel \"Проверка\" shows, \"FILE: PATH: LEVEL: message [rule-id]\"; write asks\n"
        "before a configuration with errors goes into a device.\n"
        "\n"
        "Several devices at once (info, write, flash, backup): PORTS is --port P,\n"
        "repeated for each device, or --all-ports for every port \"vrs5ctl ports\"\n"
        "lists.  All run at the same time, each with its own connection; write and\n"
        "flash then need --yes or --no, backup writes into the backups folder (no -o).\n"
        "Status lines are prefixed with their port, a terminal shows one\n"
        "progress row per port, and standard output gets one line per port at the\n"
        "end, \"PORT: ok (S/N SERIAL)\" or \"PORT: failed: REASON (S/N SERIAL)\".\n"
        "  --json       that summary as a JSON array of {port, serial, ok, error}\n"
        "               (also for a single port)\n"
        "\n"
        "Exit status:\n"
        "  decode, encode, print, rebuild, new, set, report\n"
        "                    0 done, 1 wrong arguments, 2 unreadable or invalid\n"
        "                    input, or the output could not be written\n"
        "  ports, info, read, write, flash, backup, restore\n"
        "                    0 done (on every port), 1 wrong arguments or failed (on\n"
        "                    any port: no port found, no connection, the job failed,\n"
        "                    was declined or interrupted, nothing to read, a file\n"
        "                    refused before the device was touched)\n"
        "  diff              0 equal, 3 different, 1 wrong arguments or failed\n"
        "  check             0 nothing would change, 3 something would, 1 wrong\n"
        "                    arguments, 2 not a configuration\n"
        "  lint              0 no findings, 3 only warnings, 4 an error, 1 wrong\n"
        "                    arguments, 2 a file that is not a configuration\n"
        "  journal           0 done, 1 wrong arguments, 2 the journal cannot be read\n"
        "\n"
        "Options:\n"
        "%GLOBAL%"
        "\"vrs5ctl COMMAND --help\" lists the options of a command.\n");
    // Filled in at run time, so the global options are listed in a single place, the text
    // GlobalOptionsHelp builds.
    text.replace(QStringLiteral("%GLOBAL%"), GlobalOptionsHelp());
    // The backups folder is looked up on each call, so the help names the folder this run would
    // use, with the home part shortened to "~".
    text.replace(QStringLiteral("%BACKUPS%"), Shortened(TBackupStore::DefaultFolder()));
    return text;
}

} // namespace vrs::ctl
