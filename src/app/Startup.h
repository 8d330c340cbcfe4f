#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/hid/HidServices.h"

#include "ui/Fonts.h"

class CQOR_ZIrudaDlg;
class TrayIcon;
struct LanguageMenus;
class HidServices;
class PlaybackWorkers;
class PointerSettings;
class ProgramLauncher;
class Prompts;
class SessionActivity;
class StartupPrefetch;
struct ProgramState;

// How the program was installed, as start-up tells the user.
struct Installation {
    bool udevRuleInstalled = false; // where udev reads it: the package's, or one the user added
    std::string readOnlyReason;     // why the user's folder could not be set up; empty when it was
};

// Everything start-up and the orderly end work on.
struct AppContext {
    ProgramState& state;
    HidServices& hid; // NullHidServices where there is no link to the mouse
    PointerSettings& pointer;
    Prompts& prompts;
    ProgramLauncher& launcher;
    CQOR_ZIrudaDlg* window = nullptr;
    SkinFonts fonts;
    bool ended = false;      // ExitDriver has run
    bool endPending = false; // it waits for a command that waited on the user
    bool toldUdevRuleMissing = false;
    // Whether the user's session holds the seat; none in tests that do not
    // switch users.
    SessionActivity* session = nullptr;
    // The input listener and playback, started at start-up when there is a
    // link to the mouse. They must be stopped before the state, the
    // services or the window go.
    std::shared_ptr<PlaybackWorkers> workers{};
    // The owner-drawn menus and the tray icon; none in tests that need neither.
    LanguageMenus* menus = nullptr;
    TrayIcon* tray = nullptr;
    // What a thread prepared while Qt started; none in tests.
    StartupPrefetch* prefetch = nullptr;
    // The profile the command line asked for (--profile N), applied at
    // start-up instead of CurConfig's; 0 for CurConfig's.
    int startProfile = 0;
    // Start-up ended for want of the mouse: it was not there, or it went
    // before it was opened.
    bool noMouseAtStart = false;
    // The interfaces in which start-up saw the mouse, kept from
    // InitMainWindow until ConnectMouse opens them.
    std::vector<std::optional<HidInterface>> mouseInterfaces{};
    Installation installation{};
    // Whether the active profile was read from the settings file: one that
    // is not there is never sent (it would take the left click away).
    bool profileRead = false;
};

// The main window's start-up up to showing the window, step by step in its
// fixed order, ending with whether the mouse is plugged in. Returns false
// when start-up ended the program (no mouse, a broken skin): the window is
// then never shown.
bool InitMainWindow(AppContext& ctx);

// Right after the window is shown (the window need not wait for them): the
// worker threads started, then the mouse seen by InitMainWindow opened and
// registered for notices, and the user told when its nodes may not be
// opened. Returns false when the program ended meanwhile.
bool ConnectMouse(AppContext& ctx);

// The mouse needs a moment after it has been opened before it takes reports.
inline constexpr std::chrono::milliseconds kMouseSettleTime{5};

// The steps that need not hold back the window: the program icon, the
// active profile sent to the mouse, the menus of the language, the tray
// icon, then the user told when nothing will be saved. Run from the event
// loop once the window is shown and at least kMouseSettleTime after
// ConnectMouse; nothing once the program has ended.
void FinishStartup(AppContext& ctx);

// The one orderly end: tray icon away, exit notice to the mouse, the user's
// own pointer settings back, then the event loop ends. It runs once, and
// last: while a command waits on a message or question, those close, the
// command finishes and the end follows, so nothing is sent or written after
// the exit notice.
void ExitDriver(AppContext& ctx);
// The end when the display has gone and Qt is ending the process: what of
// ExitDriver needs no display.
void EndWithoutDisplay(AppContext& ctx);

// The mouse is there but its nodes may not be opened although the user's
// session holds the seat: the udev rule is missing. Said once.
void TellIfTheUdevRuleIsMissing(AppContext& ctx);

