#pragma once
#include "program/InstanceProtocol.h"

struct AppContext;

// The running program's side of the command line: each request a later
// start sends runs as the user's own command does, through the window's
// command gate. Window thread; the answer says what came of it.
InstanceAnswer RunInstanceRequest(AppContext& ctx, const InstanceRequest& request);

// Exit Driver as the user gives it (the tray, --quit): the gate settles a
// recording and asks about unsaved macros first. False: the user kept the
// program.
bool UserExitDriver(AppContext& ctx);
