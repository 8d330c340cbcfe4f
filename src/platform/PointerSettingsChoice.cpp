/*
 * Picks the one service through which the program reads and sets the desktop's pointer speed and
 * wheel lines. The choice depends on nothing but three strings; the creating function takes them
 * from Qt and the environment, then builds the matching object, which the caller owns.
 */
#include "platform/PointerSettingsChoice.h"

#include <QGuiApplication>

#include <cstdlib>

#include "platform/DisplaySession.h"
#include "platform/GnomePointerSettings.h"
#include "platform/KWinPointerSettings.h"
#include "platform/NullPointerSettings.h"
#include "platform/X11PointerSettings.h"
#include "state/Text.h"

namespace {

// An unset variable reads as empty, because a string_view must not be built from a null pointer.
std::string_view Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

PointerSettingsKind ChoosePointerSettings(std::string_view platformName, std::string_view sessionType,
                                          std::string_view currentDesktop) {
    const DisplaySession session = SessionFrom(platformName, currentDesktop);
    // Both tests must find no Wayland before X11 is chosen: a session type of "Wayland", in any
    // letter case, is enough to go on to the desktop.
    if (session.windowSystem != WindowSystem::Wayland && !EqualsIgnoringAsciiCase(sessionType, "wayland"))
        return PointerSettingsKind::X11;
    switch (session.desktop) {
    case Desktop::Gnome: return PointerSettingsKind::Gnome;
    case Desktop::Plasma: return PointerSettingsKind::KWin;
    case Desktop::Other: break;
    }
    return PointerSettingsKind::DesktopOwned;
}

std::unique_ptr<PointerSettings> CreatePointerSettings() {
    switch (ChoosePointerSettings(QGuiApplication::platformName().toStdString(),
                                  Environment("XDG_SESSION_TYPE"), Environment("XDG_CURRENT_DESKTOP"))) {
    case PointerSettingsKind::Gnome: return std::make_unique<GnomePointerSettings>();
    case PointerSettingsKind::KWin: return std::make_unique<KWinPointerSettings>();
    case PointerSettingsKind::DesktopOwned: return std::make_unique<DesktopOwnedPointerSettings>();
    // Leaves for the return below, so the function ends with a service on every path.
    case PointerSettingsKind::X11: break;
    }
    return std::make_unique<X11PointerSettings>();
}
