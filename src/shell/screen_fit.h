#pragma once

#include <QList>
#include <QMargins>
#include <QRect>

namespace vrs {

// Where windows may go on the screens that exist now.  Plain geometry, so the
// rules are checked against made-up screens.

// The rectangle moved, and shrunk where it is larger, so that it lies inside
// the area.
QRect FitInto(const QRect &rect, const QRect &area);

// A stored window rectangle (client area) placed on today's screens, given
// their available areas: on the screen it overlaps most, else on the first
// (the primary), always whole and with its frame inside.  An empty screen
// list leaves it as it is.
QRect PlaceOnScreens(const QRect &stored, const QList<QRect> &available,
                     const QMargins &frame);

// The first start: the preferred size, shrunk to the available area with
// the frame, centred in it.
QRect FirstPlacement(const QSize &preferred, const QRect &available, const QMargins &frame);

// Widths of the status bar's panels 0 and 1 for a bar of `room` pixels once
// the last panel and the resize reserve are taken off: panel 0 takes what
// panel 1 leaves; when the room runs short panel 1 gives way first, then
// neither goes below its minimum.
struct TPanelWidths {
    int first;
    int second;
};
TPanelWidths StatusPanelWidths(int room, int firstMinimum, int secondPreferred, int secondMinimum);

} // namespace vrs
