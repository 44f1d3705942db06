// "+" and "–" of the PLM window's top bar: what they do on each page and
// when they are enabled.
#include "devices/plm/gui/plm_window.h"

#include "ui/reg_frame.h"
#include "devices/plm/gui/sensor_lists.h"
#include "ui/hint.h"

#include <QAction>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>

namespace vrs {

namespace {

// A sign says little when read out or spoken to voice control: the name
// carries the sign and what it does.
QPushButton *StyleSignButton(QPushButton *button, const QString &meaning)
{
    // Bold 14-point red text makes the sign stand out; only the Active and Inactive palette groups
    // are set, so the Disabled group keeps the style's disabled colour and a disabled sign still
    // looks disabled.
    QFont font = button->font();
    font.setBold(true);
    font.setPointSize(14);
    button->setFont(font);
    QPalette palette = button->palette();
    palette.setColor(QPalette::Active, QPalette::ButtonText, Qt::red);
    palette.setColor(QPalette::Inactive, QPalette::ButtonText, Qt::red);
    button->setPalette(palette);
    // The accessible name joins the sign and its meaning, for example "+ Добавить", so a screen
    // reader or voice control gets a word rather than a bare symbol.
    button->setAccessibleName(button->text() + QLatin1Char(' ') + meaning);
    SetHint(button, meaning);
    // The width comes from the height, so the button stays nearly square whatever the glyph; a
    // size hint 24 high gives a width of 32.
    button->setFixedWidth(button->sizeHint().height() + 8);
    return button;
}

} // namespace

void TfmConfPLM::BuildTopBar()
{
    // The actions carry the behaviour; the buttons only trigger them and copy their enabled state,
    // so disabling an action also disables its button.
    actPlus = new QAction(QStringLiteral("+"), this);
    actPlus->setObjectName(QStringLiteral("actPlus"));
    actMinus = new QAction(QStringLiteral("–"), this);
    actMinus->setObjectName(QStringLiteral("actMinus"));
    btnAdd = StyleSignButton(AddTopButton(QStringLiteral("+"), QStringLiteral("btnAdd")),
                             QStringLiteral("Добавить"));
    btnDel = StyleSignButton(AddTopButton(QStringLiteral("–"), QStringLiteral("btnDel")),
                             QStringLiteral("Удалить"));
    connect(btnAdd, &QPushButton::clicked, actPlus, &QAction::trigger);
    connect(btnDel, &QPushButton::clicked, actMinus, &QAction::trigger);
    // QAction::changed fires on any property change, and the enabled flag is among them; the
    // lambda copies only that flag to the button.
    connect(actPlus, &QAction::changed, btnAdd, [this] { btnAdd->setEnabled(actPlus->isEnabled()); });
    connect(actMinus, &QAction::changed, btnDel, [this] { btnDel->setEnabled(actMinus->isEnabled()); });
    connect(actPlus, &QAction::triggered, this, [this] { PlusClicked(); });
    connect(actMinus, &QAction::triggered, this, [this] { MinusClicked(); });
}

TfrmReg *TfmConfPLM::ShownRegList() const
{
    // Only the GPRS and Ethernet pages show a server list; every other page gives null, which
    // sends callers to the detector branch or to nothing.
    switch (pgcConf->currentIndex()) {
    case pgGPRS: return frmRegGPRS;
    case pgEthernet: return frmRegEthernet;
    default: return nullptr;
    }
}

void TfmConfPLM::UpdateActions()
{
    // On a server page "+" is always enabled and "–" needs at least one server; on the detectors
    // page the shown sub-page's model decides from the focused row; any other page leaves both
    // disabled.
    bool plus = false;
    bool minus = false;
    if (TfrmReg *list = ShownRegList()) {
        plus = true;
        minus = list->Count() > 0;
    } else if (pgcConf->currentIndex() == pgDetectors) {
        if (pgcSensors->currentIndex() == spTrends) {
            plus = FLists->Trends().CanAdd();
            minus = FLists->Trends().CanRemove(vtTrends->currentIndex());
        } else {
            plus = FLists->Blocks().CanAdd(vtBlocks->currentIndex());
            minus = FLists->Blocks().CanRemove(vtBlocks->currentIndex());
        }
    }
    actPlus->setEnabled(plus);
    actMinus->setEnabled(minus);
}

void TfmConfPLM::PlusClicked()
{
    // The state is checked again before acting, because the focus or the model may have changed
    // since the flags were last set; the call after the edit updates them for the new state.
    UpdateActions();
    if (!actPlus->isEnabled())
        return;
    if (TfrmReg *list = ShownRegList()) {
        list->AddServer(0, 80, QString());
    } else if (pgcConf->currentIndex() == pgDetectors) {
        // The trends page adds a direction at once, while the blocks page opens a menu, since
        // either a BOD or a sensor may be added there.
        if (pgcSensors->currentIndex() == spTrends)
            AddDirection();
        else
            ShowAddMenu();
    }
    UpdateActions();
}

void TfmConfPLM::MinusClicked()
{
    UpdateActions();
    if (!actMinus->isEnabled())
        return;
    if (TfrmReg *list = ShownRegList()) {
        const int selected = list->SelectedRow();
        // With no selected row the last server is removed; with 3 servers and no selection, row 2
        // goes. The "–" check guarantees that Count is above zero here.
        list->RemoveServer(selected >= 0 ? selected : list->Count() - 1);
    } else if (pgcConf->currentIndex() == pgDetectors) {
        // The model object goes first, then its row; the focus moves on.
        QTreeView *view = pgcSensors->currentIndex() == spTrends ? vtTrends : vtBlocks;
        const QModelIndex current = view->currentIndex();
        const QModelIndex next = view == vtTrends ? FLists->Trends().RemoveDirection(current)
                                                  : FLists->Blocks().Remove(current);
        // Remove has already taken the row out and returns the sibling or parent index, so the
        // focus stays in the tree rather than being lost.
        view->setCurrentIndex(next);
    }
    UpdateActions();
}

} // namespace vrs
