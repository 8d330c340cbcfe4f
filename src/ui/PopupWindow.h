#pragma once
#include <Qt>

class QWidget;

// The program's pop-ups (function lists, warning, menus) are placed by the
// program next to the main window. On X11 they are windows of their own
// anywhere on the screen. On Wayland no client places its windows: a pop-up
// is attached to the window it belongs to, at an offset from it that Qt
// takes from the global positions (mapToGlobal of the usual offsets), and
// the compositor may slide it to keep it on screen.

// Flags of a borderless pop-up that is never activated: on Wayland a pop-up
// without a grab, so the main window keeps the keyboard and its clicks; on
// X11 a tool window above its owner.
Qt::WindowFlags PopupWindowFlags();

// Attaches a parentless pop-up (a menu) to `owner`'s window before it is
// shown; nothing on X11 or while the owner is not on screen.
void AttachPopup(QWidget& popup, const QWidget& owner);
