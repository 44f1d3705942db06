#pragma once

#include <QString>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QTabWidget;
class QWidget;

namespace vrs {
class TLimitSpinBox;
}

namespace vrs::plmform {

// The small builders of the PLM window's pages.  Every field gets an object
// name, and a label that is its buddy and gives its accessible name.

// Its typing limit comes with its binding (TFieldBindings::Text).
QLineEdit *NewEdit(QWidget *parent, const char *name, const QString &hint = {});
// Integers typed within [minimum, maximum] (a loaded value outside them is
// shown as it is); "spin" gives up/down buttons, else a plain integer edit.
TLimitSpinBox *NewIntEdit(QWidget *parent, const char *name, int minimum, int maximum,
                          const QString &suffix, bool spin, const QString &hint = {});
QCheckBox *NewCheck(QWidget *parent, const char *name, const QString &caption,
                    const QString &hint = {});

// A caption in `column` and the field beside it (spanning `span` columns).
QLabel *AddRow(QGridLayout *grid, int row, const QString &caption, QWidget *field,
               int column = 0, int span = 1);

// Draws the page tabs as a row of buttons, the current one pressed.
void ButtonTabs(QTabWidget *pages);

// The hint line of a value the configuration file has no place for.
QString NotStoredHint(const QString &hint);

} // namespace vrs::plmform
