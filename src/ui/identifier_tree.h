#pragma once

#include "ui/identifier_table.h"

#include <QTreeView>

namespace vrs {

class TVTHexEditLink;
class TVTIntEditLink;

// The view of a TIdentifierTableModel ("vtIDs"): columns 240 (at least 50,
// resizable), 120 and 120 (fixed), rows of 21 pixels with grid lines, group
// rows and identifier rows in their colours, whole rows selected, groups
// always expanded.  "Dec" edits with an integer spin edit, "Hex" with a
// hexadecimal one, both within the model's range.
class TIdentifierTree : public QTreeView {
    Q_OBJECT
public:
    explicit TIdentifierTree(QWidget *parent = nullptr);

    // The model is not owned; it must outlive the view's open editors
    // (declare it before the view's owner destroys its widgets).
    void SetTable(TIdentifierTableModel *table);
    TIdentifierTableModel *Table() const { return FTable; }

    // What opens an editor on a "Dec" or "Hex" cell: a single click (ZMT)
    // or a double click (PLM).
    void SetEditOnClick(bool on);
    // See TVirtualEditLink::SetLiveCommit.
    void SetLiveCommit(bool on);

    QModelIndex IdentifierIndex(int n, int column = TIdentifierTableModel::colName) const;
    // The in-place editor open now, or nullptr.
    QWidget *OpenEditor() const;

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &options,
                 const QModelIndex &index) const override;

private:
    void OnClicked(const QModelIndex &index);

    TIdentifierTableModel *FTable = nullptr;
    TVTIntEditLink *FDecLink;
    TVTHexEditLink *FHexLink;
    bool FEditOnClick = false;
    bool FLiveCommit = false;
};

} // namespace vrs
