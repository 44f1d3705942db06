/*
 * Turns the active document into a report, either written as a PDF file or shown in a print
 * preview. The input for both is built by ReportInput, which may add journal records.
 */
#include "shell/main_window.h"

#include "report/report.h"
#include "shell/file_dialogs.h"
#include "shell/report_commands.h"
#include "ui/base_mdi.h"
#include "ui/core/command_guard.h"

#include <QPrinter>

namespace vrs {

void TfmMain::ReportCommand()
{
    TfmBaseMDI *doc = ActiveDocument();
    if (!doc)
        return;
    const TReportInput input = ReportInput(*doc);
    const QString fileName = FFileDialogs->SaveReportName(this, SuggestedReportName(*doc, input));
    if (fileName.isEmpty())
        return;
    QString error;
    // A failed write is thrown as ECommandError, so the command guard of the caller shows the
    // message.
    if (!WriteReportPdf(input, fileName, &error))
        throw ECommandError(error);
}

void TfmMain::PrintCommand()
{
    TfmBaseMDI *doc = ActiveDocument();
    if (!doc)
        return;
    const TReportInput input = ReportInput(*doc);
    // Preview returns an empty string on success. Any other text is a failure and is thrown like a
    // failed PDF write.
    const QString error = FReportPrinter->Preview(
        this, ReportTitle(input.Root),
        [&input](QPrinter &printer, QString *why) { return PaintReport(input, printer, why); });
    if (!error.isEmpty())
        throw ECommandError(error);
}

} // namespace vrs
