#include "platform/wayland/WaylandShortcutsInhibitor.h"

#include <QGuiApplication>
#include <QLoggingCategory>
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

// The recording's category: what the compositor answers is said at the info
// level (QT_LOGGING_RULES="vornel.macros.info=true"); it changes nothing.
Q_LOGGING_CATEGORY(inhibitLog, "vornel.macros", QtWarningMsg)

// One request for the shortcuts; the compositor says when it grants them
// (the window has the keyboard focus and the user allowed it) and when it
// takes them back.
class Inhibitor final : public QtWayland::zwp_keyboard_shortcuts_inhibitor_v1 {
public:
    explicit Inhibitor(::zwp_keyboard_shortcuts_inhibitor_v1* object)
        : QtWayland::zwp_keyboard_shortcuts_inhibitor_v1(object) {}
    ~Inhibitor() override { destroy(); }

protected:
    void zwp_keyboard_shortcuts_inhibitor_v1_active() override {
        qCInfo(inhibitLog, "recording: the compositor hands its shortcuts to the window");
    }
    void zwp_keyboard_shortcuts_inhibitor_v1_inactive() override {
        qCInfo(inhibitLog, "recording: the compositor keeps its shortcuts again");
    }
};

WaylandShortcutsInhibitor::WaylandShortcutsInhibitor()
    : manager_(std::make_unique<InhibitManager>()) {}

WaylandShortcutsInhibitor::~WaylandShortcutsInhibitor() {
    Release();
}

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
    ::zwp_keyboard_shortcuts_inhibitor_v1* object = manager_->inhibit_shortcuts(surface, seat);
    if (!object)
        return false;
    inhibitor_ = std::make_unique<Inhibitor>(object);
    return true;
}

void WaylandShortcutsInhibitor::Release() {
    inhibitor_.reset(); // sends destroy
}

// The module's one entry, looked up by LoadWaylandShortcutsInhibitor.
extern "C" __attribute__((visibility("default"))) ShortcutsInhibitor*
VornelCreateShortcutsInhibitor() {
    return new WaylandShortcutsInhibitor();
}
