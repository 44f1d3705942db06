/*
 * Adds keyboard editing to item views by hanging a TCellKeyboard object off each view as its child
 * and event filter. Install(root) reaches every view below the root, and Install(view) creates at
 * most one keyboard per view, so calling it again adds nothing to views already covered. The
 * filter looks only at key presses on the view itself: F2, Return and Enter go to EditCurrent, and
 * Left and Right go to MoveAcrossRow. A key that neither helper takes passes on to the view's own
 * handling.
 */
#include "ui/cell_keyboard.h"

#include <QAbstractItemView>
#include <QKeyEvent>

namespace vrs {

namespace {

// An index from siblingAtColumn past the row's end is invalid and fails the first test, so it is
// never treated as editable.
bool Editable(const QModelIndex &index)
{
    return index.isValid() && index.flags().testFlag(Qt::ItemIsEditable);
}

} // namespace

void TCellKeyboard::Install(QWidget *root)
{
    const QList<QAbstractItemView *> views = root->findChildren<QAbstractItemView *>();
    for (QAbstractItemView *view : views)
        Install(view);
}

void TCellKeyboard::Install(QAbstractItemView *view)
{
    // Only direct children of the view are searched, so a keyboard on a nested view does not stop
    // this view from getting its own; the new object is parented to the view and is deleted with
    // it.
    if (!view->findChild<TCellKeyboard *>(QString(), Qt::FindDirectChildrenOnly))
        new TCellKeyboard(view);
}

TCellKeyboard::TCellKeyboard(QAbstractItemView *view) : QObject(view), FView(view)
{
    view->installEventFilter(this);
}

bool TCellKeyboard::EditCurrent()
{
    const QModelIndex current = FView->currentIndex();
    if (!current.isValid())
        return false;
    // The current cell is used as it is when editable; otherwise the row is scanned from column 0
    // and the first editable column wins. For example, with columns 0 to 3 and only column 2
    // editable, a current cell at column 1 leads to column 2.
    QModelIndex target = current;
    for (int column = 0; !Editable(target) && column < FView->model()->columnCount(current.parent());
         ++column)
        target = current.siblingAtColumn(column);
    if (!Editable(target))
        return false;
    // The current index moves to the cell being edited without changing the selection, so the row
    // selection stays as it was.
    if (target != current)
        FView->selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    FView->edit(target);
    // The key counts as handled only when the view reports a widget on the cell after edit();
    // otherwise it falls through to the view.
    return FView->indexWidget(target) != nullptr;
}

bool TCellKeyboard::MoveAcrossRow(int step)
{
    // In views that do not select whole rows, Left and Right keep the view's own meaning.
    if (FView->selectionBehavior() != QAbstractItemView::SelectRows)
        return false;
    const QModelIndex current = FView->currentIndex();
    // A row with children keeps Left and Right for folding.
    if (!current.isValid() || FView->model()->hasChildren(current.siblingAtColumn(0)))
        return false;
    const int columns = FView->model()->columnCount(current.parent());
    // The walk starts one column past the current one and stops at the row's edge. With 5 columns,
    // current column 3 and step 1, only column 4 is tried; a false return leaves the key to the
    // view.
    for (int column = current.column() + step; column >= 0 && column < columns; column += step) {
        const QModelIndex next = current.siblingAtColumn(column);
        if (Editable(next)) {
            FView->selectionModel()->setCurrentIndex(next, QItemSelectionModel::NoUpdate);
            FView->scrollTo(next);
            // A repaint is asked for so the mark of the new current cell shows at once.
            FView->viewport()->update();
            return true;
        }
    }
    return false;
}

bool TCellKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    // With an editor open the keys go to the editor, not to the list.
    if (watched != FView || event->type() != QEvent::KeyPress || !FView->model())
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Shift, Ctrl, Alt and the like leave the key to the view; only the keypad flag is ignored, so
    // the keypad's Enter still opens an editor.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return QObject::eventFilter(watched, event);
    switch (key->key()) {
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (EditCurrent())
            return true;
        break;
    case Qt::Key_Left:
        if (MoveAcrossRow(-1))
            return true;
        break;
    case Qt::Key_Right:
        if (MoveAcrossRow(1))
            return true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vrs
