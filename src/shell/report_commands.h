#pragma once

#include "report/report.h"

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

namespace vrs {

class TfmBaseMDI;

// What a report of an open document is made from: the document as it would
// be saved (an edit still open in a cell included), and where it came from.
// Raises ECommandError for a document that cannot be built.
//
// Sections the document does not hold go into the input's Extra list
// afterwards: the main window adds the journal's records of the device a
// configuration was read from, which the report shows after the findings.
TReportInput ReportInputOf(TfmBaseMDI &document);

// The name a report of the document is offered under: beside its file, with
// ".pdf"; for a document without one, the report's title.
QString SuggestedReportName(const TfmBaseMDI &document, const TReportInput &input);

// Shows printed pages before they go to a printer; replaceable for tests.
class ReportPrinter {
public:
    virtual ~ReportPrinter() = default;
    // Paints the pages on the printer it is given; false, with the reason,
    // when it cannot.
    using Paint = std::function<bool(QPrinter &printer, QString *error)>;
    // Returns the reason the pages could not be painted; empty when they
    // were, or the user closed the preview.
    virtual QString Preview(QWidget *parent, const QString &title, const Paint &paint) = 0;
};

// The toolkit's print preview on A4, with its own print and page set-up
// buttons.
class TPreviewReportPrinter : public ReportPrinter {
public:
    QString Preview(QWidget *parent, const QString &title, const Paint &paint) override;
};

} // namespace vrs
