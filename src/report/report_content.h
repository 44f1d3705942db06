#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace vrs::report {

class TCanvas;

// One row of a table.
struct TTableRow {
    QStringList Cells;
    // A row under the one before (a BOD's sensor): its first cell indented.
    int Level = 0;
    // A group row (the identifier tree's "Собственный ID"): bold.
    bool Group = false;
    // A value that does not count as things are (a page switched off): grey.
    bool Muted = false;
};

struct TTable {
    // Column headings, repeated on every page the table runs onto; none for
    // rows of a caption and a value.
    QStringList Columns;
    // Relative widths, one per column; equal when empty.
    std::vector<double> Widths;
    std::vector<TTableRow> Rows;
    // The only row when there are no rows.
    QString EmptyText;
};

// A picture drawn by the report, in millimetres.  The page is its width; a
// picture taller than a page is drawn smaller to fit on one.
class TPicture {
public:
    virtual ~TPicture() = default;
    // The height the picture needs at a width; text is measured on the
    // canvas.
    virtual double Height(const TCanvas &canvas, double width) const = 0;
    // Draws it at the canvas's origin.
    virtual void Paint(const TCanvas &canvas, double width) const = 0;
};

struct TBlock {
    enum class Kind { Title, Heading, SubHeading, GroupHeading, Text, Table, Picture };
    Kind What = Kind::Text;
    QString Text;
    // A remark after a heading, in grey ("не используется").
    QString Remark;
    bool Muted = false;
    TTable Table;
    std::shared_ptr<const TPicture> Picture;
};

// The report as a flow of blocks, before it is laid out on pages.
class TReportContent {
public:
    void Title(const QString &text);
    // A section ("Проверка конфигурации"), a window's page ("GPRS"), and a
    // group box or sub-page on a page.
    void Heading(const QString &text, const QString &remark = QString());
    void SubHeading(const QString &text, const QString &remark = QString());
    void GroupHeading(const QString &text, const QString &remark = QString());
    void Text(const QString &text, bool muted = false);
    void Table(TTable table);
    void Picture(std::shared_ptr<const TPicture> picture);

    const std::vector<TBlock> &Blocks() const { return FBlocks; }

private:
    void Add(TBlock::Kind kind, const QString &text, const QString &remark);

    std::vector<TBlock> FBlocks;
};

} // namespace vrs::report
