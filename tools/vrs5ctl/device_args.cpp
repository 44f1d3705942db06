/*
 * Turns a parsed device command line into TDeviceArgs and checks it. ReadDeviceArgs first copies
 * the plain options, then reads the numbers and the journal server. It then rejects conflicting or
 * empty options one by one and stops at the first problem with a single usage error. OutputAllowed
 * is a separate check, made before anything is written to -o.
 */
#include "device_args.h"

#include "command.h"
#include "command_line.h"
#include "ctl_journal.h"

#include <QFileInfo>

namespace vrs::ctl {

namespace {

// An absent option leaves *out as it was and counts as success. Both bounds are inclusive, so
// --tries takes 1 to 255. Examples: "--tries 0" fails the range and "--tries x" fails toInt;
// either gets one usage line.
bool ReadNumber(const TCommandArgs &args, const QString &name, int minimum, int maximum, std::optional<int> *out)
{
    if (!args.isSet(name))
        return true;
    const QString text = args.value(name);
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < minimum || value > maximum) {
        UsageError(QStringLiteral("--%1 takes a whole number from %2 to %3, not \"%4\"")
                       .arg(name).arg(minimum).arg(maximum).arg(text));
        return false;
    }
    *out = value;
    return true;
}

} // namespace

bool ReadDeviceArgs(const TCommandArgs &args, TDeviceArgs *out)
{
    const QString command = QString::fromLatin1(args.Command().name);
    out->ports = args.values(QStringLiteral("port"));
    out->allPorts = args.isSet(QStringLiteral("all-ports"));
    out->json = args.isSet(QStringLiteral("json"));
    out->type = args.value(QStringLiteral("type"));
    out->output = args.value(QStringLiteral("o"));
    out->force = args.isSet(QStringLiteral("force"));
    out->files = args.Positional();
    // Short-circuit evaluation means only the first failing option is reported.
    if (!ReadNumber(args, QStringLiteral("tries"), 1, 255, &out->tries)
        || !ReadNumber(args, QStringLiteral("delay"), 0, 65535, &out->delayMs)
        || !JournalServerArg(args, &out->journalServer))
        return false;
    if (args.isSet(QStringLiteral("yes")) && args.isSet(QStringLiteral("no"))) {
        UsageError(QStringLiteral("--yes and --no exclude each other"));
        return false;
    }
    if (args.isSet(QStringLiteral("yes")))
        out->answer = TTerminalPrompt::Preset::Yes;
    else if (args.isSet(QStringLiteral("no")))
        out->answer = TTerminalPrompt::Preset::No;
    // An empty --port value anywhere in the list is refused.
    if (out->ports.contains(QString())) {
        UsageError(QStringLiteral("--port needs a port name"));
        return false;
    }
    // This catches -o given with an empty name. A missing -o gives an empty output and is allowed.
    if (args.isSet(QStringLiteral("o")) && out->output.isEmpty()) {
        UsageError(QStringLiteral("-o needs a file name"));
        return false;
    }
    if (out->allPorts && !out->ports.isEmpty()) {
        UsageError(QStringLiteral("--all-ports and --port exclude each other"));
        return false;
    }
    if (out->ports.isEmpty() && !out->allPorts) {
        // The hint names --all-ports only when the command's option list mentions it, so a
        // single-port command suggests only --port.
        const bool batch = QByteArray(args.Command().options).contains("all-ports");
        UsageError(QStringLiteral("%1 needs %2").arg(command, batch ? QStringLiteral("--port or --all-ports")
                                                                    : QStringLiteral("--port")));
        return false;
    }
    return true;
}

bool OutputAllowed(const TDeviceArgs &args)
{
    // Writing is allowed in three cases: no -o was given, --force was given, or the file does not
    // exist yet.
    if (args.output.isEmpty() || args.force || !QFileInfo::exists(args.output))
        return true;
    Fail(args.output, QStringLiteral("файл уже существует; --force перезапишет его"));
    return false;
}

} // namespace vrs::ctl
