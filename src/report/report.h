#pragma once

#include "config/json_value.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

class QPagedPaintDevice;

namespace vrs {

// A commissioning report: what a configuration holds, for people who do not
// have the program.  A header (device type, where the configuration came
// from, when the report was made, the program's version), every value under
// the captions its document window shows, page by page in the window's
// order, the pictures of the wiring, and the configuration check's findings.
//
// Made from a document's root object alone, without a window, so that the
// program and vrs5ctl report the same document alike.  Needs a
// QGuiApplication (fonts); no widgets.

// Where the configuration came from.
struct TReportSource {
    // The file it was opened from or last saved to; empty when none.
    QString FileName;
    // Read from a device (and not saved to a file since): its port and
    // serial number (empty when the device did not tell it).
    bool FromDevice = false;
    QString Port;
    QString SerialNumber;
    // What the report shows differs from the file or the device it came
    // from.
    bool Modified = false;
};

// A part of the report that its caller adds after the findings: a heading
// and a table.  The place for what the document itself does not hold, such
// as the records of the device work done with a configuration read from a
// device.
struct TReportSection {
    QString Title;
    // Column headings; none: rows of a caption and a value.
    QStringList Columns;
    QList<QStringList> Rows;
    // Shown instead of the table when there are no rows.
    QString EmptyText;
};

struct TReportInput {
    // A document's root object as its BuildJSON gives it ({"asudd": {...}}).
    TJsonValue Root;
    TReportSource Source;
    // When the report is made; now when not set.
    QDateTime Made;
    // After the findings, in this order.
    std::vector<TReportSection> Extra;
};

// What a report drew, for tests that compare a picture with its document.
struct TReportTrace {
    // Every wire of an NTRV wiring diagram: its port (1…) and the output it
    // leads to (block × 32 + output − 33, as the wiring table counts them).
    std::vector<std::pair<int, int>> Wires;
    int Pages = 0;
};

// The report's title for a root object ("Отчёт о конфигурации ПЛМ-3"), empty
// when the root holds no configuration of a known type.
QString ReportTitle(const TJsonValue &root);

// Lays the report out on the pages of `device` and paints it; the device's
// page size and margins are used as they are.  False, with the reason, for a
// root that holds no configuration of a known type, or a device that cannot
// be painted on.
bool PaintReport(const TReportInput &input, QPagedPaintDevice &device, QString *error,
                 TReportTrace *trace = nullptr);

// The report as a PDF file on A4 pages, its text embedded and searchable.
// The file is replaced only by a complete report: on failure it is left as
// it was, and *error says why.
bool WriteReportPdf(const TReportInput &input, const QString &fileName, QString *error,
                    TReportTrace *trace = nullptr);

} // namespace vrs
