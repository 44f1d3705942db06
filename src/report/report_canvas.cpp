/*
 * Finds the report's font family and provides a drawing surface measured in millimetres.
 * ReportFontFamily resolves the family once per process. TCanvas converts millimetres to device
 * pixels through the device's logical DPI times its scale. Measuring (without a painter) and
 * drawing share the same QTextLayout settings and fonts, so laid-out heights match what is
 * painted. At() derives canvases for placed items and for scaled pictures; these keep the device,
 * painter and trace but move the origin and multiply the scale.
 */
#include "report/report_canvas.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <mutex>

namespace vrs::report {

namespace {

const QString kFamily = QStringLiteral("DejaVu Sans");

// Where Debian's fonts-dejavu-core installs the family.
const char *const kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};

QString FindFamily()
{
    // If the family is already known to the font database, no files are loaded.
    if (QFontDatabase::families().contains(kFamily))
        return kFamily;
    // A fontconfig that does not list the folder (a minimal container).
    for (const char *file : kFontFiles)
        QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    if (QFontDatabase::families().contains(kFamily))
        return kFamily;
    // Last resorts: the first family that lists Cyrillic, then the system's general font.
    const QStringList cyrillic = QFontDatabase::families(QFontDatabase::Cyrillic);
    if (!cyrillic.isEmpty())
        return cyrillic.first();
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

// The text as QTextLayout takes it: its line breaks as line separators.
QString LayoutText(const QString &text)
{
    QString out = text;
    // QTextLayout ends a line at QChar::LineSeparator, so each "\n" in report text becomes a
    // forced break.
    out.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return out;
}

// Lays the lines out and returns their height in device pixels.
qreal LayOut(QTextLayout &layout, qreal width, Qt::Alignment align)
{
    QTextOption option;
    // Text breaks at word boundaries; a word wider than the column is broken inside the word
    // rather than overflowing.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(align);
    layout.setTextOption(option);
    qreal height = 0;
    layout.beginLayout();
    // Each line gets the full width and is stacked directly under the one before. The returned
    // height is the sum of the line heights, in the device's pixels.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

} // namespace

QString ReportFontFamily()
{
    static std::once_flag once;
    static QString family;
    // call_once makes the font database lookup run a single time even if several threads ask;
    // later calls return the cached name.
    std::call_once(once, [] { family = FindFamily(); });
    return family;
}

namespace colour {
QColor Ink() { return QColor(0x20, 0x20, 0x20); }
QColor Grey() { return QColor(0x80, 0x80, 0x80); }
QColor Rule() { return QColor(0xB8, 0xBC, 0xC4); }
QColor Fill() { return QColor(0xE3, 0xE7, 0xFB); }
QColor Accent() { return QColor(0x00, 0x4E, 0x9B); }
QColor Error() { return QColor(0xC0, 0x20, 0x20); }
} // namespace colour

TCanvas::TCanvas(QPaintDevice &device, QPainter *painter, QPointF origin, double scale, TReportTrace *trace)
    : FDevice(device), FPainter(painter), FOrigin(origin), FScale(scale),
      FPxPerMm(device.logicalDpiX() / 25.4 * scale), FTrace(trace)
{
}

TCanvas TCanvas::At(double x, double y, double scale) const
{
    // x and y are in this canvas's millimetres, so they are already scaled. The scales multiply: a
    // picture canvas at 0.8 inside a canvas at 0.5 draws at 0.4.
    return TCanvas(FDevice, FPainter, Point(x, y), FScale * scale, FTrace);
}

QPointF TCanvas::Point(double x, double y) const
{
    return FOrigin + QPointF(Px(x), Px(y));
}

QRectF TCanvas::Rect(double x, double y, double width, double height) const
{
    return QRectF(Point(x, y), QSizeF(Px(width), Px(height)));
}

QFont TCanvas::Font(double points, bool bold) const
{
    QFont font(ReportFontFamily());
    // Point sizes follow the scale, so text inside a shrunken picture shrinks with its lines; for
    // example, 9 pt at scale 0.5 becomes 4.5 pt.
    font.setPointSizeF(points * FScale);
    font.setBold(bold);
    // Metrics as on paper: no hinting to the screen's pixels.
    font.setHintingPreference(QFont::PreferNoHinting);
    // No ligatures: "fi" drawn as one glyph reads back as "ﬁ", which a search
    // for the file's name does not find.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

double TCanvas::TextHeight(const QString &text, const QFont &font, double width) const
{
    QTextLayout layout(LayoutText(text), font, &FDevice);
    // The layout is measured against the same device it will be drawn on, and the pixel height is
    // converted back to millimetres.
    return LayOut(layout, Px(width), Qt::AlignLeft) / FPxPerMm;
}

void TCanvas::DrawText(double x, double y, double width, const QString &text, const QFont &font,
                       const QColor &colour, Qt::Alignment align) const
{
    // A canvas without a painter only measures, so drawing calls on it do nothing; empty text is
    // skipped as well.
    if (!FPainter || text.isEmpty())
        return;
    QTextLayout layout(LayoutText(text), font, &FDevice);
    LayOut(layout, Px(width), align);
    FPainter->setPen(colour);
    layout.draw(FPainter, Point(x, y));
}

double TCanvas::LineHeight(const QFont &font) const
{
    return QFontMetricsF(font, &FDevice).height() / FPxPerMm;
}

double TCanvas::TextWidth(const QString &text, const QFont &font) const
{
    return QFontMetricsF(font, &FDevice).horizontalAdvance(text) / FPxPerMm;
}

void TCanvas::DrawLine(double x, double y, double width, double height, const QString &text, const QFont &font,
                       const QColor &colour, Qt::Alignment align) const
{
    if (!FPainter || text.isEmpty())
        return;
    const QFontMetricsF metrics(font, &FDevice);
    // The width is turned into pixels before eliding, so the "…" falls where the rectangle ends on
    // this device.
    const QString shown = metrics.elidedText(text, Qt::ElideRight, Px(width));
    FPainter->setFont(font);
    FPainter->setPen(colour);
    FPainter->drawText(Rect(x, y, width, height), int(align) | Qt::TextSingleLine, shown);
}

QPen TCanvas::Pen(const QColor &colour, double width, Qt::PenStyle style) const
{
    // The pen width is given in millimetres and converted with the canvas's scale, so rules thin
    // out in scaled pictures.
    QPen pen(colour, Px(width), style);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

} // namespace vrs::report
