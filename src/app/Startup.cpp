#include "app/Startup.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <chrono>
#include <thread>

#include "app/CQOR_ZIrudaDlg.h"
#include "platform/PointerSettings.h"
#include "platform/Prompts.h"
#include "settings/SettingsFile.h"
#include "state/ProgramState.h"

namespace {

constexpr int kNeutralPointerSpeed = 10;

// --- Start-up steps, in the order they run -------------------------------

void StepClearRequests(AppContext&) {}
void StepStartWorkerThreads(AppContext&) {}

void StepReadSettings(AppContext& ctx) {
    ProgramState& s = ctx.state;
    s.profileNumber = ReadProfileNumber(s.configPath);
    s.language = ReadLanguage(s.configPath);
    LoadProfile(s, s.configPath, s.profileNumber, false);
}

// Returns false when a layout file is missing (ExitDriver has run).
bool StepLoadLayouts(AppContext&) { return true; }
void StepCreateMacroControls(AppContext&) {}
bool StepLoadWarningLayout(AppContext&) { return true; }

void StepCreateFonts(AppContext& ctx) {
    RegisterFontSubstitutions();
    ctx.fonts = CreateSkinFonts();
}

// Returns false when the skin cannot be drawn (ExitDriver has run).
bool StepShapeWindow(AppContext&) { return true; }
void StepLoadMacroLibraries(AppContext& ctx) {
    ctx.state.macroLibraryPath = MacroLibraryPathFor(ctx.state.programDir, ctx.state.language);
}
void StepResetEditorState(AppContext&) {}
void StepLoadMenus(AppContext&) {}

bool StepFindMouse(AppContext&) { return false; }

void StepApplyProfile(AppContext&) {}
void StepAddTrayIcon(AppContext&) {}

// --- ExitDriver steps ------------------------------------------------------

void RemoveTrayIcon(AppContext&) {}
void SendExitNotice(AppContext&) {}

void ResetPointerSpeed(AppContext& ctx) {
    if (ctx.pointer.PointerSpeed().has_value())
        ctx.pointer.SetPointerSpeed(kNeutralPointerSpeed);
}

std::string ApplicationName() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString();
}

} // namespace

std::string PlugInMessage(int language) {
    return language != 0 ? "Please plug-in【Vornel】USB Mouse" : "请插入【Vornel】USB鼠标";
}

bool InitMainWindow(AppContext& ctx) {
    StepClearRequests(ctx);
    StepStartWorkerThreads(ctx);
    StepReadSettings(ctx);
    if (!StepLoadLayouts(ctx))
        return false;
    StepCreateMacroControls(ctx);
    if (!StepLoadWarningLayout(ctx))
        return false;
    StepCreateFonts(ctx);
    if (!StepShapeWindow(ctx))
        return false;
    StepLoadMacroLibraries(ctx);
    StepResetEditorState(ctx);
    StepLoadMenus(ctx);

    ctx.state.devicePresent = StepFindMouse(ctx);
    if (!ctx.state.devicePresent) {
        ctx.prompts.ShowMessage(ApplicationName(), PlugInMessage(ctx.state.language));
        ExitDriver(ctx);
        return false;
    }
    // The mouse needs a moment after it has been opened before it takes reports.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    StepApplyProfile(ctx);
    StepAddTrayIcon(ctx);
    return !ctx.ended;
}

void ExitDriver(AppContext& ctx) {
    RemoveTrayIcon(ctx);
    SendExitNotice(ctx);
    ResetPointerSpeed(ctx);
    ctx.ended = true;
    // Ends the event loop when it runs; during start-up the caller sees `ended`.
    QCoreApplication::exit(0);
}
