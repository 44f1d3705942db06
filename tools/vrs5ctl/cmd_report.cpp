#include "command.h"
#include "command_line.h"

#include "report/report.h"

#include <QFileInfo>

namespace vrs::ctl {

// The report of the document the file opens as, so that it shows what the
// program and the device would hold, as the program's own report does.
int CmdReport(const TCommandArgs &args)
{
    if (args.Positional().size() != 1)
        return UsageError(QStringLiteral("report takes one FILE"));
    const QString out = args.value(QStringLiteral("o"));
    if (out.isEmpty())
        return UsageError(QStringLiteral("report needs -o OUT"));
    const QString &input = args.Positional().first();
    TJsonValue root;
    TReportInput report;
    TDeviceType type = dtNone;
    if (!ReadDocument(input, &root, &type, &report.Root))
        return kExitFailed;
    if (!args.isSet(QStringLiteral("force")) && QFileInfo::exists(out)) {
        Fail(out, QStringLiteral("файл уже существует; --force перезапишет его"));
        return kExitFailed;
    }
    report.Source.FileName = input == QLatin1String("-") ? input : QFileInfo(input).absoluteFilePath();
    QString error;
    if (!WriteReportPdf(report, out, &error)) {
        Fail(error);
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace vrs::ctl
