#pragma once

// Walks windows and menus as screen readers and voice control meet them:
// through the toolkit's accessibility interfaces, in this process.
//
// QAccessible::queryAccessibleInterface makes the interfaces on demand, so
// nothing has to be switched on for the walk.  The offscreen platform has no
// accessibility bridge: QAccessible::isActive() stays false whatever
// QAccessible::setActive() says (it only tells observers), and no
// accessibility events are sent.
#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <algorithm>

namespace access {

// A caption as it would be said: no mnemonic mark, no colon after it, one
// space between words.
inline QString Spoken(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    text = text.simplified();
    while (text.endsWith(QLatin1Char(':')))
        text = text.chopped(1).trimmed();
    return text;
}

inline QString Describe(const QObject *object)
{
    if (!object)
        return QStringLiteral("(no object)");
    const QString name = object->objectName();
    return QLatin1String(object->metaObject()->className())
           + (name.isEmpty() ? QString() : QLatin1Char(' ') + name);
}

// The words a control shows of its own, or nothing for one that shows only
// a picture or a value.
inline QString OwnCaption(const QWidget *widget)
{
    if (auto *tool = qobject_cast<const QToolButton *>(widget);
        tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
        return QString();
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        return Spoken(button->text());
    if (auto *group = qobject_cast<const QGroupBox *>(widget); group && group->isCheckable())
        return Spoken(group->title());
    return QString();
}

// The interface of the pop-up menu open now.  Pop-ups are not children of
// the application's interface; assistive tools learn of them from the
// events the menu sends as it opens, which name the menu itself.
inline QAccessibleInterface *OpenPopup()
{
    // A push button's press is an animated click, a moment later.
    if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 1000))
        return nullptr;
    return QAccessible::queryAccessibleInterface(QApplication::activePopupWidget());
}

inline void ClosePopups()
{
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

// The action a menu entry chooses: the entry's own, or that of the button
// that shows it.
inline QAction *ActionOf(QAccessibleInterface *entry)
{
    QObject *object = entry->object();
    if (auto *action = qobject_cast<QAction *>(object))
        return action;
    if (auto *button = qobject_cast<QToolButton *>(object))
        return button->defaultAction();
    return nullptr;
}

// The child of an interface with the name, or nullptr.
inline QAccessibleInterface *ChildNamed(QAccessibleInterface *parent, const QString &name)
{
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        QAccessibleInterface *child = parent->child(i);
        if (child && child->text(QAccessible::Name) == name)
            return child;
    }
    return nullptr;
}

// Collects what keeps a control or an entry from being found, named or
// used; an empty Problems list is a pass.
class TWalker {
public:
    QStringList Problems;
    // The object names of the controls and the names of the entries
    // checked, so that a test can tell the walk went where it should.
    QSet<QString> Checked;

    // Every focusable control shown in the tree: named, the name holding the
    // words the control or its label shows; a control with a hint gives it
    // to the status bar too.
    void Controls(QAccessibleInterface *face)
    {
        if (!face || !face->isValid())
            return;
        QObject *object = face->object();
        if (object && FSeen.contains(object))
            return;
        if (object)
            FSeen.insert(object);
        auto *widget = qobject_cast<QWidget *>(object);
        const QAccessible::State state = face->state();
        if (widget && widget->isVisible() && state.focusable)
            CheckControl(face, widget);
        // Cells and the items of a drop-down are content, not controls.
        if (face->tableInterface() || face->role() == QAccessible::ComboBox
            || face->role() == QAccessible::List || face->role() == QAccessible::Tree)
            return;
        for (int i = 0; i < face->childCount(); ++i)
            Controls(face->child(i));
    }

    // Controls() once for each page of every page control in the window,
    // with the pages around it turned to show it.
    void ControlsOnEveryPage(QWidget *window)
    {
        Controls(QAccessible::queryAccessibleInterface(window));
        QList<QStackedWidget *> stacks = window->findChildren<QStackedWidget *>();
        for (QStackedWidget *stack : stacks) {
            for (int page = 0; page < stack->count(); ++page) {
                ShowPage(stack, page, window);
                FSeen.clear();
                Controls(QAccessible::queryAccessibleInterface(window));
            }
        }
    }

    // Every entry of a menu or a menu bar and, opened through their own
    // entries, of its sub-menus: named as it reads, disabled as its action
    // is, and chosen through its press action.  The window must be one made
    // for the walk: what the entries would do is cut off first, so that a
    // press reaches the entry's action and nothing more.
    void Menu(QAccessibleInterface *menu, const QString &path)
    {
        if (!menu) {
            Problems << path + QStringLiteral(": not reachable");
            return;
        }
        for (int i = 0; i < menu->childCount(); ++i) {
            QAccessibleInterface *entry = menu->child(i);
            if (!entry) {
                Problems << path + QStringLiteral(": entry %1 missing").arg(i);
                continue;
            }
            if (entry->role() == QAccessible::Separator)
                continue;
            Entry(entry, path);
        }
    }

private:
    // A control seen again on another page is told once.
    void Problem(const QString &where, const QString &what)
    {
        const QString problem = where + QStringLiteral(": ") + what;
        if (!Problems.contains(problem))
            Problems << problem;
    }

    void CheckControl(QAccessibleInterface *face, QWidget *widget)
    {
        Checked.insert(widget->objectName());
        const QString where = Describe(widget);
        const QString name = Spoken(face->text(QAccessible::Name));
        if (name.isEmpty()) {
            Problem(where, QStringLiteral("no name"));
            return;
        }
        // The labels that stand for the control; the toolkit also gives the
        // caption of the group around it, which is context, not its name.
        QStringList labels;
        const auto relations = face->relations(QAccessible::Label);
        for (const auto &relation : relations)
            if (qobject_cast<QLabel *>(relation.first->object()))
                labels << Spoken(relation.first->text(QAccessible::Name));
        // A label that can be selected shows a value, which is its name.
        if (qobject_cast<QLabel *>(widget))
            return;
        // On Linux the name of a drop-down is the value it shows; readers
        // take what it is from the label that labels it.
        if (face->role() == QAccessible::ComboBox) {
            if (labels.isEmpty())
                Problem(where, QStringLiteral("drop-down without a label"));
            return;
        }
        // A button's own caption is its name; a label beside it tells what
        // it belongs to.
        const QString own = OwnCaption(widget);
        const QStringList captions = own.isEmpty() ? labels : QStringList{own};
        for (const QString &caption : std::as_const(captions))
            if (!caption.isEmpty() && !name.contains(caption))
                Problem(where, QStringLiteral("name \"%1\" lacks \"%2\"").arg(name, caption));
        if (!widget->toolTip().isEmpty() && widget->statusTip() != widget->toolTip().simplified())
            Problem(where, QStringLiteral("hint \"%1\" not given to the status bar").arg(widget->toolTip()));
    }

    void Entry(QAccessibleInterface *entry, const QString &path)
    {
        Checked.insert(entry->text(QAccessible::Name));
        QAction *action = ActionOf(entry);
        if (!action) {
            Problem(path, QStringLiteral("entry \"%1\" chooses no action").arg(entry->text(QAccessible::Name)));
            return;
        }
        const QString caption = Spoken(action->text());
        const QString where = path + QStringLiteral(" → ") + caption;
        const QString name = Spoken(entry->text(QAccessible::Name));
        if (name.isEmpty())
            Problem(where, QStringLiteral("no name"));
        else if (!name.contains(caption))
            Problem(where, QStringLiteral("name \"%1\" lacks \"%2\"").arg(name, caption));
        if (entry->state().disabled == action->isEnabled())
            Problem(where, action->isEnabled() ? QStringLiteral("enabled, but said disabled")
                                               : QStringLiteral("disabled, but not said so"));
        QAccessibleActionInterface *actions = entry->actionInterface();
        const QStringList names = actions ? actions->actionNames() : QStringList();
        if (QMenu *sub = action->menu()) {
            if (!action->isEnabled())
                return;
            if (!names.contains(QAccessibleActionInterface::showMenuAction())) {
                Problem(where, QStringLiteral("cannot be opened"));
                return;
            }
            actions->doAction(QAccessibleActionInterface::showMenuAction());
            if (!sub->isVisible())
                Problem(where, QStringLiteral("did not open"));
            else
                Menu(entry->child(0), where);
            sub->hide();
            return;
        }
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        QObject::disconnect(action, &QAction::toggled, nullptr, nullptr);
        QSignalSpy chosen(action, &QAction::triggered);
        if (action->isEnabled() && !names.contains(QAccessibleActionInterface::pressAction())) {
            Problem(where, QStringLiteral("cannot be chosen"));
            return;
        }
        if (names.contains(QAccessibleActionInterface::pressAction()))
            actions->doAction(QAccessibleActionInterface::pressAction());
        if (chosen.count() != (action->isEnabled() ? 1 : 0))
            Problem(where, QStringLiteral("press chose it %1 times").arg(chosen.count()));
    }

    // Turns the pages around `stack` and the stack itself so that `page`
    // shows.
    static void ShowPage(QStackedWidget *stack, int page, QWidget *window)
    {
        for (QWidget *w = stack; w && w != window; w = w->parentWidget())
            if (auto *outer = qobject_cast<QStackedWidget *>(w->parentWidget()))
                Turn(outer, outer->indexOf(w));
        Turn(stack, page);
    }

    static void Turn(QStackedWidget *stack, int page)
    {
        if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
            tabs->setCurrentIndex(page);
        else
            stack->setCurrentIndex(page);
    }

    QSet<QObject *> FSeen;
};

} // namespace access
