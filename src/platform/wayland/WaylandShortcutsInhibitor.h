#pragma once
#include <memory>

#include "platform/ShortcutsInhibitor.h"

class InhibitManager;
class Inhibitor;

// The compositor's zwp_keyboard_shortcuts_inhibit_manager_v1, bound on the
// program's own Wayland connection. Only for a native Wayland client.
//
// Built as a module of its own (vornel-wayland.so) that the program loads
// on Wayland only (LoadWaylandShortcutsInhibitor): Qt's Wayland client
// library it needs would otherwise be loaded at every start, on X11 too.
class WaylandShortcutsInhibitor final : public ShortcutsInhibitor {
public:
    WaylandShortcutsInhibitor();
    ~WaylandShortcutsInhibitor() override;

    bool Inhibit(QWindow& window) override;
    void Release() override;

private:
    std::unique_ptr<InhibitManager> manager_;
    std::unique_ptr<Inhibitor> inhibitor_;
};
