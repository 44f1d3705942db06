/*
 * Shows and reads the spin value in hexadecimal, drawing digits in upper case.
 */
#include "ui/hex_spin_box.h"

namespace vrs {

THexSpinBox::THexSpinBox(QWidget *parent) : TLimitSpinBox(parent)
{
    setDisplayIntegerBase(16);
}

QString THexSpinBox::textFromValue(int value) const
{
    return QString::number(value, 16).toUpper();
}

} // namespace vrs
