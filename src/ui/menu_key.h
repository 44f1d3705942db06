#pragma once

#include <QModelIndex>
#include <functional>

class QAbstractItemView;

namespace vrs {

// Opens a list's menu for its current cell from the keyboard, where a click
// opens it with the mouse: the menu key, Shift+F10 or Space call `open`
// with the current index; it returns whether it opened a menu (otherwise
// the key goes on to the list).
void OpenMenuByKey(QAbstractItemView *view, std::function<bool(const QModelIndex &current)> open);

} // namespace vrs
