#pragma once
#include "program/InstanceProtocol.h"

struct AppContext;

// The running program's side of the command line: each request a later
// start sends runs as the user's own command does, through the window's
// command gate. Window thread; the answer says what came of it.
InstanceAnswer RunInstanceRequest(AppContext& ctx, const InstanceRequest& request);

// What a start asked for a profile (--profile N with no program running)
// says when start-up ended before the profile went out: refused, with the
// reason. Done for a start that was asked for no profile.
InstanceAnswer StartEndedEarlyAnswer(const AppContext& ctx);

// Exit Driver as the user gives it (the tray, --quit): the gate settles a
// recording and asks about unsaved macros first. False: the user kept the
// program.
bool UserExitDriver(AppContext& ctx);
