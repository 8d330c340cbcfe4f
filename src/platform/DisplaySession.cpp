/*
 * Works out the window system and desktop from two strings; SessionFrom depends on its arguments
 * alone. CurrentSession feeds it the live platform name and environment on each call, so nothing
 * is cached. The display-gone flag is separate from both: once set, nothing here clears it.
 */
#include "platform/DisplaySession.h"

#include <QGuiApplication>
#include <atomic>
#include <cstdlib>

#include "state/Text.h"

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The first known entry wins: "ubuntu:GNOME" passes over "ubuntu", drops 7 characters and then
// matches "GNOME".
Desktop DesktopFrom(std::string_view list) {
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        const std::string_view entry = list.substr(0, colon);
        if (EqualsIgnoringAsciiCase(entry, "GNOME"))
            return Desktop::Gnome;
        if (EqualsIgnoringAsciiCase(entry, "KDE"))
            return Desktop::Plasma;
        if (colon == std::string_view::npos)
            break;
        list.remove_prefix(colon + 1);
    }
    return Desktop::Other;
}

} // namespace

DisplaySession SessionFrom(std::string_view platformName, std::string_view currentDesktop) {
    DisplaySession session;
    // Qt names its Wayland plug-ins "wayland", "wayland-egl", "wayland-brcm", ...
    if (platformName == "xcb")
        session.windowSystem = WindowSystem::X11;
    else if (StartsWith(platformName, "wayland"))
        session.windowSystem = WindowSystem::Wayland;
    session.desktop = DesktopFrom(currentDesktop);
    return session;
}

DisplaySession CurrentSession() {
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    // An unset variable becomes an empty list, since a string_view must not be built from null.
    return SessionFrom(QGuiApplication::platformName().toStdString(), desktop ? desktop : "");
}

bool OnWayland() { return CurrentSession().windowSystem == WindowSystem::Wayland; }

namespace {
std::atomic<bool> displayGone{false};
} // namespace

void MarkDisplayGone() { displayGone = true; }
bool DisplayGone() { return displayGone; }
