#pragma once

#include <QObject>

class QAbstractItemView;
class QWidget;

namespace vrs {

// Editing the cells of a list from the keyboard as well as with the mouse:
// F2, Enter or Return open the editor of the current cell, or of the first
// editable cell of the current row when the row is selected as a whole; in
// such a row Left and Right move between its editable cells.
class TCellKeyboard : public QObject {
    Q_OBJECT
public:
    // For every list and tree inside the window.
    static void Install(QWidget *root);
    static void Install(QAbstractItemView *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TCellKeyboard(QAbstractItemView *view);

    bool EditCurrent();
    bool MoveAcrossRow(int step);

    QAbstractItemView *FView;
};

} // namespace vrs
