/*
 * Builds a configuration's report from a document root and hands it to the page layout, either on
 * any paged device or into a PDF file. PaintReport adds blocks to one TReportContent in a fixed
 * order: the title and header table, the type's caption and values, the type's pictures under
 * "Схемы" when it has a picture function, the check's findings, and then the caller's extra
 * sections. PaintPages then lays these blocks out and paints them with a footer. WriteReportPdf
 * wraps PaintReport in a QSaveFile, so the target file changes only when a whole report has been
 * painted and committed.
 */
#include "report/report.h"

#include "check/check.h"
#include "report/report_content.h"
#include "report/report_pages.h"
#include "report/report_types.h"

#include "vrs_version.h"

#include <QDir>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPdfWriter>
#include <QSaveFile>

namespace vrs {

using namespace report;

namespace {

// The program's name with its version, shared by the header row, the footer and the PDF's creator
// field.
QString ProgramText()
{
    return QStringLiteral("Конфигуратор ВРС-5 %1").arg(QLatin1String(kProgramVersion));
}

QString FileText(const QString &fileName)
{
    // "-" names standard input, so the report says so in words instead of showing a dash; any
    // other name is shown with the platform's own path separators.
    return fileName == QLatin1String("-") ? QStringLiteral("стандартный ввод") : QDir::toNativeSeparators(fileName);
}

// Where the configuration came from, as the header names it.
std::pair<QString, QString> SourceRow(const TReportSource &source)
{
    // The device branch wins even when a file name is also set. A missing port or serial number is
    // shown as "неизвестен" rather than as an empty value.
    if (source.FromDevice) {
        const QString serial =
            source.SerialNumber.isEmpty() ? QStringLiteral("неизвестен") : source.SerialNumber;
        QString text = QStringLiteral("прочитано из устройства: порт %1, серийный номер %2")
                           .arg(source.Port.isEmpty() ? QStringLiteral("неизвестен") : source.Port, serial);
        if (source.Modified)
            text += QStringLiteral(" (изменена после чтения)");
        return {QStringLiteral("Источник"), text};
    }
    // A configuration with neither a device nor a file name still gets a "Файл" row, stating that
    // it was never saved.
    if (source.FileName.isEmpty())
        return {QStringLiteral("Файл"), QStringLiteral("не сохранена в файл")};
    QString text = FileText(source.FileName);
    if (source.Modified)
        text += QStringLiteral(" (есть несохранённые изменения)");
    return {QStringLiteral("Файл"), text};
}

void AddHeader(const TReportType &type, const TReportInput &input, const QDateTime &made, TReportContent &out)
{
    out.Title(ReportTitle(input.Root));
    TTable table;
    // There are no column headings, so the table is drawn as caption/value pairs; with a 1:3 split
    // on a 180 mm page, ColumnX gives the captions 45 mm.
    table.Widths = {0.25, 0.75};
    // SourceRow picks both the caption ("Источник" or "Файл") and the text, so the second row's
    // caption changes with the source.
    const auto [sourceCaption, sourceText] = SourceRow(input.Source);
    table.Rows = {
        {{QStringLiteral("Тип устройства"), QStringLiteral("%1 (%2)").arg(type.TypeTitle, type.Caption)}},
        {{sourceCaption, sourceText}},
        {{QStringLiteral("Дата и время"), made.toString(QStringLiteral("dd.MM.yyyy HH:mm"))}},
        {{QStringLiteral("Версия программы"), ProgramText()}},
    };
    out.Table(std::move(table));
}

void AddFindings(const TJsonValue &root, TReportContent &out)
{
    const TFindings findings = CheckDocument(root);
    out.Heading(QStringLiteral("Проверка конфигурации"));
    // The summary is written even when there are no findings; the table below it is added only
    // when there is at least one finding.
    out.Text(SummaryText(findings));
    if (findings.empty())
        return;
    TTable table;
    table.Columns = QStringList{QStringLiteral("Уровень"), QStringLiteral("Где"), QStringLiteral("Замечание")};
    table.Widths = {0.2, 0.3, 0.5};
    for (const TFinding &finding : findings)
        table.Rows.push_back({{LevelText(finding.Level), PlaceText(finding), finding.Message}});
    out.Table(std::move(table));
}

void AddSection(const TReportSection &section, TReportContent &out)
{
    out.Heading(section.Title);
    TTable table;
    table.Columns = section.Columns;
    // A section without headings falls back to 0.3/0.7 caption/value widths. A section with
    // headings leaves Widths empty, which ColumnX turns into equal columns.
    if (section.Columns.isEmpty())
        table.Widths = {0.3, 0.7};
    // With no rows, the table shows this text as its single row.
    table.EmptyText = section.EmptyText;
    for (const QStringList &row : section.Rows)
        table.Rows.push_back({row});
    out.Table(std::move(table));
}

QString Footer(const TReportInput &input)
{
    // For example "Конфигуратор ВРС-5 <version> · Отчёт о конфигурации ПЛМ-3 · plm.json". Only the
    // file's bare name is used, without its folder.
    QString footer = ProgramText() + QStringLiteral(" · ") + ReportTitle(input.Root);
    if (!input.Source.FileName.isEmpty())
        footer += QStringLiteral(" · ") + QFileInfo(input.Source.FileName).fileName();
    return footer;
}

} // namespace

QString ReportTitle(const TJsonValue &root)
{
    const TReportType *type = ReportTypeOf(root);
    // When ReportTypeOf finds no known type, the title is empty, and so is the header's title
    // block.
    return type ? QStringLiteral("Отчёт о конфигурации %1").arg(type->TypeTitle) : QString();
}

bool PaintReport(const TReportInput &input, QPagedPaintDevice &device, QString *error, TReportTrace *trace)
{
    // Fonts come from the window system's font database.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        *error = QStringLiteral("Отчёт нельзя сделать: нет графической подсистемы.");
        return false;
    }
    // Both checks run before anything is painted, so a failure leaves the device untouched. The
    // first check rejects a plain QCoreApplication, because fonts need the GUI application's font
    // database.
    const TReportType *type = ReportTypeOf(input.Root);
    if (!type) {
        *error = QStringLiteral("Некорректная конфигурация: в ней нет настроек ПЛМ-3, НТРВ-3 или ЗМТ.");
        return false;
    }
    // An invalid (default) Made means "now". Setting Made gives a fixed date, for example for
    // reports that are compared.
    const QDateTime made = input.Made.isValid() ? input.Made : QDateTime::currentDateTime();
    TReportContent content;
    AddHeader(*type, input, made, content);
    content.Heading(type->Caption);
    type->Values(input.Root, content);
    // Values is always called, but a type may have no picture function; in that case the "Схемы"
    // heading is left out as well.
    if (type->Pictures) {
        content.Heading(QStringLiteral("Схемы"));
        type->Pictures(input.Root, content);
    }
    AddFindings(input.Root, content);
    for (const TReportSection &section : input.Extra)
        AddSection(section, content);
    // The footer text is the same on every page; PaintPages adds the page number and page count to
    // it.
    return PaintPages(content, device, Footer(input), trace, error);
}

bool WriteReportPdf(const TReportInput &input, const QString &fileName, QString *error, TReportTrace *trace)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit().
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("Не удалось записать отчёт в файл «%1»: %2")
                     .arg(QDir::toNativeSeparators(fileName), file.errorString());
        return false;
    }
    {
        // The braces end the writer's life before commit().
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // Margins in millimetres (left, top, right, bottom). On A4 these leave 180 × 275 mm, of
        // which PaintPages keeps the last 8 mm for the footer.
        writer.setPageMargins(QMarginsF(15, 12, 15, 10), QPageLayout::Millimeter);
        writer.setTitle(ReportTitle(input.Root));
        writer.setCreator(ProgramText());
        if (!PaintReport(input, writer, error, trace)) {
            // Discards the temporary file, so an existing report at fileName stays as it was.
            file.cancelWriting();
            return false;
        }
    }
    // Painting succeeded, but replacing the file can still fail; the error then gives the save
    // file's reason.
    if (!file.commit()) {
        *error = QStringLiteral("Не удалось записать отчёт в файл «%1»: %2")
                     .arg(QDir::toNativeSeparators(fileName), file.errorString());
        return false;
    }
    return true;
}

} // namespace vrs
