#pragma once
#include <memory>
#include <string_view>

#include "platform/PointerSettings.h"

enum class PointerSettingsKind { X11, Gnome, KWin, DesktopOwned };

// Which desktop service keeps the pointer settings. In a Wayland session
// (Qt's wayland platform, or XWayland through the xcb fallback, which
// XDG_SESSION_TYPE tells) X11 reaches only XWayland's own pointer, so the
// desktop named in XDG_CURRENT_DESKTOP (a colon-separated list, first known
// name wins) decides: GNOME, KDE, or none the program knows. Elsewhere X11.
PointerSettingsKind ChoosePointerSettings(std::string_view platformName, std::string_view sessionType,
                                          std::string_view currentDesktop);

// The service for this session, from QGuiApplication::platformName() and
// the environment.
std::unique_ptr<PointerSettings> CreatePointerSettings();
