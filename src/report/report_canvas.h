#pragma once

#include <QColor>
#include <QFont>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;
class QPaintDevice;

namespace vrs {
struct TReportTrace;
}

namespace vrs::report {

// The family the report is set in: DejaVu Sans, which writes Cyrillic and
// may be embedded in a PDF file; looked up by its name, else loaded from
// where Debian's fonts-dejavu-core puts it, else any family that writes
// Cyrillic.  Needs a QGuiApplication.
QString ReportFontFamily();

// The report's colours.
namespace colour {
QColor Ink();
QColor Grey();
QColor Rule();
QColor Fill();
QColor Accent();
QColor Error();
} // namespace colour

// Where a report is measured and drawn, in millimetres from an origin.  The
// same canvas without a painter measures only, so that a page is laid out
// with the very metrics it is drawn with.  A scale below 1 draws a picture
// smaller, its text with it.
class TCanvas {
public:
    TCanvas(QPaintDevice &device, QPainter *painter, QPointF origin = QPointF(), double scale = 1,
            TReportTrace *trace = nullptr);

    // The same device and painter, at another origin (millimetres from this
    // one) and scale.
    TCanvas At(double x, double y, double scale = 1) const;

    QPaintDevice &Device() const { return FDevice; }
    QPainter &Painter() const { return *FPainter; }
    TReportTrace *Trace() const { return FTrace; }

    double Px(double mm) const { return mm * FPxPerMm; }
    QPointF Point(double x, double y) const;
    QRectF Rect(double x, double y, double width, double height) const;

    QFont Font(double points, bool bold = false) const;

    // Text wrapped into `width` (at a word boundary, or anywhere in a word
    // longer than the width); line breaks in the text are kept.
    double TextHeight(const QString &text, const QFont &font, double width) const;
    void DrawText(double x, double y, double width, const QString &text, const QFont &font, const QColor &colour,
                  Qt::Alignment align = Qt::AlignLeft) const;

    // One line, cut with "…" where it does not fit, placed in the rectangle
    // as `align` says.
    double LineHeight(const QFont &font) const;
    double TextWidth(const QString &text, const QFont &font) const;
    void DrawLine(double x, double y, double width, double height, const QString &text, const QFont &font,
                  const QColor &colour, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) const;

    // A pen of a width in millimetres.
    QPen Pen(const QColor &colour, double width, Qt::PenStyle style = Qt::SolidLine) const;

private:
    QPaintDevice &FDevice;
    QPainter *FPainter;
    QPointF FOrigin;
    double FScale;
    double FPxPerMm;
    TReportTrace *FTrace;
};

} // namespace vrs::report
