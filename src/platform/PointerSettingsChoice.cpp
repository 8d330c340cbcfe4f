#include "platform/PointerSettingsChoice.h"

#include <QGuiApplication>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/GnomePointerSettings.h"
#include "platform/KWinPointerSettings.h"
#include "platform/NullPointerSettings.h"
#include "platform/X11PointerSettings.h"

namespace {

bool SameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

std::string_view Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

PointerSettingsKind ChoosePointerSettings(std::string_view platformName, std::string_view sessionType,
                                          std::string_view currentDesktop) {
    const bool wayland = platformName.starts_with("wayland") || SameName(sessionType, "wayland");
    if (!wayland)
        return PointerSettingsKind::X11;
    while (!currentDesktop.empty()) {
        const std::size_t colon = currentDesktop.find(':');
        const std::string_view name = currentDesktop.substr(0, colon);
        if (SameName(name, "GNOME"))
            return PointerSettingsKind::Gnome;
        if (SameName(name, "KDE"))
            return PointerSettingsKind::KWin;
        if (colon == std::string_view::npos)
            break;
        currentDesktop.remove_prefix(colon + 1);
    }
    return PointerSettingsKind::DesktopOwned;
}

std::unique_ptr<PointerSettings> CreatePointerSettings() {
    switch (ChoosePointerSettings(QGuiApplication::platformName().toStdString(),
                                  Environment("XDG_SESSION_TYPE"), Environment("XDG_CURRENT_DESKTOP"))) {
    case PointerSettingsKind::Gnome: return std::make_unique<GnomePointerSettings>();
    case PointerSettingsKind::KWin: return std::make_unique<KWinPointerSettings>();
    case PointerSettingsKind::DesktopOwned: return std::make_unique<DesktopOwnedPointerSettings>();
    case PointerSettingsKind::X11: break;
    }
    return std::make_unique<X11PointerSettings>();
}
