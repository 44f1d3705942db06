#include "ui/limit_spin_box.h"

#include <algorithm>

namespace vrs {

TLimitSpinBox::TLimitSpinBox(QWidget *parent) : QSpinBox(parent)
{
    Fit();
    // Once the user has moved off the value the limits would refuse, it is
    // gone: the range is the limits again.
    connect(this, &QSpinBox::valueChanged, this, [this](int value) {
        if (FHolding && value != FHeld) {
            FHolding = false;
            Fit();
        }
    });
}

void TLimitSpinBox::SetLimits(int minimum, int maximum)
{
    FLow = minimum;
    FHigh = std::max(minimum, maximum);
    FHolding = FHolding && (FHeld < FLow || FHeld > FHigh);
    Fit();
}

void TLimitSpinBox::ShowValue(int value)
{
    FHolding = value < FLow || value > FHigh;
    FHeld = value;
    Fit();
    setValue(value);
}

void TLimitSpinBox::Fit()
{
    // The spin box keeps its value inside its range, so the range takes in
    // the held value while there is one.
    if (FHolding)
        setRange(std::min(FLow, FHeld), std::max(FHigh, FHeld));
    else
        setRange(FLow, FHigh);
}

QValidator::State TLimitSpinBox::validate(QString &text, int &pos) const
{
    const QValidator::State state = QSpinBox::validate(text, pos);
    if (state != QValidator::Acceptable)
        return state;
    const int typed = valueFromText(text);
    if ((typed >= FLow && typed <= FHigh) || (FHolding && typed == FHeld))
        return state;
    return QValidator::Invalid;
}

void TLimitSpinBox::stepBy(int steps)
{
    if (value() < FLow || value() > FHigh)
        setValue(std::clamp(value() + steps, FLow, FHigh));
    else
        QSpinBox::stepBy(steps);
}

} // namespace vrs
