#pragma once
#include <string>

#include "device/hid/HidServices.h"

struct AppContext;

// What the arrival or removal of a HID interface means to the program: the
// mouse going away ends it; the mouse coming back while marked absent is
// searched for again. Runs on the window thread.
void OnDeviceNotice(AppContext& ctx, HidNoticeKind kind, const std::string& path);

// The user's session lost or took back its seat (fast user switching): the
// mouse's handles are closed, with nothing left held, or opened again.
void OnSessionActivity(AppContext& ctx, bool active);

// Hands the services' notices to the window thread's event loop.
void WatchDeviceNotices(AppContext& ctx);
