#include "command.h"
#include "command_line.h"

#include "report/report.h"

#include <QFileInfo>

namespace vrs::ctl {

// The report of the document the file opens as, so that it shows what the
// program and the device would hold, as the program's own report does.
int cmdReport(const CommandArgs &args)
{
    if (args.positional().size() != 1)
        return usageError(QStringLiteral("report takes one FILE"));
    const QString out = args.value(QStringLiteral("o"));
    if (out.isEmpty())
        return usageError(QStringLiteral("report needs -o OUT"));
    const QString &input = args.positional().first();
    JsonValue root;
    TReportInput report;
    DeviceType type = dtNone;
    if (!readDocument(input, &root, &type, &report.Root))
        return kExitFailed;
    if (!args.isSet(QStringLiteral("force")) && QFileInfo::exists(out)) {
        fail(out, QStringLiteral("файл уже существует; --force перезапишет его"));
        return kExitFailed;
    }
    report.Source.FileName = input == QLatin1String("-") ? input : QFileInfo(input).absoluteFilePath();
    QString error;
    if (!WriteReportPdf(report, out, &error)) {
        fail(error);
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace vrs::ctl
