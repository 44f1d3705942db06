/*
 * Small builders for the PLM window's pages: each makes one widget, gives it an object name and a
 * hint, and returns it, so a page only has to place it. NewIntEdit passes its limits on to
 * TLimitSpinBox and can drop the spin buttons to make a plain integer edit. AddRow puts a caption
 * label beside a field, makes the label the field's buddy and derives the field's accessible name
 * from the caption. ButtonTabs and NotStoredHint only restyle a tab bar or extend a hint, and keep
 * no state.
 */
#include "devices/plm/gui/plm_form.h"

#include "ui/hint.h"
#include "ui/limit_spin_box.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>

namespace vrs::plmform {

namespace {

// The caption as a screen reader should read it: no trailing colon.
QString SpokenName(QString caption)
{
    // Trimming before and after the chop handles a space on either side of the colons: "Порт :"
    // becomes "Порт :" and then "Порт ", and ends as "Порт"; any run of colons is removed, not
    // only one.
    caption = caption.trimmed();
    while (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    return caption.trimmed();
}

} // namespace

QLineEdit *NewEdit(QWidget *parent, const char *name, const QString &hint)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    SetHint(edit, hint);
    return edit;
}

TLimitSpinBox *NewIntEdit(QWidget *parent, const char *name, int minimum, int maximum,
                          const QString &suffix, bool spin, const QString &hint)
{
    auto *box = new TLimitSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->SetLimits(minimum, maximum);
    box->setSingleStep(1);
    if (!suffix.isEmpty())
        box->setSuffix(QLatin1Char(' ') + suffix);
    if (!spin)
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    SetHint(box, hint);
    return box;
}

QCheckBox *NewCheck(QWidget *parent, const char *name, const QString &caption, const QString &hint)
{
    auto *check = new QCheckBox(caption, parent);
    check->setObjectName(QLatin1String(name));
    SetHint(check, hint);
    return check;
}

QLabel *AddRow(QGridLayout *grid, int row, const QString &caption, QWidget *field, int column,
               int span)
{
    auto *label = new QLabel(caption, field->parentWidget());
    label->setBuddy(field);
    field->setAccessibleName(SpokenName(caption));
    grid->addWidget(label, row, column);
    // The label sits in `column` and the field starts one column to its right; with column 2 and
    // span 3, the field fills columns 3 to 5.
    grid->addWidget(field, row, column + 1, 1, span);
    return label;
}

void ButtonTabs(QTabWidget *pages)
{
    pages->tabBar()->setDrawBase(false);
    pages->tabBar()->setStyleSheet(QStringLiteral(
        "QTabBar::tab {"
        "  border: 1px solid palette(dark); border-radius: 3px;"
        "  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FDFDFD, stop:1 #E4E4E4);"
        "  padding: 3px 10px; margin: 3px 3px 3px 0px; }"
        "QTabBar::tab:hover { border-color: #386EF4; }"
        "QTabBar::tab:selected {"
        "  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #D0D0D0, stop:1 #E8E8E8);"
        "  border-color: palette(shadow); }"));
}

QString NotStoredHint(const QString &hint)
{
    const QString line = QStringLiteral("Значение не сохраняется в конфигурации.");
    // With an empty hint the result is the notice line alone; otherwise the notice goes on a new
    // line after the hint.
    return hint.isEmpty() ? line : hint + QLatin1Char('\n') + line;
}

} // namespace vrs::plmform
