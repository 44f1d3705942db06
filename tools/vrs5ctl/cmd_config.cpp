#include "command.h"
#include "command_line.h"

#include "config/config_file.h"
#include "config/json.h"
#include "devices/device_factory.h"

#include <QFileInfo>

namespace vrs::ctl {

// What the program would save after opening the file: a quick way to see
// whether a hand-edited or old file still loads, and what becomes of it.
int cmdRebuild(const CommandArgs &args)
{
    if (args.positional().size() != 1)
        return usageError(QStringLiteral("rebuild takes one FILE"));
    const bool compact = args.isSet(QStringLiteral("compact"));
    JsonValue root;
    JsonValue rebuilt;
    DeviceType type = dtNone;
    if (!readDocument(args.positional().first(), &root, &type, &rebuilt))
        return kExitFailed;
    return writeDocument(compact ? PrintCompact(rebuilt) : PrintReadable(rebuilt)) ? kExitOk : kExitFailed;
}

int cmdNew(const CommandArgs &args)
{
    const QStringList &rest = args.positional();
    if (rest.size() != 2)
        return usageError(QStringLiteral("new takes a type and OUT"));
    const DeviceType type = deviceTypeFromName(rest[0]);
    if (type == dtNone)
        return usageError(unknownTypeText(rest[0]));
    const bool force = args.isSet(QStringLiteral("force"));
    const QString &out = rest[1];
    // A new default document over an edited one would lose the edits.
    if (!force && QFileInfo::exists(out)) {
        fail(out, QStringLiteral("файл уже существует; --force перезапишет его"));
        return kExitFailed;
    }
    QString error;
    if (!WriteConfigFile(out, CreateDeviceModel(type, siteDefaults())->BuildJSON(), &error)) {
        fail(error);
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace vrs::ctl
