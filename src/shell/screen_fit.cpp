/*
 * Plain rectangle arithmetic for placing windows: clamping a rectangle into an area, picking the
 * screen a stored window overlaps most, centring a first placement and splitting status-bar room
 * between two panels.
 */
#include "shell/screen_fit.h"

#include <algorithm>

namespace vrs {

namespace {

qint64 Overlap(const QRect &a, const QRect &b)
{
    const QRect common = a.intersected(b);
    // The area is 64-bit so that two wide sides cannot overflow int.
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

} // namespace

QRect FitInto(const QRect &rect, const QRect &area)
{
    // Shrinking first lets the moves bring every edge inside; left and top move last, so they win.
    QRect result(rect.topLeft(), rect.size().boundedTo(area.size()));
    if (result.right() > area.right())
        result.moveRight(area.right());
    if (result.bottom() > area.bottom())
        result.moveBottom(area.bottom());
    if (result.left() < area.left())
        result.moveLeft(area.left());
    if (result.top() < area.top())
        result.moveTop(area.top());
    return result;
}

QRect PlaceOnScreens(const QRect &stored, const QList<QRect> &available, const QMargins &frame)
{
    if (available.isEmpty())
        return stored;
    const QRect withFrame = stored.marginsAdded(frame);
    const QRect *best = &available.first();
    // Only a positive overlap wins, so a window lying off every screen goes to the first.
    qint64 bestOverlap = 0;
    for (const QRect &screen : available) {
        const qint64 overlap = Overlap(withFrame, screen);
        if (overlap > bestOverlap) {
            best = &screen;
            bestOverlap = overlap;
        }
    }
    return FitInto(withFrame, *best).marginsRemoved(frame);
}

QRect FirstPlacement(const QSize &preferred, const QRect &available, const QMargins &frame)
{
    const QRect inner = available.marginsRemoved(frame);
    QRect result(QPoint(0, 0), preferred.boundedTo(inner.size()));
    result.moveCenter(inner.center());
    return result;
}

TPanelWidths StatusPanelWidths(int room, int firstMinimum, int secondPreferred, int secondMinimum)
{
    // E.g. room 120, minimums 100 and 50, preferred 150: room minus 100 is 20, clamped up to 50;
    // the first is max(100, 70) = 100.
    const int second = std::clamp(room - firstMinimum, secondMinimum, secondPreferred);
    return {std::max(firstMinimum, room - second), second};
}

} // namespace vrs
