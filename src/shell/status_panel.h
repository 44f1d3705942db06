#pragma once

#include <QLabel>

namespace vrs {

// A status bar panel that asks for the width it is given and may shrink to a
// readable minimum, whatever text it shows: a long hint must not widen the
// main window, nor a wide panel keep it from fitting a small screen.
class TStatusPanel : public QLabel {
public:
    explicit TStatusPanel(QWidget *parent) : QLabel(parent)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }

    void SetWidths(int preferred, int minimum)
    {
        FPreferred = preferred;
        FMinimum = qMin(minimum, preferred);
        setMinimumWidth(FMinimum);
        updateGeometry();
    }

    QSize sizeHint() const override { return {FPreferred, QLabel::sizeHint().height()}; }
    QSize minimumSizeHint() const override
    {
        return {FMinimum, QLabel::minimumSizeHint().height()};
    }

private:
    int FPreferred = 0;
    int FMinimum = 0;
};

} // namespace vrs
