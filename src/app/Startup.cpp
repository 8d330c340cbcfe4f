#include "app/Startup.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QThread>

#include "state/Messages.h"
#include "state/ApplicationName.h"
#include "app/CQOR_ZIrudaDlg.h"
#include "app/StartupPrefetch.h"
#include "app/TrayIcon.h"
#include "app/WindowCommands.h"
#include "program/ActiveProfile.h"
#include "program/ApplyProfile.h"
#include "device/DeviceDiscovery.h"
#include "device/FeatureReport.h"
#include "device/hid/HidServices.h"
#include "device/PlaybackWorkers.h"
#include "macro/MacroLibrary.h"
#include "program/MacroFiles.h"
#include "platform/DisplaySession.h"
#include "platform/PointerSettings.h"
#include "platform/Prompts.h"
#include "platform/SessionActivity.h"
#include "settings/SettingsFile.h"
#include "state/Log.h"
#include "program/ProgramState.h"
#include "ui/LanguageMenus.h"
#include "ui/ProgramIcon.h"
#include "ui/SkinImages.h"
#include "skin/Layout.h"

namespace {

// --- Start-up steps, in the order they run -------------------------------

void StepClearRequests(AppContext& ctx) {
    DeviceState& d = ctx.state.device;
    d.playRequested.store(false, std::memory_order_release);
    d.stopRequested.store(false, std::memory_order_release);
}

// The input listener and playback run until the program ends; they wait
// for the mouse's handles, which FindMouse opens later.
void StepStartWorkerThreads(AppContext& ctx) {
    std::function<void()> requestRepaint;
    if (CQOR_ZIrudaDlg* window = ctx.window) {
        // Workers never touch the window: they post the repaint to its thread.
        requestRepaint = [window] {
            QMetaObject::invokeMethod(window, [window] { window->update(); }, Qt::QueuedConnection);
        };
    }
    ctx.workers = std::make_shared<PlaybackWorkers>(PlaybackPartsOf(ctx.state), ctx.hid,
                                                    ctx.launcher, std::move(requestRepaint));
    ctx.workers->Start();
}

// The listener waits for the read handle until it is told it is open.
void TellWorkersHandlesChanged(AppContext& ctx) {
    if (ctx.workers)
        ctx.workers->HandlesChanged();
}

// X11 gives the window no system menu of ours: About is a window command.
void StepAddAboutEntry(AppContext& ctx) {
    if (CQOR_ZIrudaDlg* window = ctx.window)
        AddWindowCommands(*window, kAboutEntryText,
                          [window] { ShowAboutBox(window, window->windowIcon()); });
}

// The window's icon is the program's; the tray and the About box use it too.
void StepSetWindowIcon(AppContext& ctx) {
    const QIcon icon = LoadProgramIcon(ctx.state.skinsDir);
    QGuiApplication::setWindowIcon(icon);
    if (ctx.window)
        ctx.window->setWindowIcon(icon);
}

void StepReadSettings(AppContext& ctx) {
    ProgramState& s = ctx.state;
    // A profile asked for on the command line is the active one, as its tab
    // would make it; the apply at the end of start-up writes CurConfig.
    s.profileNumber = ctx.startProfile > 0 ? ctx.startProfile : ReadProfileNumber(s.configPath);
    s.language = ReadLanguage(s.configPath);
    ctx.profileRead =
        LoadProfileIfPresent(s.profile, s.configPath, ProfileSection(s.profileNumber));
    if (!ctx.profileRead)
        LogWarning(LogTopic::Settings, s.configPath + " holds no " +
                                           ProfileSection(s.profileNumber) +
                                           ": no profile is sent to the mouse");
}

// Returns false when a layout file is missing (ExitDriver has run).
bool StepLoadLayouts(AppContext& ctx) {
    const LayoutReporter reporter{ctx.prompts, [&ctx] { ExitDriver(ctx); }};
    return LoadMainLayout(ctx.state.skin, ctx.state.skinsDir, ctx.state.language, reporter) &&
           LoadColorLayout(ctx.state.skin, ctx.state.skinsDir, ctx.state.language, reporter) &&
           LoadAdvancedLayout(ctx.state.skin, ctx.state.skinsDir, ctx.state.language, reporter);
}
// Nothing to do here: the macro page's model exists with the window, and
// its edit fields and lists are made each time the advanced page is entered.
void StepCreateMacroControls(AppContext&) {}
bool StepLoadWarningLayout(AppContext& ctx) {
    return LoadWarningLayout(ctx.state.skin, ctx.state.skinsDir, ctx.state.language,
                             {ctx.prompts, [&ctx] { ExitDriver(ctx); }});
}

void StepCreateFonts(AppContext& ctx) {
    RegisterFontSubstitutions();
    ctx.fonts = CreateSkinFonts();
}

// Returns false when the skin cannot be drawn (ExitDriver has run).
bool StepShapeWindow(AppContext& ctx) {
    // A skin with a missing, unreadable or undersized image is never drawn:
    // the file is named and the program ends.
    const std::string& skinsDir = ctx.state.skinsDir;
    const auto knownSizes =
        ctx.prefetch ? ctx.prefetch->TakeImageSizes(skinsDir) : std::map<std::string, QSize>{};
    if (auto problem = FindBrokenSkinImage(skinsDir, knownSizes)) {
        ctx.prompts.ShowMessage(ApplicationName(),
                                SkinImageProblemMessage(*problem, ctx.state.language));
        ExitDriver(ctx);
        return false;
    }
    QSize size;
    QRegion outline;
    if (auto ahead = ctx.prefetch ? ctx.prefetch->TakeOutline(skinsDir) : std::nullopt) {
        size = QSize(ahead->width, ahead->height);
        outline = FromRegionRects(ahead->bands);
    } else {
        const QImage mask = LoadSkinImage(SkinImagePath(skinsDir, SkinImage::MainMask));
        size = mask.size();
        outline = BuildWindowOutline(mask);
    }
    SkinState& skin = ctx.state.skin;
    skin.skinWidth = size.width();
    skin.skinHeight = size.height();
    skin.repaintRegion = ToRegionRects(BuildRepaintRegion(outline, skin));
    if (ctx.window) {
        ctx.window->setFixedSize(size);
        ctx.window->SetOutline(outline);
    }
    return true;
}
// The user library of the language and the constant macros: without them a
// button bound to a macro plays nothing.
void StepLoadMacroLibraries(AppContext& ctx) {
    LoadStartupMacros(ctx.state, ctx.prompts);
}
void StepResetEditorState(AppContext& ctx) {
    ctx.state.page.functionListOpen = false;
    PutEditorOnLastLine(ctx.state.macros);
}

// Whether the mouse is plugged in, from the interfaces the start-up thread
// listed; when they do not show it, it is looked for again now (it may have
// been plugged in meanwhile), since without it the program ends. The
// interfaces are kept for ConnectMouse, which opens them. Notices were
// registered before each listing, so a mouse unplugged from now on is heard
// of: its interface's path is known from here.
bool StepLookForMouse(AppContext& ctx) {
    std::optional<std::vector<std::optional<HidInterface>>> listed;
    if (ctx.prefetch)
        listed = ctx.prefetch->TakeInterfaces();
    if (!listed || !ListsMouse(*listed)) {
        ctx.hid.RegisterForNotices();
        listed = ctx.hid.EnumerateInterfaces();
    }
    ctx.mouseInterfaces = std::move(*listed);
    if (const HidInterface* mouse = FirstMouseInterface(ctx.mouseInterfaces)) {
        ctx.state.device.devicePath = mouse->path;
        return true;
    }
    return false;
}

bool StepOpenMouse(AppContext& ctx) {
    const bool found = FindMouse(ctx.state.device, ctx.hid, ctx.mouseInterfaces);
    ctx.mouseInterfaces = {};
    if (!found || HandlesOpen(ctx.state.device) || ctx.hid.AccessDenied())
        return found;
    // Listed but nothing opens, and not for want of access: the nodes went
    // while the program started. Present only if the system lists it still.
    return ListsMouse(ctx.hid.EnumerateInterfaces());
}

// The user's folder could not be set up: said once, after the profile went out.
void TellIfNothingIsSaved(AppContext& ctx) {
    const std::string& reason = ctx.installation.readOnlyReason;
    if (reason.empty())
        return;
    LogWarning(LogTopic::Settings, "nothing will be saved: " + reason);
    ctx.prompts.ShowMessage(ApplicationName(), NothingSavedMessage(ctx.state.language, reason));
}

void StepApplyProfile(AppContext& ctx) {
    // A profile asked for on the command line has not been applied before:
    // without the left click it is sent only when the user says so, as Apply
    // does; otherwise the profile of CurConfig goes out as at any start.
    if (ctx.startProfile > 0 && !HasLeftButton(ctx.state.profile) && ctx.window &&
        !ctx.window->ConfirmApplyWithoutLeftButton()) {
        SelectProfile(ctx.state, ReadProfileNumber(ctx.state.configPath));
        LogWarning(LogTopic::Settings, "profile " + std::to_string(ctx.startProfile) +
                                           " gives no button the left click and was not "
                                           "confirmed; profile " +
                                           std::to_string(ctx.state.profileNumber) + " is applied");
    }
    if (ctx.ended || !ctx.profileRead)
        return;
    ApplyProfile(ctx.state, ctx.hid, ctx.pointer);
    if (ctx.window)
        ctx.window->update();
}
// The tray and event-list menus of the language.
void StepLoadMenus(AppContext& ctx) {
    if (ctx.menus)
        LoadLanguageMenus(*ctx.menus, ctx.state.programDir, ctx.state.language);
}
void StepAddTrayIcon(AppContext& ctx) {
    if (ctx.tray)
        ctx.tray->AddTrayIcon();
}

// Macros left unsaved at the last end, kept beside the library, are offered
// once the window is up.
void StepOfferKeptMacros(AppContext& ctx) {
    if (OfferKeptMacros(ctx.state, ctx.prompts) && ctx.window)
        ctx.window->RebuildMacroList();
}

// The user's session is followed once the window shows (the system bus need
// not hold back start-up); the missing udev rule is told of only once it is
// known that the session holds the seat, since another user's session takes
// the nodes' access with it.
void StepFollowSession(AppContext& ctx) {
    if (!ctx.session) {
        TellIfTheUdevRuleIsMissing(ctx);
        return;
    }
    ctx.session->Follow([&ctx] { TellIfTheUdevRuleIsMissing(ctx); });
}

// --- ExitDriver steps ------------------------------------------------------

void RemoveTrayIcon(AppContext& ctx) {
    if (ctx.tray)
        ctx.tray->RemoveTrayIcon();
}
void SendExitNotice(AppContext& ctx) {
    // Skipped inside when the write handle is not open.
    ::SendExitNotice(ctx.state.device, ctx.hid);
}

// The user's own pointer speed and wheel lines come back, where the program
// changed them: the desktop keeps what is written for good.
void ResetPointerSettings(AppContext& ctx) {
    ctx.pointer.RestoreDesktopSettings();
}

} // namespace

bool InitMainWindow(AppContext& ctx) {
    StepClearRequests(ctx);
    StepAddAboutEntry(ctx);
    StepReadSettings(ctx);
    if (!StepLoadLayouts(ctx))
        return false;
    StepCreateMacroControls(ctx);
    if (!StepLoadWarningLayout(ctx))
        return false;
    StepCreateFonts(ctx);
    if (!StepShapeWindow(ctx))
        return false;
    // Listed before the libraries, whose messages wait for the user: a
    // mouse unplugged while one is open ends the program, the box closing.
    bool present = StepLookForMouse(ctx);
    StepLoadMacroLibraries(ctx);
    StepResetEditorState(ctx);
    if (ctx.endPending) {
        ExitDriver(ctx);
        return false;
    }
    // It may have been plugged in meanwhile.
    ctx.state.device.devicePresent = present || StepLookForMouse(ctx);
    if (!ctx.state.device.devicePresent) {
        ctx.noMouseAtStart = true;
        ctx.prompts.ShowMessage(ApplicationName(), PlugInMessage(ctx.state.language));
        ExitDriver(ctx);
        return false;
    }
    return !ctx.ended;
}

bool ConnectMouse(AppContext& ctx) {
    if (ctx.ended) // the mouse went while the window was being shown
        return false;
    // The workers start before the mouse is opened: they cope with handles
    // that are not open yet.
    StepStartWorkerThreads(ctx);
    ctx.state.device.devicePresent = StepOpenMouse(ctx);
    TellWorkersHandlesChanged(ctx);
    if (!ctx.state.device.devicePresent) {
        // Unplugged while the program started: no window stays that serves
        // no mouse.
        ctx.noMouseAtStart = true;
        ExitDriver(ctx);
        return false;
    }
    return !ctx.ended;
}

void FinishStartup(AppContext& ctx) {
    if (ctx.ended)
        return;
    StepSetWindowIcon(ctx);
    StepApplyProfile(ctx);
    // The menus show only from the tray and the event list: they need not
    // hold back the window.
    StepLoadMenus(ctx);
    StepAddTrayIcon(ctx);
    StepFollowSession(ctx);
    TellIfNothingIsSaved(ctx);
    // The program may have ended while the message was up.
    if (ctx.ended || ctx.endPending)
        return;
    StepOfferKeptMacros(ctx);
}

void TellIfTheUdevRuleIsMissing(AppContext& ctx) {
    if (ctx.ended || !ctx.state.device.devicePresent || !ctx.hid.AccessDenied() || ctx.toldUdevRuleMissing ||
        HandlesOpen(ctx.state.device) || (ctx.session && !ctx.session->Active()))
        return;
    ctx.toldUdevRuleMissing = true;
    // When the rule is installed (the package's, say), a mouse plugged in
    // before needs only to be plugged in again (another rule of the same name
    // in /etc would hide the package's); otherwise the rule is to be installed.
    const int language = ctx.state.language;
    if (ctx.installation.udevRuleInstalled) {
        LogWarning(LogTopic::Device, "the mouse is present but may not be opened; plug it in again or run: " +
                                         std::string(kUdevTriggerCommand));
        ctx.prompts.ShowMessage(ApplicationName(), UdevRuleNotAppliedMessage(language, kUdevTriggerCommand));
        return;
    }
    LogWarning(LogTopic::Device, "the mouse is present but may not be opened; install the udev rule: " +
                                     std::string(kUdevRuleInstallCommand));
    ctx.prompts.ShowMessage(ApplicationName(), UdevRuleMissingMessage(language, kUdevRuleInstallCommand));
}

void EndWithoutDisplay(AppContext& ctx) {
    if (ctx.ended)
        return;
    // No window, box or tray icon can be touched now. On the window's thread
    // the macro page still settles (its unsaved macros are kept in a file);
    // the mouse hears the end, and the pointer settings go back where the
    // desktop's service still answers (otherwise at the next start).
    MarkDisplayGone();
    const bool onWindowThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    if (ctx.window && onWindowThread)
        ctx.window->SettleBeforeEnd();
    SendExitNotice(ctx);
    ResetPointerSettings(ctx);
    ctx.ended = true;
}

void ExitDriver(AppContext& ctx) {
    if (ctx.ended)
        return;
    // A command waits on a message, question or file dialog: its boxes close
    // as if dismissed, it finishes, and then the end runs, so nothing is sent
    // or written after the exit notice.
    if (ctx.prompts.Waiting()) {
        ctx.endPending = true;
        ctx.prompts.CloseAll();
        QObject* until = ctx.window ? static_cast<QObject*>(ctx.window) : QCoreApplication::instance();
        QMetaObject::invokeMethod(until, [&ctx] { ExitDriver(ctx); }, Qt::QueuedConnection);
        return;
    }
    ctx.prompts.CloseAll();
    // A recording holds the whole keyboard: it is given back before anything
    // else; a delay being typed is stored, and macros not saved are kept in
    // a file beside the library for the next start to offer.
    if (ctx.window)
        ctx.window->SettleBeforeEnd();
    RemoveTrayIcon(ctx);
    SendExitNotice(ctx);
    ResetPointerSettings(ctx);
    ctx.ended = true;
    // Ends the event loop when it runs; during start-up the caller sees `ended`.
    QCoreApplication::exit(0);
}
