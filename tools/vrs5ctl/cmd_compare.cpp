// diff and check: what differs between two configurations, and what the
// program would change in a file when it saves it again.
#include "command.h"
#include "device_session.h"

#include "config/config_file.h"
#include "config/json.h"
#include "config/json_diff.h"

#include <algorithm>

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

int cmdDiff(const QStringList &args)
{
    const bool device = std::any_of(args.begin(), args.end(),
                                    [](const QString &arg) { return arg.startsWith(QLatin1String("--port")); });
    if (device) {
        DeviceArgs a;
        if (!parseDeviceArgs(args, kOptAnswer, &a) || a.files.size() != 1)
            return kShowUsage;
        return diffDevice(a);
    }
    if (args.size() != 2 || args[0].startsWith(QLatin1String("--")) || args[1].startsWith(QLatin1String("--"))
        || (args[0] == QLatin1String("-") && args[1] == QLatin1String("-")))
        return kShowUsage;
    JsonValue left;
    JsonValue right;
    if (!readConfigInput(args[0], &left) || !readConfigInput(args[1], &right))
        return kExitDeviceFailed;
    return printDifferences(DiffJson(left, right), kExitDeviceFailed);
}

// Each value the document would change or drop: the file against what the
// program itself would save after opening it.
int cmdCheck(const QStringList &args)
{
    if (args.size() != 1 || args[0].startsWith(QLatin1String("--")))
        return kShowUsage;
    JsonValue root;
    JsonValue rebuilt;
    DeviceType type = dtNone;
    if (!readDocument(args[0], &root, &type, &rebuilt))
        return kExitFailed;
    return printDifferences(DiffJson(root, rebuilt), kExitFailed);
}

} // namespace vrs::ctl
