/*
 * SetHint puts one text in a control's tooltip and, with whitespace collapsed, in its status tip.
 * PassHintsToOwner installs a filter on a window that catches status-tip events when they reach
 * that window and sends a copy on to its parent widget.
 */
#include "ui/hint.h"

#include <QCoreApplication>
#include <QStatusTipEvent>
#include <QWidget>

namespace vrs {

namespace {

class THintRelay : public QObject {
public:
    explicit THintRelay(QWidget *window) : QObject(window), FWindow(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != FWindow || event->type() != QEvent::StatusTip)
            return false;
        QWidget *owner = FWindow->parentWidget();
        if (!owner)
            return false;
        // A new event goes to the owner because returning true swallows the one being filtered.
        QStatusTipEvent tip(static_cast<QStatusTipEvent *>(event)->tip());
        QCoreApplication::sendEvent(owner, &tip);
        return true;
    }

private:
    QWidget *FWindow;
};

} // namespace

void SetHint(QWidget *control, const QString &hint)
{
    control->setToolTip(hint);
    control->setStatusTip(hint.simplified());
}

void PassHintsToOwner(QWidget *window)
{
    window->installEventFilter(new THintRelay(window));
}

} // namespace vrs
