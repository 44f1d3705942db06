#include "ui/open_editor.h"

#include <QAbstractItemView>

namespace vrs {

namespace {

// Whether a view is editing is protected; this reads it for any view.
struct TViewState : QAbstractItemView {
    static bool Editing(const QAbstractItemView &view)
    {
        return (view.*(&TViewState::state))() == EditingState;
    }
};

} // namespace

QWidget *OpenEditorOf(const QAbstractItemView &view)
{
    // Views do not publish their editor, but while a view is editing it is
    // the one visible child of the viewport.
    if (!TViewState::Editing(view))
        return nullptr;
    const QList<QWidget *> children =
        view.viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children)
        if (child->isVisible())
            return child;
    return nullptr;
}

void CloseOpenEditor(QAbstractItemView &view, bool commit)
{
    QWidget *editor = OpenEditorOf(view);
    if (!editor)
        return;
    // The view's own slots find the cell, store through the delegate into
    // the item model and release the editor.
    if (commit)
        QMetaObject::invokeMethod(&view, "commitData", Q_ARG(QWidget *, editor));
    QMetaObject::invokeMethod(&view, "closeEditor", Q_ARG(QWidget *, editor),
                              Q_ARG(QAbstractItemDelegate::EndEditHint,
                                    QAbstractItemDelegate::NoHint));
}

} // namespace vrs
