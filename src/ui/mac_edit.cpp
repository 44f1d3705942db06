#include "ui/mac_edit.h"

namespace vrs {

TMacEdit::TMacEdit(QWidget *parent) : QLineEdit(parent)
{
    // '>' shows letters in upper case; 'H' takes one hexadecimal digit.
    setInputMask(QStringLiteral(">HH:HH:HH:HH:HH:HH;0"));
    setMaxLength(17);
    setText(QStringLiteral("00:00:00:00:00:00"));
}

QString TMacEdit::MacText() const
{
    // The mask's blank character is 0, so the shown text has every group
    // filled even where nothing was typed.
    return displayText();
}

void TMacEdit::SetMacText(const QString &text)
{
    setText(text);
}

} // namespace vrs
