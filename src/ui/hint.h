#pragma once

class QString;
class QWidget;

namespace vrs {

// Gives a control its hint: shown beside the mouse as a tooltip and, while
// the mouse is over the control, in the first panel of the main window's
// status bar, where it stands on one line.  Screen readers take the tooltip
// as the control's description.
void SetHint(QWidget *control, const QString &hint);

// A window of its own (a dialog, the programmer window) has no panel for
// hints: those of its controls go on to the window that owns it, so the
// main window shows them as it shows its own.
void PassHintsToOwner(QWidget *window);

} // namespace vrs
