/*
 * Emits Changed when the user alters a control under a root widget, by connecting each control's
 * own change signal to Report. The watcher is the root's child and filters the root's events;
 * every Show of the root runs Watch again, which picks up controls added since, and
 * UniqueConnection keeps a control from being connected twice. Item views are watched through the
 * data and row signals of their models, while widgets nested inside a view are skipped. Report
 * stays silent while any Quiet guard holds FQuiet above zero.
 */
#include "ui/change_watcher.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTextEdit>

namespace vrs {

namespace {

// Cell editors and the parts of a list (scroll bars, header) live inside the
// view; what they change reaches the view's model, which is watched.
bool InsideItemView(const QWidget *control, const QWidget *root)
{
    // The walk goes from the control's parent up to just below the root. A view found on the way
    // means the control's changes already reach that view's model. A control whose parent is the
    // root gives false.
    for (const QWidget *w = control->parentWidget(); w && w != root; w = w->parentWidget())
        if (qobject_cast<const QAbstractItemView *>(w))
            return true;
    return false;
}

} // namespace

TChangeWatcher::TChangeWatcher(QWidget *root) : QObject(root), FRoot(root)
{
    // The root's Show event triggers Watch, so controls created before the window is shown need no
    // call of their own.
    root->installEventFilter(this);
}

bool TChangeWatcher::eventFilter(QObject *watched, QEvent *event)
{
    // Every Show rescans, not only the first one. The event is always passed on, never swallowed.
    if (watched == FRoot && event->type() == QEvent::Show)
        Watch();
    return QObject::eventFilter(watched, event);
}

void TChangeWatcher::Report()
{
    // Because this is a counter rather than a flag, Quiet guards can nest, and changes are
    // reported again only when the last guard is gone.
    if (FQuiet == 0)
        emit Changed();
}

void TChangeWatcher::Watch()
{
    const QList<QWidget *> controls = FRoot->findChildren<QWidget *>();
    for (QWidget *control : controls)
        if (!InsideItemView(control, FRoot))
            WatchControl(control);
}

void TChangeWatcher::WatchControl(QWidget *control)
{
    constexpr auto unique = Qt::UniqueConnection;
    if (auto *view = qobject_cast<QAbstractItemView *>(control)) {
        // A view that has no model at the time of the scan is not connected; a model set later is
        // connected on the next Watch.
        if (QAbstractItemModel *model = view->model()) {
            connect(model, &QAbstractItemModel::dataChanged, this, &TChangeWatcher::Report, unique);
            connect(model, &QAbstractItemModel::rowsInserted, this, &TChangeWatcher::Report, unique);
            connect(model, &QAbstractItemModel::rowsRemoved, this, &TChangeWatcher::Report, unique);
            connect(model, &QAbstractItemModel::rowsMoved, this, &TChangeWatcher::Report, unique);
        }
    } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        // Only what is typed: texts the window sets itself do not count.
        connect(edit, &QLineEdit::textEdited, this, &TChangeWatcher::Report, unique);
    } else if (auto *spin = qobject_cast<QSpinBox *>(control)) {
        // valueChanged also fires when code sets the value, so such a set is reported unless a
        // Quiet guard is alive.
        connect(spin, &QSpinBox::valueChanged, this, &TChangeWatcher::Report, unique);
    } else if (auto *real = qobject_cast<QDoubleSpinBox *>(control)) {
        connect(real, &QDoubleSpinBox::valueChanged, this, &TChangeWatcher::Report, unique);
    } else if (auto *time = qobject_cast<QDateTimeEdit *>(control)) {
        connect(time, &QDateTimeEdit::dateTimeChanged, this, &TChangeWatcher::Report, unique);
    } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        // Only checkable buttons hold a state worth reporting; plain push buttons are passed over.
        if (button->isCheckable())
            connect(button, &QAbstractButton::toggled, this, &TChangeWatcher::Report, unique);
    } else if (auto *group = qobject_cast<QGroupBox *>(control)) {
        if (group->isCheckable())
            connect(group, &QGroupBox::toggled, this, &TChangeWatcher::Report, unique);
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        // currentIndexChanged fires for choices made by code as well as by the user.
        connect(combo, &QComboBox::currentIndexChanged, this, &TChangeWatcher::Report, unique);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(control)) {
        connect(plain, &QPlainTextEdit::textChanged, this, &TChangeWatcher::Report, unique);
    } else if (auto *rich = qobject_cast<QTextEdit *>(control)) {
        connect(rich, &QTextEdit::textChanged, this, &TChangeWatcher::Report, unique);
    } else if (auto *slider = qobject_cast<QSlider *>(control)) {
        connect(slider, &QSlider::valueChanged, this, &TChangeWatcher::Report, unique);
    }
}

} // namespace vrs
