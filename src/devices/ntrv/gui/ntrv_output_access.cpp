#include "devices/ntrv/gui/ntrv_output_access.h"

#include <QAbstractButton>
#include <QAccessibleWidget>

namespace vrs {

namespace {

TNtrvControllerMenu *MenuOf(const QWidget *output)
{
    return qobject_cast<TNtrvControllerMenu *>(output->window());
}

// One output: a menu entry, whatever widget shows it.
class TOutputAccessible : public QAccessibleWidget {
public:
    explicit TOutputAccessible(QAbstractButton *button)
        : QAccessibleWidget(button, QAccessible::MenuItem)
    {
    }

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(MenuOf(widget()));
    }

    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && own.isEmpty())
            return Button()->text();
        return own;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->isEnabled())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &name) override
    {
        if (name != pressAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        // An output in use stays as it is, as a greyed entry of a menu does.
        if (widget()->isEnabled())
            Button()->click();
    }

private:
    QAbstractButton *Button() const { return static_cast<QAbstractButton *>(widget()); }
};

// The sub-menu: its outputs are its entries, the grid that places them is
// left out.
class TControllerMenuAccessible : public QAccessibleWidget {
public:
    explicit TControllerMenuAccessible(TNtrvControllerMenu *menu)
        : QAccessibleWidget(menu, QAccessible::PopupMenu)
    {
    }

    int childCount() const override { return Menu()->Outputs().size(); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QAbstractButton *> outputs = Menu()->Outputs();
        return index >= 0 && index < outputs.size() ? QAccessible::queryAccessibleInterface(outputs[index])
                                                    : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? Menu()->Outputs().indexOf(qobject_cast<QAbstractButton *>(child->object())) : -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (QAbstractButton *output : Menu()->Outputs())
            if (output->isVisible()
                && QRect(output->mapToGlobal(QPoint(0, 0)), output->size()).contains(x, y))
                return QAccessible::queryAccessibleInterface(output);
        return nullptr;
    }

    // The entry of the menu that opens this one, as for any sub-menu.
    QAccessibleInterface *parent() const override
    {
        if (QWidget *owner = Menu()->parentWidget()) {
            QAccessibleInterface *ownerFace = QAccessible::queryAccessibleInterface(owner);
            for (int i = 0; ownerFace && i < ownerFace->childCount(); ++i) {
                QAccessibleInterface *entry = ownerFace->child(i);
                if (entry && entry->object() == Menu()->menuAction())
                    return entry;
            }
        }
        return QAccessibleWidget::parent();
    }

    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && own.isEmpty())
            return Menu()->title();
        return own;
    }

private:
    TNtrvControllerMenu *Menu() const { return static_cast<TNtrvControllerMenu *>(widget()); }
};

QAccessibleInterface *OutputMenuFactory(const QString &, QObject *object)
{
    if (auto *menu = qobject_cast<TNtrvControllerMenu *>(object))
        return new TControllerMenuAccessible(menu);
    if (auto *button = qobject_cast<QAbstractButton *>(object); button && MenuOf(button))
        return new TOutputAccessible(button);
    return nullptr;
}

void InstallOutputMenuAccessibility()
{
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(OutputMenuFactory);
    }
}

} // namespace

TNtrvControllerMenu::TNtrvControllerMenu(const QString &title, QWidget *parent)
    : QMenu(title, parent)
{
    InstallOutputMenuAccessibility();
    // With a screen reader running, the toolkit may have made this menu's
    // interface while the menu was still being constructed, as a plain
    // menu's; it is made again now that the outputs can be presented.
    if (QAccessible::isActive()) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(this);
        if (face && !dynamic_cast<TControllerMenuAccessible *>(face))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
    }
}

QList<QAbstractButton *> TNtrvControllerMenu::Outputs() const
{
    return findChildren<QAbstractButton *>();
}

} // namespace vrs
