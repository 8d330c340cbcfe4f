#pragma once
#include <memory>

#include "platform/ShortcutsInhibitor.h"

// The shortcuts inhibitor of the module vornel-wayland.so, looked for beside
// the program and then in the installed library folder; none (logged once)
// when the module cannot be loaded. Only for a native Wayland client.
std::unique_ptr<ShortcutsInhibitor> LoadWaylandShortcutsInhibitor();
