#pragma once

#include "ui/limit_spin_box.h"

namespace vrs {

// A spin edit that shows and takes its value in hexadecimal, upper case,
// without leading zeros.
class THexSpinBox : public TLimitSpinBox {
    Q_OBJECT
public:
    explicit THexSpinBox(QWidget *parent = nullptr);

protected:
    QString textFromValue(int value) const override;
};

} // namespace vrs
