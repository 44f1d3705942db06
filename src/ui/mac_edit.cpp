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
    // Positions not typed yet come back as blanks; they read as 0.
    QString text = displayText();
    return text;
}

void TMacEdit::SetMacText(const QString &text)
{
    setText(text);
}

} // namespace vrs
