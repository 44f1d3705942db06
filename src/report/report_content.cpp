/*
 * Collects the report as an ordered list of blocks. Each call appends exactly one block at the end
 * and nothing is reordered or merged, so the report's order is the order of the calls. The layout
 * reads the list back through Blocks().
 */
#include "report/report_content.h"

namespace vrs::report {

void TReportContent::Add(TBlock::Kind kind, const QString &text, const QString &remark)
{
    TBlock block;
    block.What = kind;
    block.Text = text;
    block.Remark = remark;
    FBlocks.push_back(std::move(block));
}

void TReportContent::Title(const QString &text)
{
    Add(TBlock::Kind::Title, text, QString());
}

void TReportContent::Heading(const QString &text, const QString &remark)
{
    Add(TBlock::Kind::Heading, text, remark);
}

void TReportContent::SubHeading(const QString &text, const QString &remark)
{
    Add(TBlock::Kind::SubHeading, text, remark);
}

void TReportContent::GroupHeading(const QString &text, const QString &remark)
{
    Add(TBlock::Kind::GroupHeading, text, remark);
}

void TReportContent::Text(const QString &text, bool muted)
{
    Add(TBlock::Kind::Text, text, QString());
    // Muted is set on the block just appended, the only one Add created.
    FBlocks.back().Muted = muted;
}

void TReportContent::Table(TTable table)
{
    TBlock block;
    block.What = TBlock::Kind::Table;
    // A table block carries no Text or Remark; the table is moved in rather than copied.
    block.Table = std::move(table);
    FBlocks.push_back(std::move(block));
}

void TReportContent::Picture(std::shared_ptr<const TPicture> picture)
{
    TBlock block;
    block.What = TBlock::Kind::Picture;
    // The block shares ownership, so the picture stays alive for as long as the content is kept.
    block.Picture = std::move(picture);
    FBlocks.push_back(std::move(block));
}

} // namespace vrs::report
