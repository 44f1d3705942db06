#include "device_args.h"

#include "command.h"
#include "command_line.h"
#include "ctl_journal.h"

#include <QFileInfo>

namespace vrs::ctl {

namespace {

bool readNumber(const CommandArgs &args, const QString &name, int minimum, int maximum, std::optional<int> *out)
{
    if (!args.isSet(name))
        return true;
    const QString text = args.value(name);
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < minimum || value > maximum) {
        usageError(QStringLiteral("--%1 takes a whole number from %2 to %3, not \"%4\"")
                       .arg(name).arg(minimum).arg(maximum).arg(text));
        return false;
    }
    *out = value;
    return true;
}

} // namespace

bool readDeviceArgs(const CommandArgs &args, DeviceArgs *out)
{
    const QString command = QString::fromLatin1(args.command().name);
    out->ports = args.values(QStringLiteral("port"));
    out->allPorts = args.isSet(QStringLiteral("all-ports"));
    out->json = args.isSet(QStringLiteral("json"));
    out->type = args.value(QStringLiteral("type"));
    out->output = args.value(QStringLiteral("o"));
    out->force = args.isSet(QStringLiteral("force"));
    out->files = args.positional();
    if (!readNumber(args, QStringLiteral("tries"), 1, 255, &out->tries)
        || !readNumber(args, QStringLiteral("delay"), 0, 65535, &out->delayMs)
        || !journalServerArg(args, &out->journalServer))
        return false;
    if (args.isSet(QStringLiteral("yes")) && args.isSet(QStringLiteral("no"))) {
        usageError(QStringLiteral("--yes and --no exclude each other"));
        return false;
    }
    if (args.isSet(QStringLiteral("yes")))
        out->answer = TerminalPrompt::Preset::Yes;
    else if (args.isSet(QStringLiteral("no")))
        out->answer = TerminalPrompt::Preset::No;
    if (out->ports.contains(QString())) {
        usageError(QStringLiteral("--port needs a port name"));
        return false;
    }
    if (args.isSet(QStringLiteral("o")) && out->output.isEmpty()) {
        usageError(QStringLiteral("-o needs a file name"));
        return false;
    }
    if (out->allPorts && !out->ports.isEmpty()) {
        usageError(QStringLiteral("--all-ports and --port exclude each other"));
        return false;
    }
    if (out->ports.isEmpty() && !out->allPorts) {
        const bool batch = QByteArray(args.command().options).contains("all-ports");
        usageError(QStringLiteral("%1 needs %2").arg(command, batch ? QStringLiteral("--port or --all-ports")
                                                                    : QStringLiteral("--port")));
        return false;
    }
    return true;
}

bool outputAllowed(const DeviceArgs &args)
{
    if (args.output.isEmpty() || args.force || !QFileInfo::exists(args.output))
        return true;
    fail(args.output, QStringLiteral("файл уже существует; --force перезапишет его"));
    return false;
}

} // namespace vrs::ctl
