#include "app/CQOR_ZIrudaApp.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTimer>

#include "device/hid/NullHidServices.h"
#include "app/CQOR_ZIrudaDlg.h"
#include "app/DeviceNotices.h"
#include "app/LogRouting.h"
#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "app/StartupPrefetch.h"
#include "app/TerminationSignals.h"
#include "app/TrayIcon.h"
#include "device/PlaybackWorkers.h"
#include "device/hid/HidServices.h"
#include "platform/DesktopLauncher.h"
#include "platform/DisplaySession.h"
#include "platform/WaylandKeyboardCapture.h"
#include "platform/WaylandModule.h"
#include "platform/X11KeyboardCapture.h"
#include "platform/PointerSettingsChoice.h"
#include "platform/ProgramLauncher.h"
#include "platform/QtPrompts.h"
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

} // namespace

AppServices WithSystemServices(AppServices services, const std::string& configPath) {
    const DisplaySession session = CurrentSession();
    if (!services.hid)
        services.hid = std::make_unique<NullHidServices>();
    if (!services.pointer)
        services.pointer = CreatePointerSettings();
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
    services_ = WithSystemServices(std::move(services), state_.configPath);
}

CQOR_ZIrudaApp::~CQOR_ZIrudaApp() = default;

void CQOR_ZIrudaApp::UsePrefetch(std::unique_ptr<StartupPrefetch> prefetch) {
    prefetch_ = std::move(prefetch);
}

int CQOR_ZIrudaApp::Run() {
    SingleInstance instance(runtimeDir_);
    if (!instance.BecomePrimary()) {
        // Another start is running: bring its window back and end, touching nothing.
        instance.AskPrimaryToShow();
        return 0;
    }

    CQOR_ZIrudaDlg window;
    LanguageMenus menus;
    AppContext ctx{state_, *services_.hid, *services_.pointer, *services_.prompts,
                   *services_.launcher, &window, {}, false};
    // The user's Exit asks about unsaved macros first; Cancel keeps the program.
    TrayIcon tray(window, menus.trayMenu, {.exitDriver = [&ctx, &window] {
                      if (window.BeforeCommand(UserCommand::ExitDriver))
                          ExitDriver(ctx);
                  }});
    ctx.menus = &menus;
    ctx.prefetch = prefetch_.get();
    ctx.tray = &tray;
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
    TerminationSignals onTermination([&ctx] { ExitDriver(ctx); });
    window.SetCloseHandler([&tray] { tray.HideToTray(); });

    if (!InitMainWindow(ctx))
        return 0;
    // Only now: a later start during start-up (the plug-in message, say)
    // must not show a window that is not ready; start-up shows it anyway.
    instance.SetShowRequestHandler([&window] { window.ShowRestored(); });
    window.show(); // returns once the window is mapped
    if (!ConnectMouse(ctx))
        return 0;
    // The window need not wait for the mouse to settle, nor for the profile.
    QTimer::singleShot(kMouseSettleTime, &window, [&ctx] { FinishStartup(ctx); });
    return QApplication::exec();
}

int RunVornel(int argc, char** argv, std::unique_ptr<HidServices> hid, ExtraWindows extra) {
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
    const std::string dataDir = FindDataDir(QCoreApplication::applicationDirPath().toStdString());
    const std::string userDir = ChooseUserDir(
        dataDir, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString());
    CQOR_ZIrudaApp app(QString::fromStdString(dataDir), UserRuntimeDir(), std::move(services),
                       QString::fromStdString(userDir));
    app.UsePrefetch(std::move(prefetch));
    const std::unique_ptr<QObject> extraWindows = extra ? extra(app.State()) : nullptr;
    return app.Run();
}
