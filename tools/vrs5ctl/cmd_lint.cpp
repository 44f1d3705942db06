// lint, and the question write asks before a configuration with errors goes
// into a device: the check of the configurator, on the command line.
#include "batch.h"
#include "command.h"
#include "command_line.h"
#include "console.h"
#include "terminal_prompt.h"

#include "check/check.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vrs::ctl {

namespace {

QJsonObject FindingJson(const QString &file, const TFinding &f)
{
    return {{QStringLiteral("file"), file},
            {QStringLiteral("path"), f.Path},
            {QStringLiteral("level"), LevelKey(f.Level)},
            {QStringLiteral("rule"), f.RuleId},
            {QStringLiteral("message"), f.Message},
            {QStringLiteral("page"), f.Page},
            {QStringLiteral("field"), f.Field}};
}

} // namespace

// Each file as the program would open it, checked as a whole.  A file that
// is no configuration is said on standard error and the others are still
// checked; its exit status wins, as nothing can be said of it.
int CmdLint(const TCommandArgs &args)
{
    const QStringList &files = args.Positional();
    if (files.isEmpty())
        return UsageError(QStringLiteral("lint takes one FILE or more"));
    if (files.count(QStringLiteral("-")) > 1)
        return UsageError(QStringLiteral("lint reads standard input only once"));
    const bool json = args.isSet(QStringLiteral("json"));
    QByteArray text;
    QJsonArray array;
    bool unreadable = false;
    TFindings all;
    for (const QString &file : files) {
        TJsonValue root;
        TJsonValue rebuilt;
        TDeviceType type = dtNone;
        if (!ReadDocument(file, &root, &type, &rebuilt)) {
            unreadable = true;
            continue;
        }
        const QString name = DisplayName(file);
        for (const TFinding &f : CheckDocument(rebuilt)) {
            if (json)
                array.append(FindingJson(name, f));
            else
                text += QStringLiteral("%1: %2: %3: %4 [%5]\n")
                            .arg(name, f.Path, LevelText(f.Level), f.Message, f.RuleId)
                            .toUtf8();
            all.push_back(f);
        }
    }
    if (json)
        text = QJsonDocument(array).toJson(QJsonDocument::Indented);
    if (!WriteStdout(text) || unreadable)
        return kExitFailed;
    if (ErrorCount(all) > 0)
        return kExitLintErrors;
    return all.empty() ? kExitOk : kExitDiffer;
}

bool WriteDespiteFindings(const TDeviceArgs &args, const QString &file, const TJsonValue &document)
{
    const TFindings findings = CheckDocument(document);
    if (ErrorCount(findings) == 0)
        return true;
    TStderrConsole console(false);
    TTerminalPrompt prompt(args.answer, console, !IsBatch(args));
    if (prompt.Ask(WriteQuestionCaption(), WriteQuestionText(findings)))
        return true;
    Fail(file, QStringLiteral("конфигурация с ошибками не записана (vrs5ctl lint покажет их)"));
    return false;
}

} // namespace vrs::ctl
