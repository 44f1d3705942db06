#pragma once

class QAbstractItemView;
class QWidget;

namespace vrs {

// The in-place editor a view has open now, or nullptr.
QWidget *OpenEditorOf(const QAbstractItemView &view);
// Closes that editor, storing its value first when commit is set.  Does
// nothing when none is open.
void CloseOpenEditor(QAbstractItemView &view, bool commit);

} // namespace vrs
