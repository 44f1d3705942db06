/*
 * A tree view over TIdentifierTableModel that edits the "Dec" and "Hex" columns through two
 * delegates built from the model's range, keeps every group expanded and paints grid lines.
 * SetTable installs the model, builds new delegates for its range and applies the stored
 * live-commit setting to them again. With click editing on, OnClicked opens the editor and first
 * closes any other open editor, keeping its value.
 */
#include "ui/identifier_tree.h"

#include "ui/cell_delegates.h"
#include "ui/open_editor.h"

#include <QHeaderView>
#include <QPainter>

namespace vrs {

namespace {

const QColor kGridColour(200, 200, 200);

} // namespace

TIdentifierTree::TIdentifierTree(QWidget *parent)
    : QTreeView(parent), FDecLink(new TVTIntEditLink(0, 65535, this)),
      FHexLink(new TVTHexEditLink(0, 65535, this))
{
    setObjectName(QStringLiteral("vtIDs"));
    setAccessibleName(QStringLiteral("Идентификаторы"));
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Both groups always stay open.
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    // setItemsExpandable(false) only stops the user from collapsing a group, so a collapse that
    // still happens, for example from code, is undone at once.
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex &index) { expand(index); });
    SetEditOnClick(false);
    connect(this, &QTreeView::clicked, this, &TIdentifierTree::OnClicked);
}

void TIdentifierTree::SetTable(TIdentifierTableModel *table)
{
    FTable = table;
    setModel(table);
    // The editors take the table's range, not a range of their own.
    delete FDecLink;
    delete FHexLink;
    FDecLink = new TVTIntEditLink(table->Minimum(), table->Maximum(), this);
    FHexLink = new TVTHexEditLink(table->Minimum(), table->Maximum(), this);
    // New delegates start with their own default, so the choice stored in FLiveCommit is applied
    // to them again.
    SetLiveCommit(FLiveCommit);
    setItemDelegateForColumn(TIdentifierTableModel::colDec, FDecLink);
    setItemDelegateForColumn(TIdentifierTableModel::colHex, FHexLink);

    QHeaderView *head = header();
    head->setVisible(true);
    head->setSectionsMovable(true);
    head->setStretchLastSection(false);
    head->setMinimumSectionSize(50);
    head->setSectionResizeMode(TIdentifierTableModel::colName, QHeaderView::Interactive);
    head->setSectionResizeMode(TIdentifierTableModel::colDec, QHeaderView::Fixed);
    head->setSectionResizeMode(TIdentifierTableModel::colHex, QHeaderView::Fixed);
    head->resizeSection(TIdentifierTableModel::colName, 240);
    head->resizeSection(TIdentifierTableModel::colDec, 120);
    head->resizeSection(TIdentifierTableModel::colHex, 120);

    expandAll();
    // A model reset drops the view's expanded state, so the groups are expanded again after each
    // SetGroups.
    connect(table, &QAbstractItemModel::modelReset, this, &QTreeView::expandAll);
}

void TIdentifierTree::SetEditOnClick(bool on)
{
    FEditOnClick = on;
    // With click editing on, the view's own triggers are switched off so that only OnClicked opens
    // the editor; otherwise a double click opens it.
    setEditTriggers(on ? QAbstractItemView::NoEditTriggers : QAbstractItemView::DoubleClicked);
}

void TIdentifierTree::SetLiveCommit(bool on)
{
    FLiveCommit = on;
    FDecLink->SetLiveCommit(on);
    FHexLink->SetLiveCommit(on);
}

QModelIndex TIdentifierTree::IdentifierIndex(int n, int column) const
{
    return FTable ? FTable->IdentifierIndex(n, column) : QModelIndex();
}

QWidget *TIdentifierTree::OpenEditor() const
{
    return OpenEditorOf(*this);
}

void TIdentifierTree::OnClicked(const QModelIndex &index)
{
    // Only value cells of identifier rows are editable, so clicks on group rows and the name
    // column do nothing here.
    if (!FEditOnClick || !(index.flags() & Qt::ItemIsEditable))
        return;
    // An editor open on another cell is finished first, with its value.
    CloseOpenEditor(*this, true);
    edit(index);
}

void TIdentifierTree::drawRow(QPainter *painter, const QStyleOptionViewItem &options,
                              const QModelIndex &index) const
{
    QTreeView::drawRow(painter, options, index);
    painter->save();
    painter->setPen(kGridColour);
    const QRect row = options.rect;
    painter->drawLine(row.bottomLeft(), row.bottomRight());
    for (int section = 0; section < header()->count(); ++section) {
        // The right edge of each header section in viewport coordinates, so the vertical lines
        // follow moved or resized sections and horizontal scrolling.
        const int right = header()->sectionViewportPosition(section) + header()->sectionSize(section) - 1;
        painter->drawLine(right, row.top(), right, row.bottom());
    }
    painter->restore();
}

} // namespace vrs
