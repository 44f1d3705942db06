/*
 * Lays a TReportContent out on pages and paints it. TFlow::Items turns each block into measured
 * items on a canvas without a painter: one item per heading, text or picture, and for a table an
 * item for its heading row and one per row. Pages packs the items down fixed-height pages, keeping
 * KeepWithNext chains together and repeating a table's heading row on the pages it continues onto.
 * Paint then draws each placed item at its offset. Items point into the content's blocks, and
 * placed items point into the items vector, so both must stay alive until PaintPages has finished
 * painting.
 */
#include "report/report_pages.h"

#include "report/report.h"
#include "report/report_canvas.h"
#include "report/report_content.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <numeric>

namespace vrs::report {

namespace {

// Points.
constexpr double kTitleSize = 16;
constexpr double kHeadingSize = 13;
constexpr double kSubHeadingSize = 11;
constexpr double kGroupSize = 9.5;
constexpr double kBodySize = 9;
constexpr double kFooterSize = 7.5;
// Millimetres.
constexpr double kCellX = 1.5;
// Cell padding: kCellX on each side of a cell's text, kCellY above and below it. kIndent is added
// per row Level, kFooter is the height kept free at the bottom of each page for the footer, and
// kLine is the width of table rules.
constexpr double kCellY = 0.8;
constexpr double kIndent = 5;
constexpr double kFooter = 8;
constexpr double kLine = 0.15;

QColor CaptionInk()
{
    return QColor(0x50, 0x50, 0x50);
}

// One thing placed on a page: a block, or a heading row or row of a table.
struct TItem {
    // Columns is a table's heading row; Row is a body row or the empty-text row; Block is every
    // other kind of block.
    enum class Kind { Block, Columns, Row };
    Kind What = Kind::Block;
    const TBlock *Block = nullptr;
    // A table's row; -1 for its empty text.
    int Row = -1;
    // Space above it, left out at the top of a page.
    double Before = 0;
    double Height = 0;
    // Moves to the next page with what follows it.
    bool KeepWithNext = false;
    // A picture taller than a page is drawn smaller.
    double Scale = 1;
};

struct TPlaced {
    const TItem *Item;
    // The distance in millimetres from the top of the page's content area to the item's top.
    double Y;
};

// Width and height of a page's content area in millimetres; the height already excludes the
// footer.
class TFlow {
public:
    TFlow(QPagedPaintDevice &device, double width, double height) : FDevice(device), FWidth(width), FHeight(height) {}

    std::vector<TItem> Items(const TReportContent &content) const;
    std::vector<std::vector<TPlaced>> Pages(const std::vector<TItem> &items) const;
    void Paint(const TCanvas &canvas, const TPlaced &placed) const;

private:
    double HeadingSize(TBlock::Kind kind) const;
    std::vector<double> ColumnX(const TTable &table) const;
    double RowHeight(const TCanvas &canvas, const TTable &table, const QStringList &cells, int level, bool bold) const;
    void PaintRow(const TCanvas &canvas, const TTable &table, const QStringList &cells, const TTableRow *row,
                  bool columns, double height) const;

    QPagedPaintDevice &FDevice;
    double FWidth;
    double FHeight;
};

double TFlow::HeadingSize(TBlock::Kind kind) const
{
    switch (kind) {
    case TBlock::Kind::Title: return kTitleSize;
    case TBlock::Kind::Heading: return kHeadingSize;
    case TBlock::Kind::SubHeading: return kSubHeadingSize;
    case TBlock::Kind::GroupHeading: return kGroupSize;
    default: return kBodySize;
    }
}

std::vector<double> TFlow::ColumnX(const TTable &table) const
{
    // The column count is the larger of the number of headings and the number of widths, and at
    // least 1. Missing widths repeat the last one, or 1.0 when there are none. For example, 3
    // headings with Widths {0.2} become thirds; {0.25, 0.75} at 180 mm gives edges 0, 45 and 180.
    const size_t count = std::max<size_t>(1, std::max<size_t>(table.Columns.size(), table.Widths.size()));
    std::vector<double> widths = table.Widths;
    widths.resize(count, widths.empty() ? 1.0 : widths.back());
    const double total = std::accumulate(widths.begin(), widths.end(), 0.0);
    std::vector<double> x{0};
    for (double w : widths)
        x.push_back(x.back() + FWidth * w / total);
    return x;
}

double TFlow::RowHeight(const TCanvas &canvas, const TTable &table, const QStringList &cells, int level,
                        bool bold) const
{
    const std::vector<double> x = ColumnX(table);
    const QFont font = canvas.Font(kBodySize, bold);
    double height = canvas.LineHeight(font);
    // Cells beyond the column count are not measured.
    for (int c = 0; c < cells.size() && c + 1 < int(x.size()); ++c) {
        const double indent = c == 0 ? level * kIndent : 0;
        // A first cell loses its indent from the column width. The width is clamped to 1 mm, so a
        // deep indent in a narrow column never measures text at zero or negative width.
        const double width = x[c + 1] - x[c] - 2 * kCellX - indent;
        height = std::max(height, canvas.TextHeight(cells[c], font, std::max(width, 1.0)));
    }
    // A row is at least one line high, even when all its cells are empty.
    return height + 2 * kCellY;
}

std::vector<TItem> TFlow::Items(const TReportContent &content) const
{
    // A measuring canvas at scale 1 with no painter, on the same device that PaintPages later
    // paints.
    const TCanvas canvas(FDevice, nullptr);
    std::vector<TItem> items;
    for (const TBlock &block : content.Blocks()) {
        TItem item;
        item.Block = &block;
        switch (block.What) {
        case TBlock::Kind::Title:
        case TBlock::Kind::Heading:
        case TBlock::Kind::SubHeading:
        case TBlock::Kind::GroupHeading: {
            const QFont font = canvas.Font(HeadingSize(block.What), true);
            item.Before = block.What == TBlock::Kind::GroupHeading ? 2.5 : 5;
            // 1.5 mm is left under the heading text. A remark adds its own height plus a 0.5 mm
            // gap, matching where Paint draws it.
            item.Height = canvas.TextHeight(block.Text, font, FWidth) + 1.5;
            if (!block.Remark.isEmpty())
                item.Height += canvas.TextHeight(block.Remark, canvas.Font(kBodySize), FWidth) + 0.5;
            // Headings and texts pull the next item along with them, so neither is left alone at
            // the bottom of a page.
            item.KeepWithNext = true;
            items.push_back(item);
            break;
        }
        case TBlock::Kind::Text:
            // A text says what follows it.
            item.Before = 1;
            item.Height = canvas.TextHeight(block.Text, canvas.Font(kBodySize), FWidth) + 1;
            item.KeepWithNext = true;
            items.push_back(item);
            break;
        case TBlock::Kind::Table: {
            const TTable &table = block.Table;
            if (!table.Columns.isEmpty()) {
                item.What = TItem::Kind::Columns;
                item.Before = 1;
                item.Height = RowHeight(canvas, table, table.Columns, 0, true);
                item.KeepWithNext = true;
                items.push_back(item);
                // The first body row follows the heading row with no gap. A table without headings
                // puts its 1 mm gap on its first row instead.
                item.Before = 0;
            } else {
                item.Before = 1;
            }
            item.What = TItem::Kind::Row;
            item.KeepWithNext = false;
            // A table with no rows gets a single Row item with Row −1, drawn with EmptyText.
            if (table.Rows.empty()) {
                item.Row = -1;
                item.Height = RowHeight(canvas, table, {table.EmptyText}, 0, false);
                items.push_back(item);
                break;
            }
            for (size_t r = 0; r < table.Rows.size(); ++r) {
                const TTableRow &row = table.Rows[r];
                item.Row = int(r);
                item.Height = RowHeight(canvas, table, row.Cells, row.Level, row.Group);
                items.push_back(item);
                // Only the first row carries the gap; the rows after it sit flush.
                item.Before = 0;
            }
            break;
        }
        case TBlock::Kind::Picture: {
            item.Before = 3;
            const double natural = block.Picture->Height(canvas, FWidth);
            // A picture taller than the page is scaled to fit exactly. For example, 300 mm natural
            // height on a 267 mm page gives scale 0.89 and a height of 267 mm.
            item.Scale = natural > FHeight ? FHeight / natural : 1;
            item.Height = natural * item.Scale;
            items.push_back(item);
            break;
        }
        }
    }
    return items;
}

std::vector<std::vector<TPlaced>> TFlow::Pages(const std::vector<TItem> &items) const
{
    // The list starts with one empty page, so even empty content produces one page with a footer.
    std::vector<std::vector<TPlaced>> pages(1);
    double y = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const TItem &item = items[i];
        // A heading moves on with the first thing under it, the heading row
        // of a table with its first row.
        double needed = item.Before + item.Height;
        // The chain runs from this item through each KeepWithNext item and ends with the first
        // item that lacks the flag. For example, a heading, its text, a table's heading row and
        // the table's first row are measured together.
        for (size_t j = i; j + 1 < items.size() && items[j].KeepWithNext; ++j)
            needed += items[j + 1].Before + items[j + 1].Height;
        // On an empty page the item is placed even if it is too tall, so an oversized chain cannot
        // open pages without end.
        const bool top = pages.back().empty();
        if (!top && y + needed > FHeight) {
            pages.emplace_back();
            y = 0;
            // A table's rows go on under its headings again.
            if (item.What == TItem::Kind::Row && !item.Block->Table.Columns.isEmpty()
                && items[i - 1].What == TItem::Kind::Row) {
                auto header = std::find_if(items.begin(), items.end(), [&item](const TItem &other) {
                    return other.Block == item.Block && other.What == TItem::Kind::Columns;
                });
                pages.back().push_back({&*header, 0});
                y = header->Height;
            }
        }
        // The space above an item is dropped at the top of a page.
        if (!pages.back().empty())
            y += item.Before;
        pages.back().push_back({&item, y});
        y += item.Height;
    }
    return pages;
}

void TFlow::PaintRow(const TCanvas &canvas, const TTable &table, const QStringList &cells, const TTableRow *row,
                     bool columns, double height) const
{
    const std::vector<double> x = ColumnX(table);
    QPainter &p = canvas.Painter();
    // Heading rows and group rows get a filled background, drawn before the rules and the text.
    if (columns || (row && row->Group)) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour::Fill());
        p.drawRect(canvas.Rect(0, 0, FWidth, height));
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(canvas.Pen(colour::Rule(), kLine));
    // Every row gets a rule along its bottom; a heading row also gets one along its top.
    p.drawLine(canvas.Point(0, height), canvas.Point(FWidth, height));
    if (columns)
        p.drawLine(canvas.Point(0, 0), canvas.Point(FWidth, 0));
    const bool bold = columns || (row && row->Group);
    const QFont font = canvas.Font(kBodySize, bold);
    // In caption/value tables the caption is drawn in a darker grey; a muted row turns all its
    // cells grey instead.
    const bool pairs = table.Columns.isEmpty();
    for (int c = 0; c < cells.size() && c + 1 < int(x.size()); ++c) {
        const double indent = c == 0 && row ? row->Level * kIndent : 0;
        QColor ink = colour::Ink();
        if (row && row->Muted)
            ink = colour::Grey();
        else if (pairs && c == 0)
            ink = CaptionInk();
        canvas.DrawText(x[c] + kCellX + indent, kCellY, x[c + 1] - x[c] - 2 * kCellX - indent, cells[c], font, ink);
    }
}

void TFlow::Paint(const TCanvas &canvas, const TPlaced &placed) const
{
    const TItem &item = *placed.Item;
    const TBlock &block = *item.Block;
    // Everything below is drawn relative to the item's own top.
    const TCanvas at = canvas.At(0, placed.Y);
    switch (item.What) {
    case TItem::Kind::Columns:
        PaintRow(at, block.Table, block.Table.Columns, nullptr, true, item.Height);
        return;
    case TItem::Kind::Row:
        if (item.Row < 0) {
            PaintRow(at, block.Table, {block.Table.EmptyText}, nullptr, false, item.Height);
            return;
        }
        PaintRow(at, block.Table, block.Table.Rows[size_t(item.Row)].Cells, &block.Table.Rows[size_t(item.Row)],
                 false, item.Height);
        return;
    case TItem::Kind::Block:
        break;
    }
    switch (block.What) {
    case TBlock::Kind::Title:
    case TBlock::Kind::Heading:
    case TBlock::Kind::SubHeading:
    case TBlock::Kind::GroupHeading: {
        const QFont font = at.Font(HeadingSize(block.What), true);
        const QColor ink = block.What == TBlock::Kind::GroupHeading ? colour::Accent() : colour::Ink();
        at.DrawText(0, 0, FWidth, block.Text, font, ink);
        // The remark goes under the heading text at the same 0.5 mm gap used when measuring.
        const double text = at.TextHeight(block.Text, font, FWidth);
        if (!block.Remark.isEmpty())
            at.DrawText(0, text + 0.5, FWidth, block.Remark, at.Font(kBodySize), colour::Grey());
        if (block.What == TBlock::Kind::Heading || block.What == TBlock::Kind::Title) {
            // Titles and headings get an underline 0.6 mm above the item's bottom: accent-coloured
            // for the title, rule-coloured for a heading.
            at.Painter().setPen(at.Pen(block.What == TBlock::Kind::Title ? colour::Accent() : colour::Rule(), 0.3));
            at.Painter().drawLine(at.Point(0, item.Height - 0.6), at.Point(FWidth, item.Height - 0.6));
        }
        return;
    }
    case TBlock::Kind::Text:
        at.DrawText(0, 0.5, FWidth, block.Text, at.Font(kBodySize), block.Muted ? colour::Grey() : colour::Ink());
        return;
    case TBlock::Kind::Picture: {
        // A shrunken picture is centred. For example, a width of 180 mm at scale 0.8 starts at x =
        // 18.
        const double x = (FWidth - FWidth * item.Scale) / 2;
        QPainter &p = at.Painter();
        // save() and restore() keep any pen, brush or transform a picture sets from reaching the
        // items painted after it.
        p.save();
        block.Picture->Paint(at.At(x, 0, item.Scale), FWidth);
        p.restore();
        return;
    }
    // Items never carry a table block as a Block item, because Items turns each table into Columns
    // and Row items.
    case TBlock::Kind::Table:
        return;
    }
}

// Draws a rule across the top of the footer, the footer text on the left cut with "…" where it
// would run into the number, and "Страница n из m" on the right with 2 mm of space before it.
void PaintFooter(const TCanvas &canvas, double width, const QString &footer, int page, int pages)
{
    const QFont font = canvas.Font(kFooterSize);
    const double line = canvas.LineHeight(font);
    canvas.Painter().setPen(canvas.Pen(colour::Rule(), kLine));
    canvas.Painter().drawLine(canvas.Point(0, 0), canvas.Point(width, 0));
    const QString number = QStringLiteral("Страница %1 из %2").arg(page).arg(pages);
    const double numberWidth = canvas.TextWidth(number, font) + 2;
    canvas.DrawLine(0, 1, width - numberWidth, line, footer, font, colour::Grey());
    canvas.DrawLine(width - numberWidth, 1, numberWidth, line, number, font, colour::Grey(),
                    Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace

bool PaintPages(const TReportContent &content, QPagedPaintDevice &device, const QString &footer,
                TReportTrace *trace, QString *error)
{
    // The paint rectangle already excludes the margins. On A4 with 15/12/15/10 mm margins this
    // gives 180 × 275 mm, and 267 mm high once the footer's 8 mm is taken off.
    const QRectF paintRect = device.pageLayout().paintRectPixels(device.logicalDpiX());
    const double pxPerMm = device.logicalDpiX() / 25.4;
    const double width = paintRect.width() / pxPerMm;
    const double height = paintRect.height() / pxPerMm - kFooter;
    // A content area under 50 mm in either direction is refused before anything is painted.
    if (width < 50 || height < 50) {
        *error = QStringLiteral("Страница слишком мала для отчёта.");
        return false;
    }
    const TFlow flow(device, width, height);
    // All pages are laid out before painting begins, so each footer knows the final page count.
    const std::vector<TItem> items = flow.Items(content);
    const std::vector<std::vector<TPlaced>> pages = flow.Pages(items);

    QPainter painter;
    if (!painter.begin(&device)) {
        *error = QStringLiteral("Не удалось начать печать отчёта.");
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const TCanvas canvas(device, &painter, QPointF(), 1, trace);
    for (size_t n = 0; n < pages.size(); ++n) {
        // The device starts with its first page already open; newPage is needed only for the pages
        // after it.
        if (n > 0 && !device.newPage()) {
            *error = QStringLiteral("Не удалось начать новую страницу отчёта.");
            return false;
        }
        for (const TPlaced &placed : pages[n])
            flow.Paint(canvas, placed);
        // The footer's origin is 3 mm below the content area (kFooter − 5), leaving the rest of
        // the 8 mm for its rule and its line of text.
        PaintFooter(canvas.At(0, height + kFooter - 5), width, footer, int(n) + 1, int(pages.size()));
    }
    // The page count is recorded only after every page has been painted.
    if (trace)
        trace->Pages = int(pages.size());
    if (!painter.end()) {
        *error = QStringLiteral("Не удалось завершить отчёт.");
        return false;
    }
    return true;
}

} // namespace vrs::report
