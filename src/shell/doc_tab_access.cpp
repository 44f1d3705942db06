/*
 * Gives the document tab bar an accessibility tree. A factory, installed once, wraps each
 * TDocTabBar in an interface whose children are first one interface per tab and then the tabs'
 * close boxes. Tab interfaces are made on demand, registered with QAccessible and cached by
 * position. They read text, rectangle and selection from the bar on each call, so a cached one
 * follows whatever tab now sits at its index. "press" selects the tab, and "close" emits the bar's
 * CloseRequested for the tab's window, the same signal a click in the close box sends.
 */
#include "shell/doc_tab_access.h"

#include "shell/doc_tab_bar.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace vrs {

namespace {

QString CloseActionName()
{
    return QStringLiteral("close");
}

// One tab: not a widget of its own, so it answers for its place in the bar.
class TDocTabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TDocTabAccessible(TDocTabBar *bar, int index) : FBar(bar), FIndex(index) {}

    // Valid while the bar lives and the index is below the tab count; once tabs close, a too-high
    // index turns invalid instead of pointing past the end.
    bool isValid() const override { return FBar && FIndex < FBar->count(); }
    // No QObject stands behind a tab: it is known only by bar and index.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return FBar ? FBar->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        // The parent is the bar's own interface, the one DocTabBarFactory builds.
        return QAccessible::queryAccessibleInterface(FBar.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        if (t == QAccessible::Name)
            return FBar->tabText(FIndex);
        if (t == QAccessible::Description)
            return FBar->tabToolTip(FIndex);
        return QString();
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QRect r = FBar->tabRect(FIndex);
        // tabRect is in the bar's coordinates: the top-left corner is mapped to the screen and the
        // size kept.
        return QRect(FBar->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.selected = FIndex == FBar->currentIndex();
        s.invisible = !FBar->isVisible();
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Only the action interface is offered; any other interface type gets null.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                    : nullptr;
    }

    // These names are the keys that doAction compares against; "press" comes first.
    QStringList actionNames() const override { return {pressAction(), CloseActionName()}; }
    QString localizedActionName(const QString &name) const override
    {
        return name == CloseActionName() ? QStringLiteral("Закрыть")
                                         : QAccessibleActionInterface::localizedActionName(name);
    }
    QString localizedActionDescription(const QString &name) const override
    {
        return name == CloseActionName() ? QStringLiteral("Закрыть документ")
                                         : QAccessibleActionInterface::localizedActionDescription(name);
    }
    QStringList keyBindingsForAction(const QString &name) const override
    {
        // Ctrl+F4 is only reported for "close"; no shortcut is set up here.
        return name == CloseActionName() ? QStringList{QStringLiteral("Ctrl+F4")} : QStringList();
    }
    void doAction(const QString &name) override
    {
        if (!isValid())
            return;
        // Closing goes through CloseRequested, so the owner closes the window its usual way. The
        // tab is not removed here.
        if (name == pressAction())
            FBar->setCurrentIndex(FIndex);
        else if (name == CloseActionName())
            emit FBar->CloseRequested(FBar->WindowAt(FIndex));
    }

private:
    QPointer<TDocTabBar> FBar;
    int FIndex;
};

// The bar: its tabs, then the close boxes of the tabs.
class TDocTabBarAccessible : public QAccessibleWidget {
public:
    explicit TDocTabBarAccessible(TDocTabBar *bar)
        : QAccessibleWidget(bar, QAccessible::PageTabList)
    {
    }
    ~TDocTabBarAccessible() override
    {
        for (QAccessible::Id id : std::as_const(FTabs))
            QAccessible::deleteAccessibleInterface(id);
    }

    // Example: 3 tabs give 6 children. Indices 0 to 2 are the tabs and 3 to 5 their close boxes.
    int childCount() const override { return 2 * Bar()->count(); }

    QAccessibleInterface *child(int index) const override
    {
        const int tabs = Bar()->count();
        if (index < 0 || index >= 2 * tabs)
            return nullptr;
        // Index 4 with 3 tabs asks for the close box of tab 1.
        if (index >= tabs)
            return QAccessible::queryAccessibleInterface(Bar()->CloseBox(index - tabs));
        // value() gives 0 for a place never cached, and 0 counts as not registered. A cached id
        // whose interface is gone also falls through to a new one.
        if (QAccessible::Id id = FTabs.value(index)) {
            if (QAccessibleInterface *tab = QAccessible::accessibleInterface(id))
                return tab;
        }
        // Registration hands the interface to QAccessible; the id is kept so that the destructor
        // can delete it.
        auto *tab = new TDocTabAccessible(Bar(), index);
        FTabs.insert(index, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }

    // Compares against child(i), which may create and register tab interfaces while it searches.
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child)
                return i;
        return -1;
    }

    QString text(QAccessible::Text t) const override
    {
        // A name set on the widget wins; "Документы" is the fallback only when it is empty.
        const QString own = QAccessibleWidget::text(t);
        return own.isEmpty() && t == QAccessible::Name ? QStringLiteral("Документы") : own;
    }

private:
    // The widget is always a TDocTabBar, because the factory builds this class only for one.
    TDocTabBar *Bar() const { return static_cast<TDocTabBar *>(widget()); }

    // Tab interfaces by place; a place outlives a closed tab and then
    // answers for the tab that moved into it.
    mutable QHash<int, QAccessible::Id> FTabs;
};

QAccessibleInterface *DocTabBarFactory(const QString &, QObject *object)
{
    // qobject_cast works because TDocTabBar has its own meta-object. Any other object gets null
    // and is left to Qt's other factories.
    if (auto *bar = qobject_cast<TDocTabBar *>(object))
        return new TDocTabBarAccessible(bar);
    return nullptr;
}

} // namespace

void InstallDocTabAccessibility()
{
    // Every bar's constructor calls this; the static flag lets the factory be installed only the
    // first time.
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(DocTabBarFactory);
    }
}

} // namespace vrs
