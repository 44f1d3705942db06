#include "devices/ntrv/gui/ntrv_output_popup.h"

#include "devices/ntrv/gui/ntrv_output_access.h"
#include "devices/ntrv/gui/ntrv_output_menu.h"

#include <QApplication>
#include <QGridLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>

namespace vrs {

namespace {

QIcon LampIcon(int picture)
{
    static const QColor colours[] = {QColor(220, 30, 30), QColor(240, 190, 0), QColor(20, 170, 60)};
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(60, 60, 60), 1));
    painter.setBrush(colours[qBound(0, picture, 2)]);
    painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    return QIcon(pixmap);
}

// One controller's outputs, column by column.  Arrow keys move between
// them and Enter chooses, as in a menu.
class TOutputGrid : public QWidget {
public:
    explicit TOutputGrid(QWidget *parent) : QWidget(parent)
    {
        FLayout = new QGridLayout(this);
        FLayout->setContentsMargins(2, 2, 2, 2);
        FLayout->setSpacing(0);
        // The menu gives its widget the focus when the sub-menu is opened
        // from the keyboard; the grid hands it on to an output.
        setFocusPolicy(Qt::StrongFocus);
        // The output under the mouse or with the focus looks like a menu's
        // highlighted item.
        setStyleSheet(QStringLiteral(
            "QToolButton { border: none; padding: 3px 8px 3px 4px; }"
            "QToolButton:hover, QToolButton:focus { background: palette(highlight);"
            " color: palette(highlighted-text); }"));
    }

    // spokenName: what screen readers call the output.
    void Add(QAction *action, bool newColumn, const QString &spokenName)
    {
        if (newColumn && !FButtons.isEmpty()) {
            ++FColumn;
            FRow = 0;
        }
        auto *button = new QToolButton(this);
        button->setDefaultAction(action);
        button->setAccessibleName(spokenName);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setMinimumWidth(56);
        button->setFocusPolicy(Qt::StrongFocus);
        // A button would move the focus on arrow keys in its own way.
        button->installEventFilter(this);
        FLayout->addWidget(button, FRow++, FColumn);
        FButtons.append(button);
    }

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        QWidget::focusInEvent(event);
        for (QToolButton *button : FButtons)
            if (button->isEnabled()) {
                button->setFocus(event->reason());
                return;
            }
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !FButtons.contains(qobject_cast<QToolButton *>(watched)))
            return QWidget::eventFilter(watched, event);
        auto *key = static_cast<QKeyEvent *>(event);
        key->accept();
        keyPressEvent(key);
        if (!key->isAccepted())
            QCoreApplication::sendEvent(parentWidget(), key);
        return true;
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        const int at = FButtons.indexOf(qobject_cast<QToolButton *>(focusWidget()));
        if (at < 0) {
            QWidget::keyPressEvent(event);
            return;
        }
        switch (event->key()) {
        case Qt::Key_Up: MoveFocus(at, -1, 0, event); return;
        case Qt::Key_Down: MoveFocus(at, 1, 0, event); return;
        case Qt::Key_Left: MoveFocus(at, 0, -1, event); return;
        case Qt::Key_Right: MoveFocus(at, 0, 1, event); return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            FButtons[at]->click();
            return;
        default:
            QWidget::keyPressEvent(event);
        }
    }

private:
    // To the next enabled output in the direction, within the column for
    // up and down, along the row for left and right.  Past the edge the
    // menu takes the key: Left then closes the sub-menu.
    void MoveFocus(int from, int rowStep, int columnStep, QKeyEvent *event)
    {
        int row = 0, column = 0, rows = 0, columns = 0;
        FLayout->getItemPosition(FLayout->indexOf(FButtons[from]), &row, &column, &rows, &columns);
        for (;;) {
            row += rowStep;
            column += columnStep;
            QLayoutItem *item = FLayout->itemAtPosition(row, column);
            if (!item) {
                event->ignore();
                return;
            }
            if (item->widget()->isEnabled()) {
                item->widget()->setFocus(Qt::TabFocusReason);
                return;
            }
        }
    }

    QGridLayout *FLayout;
    QList<QToolButton *> FButtons;
    int FRow = 0;
    int FColumn = 0;
};

// Outputs sit on buttons, so choosing one does not close the menus by
// itself.
void CloseMenus()
{
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

} // namespace

TNtrvOutputPopup::TNtrvOutputPopup(QWidget *parent) : QMenu(parent)
{
    setObjectName(QStringLiteral("pmOutputs"));
}

QAction *TNtrvOutputPopup::OutputAction(int tag) const
{
    for (QAction *action : FOutputs)
        if (action->data().toInt() == tag)
            return action;
    return nullptr;
}

void TNtrvOutputPopup::Rebuild(const TNtrvOutputMenu &menu)
{
    clear();
    FNone = nullptr;
    qDeleteAll(FControllers);
    FControllers.clear();
    qDeleteAll(FOutputs);
    FOutputs.clear();

    for (const TNtrvMenuItem &item : menu.Items()) {
        if (item.Kind == TNtrvMenuItem::ItemKind::None) {
            FNone = addAction(item.Caption);
            FNone->setObjectName(QStringLiteral("mniNone"));
            connect(FNone, &QAction::triggered, this, [this] { emit OutputChosen(0); });
            continue;
        }
        if (item.Kind == TNtrvMenuItem::ItemKind::Separator) {
            addSeparator();
            continue;
        }
        if (item.Kind != TNtrvMenuItem::ItemKind::Controller)
            continue;
        auto *sub = new TNtrvControllerMenu(item.Caption, this);
        sub->setObjectName(QStringLiteral("mniController%1").arg(item.Tag));
        auto *grid = new TOutputGrid(sub);
        grid->setAccessibleName(item.Caption);
        for (const TNtrvMenuItem &output : item.Outputs) {
            auto *action = new QAction(LampIcon(output.Picture), output.Caption, this);
            action->setData(output.Tag);
            action->setObjectName(QStringLiteral("mniOutput%1").arg(output.Tag));
            connect(action, &QAction::triggered, this, [this, tag = output.Tag] {
                CloseMenus();
                emit OutputChosen(tag);
            });
            // With two controllers "(2) 1з", as the port grid shows it.
            grid->Add(action, output.ColumnBreak, menu.WiringText(output.Tag - 1));
            FOutputs.append(action);
        }
        // Opened by the keyboard or the mouse, the outputs take the keys.
        connect(sub, &QMenu::aboutToShow, grid, [grid] {
            QTimer::singleShot(0, grid, [grid] { grid->setFocus(Qt::TabFocusReason); });
        });
        auto *holder = new QWidgetAction(sub);
        holder->setDefaultWidget(grid);
        sub->addAction(holder);
        addMenu(sub);
        FControllers.append(sub);
    }
}

void TNtrvOutputPopup::EnableOutputs(const std::function<bool(int tag)> &isFree)
{
    for (QAction *action : FOutputs)
        action->setEnabled(isFree(action->data().toInt()));
}

} // namespace vrs
