#pragma once

#include <QString>

class QPagedPaintDevice;

namespace vrs {
struct TReportTrace;
}

namespace vrs::report {

class TReportContent;

// Lays the blocks out on the device's pages and paints them.  A heading
// stays with what follows it, a table row is never split and a table that
// runs onto the next page repeats its headings there; each page ends with
// `footer` and "Страница N из M".  False, with the reason, when the device
// cannot be painted on.
bool PaintPages(const TReportContent &content, QPagedPaintDevice &device, const QString &footer,
                TReportTrace *trace, QString *error);

} // namespace vrs::report
