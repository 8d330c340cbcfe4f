// The running program's side of the command line on the real main window
// after a real start-up over the shipped files: what each request does, and
// why it is refused when the program cannot do it now. Also a start asked
// for a profile (--profile N with no program running).
#include <gtest/gtest.h>

#include <QDialog>
#include <QKeyEvent>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <map>

#include "QtTestApp.h"
#include "RecordingPrompts.h"
#include "ShippedData.h"
#include "TempDir.h"
#include "TestDoubles.h"
#include "app/CQOR_ZIrudaApp.h"
#include "app/CQOR_ZIrudaDlg.h"
#include "app/InstanceCommands.h"
#include "app/Startup.h"
#include "device/DeviceDiscovery.h"
#include "device/hid/NullHidServices.h"
#include "device/hid/SimulatedMouse.h"
#include "program/ProgramState.h"
#include "settings/IniStore.h"
#include "settings/SettingsFile.h"
#include "state/Messages.h"
#include "ui/WarningDlg.h"

namespace {

const std::vector<uint8_t> kExitNotice = {0x07, 0x20, 0, 0, 0, 0, 0, 0};

// Public: the states of the refusal table are set up by plain functions.
class InstanceCommandsTest : public testing::Test {
public:
    void SetUp() override {
        CopyShippedProgramFolder(dir.path());
        // Profile 3 gives its left click to the right button: no button keeps it.
        ini::WriteString(dir.File("config.ini"), "Config3", "K0", "2");
        SetProgramPaths(state, dir.path().string());
        window.Bind(state, mouse, pointer, ctx.fonts);
        window.UseProgramServices(prompts, nullptr, [this] { ExitDriver(ctx); });

        // Answers the left-button warning, while the command that opened it
        // waits in the dialog's event loop: Escape, or Enter when told.
        QObject::connect(&warningWatch, &QTimer::timeout, &window, [this] {
            WarningDlg* dialog = window.findChild<WarningDlg*>();
            if (!dialog || !dialog->isVisible() || dialog->property("answered").toBool())
                return;
            dialog->setProperty("answered", true);
            ++warningsShown;
            QKeyEvent key(QEvent::KeyPress, proceedOnWarning ? Qt::Key_Return : Qt::Key_Escape,
                          Qt::NoModifier);
            QCoreApplication::sendEvent(dialog, &key);
        });
        warningWatch.start(5);
    }
    void TearDown() override {
        warningWatch.stop();
        window.hide();
    }
    // Start-up up to the window, without the profile going out.
    void Start() {
        ASSERT_TRUE(InitMainWindow(ctx));
        window.show();
        ASSERT_TRUE(ConnectMouse(ctx));
    }
    // Every file of the program's folder with its bytes.
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
            if (entry.is_regular_file())
                files[entry.path().string()] = TempDir::Read(entry.path().string());
        return files;
    }
    std::vector<std::vector<uint8_t>> Sent() const {
        std::vector<std::vector<uint8_t>> bytes;
        for (const SimulatedReport& r : mouse.Reports())
            bytes.push_back(r.bytes);
        return bytes;
    }
    // The report that carries slot 0's function: 07 10 01 <code>.
    uint8_t FirstSlotSent() const {
        const auto sent = Sent();
        return sent.empty() ? 0xFF : sent.front()[3];
    }

    QApplication& app = TestApp(); // before any widget
    TempDir dir;
    ProgramState state;
    SimulatedMouse mouse;
    RecordingPointer pointer;
    RecordingPrompts prompts;
    RecordingLauncher launcher;
    CQOR_ZIrudaDlg window;
    AppContext ctx{state, mouse, pointer, prompts, launcher, &window, {}, false};
    QTimer warningWatch;
    bool proceedOnWarning = false;
    int warningsShown = 0;
};

// --- What the running program cannot do now ---------------------------------

struct RefusalCase {
    const char* name;
    // Puts the program in the state the request meets.
    std::function<void(InstanceCommandsTest&)> meanwhile;
    InstanceRequest request;
    const char* reason; // the start of the refusal's reason
};

class Refusals : public InstanceCommandsTest, public testing::WithParamInterface<RefusalCase> {};

// The request does nothing: nothing reaches the mouse, no file changes, the
// program goes on, and the answer says why.
TEST_P(Refusals, SayWhyAndChangeNothing) {
    Start();
    GetParam().meanwhile(*this);
    mouse.ClearReports();
    const auto filesBefore = Files();
    const int profileBefore = state.profileNumber;
    const bool endedBefore = ctx.ended;

    const InstanceAnswer answer = RunInstanceRequest(ctx, GetParam().request);

    EXPECT_FALSE(answer.done);
    EXPECT_TRUE(answer.reason.starts_with(GetParam().reason)) << answer.reason;
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Files(), filesBefore);
    EXPECT_EQ(state.profileNumber, profileBefore);
    EXPECT_EQ(ctx.ended, endedBefore);
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_EQ(warningsShown, 0);
}

// A modal dialog of the program, open while the request comes.
void OpenModalDialog(InstanceCommandsTest& test) {
    auto* dialog = new QDialog(&test.window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    dialog->show();
    ASSERT_TRUE(ProcessEventsUntil([] { return QApplication::activeModalWidget() != nullptr; }));
}
void UnplugTheMouse(InstanceCommandsTest& test) {
    // As between the removal and the end it starts.
    test.state.device.devicePresent = false;
}
void CloseTheMouse(InstanceCommandsTest& test) {
    // As while another user's session holds the seat, or without the udev rule.
    CloseMouse(test.state.device, test.mouse);
}
void EndTheProgram(InstanceCommandsTest& test) {
    ExitDriver(test.ctx);
}
void NothingMeanwhile(InstanceCommandsTest&) {}

INSTANTIATE_TEST_SUITE_P(
    States, Refusals,
    testing::Values(
        RefusalCase{
            "NoMouse", UnplugTheMouse, {RequestKind::Profile, 2}, "no mouse: plug the mouse in"},
        RefusalCase{"MouseNotOpened",
                    CloseTheMouse,
                    {RequestKind::Profile, 2},
                    "no mouse: the mouse may not be opened"},
        RefusalCase{"ProfileWhileADialogIsOpen",
                    OpenModalDialog,
                    {RequestKind::Profile, 2},
                    "a dialog of the program is open"},
        RefusalCase{"QuitWhileADialogIsOpen",
                    OpenModalDialog,
                    {RequestKind::Quit},
                    "a dialog of the program is open"},
        RefusalCase{
            "ProfileWhenEnded", EndTheProgram, {RequestKind::Profile, 2}, "the program is ending"},
        RefusalCase{"QuitWhenEnded", EndTheProgram, {RequestKind::Quit}, "the program is ending"},
        RefusalCase{"ShowWhenEnded", EndTheProgram, {RequestKind::Show}, "the program is ending"},
        RefusalCase{"NumberOutOfRange",
                    NothingMeanwhile,
                    {RequestKind::Profile, 9},
                    "invalid profile number 9"}),
    [](const auto& info) { return std::string(info.param.name); });

// The window comes back over an open dialog: it changes nothing the dialog is about.
TEST_F(InstanceCommandsTest, ShowIsDoneWhileADialogIsOpen) {
    Start();
    window.hide();
    OpenModalDialog(*this);
    EXPECT_TRUE(RunInstanceRequest(ctx, {RequestKind::Show}).done);
    EXPECT_TRUE(window.isVisible());
}

struct QuitCase {
    const char* name;
    int answer;        // to the unsaved-macros question, after a Cancel
    bool librarySaved; // the library file holds the change afterwards
};

class QuitWithUnsavedMacros : public InstanceCommandsTest,
                              public testing::WithParamInterface<QuitCase> {};

// --quit is the tray's Exit: the unsaved macros are asked about; Cancel
// keeps the program and says so, the other answers end it, the exit notice last.
TEST_P(QuitWithUnsavedMacros, CancelKeepsTheProgramAndTheOtherAnswersEndIt) {
    Start();
    const std::string library = TempDir::Read(dir.File("Macro_EN.dat"));
    state.macros.SetUserMacroCount(state.macros.userMacroCount() - 1);
    ASSERT_TRUE(state.macros.HasUnsavedChanges());
    mouse.ClearReports();

    prompts.answers = {kCancelCommand};
    const InstanceAnswer cancelled = RunInstanceRequest(ctx, {RequestKind::Quit});
    EXPECT_FALSE(cancelled.done);
    EXPECT_EQ(cancelled.reason, "Exit Driver was cancelled");
    EXPECT_EQ(prompts.questions.size(), 1u);
    EXPECT_FALSE(ctx.ended);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(TempDir::Read(dir.File("Macro_EN.dat")), library);

    prompts.answers = {GetParam().answer};
    EXPECT_TRUE(RunInstanceRequest(ctx, {RequestKind::Quit}).done);
    EXPECT_EQ(prompts.questions.size(), 2u);
    EXPECT_TRUE(ctx.ended);
    EXPECT_EQ(Sent(), (std::vector<std::vector<uint8_t>>{kExitNotice}));
    EXPECT_EQ(TempDir::Read(dir.File("Macro_EN.dat")) != library, GetParam().librarySaved);
    EXPECT_FALSE(std::filesystem::exists(dir.File("Macro_EN.unsaved.dat")))
        << "an answered question keeps nothing aside";
}

INSTANTIATE_TEST_SUITE_P(Answers, QuitWithUnsavedMacros,
                         testing::Values(QuitCase{"Save", kSaveMacros, true},
                                         QuitCase{"DontSave", kDropMacros, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- A profile without the left click ----------------------------------------

// As Apply does: sent only when the user says so at the warning; No leaves
// the mouse and the files as they were.
TEST_F(InstanceCommandsTest, AProfileWithoutTheLeftClickIsAppliedOnlyWhenConfirmed) {
    Start();
    mouse.ClearReports();
    const auto filesBefore = Files();

    const InstanceAnswer declined = RunInstanceRequest(ctx, {RequestKind::Profile, 3});
    EXPECT_EQ(warningsShown, 1);
    EXPECT_FALSE(declined.done);
    EXPECT_EQ(declined.reason, "profile 3 gives no button the left click and was not confirmed");
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Files(), filesBefore);

    proceedOnWarning = true;
    EXPECT_TRUE(RunInstanceRequest(ctx, {RequestKind::Profile, 3}).done);
    EXPECT_EQ(warningsShown, 2);
    EXPECT_EQ(Sent().size(), 13u);
    EXPECT_EQ(FirstSlotSent(), 2);
    EXPECT_EQ(ReadProfileNumber(state.configPath), 3);
}

// --- A start asked for a profile ---------------------------------------------

struct StartCase {
    const char* name;
    bool proceed;          // the answer at the left-button warning
    int profileSent;       // the profile that goes out and becomes CurConfig
    uint8_t firstSlotCode; // slot 0's function in what is sent
};

class StartWithProfile : public InstanceCommandsTest,
                         public testing::WithParamInterface<StartCase> {};

// The profile asked for has no left click: the warning is asked before
// anything goes out. Yes sends it; No sends CurConfig's, as a plain start does.
TEST_P(StartWithProfile, AsksTheWarningBeforeSendingAProfileWithoutTheLeftClick) {
    ASSERT_EQ(ReadProfileNumber(dir.File("config.ini")), 1);
    ctx.startProfile = 3;
    proceedOnWarning = GetParam().proceed;
    Start();
    EXPECT_TRUE(Sent().empty()) << "nothing before the warning";

    FinishStartup(ctx);

    EXPECT_EQ(warningsShown, 1);
    EXPECT_EQ(state.profileNumber, GetParam().profileSent);
    EXPECT_EQ(ReadProfileNumber(state.configPath), GetParam().profileSent);
    EXPECT_EQ(Sent().size(), 13u);
    EXPECT_EQ(FirstSlotSent(), GetParam().firstSlotCode);
    EXPECT_FALSE(ctx.ended);
}

INSTANTIATE_TEST_SUITE_P(Answers, StartWithProfile,
                         testing::Values(StartCase{"Yes", true, 3, 2},
                                         StartCase{"No", false, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A start asked for a profile that finds no mouse did not do what it was
// asked: after the plug-in message it ends with 1 and says why. A plain
// start that finds no mouse ends with 0, as it always did.
TEST(StartWithProfileWithoutMouse, EndsWithTheReasonAndStatusOne) {
    TestApp();
    for (const bool askedForAProfile : {true, false}) {
        TempDir programDir, runtime;
        CopyShippedSkinAndMacros(programDir.path());
        const std::string config = "[Init]\nCurConfig=1\nVER_SEL=1\n";
        programDir.Write("config.ini", config);
        AppServices services;
        services.hid = std::make_unique<NullHidServices>();
        auto prompts = std::make_unique<RecordingPrompts>();
        RecordingPrompts* shown = prompts.get();
        services.prompts = std::move(prompts);
        services.pointer = std::make_unique<RecordingPointer>();
        CQOR_ZIrudaApp app(QString::fromStdString(programDir.path().string()),
                           QString::fromStdString(runtime.path().string()), std::move(services));
        if (askedForAProfile)
            app.UseRequest({RequestKind::Profile, 3});

        testing::internal::CaptureStderr();
        const int status = app.Run();
        const std::string said = testing::internal::GetCapturedStderr();

        EXPECT_EQ(status, askedForAProfile ? 1 : 0);
        EXPECT_EQ(said.find("vornel: no mouse: plug the mouse in") != std::string::npos,
                  askedForAProfile)
            << said;
        EXPECT_EQ(shown->messages.size(), 1u) << "the plug-in message";
        EXPECT_EQ(TempDir::Read(programDir.File("config.ini")), config);
    }
}

} // namespace
