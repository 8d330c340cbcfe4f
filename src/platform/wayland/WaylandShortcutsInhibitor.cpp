#include "platform/wayland/WaylandShortcutsInhibitor.h"

#include <QGuiApplication>
#include <QWaylandClientExtensionTemplate>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include "qwayland-keyboard-shortcuts-inhibit-unstable-v1.h"

class InhibitManager final : public QWaylandClientExtensionTemplate<InhibitManager>,
                             public QtWayland::zwp_keyboard_shortcuts_inhibit_manager_v1 {
public:
    InhibitManager() : QWaylandClientExtensionTemplate<InhibitManager>(1) {
        // Bound now rather than from the event loop: a recording may start
        // before the loop runs again.
        initialize();
    }
    ~InhibitManager() override {
        if (isActive())
            destroy();
    }
};

WaylandShortcutsInhibitor::WaylandShortcutsInhibitor() : manager_(std::make_unique<InhibitManager>()) {}

WaylandShortcutsInhibitor::~WaylandShortcutsInhibitor() { Release(); }

bool WaylandShortcutsInhibitor::Inhibit(QWindow& window) {
    Release();
    if (!manager_->isActive())
        return false;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!native)
        return false;
    auto* surface = static_cast<wl_surface*>(native->nativeResourceForWindow("surface", &window));
    auto* seat = static_cast<wl_seat*>(native->nativeResourceForIntegration("wl_seat"));
    if (!surface || !seat)
        return false; // the window has no surface, or the connection no seat, yet
    inhibitor_ = manager_->inhibit_shortcuts(surface, seat);
    return inhibitor_ != nullptr;
}

void WaylandShortcutsInhibitor::Release() {
    if (!inhibitor_)
        return;
    zwp_keyboard_shortcuts_inhibitor_v1_destroy(inhibitor_);
    inhibitor_ = nullptr;
}

// The module's one entry, looked up by LoadWaylandShortcutsInhibitor.
extern "C" __attribute__((visibility("default"))) ShortcutsInhibitor* VornelCreateShortcutsInhibitor() {
    return new WaylandShortcutsInhibitor();
}
