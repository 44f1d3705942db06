/*
 * Prepares reports of open documents: ReportInputOf builds the document as it would be saved,
 * throwing when it cannot, and records its file, modified state and any device origin;
 * SuggestedReportName puts a PDF name beside the document's file; TPreviewReportPrinter shows A4
 * pages in the toolkit's preview and has the caller's callback paint them.
 */
#include "shell/report_commands.h"

#include "document/document.h"
#include "ui/base_mdi.h"
#include "ui/core/command_guard.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace vrs {

TReportInput ReportInputOf(TfmBaseMDI &document)
{
    std::optional<TJsonValue> root = document.BuildJSON();
    if (!root)
        throw ECommandError(QStringLiteral("Для документа «%1» нельзя сделать отчёт.").arg(document.TypeCaption()));
    TReportInput input;
    input.Root = std::move(*root);
    input.Source.FileName = document.FileName();
    // Only a document with a device origin sets FromDevice, Port and SerialNumber.
    if (const std::optional<TDeviceOrigin> &origin = document.DeviceOrigin()) {
        input.Source.FromDevice = true;
        input.Source.Port = origin->Port;
        input.Source.SerialNumber = origin->SerialNumber;
    }
    input.Source.Modified = document.IsModified();
    return input;
}

QString SuggestedReportName(const TfmBaseMDI &document, const TReportInput &input)
{
    // A document without a file gets a bare name with no folder, its report title plus ".pdf";
    // otherwise "/a/conf.v1.vr5" gives "/a/conf.v1.pdf".
    if (document.FileName().isEmpty())
        return ReportTitle(input.Root) + QStringLiteral(".pdf");
    const QFileInfo file(document.FileName());
    return QDir(file.absolutePath()).filePath(file.completeBaseName() + QStringLiteral(".pdf"));
}

QString TPreviewReportPrinter::Preview(QWidget *parent, const QString &title, const Paint &paint)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(15, 12, 15, 10), QPageLayout::Millimeter);
    printer.setDocName(title);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("dlgPrintPreview"));
    dialog.setWindowTitle(title);
    QString failure;
    // The preview may ask for the pages more than once; a failure is kept, and a later paint that
    // works does not clear it.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&paint, &failure](QPrinter *pages) {
        QString error;
        if (!paint(*pages, &error))
            failure = error;
    });
    dialog.exec();
    return failure;
}

} // namespace vrs
