// set: values of a configuration changed from a script, e.g. a site's
// addresses in a copy of a template before it is written into the device.
#include "command.h"
#include "command_line.h"
#include "config_edit.h"

#include "config/config_file.h"

#include <QFileInfo>

namespace vrs::ctl {

int cmdSet(const CommandArgs &args)
{
    QStringList rest = args.positional();
    if (rest.size() < 2)
        return usageError(QStringLiteral("set takes FILE and at least one PATH=VALUE"));
    const QString input = rest.takeFirst();
    const bool toOther = args.isSet(QStringLiteral("o"));
    const QString output = toOther ? args.value(QStringLiteral("o")) : input;
    if (output.isEmpty())
        return usageError(QStringLiteral("-o needs a file name"));
    if (args.isSet(QStringLiteral("force")) && !toOther)
        return usageError(QStringLiteral("--force goes with -o"));
    if (input == QLatin1String("-") && !toOther)
        return usageError(QStringLiteral("set needs -o OUT for a FILE read from standard input"));
    std::vector<Assignment> assignments;
    for (const QString &text : rest) {
        Assignment a;
        if (!parseAssignment(text, &a))
            return usageError(QStringLiteral("set takes PATH=VALUE, not \"%1\"").arg(text));
        assignments.push_back(std::move(a));
    }
    // An edited copy over another file would lose that file.
    if (toOther && !args.isSet(QStringLiteral("force")) && QFileInfo::exists(output)) {
        fail(output, QStringLiteral("файл уже существует; --force перезапишет его"));
        return kExitFailed;
    }

    JsonValue root;
    bool isConfigFile = false;
    if (!readConfigInput(input, &root, &isConfigFile))
        return kExitFailed;
    // Rewriting a JSON text as a ".vr5" file under its own name would change
    // what kind of file it is behind the user's back.
    if (!isConfigFile && !toOther) {
        fail(input, QStringLiteral("это текст JSON, а не файл конфигурации; -o OUT запишет результат в файл .vr5"));
        return kExitFailed;
    }
    QString error;
    if (!applyAssignments(&root, assignments, &error)) {
        fail(input, error);
        return kExitFailed;
    }
    if (!WriteConfigFile(output, root, &error)) {
        fail(error);
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace vrs::ctl
