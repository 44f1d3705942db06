/*
 * Gives accessible names to the controls under a root widget that have none, in three passes over
 * its descendants. Labels name the field beside them, item views take a name from their
 * surroundings or their column titles, and buttons without a caption take their action's text or
 * their tooltip. Label and caption texts go through Plain before use. A label without a buddy gets
 * as its buddy the field found through the layout that holds it. A control whose accessible name
 * is already set keeps it.
 */
#include "ui/control_names.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>

namespace vrs {

namespace {

QString Plain(QString text)
{
    // "&&" is a shown ampersand, a single "&" marks the mnemonic.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text.trimmed();
}

QWidget *WidgetAt(QLayoutItem *item)
{
    return item ? item->widget() : nullptr;
}

// The control a label stands for, by its place in the layout it is in.
QWidget *FieldOf(const QLabel *label, const QWidget *root)
{
    // Every layout under the root is searched. The first layout holding the label decides, even
    // when it yields no field.
    const QList<QLayout *> layouts = root->findChildren<QLayout *>();
    for (QLayout *layout : layouts) {
        const int index = layout->indexOf(label);
        if (index < 0)
            continue;
        if (auto *form = qobject_cast<QFormLayout *>(layout)) {
            int row = -1;
            QFormLayout::ItemRole role;
            form->getWidgetPosition(const_cast<QLabel *>(label), &row, &role);
            // Only a label in the label column of a form row names anything, and it names that
            // row's field; a label in any other role gives null.
            return role == QFormLayout::LabelRole ? WidgetAt(form->itemAt(row, QFormLayout::FieldRole))
                                                  : nullptr;
        }
        if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
            int row, column, rows, columns;
            grid->getItemPosition(index, &row, &column, &rows, &columns);
            // The field is the cell just right of the label's span. A label at row 2, column 0
            // spanning 1 column gives the widget at row 2, column 1. An empty cell or a nested
            // layout gives null.
            return WidgetAt(grid->itemAtPosition(row, column + columns));
        }
        if (qobject_cast<QBoxLayout *>(layout))
            return WidgetAt(layout->itemAt(index + 1));
        return nullptr;
    }
    return nullptr;
}

bool CanBeNamedBy(const QWidget *field)
{
    // An empty place, another label or a group box beside a label is not taken as its field.
    return field && !qobject_cast<const QLabel *>(field) && !qobject_cast<const QGroupBox *>(field);
}

// A dot between the parts of an address names nothing.
bool HasWords(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

// A button says what it is in its own caption, which voice control looks
// for; a label beside it only tells what it belongs to.
bool NamedByOwnCaption(const QWidget *field)
{
    const auto *button = qobject_cast<const QAbstractButton *>(field);
    return button && !Plain(button->text()).isEmpty();
}

bool InsideItemView(const QWidget *control, const QWidget *root)
{
    for (const QWidget *w = control->parentWidget(); w && w != root; w = w->parentWidget())
        if (qobject_cast<const QAbstractItemView *>(w))
            return true;
    return false;
}

// A list without a name of its own: the named control it is part of, the
// page it fills alone, or its first column with a word in its title.
QString ListName(const QAbstractItemView *view, const QWidget *root)
{
    // The walk climbs from the view's parent to just below the root. At each level the ancestor's
    // own accessible name is checked before the tab test, so the nearest named ancestor wins.
    for (const QWidget *w = view->parentWidget(); w && w != root; w = w->parentWidget()) {
        if (!w->accessibleName().isEmpty())
            return w->accessibleName();
        // A tab page's parent is the stacked widget inside a QTabWidget. The page's tab text names
        // the view only when the page holds no other view, since findChildren counts the view
        // itself.
        const QWidget *stack = w->parentWidget();
        const auto *tabs = stack ? qobject_cast<const QTabWidget *>(stack->parentWidget()) : nullptr;
        if (tabs && qobject_cast<const QStackedWidget *>(stack)
            && w->findChildren<QAbstractItemView *>().size() == 1)
            return Plain(tabs->tabText(tabs->indexOf(const_cast<QWidget *>(w))));
    }
    const QAbstractItemModel *model = view->model();
    // The first column title holding a letter names the list. For example, titles "#" then
    // "Address" give "Address". With no such title the result is empty and the view stays unnamed.
    for (int column = 0; column < model->columnCount(); ++column) {
        const QString title = Plain(model->headerData(column, Qt::Horizontal).toString());
        if (std::any_of(title.cbegin(), title.cend(), [](QChar c) { return c.isLetter(); }))
            return title;
    }
    return QString();
}

} // namespace

void NameControls(QWidget *root)
{
    const QList<QLabel *> labels = root->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        // Labels with no letter or digit after Plain are skipped, and so are labels inside a view,
        // such as cell editors and headers.
        if (!HasWords(Plain(label->text())) || InsideItemView(label, root))
            continue;
        QWidget *field = label->buddy();
        // A buddy set by the window is used as it stands. Only a field found by layout is filtered
        // through CanBeNamedBy, and it then becomes the buddy so the label's mnemonic moves focus
        // to it.
        if (!field) {
            field = FieldOf(label, root);
            if (!CanBeNamedBy(field))
                continue;
            label->setBuddy(field);
        }
        // A field named already, or a button with its own caption, keeps its name even after
        // gaining a buddy.
        if (field->accessibleName().isEmpty() && !NamedByOwnCaption(field))
            field->setAccessibleName(Plain(label->text()));
    }

    const QList<QAbstractItemView *> views = root->findChildren<QAbstractItemView *>();
    for (QAbstractItemView *view : views) {
        // Views inside other views and views without a model are skipped; ListName reads the model
        // without checking it, so the model test must stay ahead of that call.
        if (!view->accessibleName().isEmpty() || !view->model() || InsideItemView(view, root))
            continue;
        const QString name = ListName(view, root);
        if (!name.isEmpty())
            view->setAccessibleName(name);
    }

    const QList<QAbstractButton *> buttons = root->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (!button->accessibleName().isEmpty() || !Plain(button->text()).isEmpty())
            continue;
        QString name = button->toolTip();
        // A tool button's default action text is preferred over its tooltip.
        if (auto *tool = qobject_cast<QToolButton *>(button); tool && tool->defaultAction())
            name = tool->defaultAction()->text();
        // A button with neither text nor tooltip stays unnamed.
        if (!Plain(name).isEmpty())
            button->setAccessibleName(Plain(name));
    }
}

} // namespace vrs
