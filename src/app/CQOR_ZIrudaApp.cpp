#include "app/CQOR_ZIrudaApp.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "device/hid/NullHidServices.h"
#include "app/CQOR_ZIrudaDlg.h"
#include "app/DeviceNotices.h"
#include "app/DisplayLoss.h"
#include "app/InstanceCommands.h"
#include "app/LogRouting.h"
#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "app/StartupPrefetch.h"
#include "app/TerminationSignals.h"
#include "app/TrayIcon.h"
#include "device/DeviceDiscovery.h"
#include "device/PlaybackWorkers.h"
#include "device/hid/HidServices.h"
#include "platform/DesktopLauncher.h"
#include "platform/DisplaySession.h"
#include "platform/WaylandKeyboardCapture.h"
#include "platform/WaylandModule.h"
#include "platform/X11KeyboardCapture.h"
#include "platform/PointerSettingsChoice.h"
#include "platform/PointerSettingsKeeper.h"
#include "platform/ProgramLauncher.h"
#include "platform/SessionActivity.h"
#include "platform/QtPrompts.h"
#include "program/CommandLine.h"
#include "settings/IniStore.h"
#include "settings/UserFiles.h"
#include "ui/JpegFile.h"
#include "ui/LanguageMenus.h"

namespace {

// The keyboard for recordings: the X11 grab, or on Wayland the keys sent to
// the program's window.
std::unique_ptr<KeyboardCapture> KeyboardCaptureFor(const DisplaySession& session) {
    if (session.windowSystem == WindowSystem::Wayland)
        return std::make_unique<WaylandKeyboardCapture>(LoadWaylandShortcutsInhibitor());
    return std::make_unique<X11KeyboardCapture>();
}

// The running program's answer for the user: nothing on success, the reason
// otherwise; the exit status says which.
int PrintAnswer(const InstanceAnswer& answer) {
    if (answer.done)
        return 0;
    std::fprintf(stderr, "vornel: %s\n", answer.reason.c_str());
    return 1;
}

int PrintNotRunning() {
    std::fputs("vornel: not running\n", stderr);
    return 1;
}

// The name the program was started by, without its folder.
std::string_view ProgramName(std::string_view argv0) {
    const std::size_t slash = argv0.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? argv0 : argv0.substr(slash + 1);
    return name.empty() ? std::string_view("vornel") : name;
}

// Takes the lock of the one running program. When another program holds it,
// that one does what was asked (a plain start asks it to show its window) and
// this start's exit status comes back; so it does when nothing runs and the
// request was to end it. Nothing when this start is now the program.
std::optional<int> StartOrHandOver(SingleInstance& instance, const std::optional<InstanceRequest>& request) {
    if (!instance.TakeLock()) {
        if (request)
            return PrintAnswer(instance.Ask(*request));
        instance.AskPrimaryToShow(); // a plain second start does not wait
        return 0;
    }
    if (request && request->kind == RequestKind::Quit)
        return PrintNotRunning();
    return std::nullopt;
}

} // namespace

AppServices WithSystemServices(AppServices services, const std::string& configPath,
                               const std::string& userDir) {
    const DisplaySession session = CurrentSession();
    if (!services.hid)
        services.hid = std::make_unique<NullHidServices>();
    if (!services.pointer)
        services.pointer = std::make_unique<PointerSettingsKeeper>(
            CreatePointerSettings(), userDir + "/" + kKeptPointerSettingsFile);
    if (!services.prompts)
        services.prompts = std::make_unique<QtPrompts>();
    if (!services.launcher)
        services.launcher = std::make_unique<DesktopLauncher>(configPath);
    if (!services.keyboard)
        services.keyboard = KeyboardCaptureFor(session);
    return services;
}

CQOR_ZIrudaApp::CQOR_ZIrudaApp(QString programDir, QString runtimeDir, AppServices services,
                               QString userDir)
    : runtimeDir_(std::move(runtimeDir)) {
    SetProgramPaths(state_, programDir.toStdString(),
                    userDir.isEmpty() ? programDir.toStdString() : userDir.toStdString());
    services_ = WithSystemServices(std::move(services), state_.configPath, state_.userDir);
}

CQOR_ZIrudaApp::~CQOR_ZIrudaApp() = default;

void CQOR_ZIrudaApp::UseInstance(std::unique_ptr<SingleInstance> instance) {
    instance_ = std::move(instance);
}

void CQOR_ZIrudaApp::UsePrefetch(std::unique_ptr<StartupPrefetch> prefetch) {
    prefetch_ = std::move(prefetch);
}

int CQOR_ZIrudaApp::Run() {
    if (!instance_) {
        instance_ = std::make_unique<SingleInstance>(runtimeDir_);
        if (const auto status = StartOrHandOver(*instance_, request_))
            return *status;
    }
    SingleInstance& instance = *instance_;
    instance.Listen();

    CQOR_ZIrudaDlg window;
    LanguageMenus menus;
    AppContext ctx{state_, *services_.hid, *services_.pointer, *services_.prompts,
                   *services_.launcher, &window, {}, false};
    // The user's Exit asks about unsaved macros first; Cancel keeps the program.
    TrayIcon tray(window, menus.trayMenu, {.exitDriver = [&ctx] { (void)UserExitDriver(ctx); }});
    if (request_ && request_->kind == RequestKind::Profile)
        ctx.startProfile = request_->profile;
    ctx.menus = &menus;
    ctx.prefetch = prefetch_.get();
    ctx.tray = &tray;
    ctx.installation = installation_;
    window.Bind(state_, *services_.hid, *services_.pointer, ctx.fonts);
    window.UseProgramServices(*services_.prompts, &menus, [&ctx] { ExitDriver(ctx); });
    window.BindMacroPage(*services_.prompts, *services_.keyboard, &menus.contextMenu);
    if (auto* wayland = dynamic_cast<WaylandKeyboardCapture*>(services_.keyboard.get()))
        wayland->KeepFocusOn(&window);
    // However Run ends, the worker threads and the device notices end first:
    // they use the state, the services and the window.
    struct StopWorkers {
        AppContext& ctx;
        ~StopWorkers() {
            ctx.hid.SetNoticeHandler(nullptr);
            if (ctx.workers)
                ctx.workers->Stop();
        }
    } stopWorkers{ctx};
    WatchDeviceNotices(ctx);
    SessionActivity session;
    ctx.session = &session;
    QObject::connect(&session, &SessionActivity::ActiveChanged,
                     [&ctx](bool active) { OnSessionActivity(ctx, active); });
    TerminationSignals onTermination([&ctx] { ExitDriver(ctx); });
    DisplayLossWatch onDisplayLoss([&ctx] { EndWithoutDisplay(ctx); });
    window.SetCloseHandler([&tray] { tray.HideToTray(); });

    // A start asked for a profile that ends here did not do what it was
    // asked: its status says so, as a running program's refusal would.
    if (!InitMainWindow(ctx))
        return PrintAnswer(StartEndedEarlyAnswer(ctx));
    // Only now: a later start during start-up (the plug-in message, say)
    // must not show a window that is not ready; its request waits till here.
    instance.SetRequestHandler(
        [&ctx](const InstanceRequest& request) { return RunInstanceRequest(ctx, request); });
    window.show(); // returns once the window is mapped
    if (!ConnectMouse(ctx))
        return PrintAnswer(StartEndedEarlyAnswer(ctx));
    // The window need not wait for the mouse to settle, nor for the profile.
    QTimer::singleShot(kMouseSettleTime, &window, [&ctx] { FinishStartup(ctx); });
    return QApplication::exec();
}

int RunVornel(int argc, char** argv, std::unique_ptr<HidServices> hid, ExtraWindows extra) {
    // Before anything else: --help and --version need no display and touch no file.
    const std::vector<std::string_view> args(argv + std::min(argc, 1), argv + argc);
    const CommandLine commandLine = ParseCommandLine(args);
    const std::string_view program = argc > 0 ? ProgramName(argv[0]) : "vornel";
    switch (commandLine.action) {
    case CommandLineAction::Help:
        std::fputs(HelpText(program).c_str(), stdout);
        return 0;
    case CommandLineAction::Version:
        std::printf("%.*s %s\n", static_cast<int>(program.size()), program.data(), VORNEL_VERSION);
        return 0;
    case CommandLineAction::UsageError:
        std::fprintf(stderr, "%.*s: %s\n%s", static_cast<int>(program.size()), program.data(),
                     commandLine.error.c_str(), UsageText(program).c_str());
        return kUsageErrorStatus;
    case CommandLineAction::Start:
    case CommandLineAction::Request:
        break;
    }
    // The one-program check comes before anything else is chosen, seeded or
    // read: a later start touches no file, and needs neither Qt nor a display.
    auto instance = std::make_unique<SingleInstance>(UserRuntimeDir());
    if (const auto status = StartOrHandOver(
            *instance, commandLine.action == CommandLineAction::Request ? std::optional(commandLine.request)
                                                                         : std::nullopt))
        return *status;
    // Started before the application: Qt's own start is what it overlaps.
    std::unique_ptr<StartupPrefetch> prefetch;
    if (hid)
        prefetch = std::make_unique<StartupPrefetch>(
            [] { return FindDataDir(ExecutableDir()) + "/skins"; }, JpegAllocationLimit(), *hid);
    QApplication qapp(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    RouteDiagnosticsToQtLogging();
    AppServices services;
    services.hid = std::move(hid);
    // Installed, the package's files are never written, by root neither.
    const std::string exeDir = QCoreApplication::applicationDirPath().toStdString();
    const std::string dataDir = FindDataDir(exeDir);
    const bool installed = RunsInstalled(exeDir);
    if (installed)
        ini::NeverWriteIn(dataDir);
    const UserFolder user = ChooseUserDir(
        dataDir, installed,
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString());
    CQOR_ZIrudaApp app(QString::fromStdString(dataDir), UserRuntimeDir(), std::move(services),
                       QString::fromStdString(user.dir));
    app.UseInstallation({UdevRuleInstalled(), user.readOnly ? user.reason : std::string()});
    app.UsePrefetch(std::move(prefetch));
    app.UseInstance(std::move(instance));
    if (commandLine.action == CommandLineAction::Request)
        app.UseRequest(commandLine.request);
    const std::unique_ptr<QObject> extraWindows = extra ? extra(app.State()) : nullptr;
    return app.Run();
}
