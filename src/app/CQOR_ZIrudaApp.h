#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "app/Startup.h"
#include "platform/KeyboardCapture.h"
#include "program/InstanceProtocol.h"
#include "program/ProgramState.h"

class HidServices;
class PointerSettings;
class ProgramLauncher;
class Prompts;
class SingleInstance;
class StartupPrefetch;

// The system services the program runs on; tests and the demo replace them.
struct AppServices {
    std::unique_ptr<HidServices> hid; // none: NullHidServices, the mouse is never found
    std::unique_ptr<PointerSettings> pointer;
    std::unique_ptr<Prompts> prompts;
    std::unique_ptr<ProgramLauncher> launcher;
    std::unique_ptr<KeyboardCapture> keyboard; // the whole keyboard for recordings
};

// The application: one running program per user, the main window, start-up
// and the event loop. Needs a QApplication.
class CQOR_ZIrudaApp {
public:
    // programDir holds the program's data; userDir (programDir when empty)
    // the files it writes.
    CQOR_ZIrudaApp(QString programDir, QString runtimeDir, AppServices services,
                   QString userDir = {});
    ~CQOR_ZIrudaApp();

    // Start-up takes what `prefetch` prepared (it must be working for this
    // object's mouse link); it is ended before the services go.
    void UsePrefetch(std::unique_ptr<StartupPrefetch> prefetch);

    // The command line's request: sent to the running program when there is
    // one, its answer printed; otherwise --profile N starts with profile N,
    // --show starts as a plain start does and --quit ends with status 1.
    void UseRequest(const InstanceRequest& request) { request_ = request; }
    // The lock of the one running program, taken before the user folder was
    // chosen; Run takes it itself when none is given.
    void UseInstance(std::unique_ptr<SingleInstance> instance);

    // How the program was installed, for what start-up tells the user.
    void UseInstallation(Installation installation) { installation_ = std::move(installation); }

    // Runs the program to its end; the process's exit status.
    int Run();

    ProgramState& State() { return state_; }

private:
    QString runtimeDir_;
    std::optional<InstanceRequest> request_;
    std::unique_ptr<SingleInstance> instance_;
    Installation installation_;
    AppServices services_;
    ProgramState state_;
    std::unique_ptr<StartupPrefetch> prefetch_; // after services_: its thread uses the mouse link
};

// Fills in the real services for every one not given (but the mouse's link);
// the launcher reads its lists from the settings file at configPath, and the
// desktop's own pointer settings are kept in userDir until they are put back.
AppServices WithSystemServices(AppServices services, const std::string& configPath,
                               const std::string& userDir);

// Windows a variant of the program adds (the demo's mouse panel): made once
// the application exists, before start-up; destroyed before the program's
// state and services.
using ExtraWindows = std::function<std::unique_ptr<QObject>(ProgramState&)>;

// The process entry: the command line first (--help, --version and a wrong
// option end before Qt starts, touching nothing), then real system services,
// with `hid` as the mouse's link.
int RunVornel(int argc, char** argv, std::unique_ptr<HidServices> hid, ExtraWindows extra = {});
