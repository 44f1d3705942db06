// diff and check: what differs between two configurations, and what the
// program would change in a file when it saves it again.
#include "command.h"
#include "command_line.h"
#include "device_session.h"

#include "config/config_file.h"
#include "config/json.h"
#include "config/json_diff.h"
#include "devices/device_types.h"

namespace vrs::ctl {

namespace {

// One "path: a -> b" line per difference; kExitOk when there is none.
int printDifferences(const std::vector<JsonDifference> &differences, int failed)
{
    QByteArray text;
    for (const JsonDifference &d : differences)
        text += DiffLine(d).toUtf8() + '\n';
    if (!writeStdout(text))
        return failed;
    return differences.empty() ? kExitOk : kExitDiffer;
}

// The device's member of the file's type against what a write of the file
// sends: the file as its document builds it.
int diffDevice(const DeviceArgs &a)
{
    const QString &file = a.files.first();
    JsonValue root;
    JsonValue rebuilt;
    DeviceType type = dtNone;
    if (!readDocument(file, &root, &type, &rebuilt))
        return kExitDeviceFailed;
    QByteArray text;
    if (!readDeviceText(a, type, &text))
        return kExitDeviceFailed;
    // A device that holds an empty set differs in every value of the file.
    JsonValue set = JsonValue::object();
    if (!text.isEmpty() && !parseDeviceSet(text, &set))
        return kExitDeviceFailed;
    const QString key = RootKeyOf(type);
    JsonValue stored = JsonValue::object();
    if (const JsonValue *member = set.find(key))
        stored.add(key, *member);
    return printDifferences(DiffJson(stored, rebuilt), kExitDeviceFailed);
}

} // namespace

int cmdDiff(const CommandArgs &args)
{
    const QStringList &files = args.positional();
    if (args.isSet(QStringLiteral("port"))) {
        DeviceArgs a;
        if (!readDeviceArgs(args, &a))
            return kExitUsage;
        if (files.size() != 1)
            return usageError(QStringLiteral("diff --port takes one FILE"));
        return diffDevice(a);
    }
    // The device options make sense only against a device.
    for (const char *option : {"yes", "no", "tries", "delay"})
        if (args.isSet(QLatin1String(option)))
            return usageError(QStringLiteral("diff A B takes no --%1; it goes with --port").arg(QLatin1String(option)));
    if (files.size() != 2)
        return usageError(QStringLiteral("diff takes two files, A and B"));
    if (files[0] == QLatin1String("-") && files[1] == QLatin1String("-"))
        return usageError(QStringLiteral("diff reads only one of A and B from standard input"));
    JsonValue left;
    JsonValue right;
    if (!readConfigInput(files[0], &left) || !readConfigInput(files[1], &right))
        return kExitDeviceFailed;
    return printDifferences(DiffJson(left, right), kExitDeviceFailed);
}

// Each value the document would change or drop: the file against what the
// program itself would save after opening it.
int cmdCheck(const CommandArgs &args)
{
    if (args.positional().size() != 1)
        return usageError(QStringLiteral("check takes one FILE"));
    JsonValue root;
    JsonValue rebuilt;
    DeviceType type = dtNone;
    if (!readDocument(args.positional().first(), &root, &type, &rebuilt))
        return kExitFailed;
    return printDifferences(DiffJson(root, rebuilt), kExitFailed);
}

} // namespace vrs::ctl
