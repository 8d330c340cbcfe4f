/*
 * Checks how SessionFrom maps a Qt platform name and a desktop list to a window system and a
 * desktop. The two results are independent: "offscreen" with "GNOME" still gives Gnome.
 */
#include <gtest/gtest.h>

#include "platform/DisplaySession.h"

namespace {

struct SessionCase {
    const char* platform;
    const char* currentDesktop;
    WindowSystem windowSystem;
    Desktop desktop;
};

TEST(DisplaySession, ComesFromQtsPlatformAndTheDesktopList) {
    // The desktop list is split at colons and matched by whole entries: "ubuntu:GNOME" is Gnome,
    // "GNOMEX" is Other. Case does not matter for "kde", and "wayland-egl" counts as Wayland while
    // "xcbx" is not X11.
    const SessionCase cases[] = {
        {"xcb", "", WindowSystem::X11, Desktop::Other},
        {"xcb", "KDE", WindowSystem::X11, Desktop::Plasma},
        {"wayland", "GNOME", WindowSystem::Wayland, Desktop::Gnome},
        {"wayland-egl", "ubuntu:GNOME", WindowSystem::Wayland, Desktop::Gnome},
        {"wayland", "KDE", WindowSystem::Wayland, Desktop::Plasma},
        {"wayland", "kde", WindowSystem::Wayland, Desktop::Plasma},
        {"wayland", "GNOME-Classic:GNOME", WindowSystem::Wayland, Desktop::Gnome},
        {"wayland", "sway", WindowSystem::Wayland, Desktop::Other},
        {"wayland", "XFCE:", WindowSystem::Wayland, Desktop::Other},
        {"offscreen", "GNOME", WindowSystem::Other, Desktop::Gnome},
        {"", "", WindowSystem::Other, Desktop::Other},
        {"xcbx", "GNOMEX", WindowSystem::Other, Desktop::Other},
    };
    for (const SessionCase& c : cases) {
        // Names the failing row, since all rows share one test.
        SCOPED_TRACE(std::string(c.platform) + " / " + c.currentDesktop);
        const DisplaySession session = SessionFrom(c.platform, c.currentDesktop);
        EXPECT_EQ(session.windowSystem, c.windowSystem);
        EXPECT_EQ(session.desktop, c.desktop);
    }
}

} // namespace
