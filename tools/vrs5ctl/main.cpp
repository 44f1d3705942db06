#include "command.h"

#include "appsettings/app_folders.h"
#include "programmer/backup_store.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

using namespace vrs::ctl;

namespace {

const Command kCommands[] = {
    {"decode", "[--raw] FILE", "write the decoded JSON text of a .vr5 file to standard output (--raw: any text)",
     cmdDecode},
    {"encode", "IN OUT", "write the JSON object in IN as the .vr5 file OUT", cmdEncode},
    {"print", "--readable|--compact IN", "print the JSON object in IN in a layout", cmdPrint},
    {"rebuild", "[--compact] FILE", "load a .vr5 file or JSON text as its document and print it as saved",
     cmdRebuild},
    {"new", "[--force] plm|ntrv|zmt OUT", "write a new default configuration as the .vr5 file OUT", cmdNew},
    {"ports", "[--all]", "list the serial ports the programmer offers (--all: every port)", cmdPorts},
    {"info", "PORTS", "connect and print the device's serial number and packet size", cmdInfo},
    {"read", "--port P --type plm|ntrv|zmt [-o OUT [--force]] [--yes|--no]",
     "read the device's configuration into OUT (.vr5) or to standard output", cmdRead},
    {"write", "PORTS [--yes|--no] FILE", "write a .vr5 file or JSON text into the device's set", cmdWrite},
    {"flash", "PORTS [--yes|--no] FILE.vff", "write a firmware image into the device", cmdFlash},
    {"diff", "A B | --port P FILE", "print each value that differs between two files, or between the device and FILE", cmdDiff},
    {"backup", "PORTS | --port P -o OUT [--force]",
     "keep the device's whole configuration set in the backups folder, or in OUT", cmdBackup},
    {"restore", "--port P [--yes|--no] FILE", "write FILE's whole set back as the device's set", cmdRestore},
    {"check", "FILE", "print every value the program would change or drop when it saves FILE again", cmdCheck},
};

QByteArray usage()
{
    QByteArray text = "Usage: vrs5ctl COMMAND ARGS...\n"
                      "       vrs5ctl --help\n\nCommands:\n";
    for (const Command &c : kCommands) {
        const QByteArray line = QByteArray("  ") + c.name + ' ' + c.synopsis;
        text += line.leftJustified(34);
        text += line.size() >= 34 ? QByteArray("\n") + QByteArray(35, ' ') : QByteArray(" ");
        text += QByteArray(c.summary) + '\n';
    }
    text += "\nIN and FILE of the file commands, and FILE of write, may be \"-\" for standard input.\n"
            "\n"
            "--settings FILE  the configurator's settings file to read instead of this\n"
            "               user's (%SETTINGS%): the connection attempts, and the site's\n"
            "               registration servers that new, rebuild, check and read give\n"
            "               a PLM-3 document, as the program would on this machine.\n"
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
            "\n"
            "diff and check print one line per value, \"path: old -> new\", e.g.\n"
            "  asudd.gprs.apn: \"internet\" -> \"m2m\"\n"
            "with (нет) for a value missing on that side; diff A B compares the files as\n"
            "they are, diff --port the device's value with the file's as a write sends it.\n"
            "\n"
            "Several devices at once (info, write, flash, backup): PORTS is --port P,\n"
            "repeated for each device, or --all-ports for every port \"vrs5ctl ports\"\n"
            "lists.  All run at the same time, each with its own connection; write and\n"
            "flash then need --yes or --no, backup writes into the backups folder (no -o).\n"
            "Status lines are prefixed with their port, a terminal shows one\n"
            "progress row per port, and standard output gets one line per port at the end:\n"
            "  PORT: ok (S/N SERIAL)      PORT: failed: REASON (S/N SERIAL)\n"
            "  --json       that summary as a JSON array of {port, serial, ok, error}\n"
            "               (also for a single port)\n"
            "\n"
            "Exit status:\n"
            "  decode, encode, print, rebuild, new: 0 done, 1 wrong arguments,\n"
            "    2 unreadable or invalid input, or the output could not be written.\n"
            "  ports, info, read, write, flash, backup, restore: 0 done (on every port),\n"
            "    1 wrong arguments or failed (on any port: no port found, no connection,\n"
            "    the job failed, was declined or interrupted, nothing to read, a file\n"
            "    refused before the device was touched).\n"
            "  diff: 0 equal, 3 different, 1 wrong arguments or failed.\n"
            "  check: 0 nothing would change, 3 something would, 1 wrong arguments,\n"
            "    2 not a configuration.\n";
    text.replace("%BACKUPS%", vrs::BackupStore::DefaultFolder().toLocal8Bit());
    text.replace("%SETTINGS%", userSettingsFile().toLocal8Bit());
    return text;
}

int usageError(const QString &message)
{
    if (!message.isEmpty())
        fail(message);
    std::fputs(usage().constData(), stderr);
    return kExitUsage;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The same per-user folders as the configurator, so that the backups of
    // both are found in one place.
    QCoreApplication::setOrganizationName(QStringLiteral("Veltrona Ltd"));
    QCoreApplication::setApplicationName(QString::fromLatin1(vrs::kProgramName));
    QStringList args = QCoreApplication::arguments().mid(1);
    // --settings FILE, before or after the command: the configurator's
    // settings file to read instead of this user's.
    for (int i = 0; i < args.size(); ++i) {
        QString file;
        if (args[i] == QLatin1String("--settings") && i + 1 < args.size())
            file = args.takeAt(i + 1);
        else if (args[i].startsWith(QLatin1String("--settings=")))
            file = args[i].mid(11);
        else if (args[i] == QLatin1String("--settings"))
            return usageError(QStringLiteral("--settings needs a file"));
        else
            continue;
        args.removeAt(i);
        // A file named on purpose that is not there is a mistake, not a
        // first start.
        if (!QFileInfo(file).isFile())
            return usageError(QStringLiteral("%1: файл настроек не найден").arg(file));
        setSettingsFile(file);
        break;
    }
    if (args.isEmpty())
        return usageError(QString());
    if (args.contains(QLatin1String("--help")) || args[0] == QLatin1String("-h")) {
        std::fputs(usage().constData(), stdout);
        return kExitOk;
    }
    const QString name = args.takeFirst();
    for (const Command &c : kCommands) {
        if (name != QLatin1String(c.name))
            continue;
        const int code = c.run(args);
        if (code == kShowUsage)
            return usageError(QStringLiteral("usage: vrs5ctl %1 %2").arg(c.name, c.synopsis));
        return code;
    }
    return usageError(QStringLiteral("unknown command \"%1\"").arg(name));
}
