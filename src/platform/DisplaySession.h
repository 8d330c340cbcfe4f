#pragma once
#include <string>
#include <string_view>

// Which window system the program draws on and which desktop runs it. The
// platform services (pointer speed, the keyboard for recordings, how windows
// are shaped and placed) are chosen from it at run time.
enum class WindowSystem { X11, Wayland, Other };
enum class Desktop { Gnome, Plasma, Other };

struct DisplaySession {
    WindowSystem windowSystem = WindowSystem::Other;
    Desktop desktop = Desktop::Other;
};

// From Qt's platform plug-in name ("xcb", "wayland", "wayland-egl",
// "offscreen", ...) and XDG_CURRENT_DESKTOP (a colon-separated list such as
// "ubuntu:GNOME" or "KDE").
DisplaySession SessionFrom(std::string_view platformName, std::string_view currentDesktop);

// The running program's session; needs the application object.
DisplaySession CurrentSession();

// True when the program is a native Wayland client.
bool OnWayland();

// Set once the display connection has broken and the program is ending:
// code with a display connection of its own (Xlib) leaves it alone, since
// Xlib would end the process at its first request.
void MarkDisplayGone();
bool DisplayGone();
