/*
 * Filters the keys of one item view. The filter object is a child of the view, so it lives and
 * dies with it. It sends the menu key, Shift+F10 and Space on a valid current index to the
 * callback, and swallows the key only when the callback reports that a menu opened.
 */
#include "ui/menu_key.h"

#include <QAbstractItemView>
#include <QKeyEvent>

namespace vrs {

namespace {

class TMenuKey : public QObject {
public:
    TMenuKey(QAbstractItemView *view, std::function<bool(const QModelIndex &)> open)
        : QObject(view), FView(view), FOpen(std::move(open))
    {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != FView || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Keys on the numeric keypad carry the keypad modifier; without it, they match the plain
        // combinations.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool menuKey = (key->key() == Qt::Key_Menu && modifiers == Qt::NoModifier)
                             || (key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)
                             || (key->key() == Qt::Key_Space && modifiers == Qt::NoModifier);
        // With no valid current index, for example in an empty list, `open` is not called and the
        // key passes on.
        return menuKey && FView->currentIndex().isValid() && FOpen(FView->currentIndex());
    }

private:
    QAbstractItemView *FView;
    std::function<bool(const QModelIndex &)> FOpen;
};

} // namespace

void OpenMenuByKey(QAbstractItemView *view, std::function<bool(const QModelIndex &current)> open)
{
    new TMenuKey(view, std::move(open));
}

} // namespace vrs
