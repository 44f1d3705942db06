#pragma once

#include <QList>
#include <QMenu>

class QAbstractButton;

namespace vrs {

// A controller's sub-menu of the output menu.  Its outputs are buttons on a
// grid (a menu cannot be told where to start a column), which screen
// readers and voice control would meet as one nameless entry; to them this
// menu presents each output as an entry of its own, named as the port grid
// names it, disabled while some port uses it, chosen by its press action.
class TNtrvControllerMenu : public QMenu {
    Q_OBJECT
public:
    TNtrvControllerMenu(const QString &title, QWidget *parent);

    // The output buttons, in the order of their tags.
    QList<QAbstractButton *> Outputs() const;
};

} // namespace vrs
