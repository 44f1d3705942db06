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
int PrintDifferences(const std::vector<TJsonDifference> &differences, int failed)
{
    QByteArray text;
    for (const TJsonDifference &d : differences)
        text += DiffLine(d).toUtf8() + '\n';
    if (!WriteStdout(text))
        return failed;
    return differences.empty() ? kExitOk : kExitDiffer;
}

// The device's member of the file's type against what a write of the file
// sends: the file as its document builds it.
int DiffDevice(const TDeviceArgs &a)
{
    const QString &file = a.files.first();
    TJsonValue root;
    TJsonValue rebuilt;
    TDeviceType type = dtNone;
    if (!ReadDocument(file, &root, &type, &rebuilt))
        return kExitDeviceFailed;
    QByteArray text;
    if (!ReadDeviceText(a, type, &text))
        return kExitDeviceFailed;
    // A device that holds an empty set differs in every value of the file.
    TJsonValue set = TJsonValue::object();
    if (!text.isEmpty() && !ParseDeviceSet(text, &set))
        return kExitDeviceFailed;
    const QString key = RootKeyOf(type);
    TJsonValue stored = TJsonValue::object();
    if (const TJsonValue *member = set.find(key))
        stored.add(key, *member);
    return PrintDifferences(DiffJson(stored, rebuilt), kExitDeviceFailed);
}

} // namespace

int CmdDiff(const TCommandArgs &args)
{
    const QStringList &files = args.Positional();
    if (args.isSet(QStringLiteral("port"))) {
        TDeviceArgs a;
        if (!ReadDeviceArgs(args, &a))
            return kExitUsage;
        if (files.size() != 1)
            return UsageError(QStringLiteral("diff --port takes one FILE"));
        return DiffDevice(a);
    }
    // The device options make sense only against a device.
    for (const char *option : {"yes", "no", "tries", "delay"})
        if (args.isSet(QLatin1String(option)))
            return UsageError(QStringLiteral("diff A B takes no --%1; it goes with --port").arg(QLatin1String(option)));
    if (files.size() != 2)
        return UsageError(QStringLiteral("diff takes two files, A and B"));
    if (files[0] == QLatin1String("-") && files[1] == QLatin1String("-"))
        return UsageError(QStringLiteral("diff reads only one of A and B from standard input"));
    TJsonValue left;
    TJsonValue right;
    if (!ReadConfigInput(files[0], &left) || !ReadConfigInput(files[1], &right))
        return kExitDeviceFailed;
    return PrintDifferences(DiffJson(left, right), kExitDeviceFailed);
}

// Each value the document would change or drop: the file against what the
// program itself would save after opening it.
int CmdCheck(const TCommandArgs &args)
{
    if (args.Positional().size() != 1)
        return UsageError(QStringLiteral("check takes one FILE"));
    TJsonValue root;
    TJsonValue rebuilt;
    TDeviceType type = dtNone;
    if (!ReadDocument(args.Positional().first(), &root, &type, &rebuilt))
        return kExitFailed;
    return PrintDifferences(DiffJson(root, rebuilt), kExitFailed);
}

} // namespace vrs::ctl
