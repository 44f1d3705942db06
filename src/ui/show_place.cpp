/*
 * Turns a finding's document path into a place on a window. PathShape drops the list indexes from
 * the path. FindPlace matches the resulting shape, and the rule when the entry names one, against
 * the window's table to get the control and the row path. FocusPlace then brings the control's tab
 * pages forward and focuses either the field or the list cell. ShowPlaceFrom runs these two steps
 * in order.
 */
#include "ui/show_place.h"

#include "config/json_path.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>

namespace vrs {

namespace {

// Every page on the way from the window down to the control is made the
// current one of its tabs.
void ShowPagesOf(QWidget &window, QWidget *control)
{
    // The walk goes up from the control to the window. A widget whose parent is a QStackedWidget
    // inside a QTabWidget is a tab page, and it is made current at every level.
    for (QWidget *page = control; page && page != &window; page = page->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget());
        auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
        if (tabs)
            tabs->setCurrentWidget(page);
    }
}

// The value is there to be mended: what is typed replaces it.
void SelectText(QWidget *field)
{
    // In a control with a focus proxy, the text is in the proxy.
    QWidget *typed = field->focusProxy() ? field->focusProxy() : field;
    if (auto *line = qobject_cast<QLineEdit *>(typed))
        line->selectAll();
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(typed))
        spin->selectAll();
}

QAbstractItemView *ListIn(QWidget *control)
{
    if (auto *view = qobject_cast<QAbstractItemView *>(control))
        return view;
    // Otherwise it finds the first item view among the control's descendants, searched
    // recursively.
    return control->findChild<QAbstractItemView *>();
}

} // namespace

QString PathShape(const QString &path, QList<int> *indexes)
{
    const std::optional<std::vector<TJsonPathStep>> steps = ParseJsonPath(path);
    // A path that cannot be parsed yields an empty shape and no indexes.
    if (!steps)
        return QString();
    QString shape;
    for (const TJsonPathStep &step : *steps) {
        if (step.IsIndex()) {
            shape += QStringLiteral("[]");
            // Indexes are collected in path order, and each is replaced by "[]". For example,
            // indexes 2 and then 0 give {2, 0}.
            indexes->append(step.index);
        } else {
            shape = JsonMemberPath(shape, step.key);
        }
    }
    return shape;
}

const TPlaceEntry *FindPlace(const std::vector<TPlaceEntry> &table, const TFinding &finding, QList<int> *rows)
{
    QList<int> indexes;
    const QString shape = PathShape(finding.Path, &indexes);
    for (const TPlaceEntry &entry : table) {
        if (shape != QLatin1String(entry.Shape))
            continue;
        // The first matching entry wins, so an entry limited to one rule is reached only when it
        // comes before a general entry of the same shape.
        if (entry.Rule && finding.RuleId != QLatin1String(entry.Rule))
            continue;
        *rows = entry.Rows.isEmpty() ? indexes : entry.Rows;
        return &entry;
    }
    return nullptr;
}

bool FocusPlace(QWidget &window, const QString &control, const QList<int> &rows, int column)
{
    auto *widget = window.findChild<QWidget *>(control);
    if (!widget)
        return false;
    ShowPagesOf(window, widget);
    QAbstractItemView *view = ListIn(widget);
    if (rows.isEmpty()) {
        // A frame around a list: the list is what takes the keys.
        (widget->focusPolicy() == Qt::NoFocus && view ? view : widget)->setFocus(Qt::OtherFocusReason);
        SelectText(widget);
        return true;
    }
    if (!view || !view->model())
        return false;
    QModelIndex cell;
    for (int i = 0; i < rows.size(); ++i) {
        // Each row descends one tree level. Only the last level uses `column`; the upper levels
        // use column 0. For example, rows {3, 1} with column 2 give index(3, 0) and then index(1,
        // 2) under it.
        cell = view->model()->index(rows[i], i + 1 == rows.size() ? column : 0, cell);
        if (!cell.isValid())
            return false;
    }
    view->setCurrentIndex(cell);
    view->scrollTo(cell);
    view->setFocus(Qt::OtherFocusReason);
    return true;
}

bool ShowPlaceFrom(QWidget &window, const std::vector<TPlaceEntry> &table, const TFinding &finding)
{
    QList<int> rows;
    const TPlaceEntry *entry = FindPlace(table, finding, &rows);
    return entry && FocusPlace(window, QLatin1String(entry->Control), rows, entry->Column);
}

} // namespace vrs
