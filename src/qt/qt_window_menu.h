#pragma once
// The window's own context menu: the right button on a label or on the
// window's background (the edits keep their standard menus, and buttons
// with a menu of their own keep it).
#include <functional>

class QWidget;

namespace penko {

// editProfile runs when the menu's one item is chosen.
void installWindowMenu(QWidget& window, std::function<void()> editProfile);

} // namespace penko
