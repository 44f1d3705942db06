#pragma once

#include <QMenu>
#include <functional>

namespace vrs {

class TNtrvOutputMenu;

// The port grid's output menu: "[Нет]", then one sub-menu per controller
// whose outputs stand in columns of eight, each with its lamp picture.
// QMenu cannot be told where to start a column, so each controller's
// outputs are tool buttons on a grid inside its sub-menu, each bound to
// the output's action; the sub-menu presents them to screen readers as its
// entries (TNtrvControllerMenu).
class TNtrvOutputPopup : public QMenu {
    Q_OBJECT
public:
    explicit TNtrvOutputPopup(QWidget *parent = nullptr);

    // Items again from the menu data.
    void Rebuild(const TNtrvOutputMenu &menu);
    // Before showing: each output enabled as `isFree` (given the tag) says.
    void EnableOutputs(const std::function<bool(int tag)> &isFree);

    // "[Нет]" and the output actions (by tag), for the window and its tests.
    QAction *NoneAction() const { return FNone; }
    QAction *OutputAction(int tag) const;
    QList<QMenu *> ControllerMenus() const { return FControllers; }

signals:
    // 0 for "[Нет]", else the tag of the output chosen.
    void OutputChosen(int tag);

private:
    QAction *FNone = nullptr;
    QList<QMenu *> FControllers;
    QList<QAction *> FOutputs;
};

} // namespace vrs
