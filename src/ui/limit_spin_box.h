#pragma once

#include <QSpinBox>

namespace vrs {

// A spin edit whose limits hold what is typed and stepped, not what is
// shown: a value given by ShowValue outside the limits (a loaded count past
// the maximum, an identifier 0 where typing starts at 1) is shown as it is
// and stays the value until the user changes it.  A step from such a value
// lands inside the limits; typing another number outside them is refused.
class TLimitSpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit TLimitSpinBox(QWidget *parent = nullptr);

    void SetLimits(int minimum, int maximum);
    int LowLimit() const { return FLow; }
    int HighLimit() const { return FHigh; }
    // Shows `value`, inside the limits or not.
    void ShowValue(int value);
    // Whether the value shown is one the limits would not let be typed.
    bool HoldsOutsideValue() const { return FHolding; }

protected:
    QValidator::State validate(QString &text, int &pos) const override;
    void stepBy(int steps) override;

private:
    void Fit();

    int FLow = 0;
    int FHigh = 99;
    bool FHolding = false;
    int FHeld = 0;
};

} // namespace vrs
