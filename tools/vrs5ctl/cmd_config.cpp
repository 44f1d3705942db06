#include "command.h"
#include "command_line.h"

#include "config/config_file.h"
#include "config/json.h"
#include "devices/device_factory.h"

#include <QFileInfo>

namespace vrs::ctl {

// What the program would save after opening the file: a quick way to see
// whether a hand-edited or old file still loads, and what becomes of it.
int CmdRebuild(const TCommandArgs &args)
{
    if (args.Positional().size() != 1)
        return UsageError(QStringLiteral("rebuild takes one FILE"));
    const bool compact = args.isSet(QStringLiteral("compact"));
    TJsonValue root;
    TJsonValue rebuilt;
    TDeviceType type = dtNone;
    if (!ReadDocument(args.Positional().first(), &root, &type, &rebuilt))
        return kExitFailed;
    return WriteDocument(compact ? PrintCompact(rebuilt) : PrintReadable(rebuilt)) ? kExitOk : kExitFailed;
}

int CmdNew(const TCommandArgs &args)
{
    const QStringList &rest = args.Positional();
    if (rest.size() != 2)
        return UsageError(QStringLiteral("new takes a type and OUT"));
    const TDeviceType type = DeviceTypeFromName(rest[0]);
    if (type == dtNone)
        return UsageError(UnknownTypeText(rest[0]));
    const bool force = args.isSet(QStringLiteral("force"));
    const QString &out = rest[1];
    // A new default document over an edited one would lose the edits.
    if (!force && QFileInfo::exists(out)) {
        Fail(out, QStringLiteral("файл уже существует; --force перезапишет его"));
        return kExitFailed;
    }
    QString error;
    if (!WriteConfigFile(out, CreateDeviceModel(type, SiteDefaults())->BuildJSON(), &error)) {
        Fail(error);
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace vrs::ctl
