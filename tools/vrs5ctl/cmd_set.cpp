// set: values of a configuration changed from a script, e.g. a site's
// addresses in a copy of a template before it is written into the device.
#include "command.h"
#include "command_line.h"
#include "config_edit.h"

#include "config/config_file.h"

#include <QFileInfo>

namespace vrs::ctl {

int CmdSet(const TCommandArgs &args)
{
    QStringList rest = args.Positional();
    if (rest.size() < 2)
        return UsageError(QStringLiteral("set takes FILE and at least one PATH=VALUE"));
    const QString input = rest.takeFirst();
    const bool toOther = args.isSet(QStringLiteral("o"));
    const QString output = toOther ? args.value(QStringLiteral("o")) : input;
    if (output.isEmpty())
        return UsageError(QStringLiteral("-o needs a file name"));
    if (args.isSet(QStringLiteral("force")) && !toOther)
        return UsageError(QStringLiteral("--force goes with -o"));
    if (input == QLatin1String("-") && !toOther)
        return UsageError(QStringLiteral("set needs -o OUT for a FILE read from standard input"));
    std::vector<TAssignment> assignments;
    for (const QString &text : rest) {
        TAssignment a;
        if (!ParseAssignment(text, &a))
            return UsageError(QStringLiteral("set takes PATH=VALUE, not \"%1\"").arg(text));
        assignments.push_back(std::move(a));
    }
    // An edited copy over another file would lose that file.
    if (toOther && !args.isSet(QStringLiteral("force")) && QFileInfo::exists(output)) {
        Fail(output, QStringLiteral("файл уже существует; --force перезапишет его"));
        return kExitFailed;
    }

    TJsonValue root;
    bool isConfigFile = false;
    if (!ReadConfigInput(input, &root, &isConfigFile))
        return kExitFailed;
    // Rewriting a JSON text as a ".vr5" file under its own name would change
    // what kind of file it is behind the user's back.
    if (!isConfigFile && !toOther) {
        Fail(input, QStringLiteral("это текст JSON, а не файл конфигурации; -o OUT запишет результат в файл .vr5"));
        return kExitFailed;
    }
    QString error;
    if (!ApplyAssignments(&root, assignments, &error)) {
        Fail(input, error);
        return kExitFailed;
    }
    if (!WriteConfigFile(output, root, &error)) {
        Fail(error);
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace vrs::ctl
