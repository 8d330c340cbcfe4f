// Random sequences of user commands and outside events on the real main
// window and models (offscreen, the simulated mouse), with what must always
// hold checked after every step: the mouse keeps a left click unless the
// user confirmed the warning, the macro libraries change only when the
// user wrote them and are never half-written, the settings file reads back
// within its ranges and as the next start shows it, and after an end the
// exit notice is the last thing the mouse receives.
//
// SEQUENCE_SEED fixes the run's seed (printed by every run), SEQUENCE_COUNT
// the number of sequences, SEQUENCE_STEPS their length; SEQUENCE_REPLAY
// names a script, as a failure prints it, to run instead; SEQUENCE_VERBOSE=1
// prints every sequence.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

#include "FakeKeyboardCapture.h"
#include "QtTestApp.h"
#include "RecordingPrompts.h"
#include "SequenceSteps.h"
#include "ShippedData.h"
#include "TempDir.h"
#include "TestDoubles.h"
#include "app/CQOR_ZIrudaDlg.h"
#include "app/DeviceNotices.h"
#include "app/InstanceCommands.h"
#include "app/Startup.h"
#include "platform/PointerSettingsKeeper.h"
#include "device/PlaybackWorkers.h"
#include "device/Protocol.h"
#include "device/hid/SimulatedMouse.h"
#include "macro/MacroLibrary.h"
#include "program/MacroBindings.h"
#include "program/ProgramState.h"
#include "settings/IniStore.h"
#include "settings/SettingsFile.h"
#include "state/Messages.h"
#include "ui/CMenuDlg.h"
#include "ui/CSubMenuDlg.h"
#include "ui/LanguageMenus.h"
#include "ui/MacroControls.h"
#include "ui/WarningDlg.h"

namespace {

namespace fs = std::filesystem;

// X11 key codes the recordings type: A, B, Shift, Return, F1.
constexpr uint32_t kKeys[] = {38, 56, 50, 36, 67};

// A file that cannot be opened gives an empty string, so a missing file and an empty one look the
// same to the callers that compare bytes.
std::string Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every file under `dir` with its bytes.
std::map<std::string, std::string> FilesUnder(const fs::path& dir) {
    // Keyed by path, so comparing two of these maps shows a file added, removed or rewritten, not
    // just one of a known set.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file())
            files[e.path().string()] = Bytes(e.path().string());
    return files;
}

// A library file as a whole: the section, a count within the table and
// every macro of it at full length.
bool WholeLibrary(const std::string& bytes) {
    // The first failing condition decides: no section, a count outside 0..kUserMacroLimit, or one
    // value of another length. An empty or missing file fails at the section; a count of 0 passes
    // with no values to look at.
    ini::Snapshot f = ini::Snapshot::FromBytes(bytes);
    if (!f.HasSection(kMacroSection))
        return false;
    const int32_t count = f.ReadInt(kMacroSection, "macroNum", 2);
    if (count < 0 || count > kUserMacroLimit)
        return false;
    for (int i = 0; i < count; ++i)
        if (f.ReadString(kMacroSection, std::to_string(i), kMacroValueLength + 1).size() !=
            kMacroValueLength)
            return false;
    return true;
}

// Tells whether a profile value lies in the range its key allows. DPI_SET_EN has to be tested
// before DPI_SET, as both prefixes match a key such as DPI_SET_EN3: in the other order it would be
// allowed 0..11 instead of 0..1. A key matched by no branch is refused, so a new entry in
// ProfileEntries fails the run until it gets a range here.
bool InTable(const std::string& key, int32_t v) {
    auto in = [v](int32_t lo, int32_t hi) { return v >= lo && v <= hi; };
    // Button entries have gaps in their range: 6 and 11 pass, 7 to 10 do not, nor do 18 to 20.
    if (key[0] == 'K')
        return in(0, 6) || in(11, 17) || in(21, 52);
    if (key == "DPI_LEVEL" || key == "LED_STATUS" || key == "USB_SPEED")
        return in(0, 3);
    if (key == "WHEEL_STATUS" || key == "MACRO_MODE2" || key.starts_with("DPI_SET_EN"))
        return in(0, 1);
    if (key.starts_with("DPI_SET"))
        return in(0, 11);
    if (key == "DPI_SPEED" || key == "WHEEL_SPEED")
        return in(0, 9);
    if (key == "FIRE_TIME")
        return in(0, 300);
    return false;
}

std::string HexOf(const std::vector<uint8_t>& bytes) {
    std::string out;
    // Room for two hex digits, the space and the terminating zero.
    char two[4];
    for (uint8_t b : bytes) {
        std::snprintf(two, sizeof two, "%02X ", b);
        out += two;
    }
    return out;
}

// Goes through the program's own LoadProfile, so callers see a section as the program would read
// it and not its raw text.
ProfileSettings ProfileIn(const std::string& file, int number) {
    ProfileSettings p;
    LoadProfile(p, file, ProfileSection(number));
    return p;
}

// One line of key=value pairs in the order ProfileEntries gives. Two profiles are compared through
// this text, and the same text goes into the failure message, so a difference that fails a check
// can also be read there.
std::string Describe(const ProfileSettings& p) {
    std::string s;
    for (const auto& e : ProfileEntries(p))
        s += e.key + "=" + e.value + " ";
    return s;
}

// A step that does not return within this time is a fault too.
constexpr auto kStepLimit = std::chrono::seconds(30);

// Prints the steps so far and ends the program when a step hangs.
class Watchdog {
public:
    // The thread holds the mutex except while it waits, so Arm and Disarm get in during the waits.
    // It wakes at least about every 200 ms; a hanging step is thus noticed shortly after its 30
    // seconds are over. The steady clock keeps a change of the system time from shortening or
    // stretching that limit.
    Watchdog()
        : thread_([this] {
              std::unique_lock lock(mutex_);
              while (!stop_) {
                  if (armed_ && std::chrono::steady_clock::now() > deadline_) {
                      std::fprintf(stderr, "a step did not return; the sequence:\n%s",
                                   script_.c_str());
                      // abort does not promise to flush streams, so the script is pushed out
                      // first. The hung step cannot be unwound from this thread, which leaves
                      // ending the process as the way out.
                      std::fflush(stderr);
                      std::abort();
                  }
                  wake_.wait_for(lock, std::chrono::milliseconds(200));
              }
          }) {}
    // The flag is set under the mutex so that the thread sees it at its next look, and the notice
    // cuts the current wait short. The join is required: destroying a std::thread that is still
    // joinable ends the program.
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    // Takes its own copy of the script, since the caller passes a temporary and the thread may
    // print it much later. Arming again starts a new full time limit.
    void Arm(const std::string& script) {
        std::lock_guard lock(mutex_);
        script_ = script;
        deadline_ = std::chrono::steady_clock::now() + kStepLimit;
        armed_ = true;
    }
    void Disarm() {
        std::lock_guard lock(mutex_);
        armed_ = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false, armed_ = false;
    std::chrono::steady_clock::time_point deadline_;
    std::string script_;
    // Has to stay the last member. Members are initialised in the order they are declared, and the
    // thread starts at once to use the mutex, the flags and the deadline above it.
    std::thread thread_;
};

// One watchdog, and so one thread, for all runs of the process, including the many that Shrink
// makes. It is started by the first call and joined when the statics are destroyed at exit.
Watchdog& TheWatchdog() {
    static Watchdog watchdog;
    return watchdog;
}

// One run of the program over a folder: the window, its services and the
// simulated mouse, as the application wires them.
class Session {
public:
    // Only wires the parts together; Start does the start-up that can fail. The paths are set
    // first because the later steps take the settings file and the libraries from the state. The
    // callbacks keep `this`, so a Session has to stay where it was built.
    explicit Session(const fs::path& folder) : dir(folder) {
        SetProgramPaths(state, dir.string());
        ctx.menus = &menus;
        window.Bind(state, mouse, pointer, ctx.fonts);
        window.UseProgramServices(prompts, &menus, [this] { ::ExitDriver(ctx); });
        window.BindMacroPage(prompts, keyboard, &menus.contextMenu);
        window.SetCloseHandler([this] { window.hide(); });
        desktop.speed = 0; // the user's own setting, read before the first apply
        WatchDeviceNotices(ctx);
        // The left-button warning is answered as the step says, while the
        // press that opened it waits in the dialog's loop.
        QObject::connect(&warningWatch, &QTimer::timeout, &window, [this] {
            // Runs on timer ticks inside the warning's own event loop: the click that opened it is
            // still being delivered and returns only once the dialog closes. Without an answer
            // from here the step would hang until the watchdog ends the program.
            WarningDlg* dialog = window.findChild<WarningDlg*>();
            if (!dialog || !dialog->isVisible() || dialog->property("answered").toBool())
                return;
            // The mark on the dialog gives one answer per warning. The timer keeps ticking, and a
            // tick that comes while the end or the key is being handled must not answer, or count,
            // a second time.
            dialog->setProperty("answered", true);
            // Cleared before the end is called, so one step brings about at most one end through
            // this flag. The key is still sent afterwards, because the dialog has to close for the
            // waiting click to return.
            if (endMeanwhile) {
                endMeanwhile = false;
                ::ExitDriver(ctx);
            }
            // Check compares this count with its value before the step: a rise is what permits a
            // mouse table without a left click.
            warningsProceeded += proceed ? 1 : 0;
            QKeyEvent key(QEvent::KeyPress, proceed ? Qt::Key_Return : Qt::Key_Escape,
                          Qt::NoModifier);
            QCoreApplication::sendEvent(dialog, &key);
        });
        warningWatch.start(2);
    }
    ~Session() {
        // The workers are stopped before the members start to go, because playback has its own
        // thread and works with the mouse and the state held here.
        StopAsTheApplicationDoes();
        warningWatch.stop();
        window.hide();
        // Objects handed to deleteLater would otherwise wait for an event loop that may not run
        // again before the members they refer to are destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The context holds references to members and the callbacks hold `this`; a copy would point
    // back into the original.
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Keeps the application's order: window set up and shown, mouse connected, a pause, then the
    // rest. False means the program did not get as far as running, either because a stage refused
    // or because FinishStartup itself led to the end.
    bool Start() {
        if (!InitMainWindow(ctx))
            return false;
        window.show();
        if (!ConnectMouse(ctx))
            return false;
        // A real sleep and not a run of the event loop, so each Session that gets this far costs
        // this time; a full run pays it twice, for the sequence and for NextStart.
        std::this_thread::sleep_for(kMouseSettleTime);
        FinishStartup(ctx);
        return !ctx.ended;
    }
    // What the application does once its event loop has returned.
    void StopAsTheApplicationDoes() {
        // The handler is taken away first, so that the mouse has nobody to notify while the
        // workers go down. Do calls this after each step that finds the program ended, and the
        // destructor calls it again, so it has to bear being repeated. The workers may not exist
        // if start-up stopped early.
        mouse.SetNoticeHandler(nullptr);
        if (ctx.workers)
            ctx.workers->Stop();
    }

    void Send(QWidget* to, QEvent::Type type, QPointF p, Qt::MouseButton button,
              Qt::MouseButtons held) {
        // `p` is in the widget's own coordinates. `button` is the one that changes and `held` the
        // state after the change, as Qt defines it: a left press has Left in both, a left release
        // has Left and no buttons. sendEvent delivers at once, so handlers, and a dialog they
        // open, have finished when this returns.
        QMouseEvent event(type, p, to->mapToGlobal(p), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(to, &event);
    }
    // The move comes first, as with a real pointer, so that a widget that follows the pointer
    // knows where it is before the press.
    void ClickIn(QWidget* to, QPointF p) {
        Send(to, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        Send(to, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        Send(to, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    }
    void ClickAt(const LayoutEntry& e) {
        // Aims at the middle of the entry's rectangle, away from the edges it may share with its
        // neighbours.
        ClickIn(&window, QPointF(e.x + e.width / 2, e.y + e.height / 2));
    }
    // The three helpers differ only in the layout they look the entry up in. The click goes to
    // that spot of the window whatever page it shows, so for entries that belong to one page the
    // caller checks the page first.
    void ClickMain(int entry) { ClickAt(state.skin.mainLayout[static_cast<std::size_t>(entry)]); }
    void ClickAdvanced(int entry) {
        ClickAt(state.skin.advancedLayout[static_cast<std::size_t>(entry)]);
    }
    void ClickColor(int entry) { ClickAt(state.skin.colorLayout[static_cast<std::size_t>(entry)]); }

    QLineEdit* NameField() const { return qobject_cast<QLineEdit*>(window.MacroControl(1)); }
    MacroListBox* MacroList() const { return dynamic_cast<MacroListBox*>(window.MacroControl(2)); }
    CEditableListBox* Events() const { return window.EventList(); }
    // The macro page is recognised by its controls being there, not by the page number. The steps
    // that use the list or the event lines ask this first, since both pointers can be null
    // elsewhere.
    bool OnMacroPage() const { return Events() != nullptr && MacroList() != nullptr; }
    bool Visible() const { return window.isVisible() && !window.isMinimized(); }

    // Several short rounds, because handling one event can post another. The time limit of 5 ms a
    // round keeps a steady flow of events from holding the step.
    void Settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    // Comes first because the initialiser of `pointer` below builds its file path from it.
    fs::path dir;
    // Qt needs the application object before the first widget is made, so this stands above the
    // menus and the window.
    QApplication& app = TestApp();
    ProgramState state;
    SimulatedMouse mouse;
    // The desktop behind the keeper of the user's own settings, as the
    // program has it.
    std::unique_ptr<RecordingPointer> ownDesktop = std::make_unique<RecordingPointer>();
    // Taken before the next member moves the unique_ptr away. The move hands over ownership but
    // leaves the object where it is, so this reference goes on naming the desktop the keeper works
    // on, while `ownDesktop` itself is null from then on.
    RecordingPointer& desktop = *ownDesktop;
    PointerSettingsKeeper pointer{std::move(ownDesktop), (dir / kKeptPointerSettingsFile).string()};
    RecordingPrompts prompts;
    RecordingLauncher launcher;
    FakeKeyboardCapture keyboard;
    LanguageMenus menus;
    CQOR_ZIrudaDlg window;
    // Refers to the members above, so it follows them and, as members are destroyed in reverse
    // order, is gone before they are.
    AppContext ctx{state, mouse, pointer, prompts, launcher, &window, {}, false};
    QTimer warningWatch;
    bool proceed = false;
    bool endMeanwhile = false; // the next question or warning is met by an end
    int warningsProceeded = 0;
    // Time stamp of the simulated keys. It runs on through the whole session so that later keys
    // never carry an earlier time.
    uint32_t keyTime = 1000;
};

// The files the steps import and export, beside the program's folder.
struct StepFiles {
    // Writes the files under the program's folder, so the comparison of all files after the end
    // covers them as well.
    explicit StepFiles(const fs::path& folder) : dir(folder / "files") {
        fs::create_directories(dir);
        // All values lie within the ranges of InTable. The section number 7 is none of the six
        // that Check expects in the settings file.
        const std::string good =
            "[Config7]\nK0=1\nK1=3\nK2=2\nK3=43\nK4=24\nK5=6\nDPI_LEVEL=1\n"
            "WHEEL_STATUS=1\nMACRO_MODE2=0\nDPI_SET0=2\nDPI_SET_EN0=1\nDPI_SET1=7\n"
            "DPI_SET_EN1=1\nDPI_SET2=9\nDPI_SET_EN2=0\nDPI_SET3=11\nDPI_SET_EN3=1\n"
            "LED_STATUS=2\nDPI_SPEED=7\nWHEEL_SPEED=5\nUSB_SPEED=1\nFIRE_TIME=120\n";
        std::ofstream(Profile(GoodProfile), std::ios::binary) << good;
        std::string noLeft = good;
        // K0 is the one button entry of the good profile that holds 1, the left click; with 2 in
        // its place the profile has none, and the other settings stay valid.
        noLeft.replace(noLeft.find("K0=1"), 4, "K0=2");
        std::ofstream(Profile(ProfileWithoutLeftClick), std::ios::binary) << noLeft;
        std::ofstream(Profile(FileWithoutProfile), std::ios::binary)
            << "[Desktop Entry]\nName=Not a profile\n[Config1]\nK0=9\n";
        // The length is given because the text contains zero bytes; built from the plain literal,
        // the string would stop at the first one.
        std::ofstream(Profile(GarbageProfile), std::ios::binary)
            << std::string("\xff\xfe[\0C\0o\0", 8) << "\x01\x02";
        // Promises three macros and holds one value of two characters, so WholeLibrary would
        // refuse it: if an import copied it into a library, the next Check would report that.
        std::ofstream(Macros(GarbageMacros), std::ios::binary) << "[Macros]\nmacroNum=3\n0=12\n";
        // Zeroed first, so the bytes not set below are the same in every run. The first record is
        // a key press and its release with a delay of 40 between them; the second has a name and a
        // repeat count but no events at all.
        MacroRecord a{}, b{};
        SetMacroName(a, "Imported A");
        a.eventCount = 2;
        a.events[0] = {0x04, kActionPress};
        a.events[1] = {0x04, kActionRelease};
        a.SetDelayAfter(0, 40);
        SetMacroName(b, "Imported B");
        b.SetRepeatCount(3);
        const MacroRecord records[] = {a, b};
        (void)SaveMacroRecords(Macros(GoodMacros), records);
        // An ordinary file where a folder is expected: a path below it cannot be created, whatever
        // rights the user running the tests has.
        std::ofstream(dir / "not-a-folder") << "x";
    }
    std::string Profile(int kind) const {
        // The order has to match the file kinds in SequenceSteps.h, as the kind is used directly
        // as the index. The last file is never created and stands for a path that is gone when the
        // program opens it. Do keeps larger numbers, which mean a cancelled dialog, away from
        // here.
        static const char* names[] = {"good.ini", "noleft.ini", "other.ini", "garbage.ini",
                                      "missing.ini"};
        return (dir / names[kind]).string();
    }
    std::string Macros(int kind) const {
        static const char* names[] = {"good.dat", "garbage.dat", "missing.dat"};
        return (dir / names[kind]).string();
    }
    // An export target; nothing for a cancelled dialog.
    std::optional<std::string> Export(int target, const std::string& suffix,
                                      const std::string& library) const {
        // `library` is whatever file the program itself lives on: the macro library for a macro
        // export, the settings file for a profile export. Exporting onto it must still leave it
        // whole and within its ranges.
        switch (target) {
        case FreshFile:
            return (dir / ("exported." + suffix)).string();
        case LibraryItself:
            return library;
        case UnwritableFile:
            return (dir / "not-a-folder" / ("x." + suffix)).string();
        default:
            return std::nullopt;
        }
    }
    fs::path dir;
};

// What one step did, for the invariants that hold for some steps only.
struct Before {
    std::string libraries[2]; // Macro_CN.dat, Macro_EN.dat
    int language = 0;
    std::array<uint8_t, 7> buttons{};
    std::size_t questions = 0;
    int proceeded = 0;
    bool ended = false;
    Page page = Page::Main;
    bool visible = true;
};

class SequenceRun {
public:
    // Runs `steps` (or, with `rng`, draws them as it goes and records them
    // there) and returns the first invariant broken, empty when none.
    std::string Run(std::vector<Step>& steps, std::mt19937* rng, int length) {
        // The folder belongs to the run and outlives the session in it, because NextStart opens
        // the same folder after that session is gone.
        TempDir folder;
        CopyShippedProgramFolder(folder.path());
        StepFiles files(folder.path());
        std::string broken;
        {
            Session s(folder.path());
            if (!s.Start())
                return "the program did not start";
            // No step has run yet, so there is nothing to compare with; this judges what start-up
            // alone left in the mouse and the files.
            broken = Check(s, nullptr, {});
            const int count = rng ? length : static_cast<int>(steps.size());
            int afterTheEnd = 0; // steps drawn once the program has ended
            // A drawn run stops after four steps past the end: the counter rises at the top of a
            // round that finds the program ended, and reaching 4 closes the loop. A script is run
            // to its last step, as those steps may be what breaks the invariant.
            for (int i = 0; i < count && broken.empty() && !(rng && afterTheEnd == 4); ++i) {
                afterTheEnd += s.ctx.ended ? 1 : 0;
                // Steps cannot be drawn ahead, as the choice depends on what the window shows at
                // this moment. The drawn step is recorded at once, which is what lets the failure
                // be replayed without the generator.
                if (rng)
                    steps.push_back(Draw(s, *rng));
                const Step step = steps[static_cast<std::size_t>(i)];
                // The script handed over ends with the step about to run, so if it hangs, the last
                // line printed is the culprit.
                TheWatchdog().Arm(
                    FormatSteps(std::vector<Step>(steps.begin(), steps.begin() + i + 1)));
                const Before before = Snapshot(s);
                Do(s, files, step);
                broken = Check(s, &before, step);
                TheWatchdog().Disarm();
                if (!broken.empty())
                    broken = "after step " + std::to_string(i + 1) + " (" + FormatStep(step) +
                             "): " + broken;
            }
            if (broken.empty() && !s.ctx.ended) {
                // Every sequence ends; the end is a step of its own.
                Step end{rng && (*rng)() % 2 ? Op::Terminate : Op::ExitDriver};
                end.answer = rng ? static_cast<int>((*rng)() % 2) : kDropMacros;
                // A script's last step may already be an end that was run in the loop above.
                // Arriving here means the program was kept open then, so the same command, with
                // its answer, is given once more instead of the default.
                if (!rng && !steps.empty() &&
                    (steps.back().op == Op::Terminate || steps.back().op == Op::ExitDriver))
                    end = steps.back();
                if (rng)
                    steps.push_back(end);
                // Taken while the program still runs. Check recognises the step that ended the
                // program by this, and only then notes the report count and the files that
                // AfterTheEnd compares with; it is therefore called once, after both attempts to
                // end.
                const Before before = Snapshot(s);
                Do(s, files, end);
                if (!s.ctx.ended) { // the user kept the program: end with nobody to ask
                    end = Step{Op::Terminate};
                    if (rng)
                        steps.push_back(end);
                    Do(s, files, end);
                }
                broken = Check(s, &before, end);
            }
            if (broken.empty())
                broken = AfterTheEnd(s, files);
        }
        // The session's block is closed here, so its window, workers and open files are gone
        // before a second session starts on the same folder.
        if (broken.empty())
            broken = NextStart(folder.path());
        return broken;
    }

private:
    // --- drawing the next step ------------------------------------------------------

    static int Pick(std::mt19937& rng, int n) {
        // A plain remainder and not a standard distribution: the output of mt19937 is fixed by the
        // standard, that of the distributions is not, and a seed should mean the same steps
        // everywhere. `n` must be above 0.
        return static_cast<int>(rng() % static_cast<unsigned>(n));
    }

    // Draws by weight from the commands that make sense in the present state. The number and order
    // of the draws are part of what a seed means: adding a draw, an entry or a weight changes the
    // sequences of seeds noted earlier.
    Step Draw(Session& s, std::mt19937& rng) {
        struct Weighted {
            Op op;
            int weight;
        };
        std::vector<Weighted> ops;
        if (s.ctx.ended) {
            // Commands that must have no effect any more; Check holds the mouse's reports and the
            // files against those noted at the end.
            ops = {{Op::MouseButton, 4}, {Op::Replug, 2},     {Op::Apply, 1},    {Op::Save, 1},
                   {Op::SetMacro, 1},    {Op::ExitDriver, 1}, {Op::Terminate, 1}};
        } else if (!s.Visible()) {
            // HideShow has 6 of 12 parts, and one in three of its kinds brings the window back, so
            // a hidden window returns with a chance of 1/6 a step. In between, the mouse and the
            // end are tried without a window.
            ops = {{Op::HideShow, 6},
                   {Op::MouseButton, 3},
                   {Op::Terminate, 1},
                   {Op::ExitDriver, 1},
                   {Op::Unplug, 1}};
        } else {
            ops = {{Op::ProfileTab, 6},    {Op::Apply, 6},         {Op::Save, 4},
                   {Op::Discard, 3},       {Op::Reset, 1},         {Op::Language, 3},
                   {Op::ImportProfile, 4}, {Op::ExportProfile, 2}, {Op::PageTab, 8},
                   {Op::ProfileEdit, 6},   {Op::HideShow, 1},      {Op::MouseButton, 4},
                   {Op::Unplug, 1},        {Op::Terminate, 1},     {Op::ExitDriver, 1}};
            const Page page = s.state.page.CurrentPage();
            if (page == Page::Main)
                ops.push_back({Op::FunctionList, 12});
            if (s.OnMacroPage()) {
                // Typing matters while recording, so its weight rises from 1 to 20. With no delay
                // editor open and the page not Main, the weights then add up to 114, about one key
                // in six steps; without a recording it is 1 in 95. The open editor raises
                // EndDelayEdit in the same way.
                const bool recording = s.state.macros.isRecording;
                ops.insert(ops.end(), {{Op::MacroNew, 4},
                                       {Op::MacroDelete, 2},
                                       {Op::MacroPick, 6},
                                       {Op::Record, 6},
                                       {Op::Type, recording ? 20 : 1},
                                       {Op::EventMenu, 8},
                                       {Op::EndDelayEdit, s.Events()->Editor() ? 8 : 1},
                                       {Op::Repeat, 3},
                                       {Op::HoldMode, 2},
                                       {Op::SetMacro, 5},
                                       {Op::ImportMacros, 3},
                                       {Op::ExportMacros, 3}});
            }
        }
        int total = 0;
        for (const auto& w : ops)
            total += w.weight;
        // Walks down the weights with the drawn number. With the list for an ended program, 5 is
        // not below 4, leaves 1 after the subtraction, and 1 is below 2: Replug. As r is below the
        // total, one entry is always found.
        int r = Pick(rng, total);
        Step step;
        for (const auto& w : ops) {
            if (r < w.weight) {
                step.op = w.op;
                break;
            }
            r -= w.weight;
        }
        // Drawn for all commands, also those that ask nothing, since a question can come up where
        // it is not expected. One step in 25 has the end arrive while a question or warning is
        // open.
        step.answer = Pick(rng, 3);
        step.proceed = Pick(rng, 2) == 0;
        step.endMeanwhile = Pick(rng, 25) == 0;
        switch (step.op) {
        case Op::ProfileTab:
            step.a = 1 + Pick(rng, 5);
            break;
        case Op::Language:
        case Op::EndDelayEdit:
            step.a = Pick(rng, 2);
            break;
        case Op::ImportProfile:
            step.a = Pick(rng, ProfileFileKinds + 1); // the last: the dialog cancelled
            break;
        case Op::ExportProfile:
        case Op::ExportMacros:
            step.a = Pick(rng, ExportTargets);
            break;
        case Op::ImportMacros:
            step.a = Pick(rng, MacroFileKinds + 1);
            break;
        case Op::PageTab:
        case Op::HideShow:
            step.a = Pick(rng, 3);
            break;
        case Op::FunctionList:
            // Slot, row and sub-list item. Row 0 means that the list is opened and left standing,
            // so the next step meets it open.
            step.a = Pick(rng, kButtonSlots);
            step.b = Pick(rng, 11);
            step.c = 1 + Pick(rng, 10);
            break;
        case Op::ProfileEdit:
            // A large number that EditProfile brings down to the controls of whichever page is
            // shown, so this place need not know how many there are.
            step.a = Pick(rng, 1000);
            break;
        case Op::MacroNew:
            step.a = Pick(rng, 2);
            step.b = Pick(rng, 100);
            break;
        case Op::MacroPick:
            step.a = Pick(rng, 12);
            break;
        case Op::Type:
            step.a = Pick(rng, static_cast<int>(std::size(kKeys)));
            break;
        case Op::EventMenu:
            step.a = Pick(rng, 40);
            step.b = Pick(rng, 20);
            step.c = Pick(rng, 70000);
            break;
        case Op::MouseButton:
            step.a = 1 + Pick(rng, 6);
            break;
        default:
            break;
        }
        return step;
    }

    // --- doing a step -------------------------------------------------------------------

    void Do(Session& s, const StepFiles& files, const Step& step) {
        // The same answer three times, so that a step which asks more than one question does not
        // run out of answers. The file answers start empty, which stands for a cancelled file
        // dialog.
        s.prompts.answers = {step.answer, step.answer, step.answer};
        s.prompts.fileAnswers.clear();
        s.proceed = step.proceed;
        s.endMeanwhile = step.endMeanwhile;
        // The end arrives while the question is still open, before its answer is returned. The
        // flag is shared with the warning's timer: whichever opens first uses it up.
        s.prompts.onAsk = [&s] {
            if (s.endMeanwhile) {
                s.endMeanwhile = false;
                ::ExitDriver(s.ctx);
            }
        };
        // After the end a click still reaches the window (a dialog's loop
        // may resume): the gate must refuse it.
        const bool visible = s.Visible();
        auto header = [&](int entry) {
            if (visible)
                s.ClickMain(entry);
        };
        switch (step.op) {
        case Op::ProfileTab:
            // Step numbers for profiles start at 1, entries at the first tab: profile 3 is
            // FirstProfileTab + 2.
            header(MainEntry::FirstProfileTab + step.a - 1);
            break;
        case Op::Apply:
            header(MainEntry::Apply);
            break;
        case Op::Save:
            header(MainEntry::Save);
            break;
        case Op::Discard:
            header(MainEntry::Discard);
            break;
        case Op::Reset:
            header(MainEntry::Reset);
            break;
        case Op::Language:
            header(step.a == 0 ? MainEntry::Chinese : MainEntry::English);
            break;
        case Op::ImportProfile:
            if (step.a < ProfileFileKinds)
                s.prompts.fileAnswers = {files.Profile(step.a)};
            header(MainEntry::ImportProfile);
            break;
        case Op::ExportProfile:
            s.prompts.fileAnswers = {files.Export(step.a, "ini", s.state.configPath)};
            header(MainEntry::ExportProfile);
            break;
        case Op::PageTab:
            header(MainEntry::MainTab + step.a);
            break;
        case Op::FunctionList:
            if (visible && s.state.page.CurrentPage() == Page::Main)
                ChooseFunction(s, step);
            break;
        case Op::ProfileEdit:
            if (visible)
                EditProfile(s, step.a);
            break;
        case Op::HideShow:
            // A hidden or minimised window has nothing to click, so showing it again goes straight
            // to the window, while closing and minimising use its buttons. Closing only hides it,
            // through the handler set in the Session's constructor.
            if (step.a == 1)
                s.window.ShowRestored();
            else
                header(step.a == 0 ? MainEntry::Close : MainEntry::Minimise);
            break;
        case Op::MacroNew:
            if (visible && s.OnMacroPage()) {
                // With `a` at 1 the name of an existing macro is typed again, to try a duplicate;
                // the count is checked first because it is the divisor. Otherwise the name is new
                // or nearly so, such as Seq 42.
                const int count = s.state.macros.userMacroCount();
                s.NameField()->setText(step.a == 1 && count > 0
                                           ? QString::fromStdString(MacroNameUtf8(
                                                 s.state.macros.userMacros()[step.b % count]))
                                           : QStringLiteral("Seq %1").arg(step.b));
                s.ClickAdvanced(AdvancedEntry::AddMacro);
            }
            break;
        case Op::MacroDelete:
            if (visible && s.OnMacroPage())
                s.ClickAdvanced(AdvancedEntry::DeleteMacro);
            break;
        case Op::MacroPick:
            if (visible && s.OnMacroPage() && s.MacroList()->count() > 0)
                s.MacroList()->setCurrentRow(step.a % s.MacroList()->count());
            break;
        case Op::Record:
            if (visible && s.OnMacroPage())
                s.ClickAdvanced(AdvancedEntry::Record);
            break;
        case Op::Type:
            // Sent whatever the window shows and whether or not a recording runs. The first key is
            // pressed at 1037 and released at 1090, so a key is held for 53 and the next one
            // follows 37 later.
            s.keyTime += 37;
            s.keyboard.Key(true, kKeys[step.a], s.keyTime);
            s.keyTime += 53;
            s.keyboard.Key(false, kKeys[step.a], s.keyTime);
            break;
        case Op::EventMenu:
            if (visible && s.OnMacroPage() && s.Events()->count() > 0)
                UseEventMenu(s, step);
            break;
        case Op::EndDelayEdit:
            // The editor exists only while a delay is being edited, and without it the step does
            // nothing. The key is sent as a release, with Return or Escape as the two ways to
            // finish.
            if (QLineEdit* editor = s.OnMacroPage() ? s.Events()->Editor() : nullptr) {
                QKeyEvent key(QEvent::KeyRelease, step.a == 0 ? Qt::Key_Return : Qt::Key_Escape,
                              Qt::NoModifier);
                QCoreApplication::sendEvent(editor, &key);
            }
            break;
        case Op::Repeat:
            if (visible && s.OnMacroPage())
                s.ClickAdvanced(AdvancedEntry::Repeat);
            break;
        case Op::HoldMode:
            if (visible && s.OnMacroPage())
                s.ClickAdvanced(AdvancedEntry::HoldMode);
            break;
        case Op::SetMacro:
            if (visible && s.OnMacroPage())
                s.ClickAdvanced(AdvancedEntry::ApplyRepeatCount);
            break;
        case Op::ImportMacros:
            // The library of the language not in use is a real file of the program, read here as
            // an import; Check then makes sure that it was not changed by it.
            if (step.a == OtherLanguageLibrary)
                s.prompts.fileAnswers = {
                    MacroLibraryPathFor(s.state.userDir, s.state.language == 0 ? 1 : 0)};
            else if (step.a < MacroFileKinds)
                s.prompts.fileAnswers = {files.Macros(step.a)};
            if (visible && s.OnMacroPage())
                s.ClickAdvanced(AdvancedEntry::MacroImport);
            break;
        case Op::ExportMacros:
            s.prompts.fileAnswers = {files.Export(step.a, "dat", s.state.macroLibraryPath)};
            if (visible && s.OnMacroPage())
                s.ClickAdvanced(AdvancedEntry::MacroExport);
            break;
        case Op::MouseButton:
            s.mouse.PressButton(step.a);
            // Lets the program react to the press before the release arrives, as it would with a
            // finger on the button; a macro started by the press can be under way by then.
            s.Settle();
            s.mouse.ReleaseButton(step.a);
            break;
        case Op::Unplug:
            s.mouse.Unplug();
            // The loss of the mouse is expected to end the program, through notices that need the
            // event loop. The wait stops as soon as that has happened and gives up after 3
            // seconds.
            ProcessEventsUntil([&] { return s.ctx.ended; }, 3000);
            break;
        case Op::Replug:
            s.mouse.PlugIn();
            break;
        case Op::Terminate:
            if (!s.ctx.ended)
                ::ExitDriver(s.ctx); // as the signal handler does
            break;
        case Op::ExitDriver:
            // The result is dropped because the user may answer that the program stays; Run looks
            // at `ended` instead.
            if (!s.ctx.ended)
                (void)UserExitDriver(s.ctx);
            break;
        case Op::Count:
            break;
        }
        // Queued notices are handled first, as one of them may be what ends the program. Only then
        // is it decided whether the workers have to stop, which must be done before Check counts
        // the reports.
        s.Settle();
        if (s.ctx.ended)
            s.StopAsTheApplicationDoes();
        s.prompts.answers.clear();
        s.prompts.fileAnswers.clear();
        s.prompts.onAsk = nullptr;
        s.endMeanwhile = false;
    }

    // A press on the slot (the warning answered as the step says), then a
    // click on the row, or on an item of its category's sub-list.
    void ChooseFunction(Session& s, const Step& step) {
        // The lists read below exist only if the press opened them; with a refused warning there
        // is none, and the step ends there.
        s.ClickMain(MainEntry::FirstButtonSlot + step.a);
        CMenuDlg* list = s.window.Lists()->FunctionList();
        if (!list || step.b == 0 || s.state.lists.rowHeight <= 0)
            return;
        const int h = s.state.lists.rowHeight;
        // Rows count from 1, and the point is the middle of the row: with a height of 20, row 3
        // gives 2 * 20 + 10 = 50.
        const QPointF row(s.state.lists.listWidth / 2, (step.b - 1) * h + h / 2);
        if (step.b < ListRow::FirstCategory) {
            s.ClickIn(list, row);
            return;
        }
        // Moving onto a category's row is enough to bring up its sub-list, so there is no click
        // here, and the sub-list is asked for only afterwards.
        s.Send(list, QEvent::MouseMove, row, Qt::NoButton, Qt::NoButton);
        CSubMenuDlg* sub = s.window.Lists()->SubList();
        if (!sub || s.state.lists.subItemCount <= 0 || s.state.lists.subRowHeight <= 0)
            return;
        // Wraps the drawn number into the items there are, still counted from 1: 6 with four items
        // gives 1 + 5 % 4 = 2. The count was checked above, as it is the divisor.
        const int item = 1 + (step.c - 1) % s.state.lists.subItemCount;
        const int sh = s.state.lists.subRowHeight;
        s.ClickIn(sub, QPointF(s.state.lists.subWidth / 2, (item - 1) * sh + sh / 2));
    }

    // A click on one of the shown page's controls that edit the profile.
    void EditProfile(Session& s, int which) {
        switch (s.state.page.CurrentPage()) {
        case Page::Main: // wheel, stage switches and selectors, DPI cells
            // The remainder covers the entries from WheelOff to LastDpiCell, both included, which
            // relies on their numbers following each other without a gap. The other pages work the
            // same way with their own first and last entries.
            s.ClickMain(MainEntry::WheelOff +
                        which % (MainEntry::LastDpiCell - MainEntry::WheelOff + 1));
            break;
        case Page::Advanced: // pointer and wheel speeds, the fire time's steps
            s.ClickAdvanced(AdvancedEntry::FirstPointerSpeed +
                            which %
                                (AdvancedEntry::StepDown - AdvancedEntry::FirstPointerSpeed + 1));
            break;
        case Page::Color:
            s.ClickColor(which % (ColorEntry::LastLedMode + 1));
            break;
        }
    }

    // A right click on an event line and one entry of the menu; a delay typed
    // into the editor Modify Delay opens, left open.
    void UseEventMenu(Session& s, const Step& step) {
        CEditableListBox& list = *s.Events();
        // The caller has made sure that the list is not empty; the count is the divisor here.
        const int line = step.a % list.count();
        // A line outside the visible part would have its rectangle outside the viewport, and the
        // click would miss it.
        list.scrollToItem(list.item(line));
        const QPoint local = list.visualItemRect(list.item(line)).center();
        bool opened = false;
        // The menu runs its own event loop, so the release sent below does not return while it is
        // open. The timer is set beforehand and fires inside that loop, where it can choose an
        // entry. It refers to locals of this method and therefore must have fired before the
        // method returns.
        QTimer::singleShot(0, [&opened, &step] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            opened = true;
            std::vector<QAction*> leaves;
            // Goes through the submenus with a stack instead of recursion and collects the entries
            // that can be triggered. Separators, disabled entries and the submenu titles are left
            // out, so the drawn number always lands on something that acts.
            std::vector<QMenu*> open{menu};
            while (!open.empty()) {
                QMenu* m = open.back();
                open.pop_back();
                for (QAction* action : m->actions()) {
                    if (action->menu())
                        open.push_back(action->menu());
                    else if (!action->isSeparator() && action->isEnabled())
                        leaves.push_back(action);
                }
            }
            if (!leaves.empty())
                leaves[static_cast<std::size_t>(step.b) % leaves.size()]->trigger();
            // Ends the menu's loop even when no entry was triggered; otherwise the click would
            // never return.
            menu->close();
        });
        QMouseEvent release(QEvent::MouseButtonRelease, local, list.viewport()->mapToGlobal(local),
                            Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(list.viewport(), &release);
        if (!opened)
            QCoreApplication::processEvents(); // the timer goes now, with no menu to act on
        // Present if the entry opened it or an earlier step left it. The text is only set here;
        // EndDelayEdit accepts or drops it, and any step in between finds the editor open.
        if (QLineEdit* editor = list.Editor())
            editor->setText(QString::number(step.c));
    }

    // --- the invariants -------------------------------------------------------------------

    static std::string LibraryPath(const Session& s, int language) {
        return MacroLibraryPathFor(s.state.userDir, language);
    }

    Before Snapshot(Session& s) {
        // Has to be taken directly before Do: Check lays the blame for each difference on the one
        // step in between.
        Before b;
        for (int language : {0, 1})
            b.libraries[language] = Bytes(LibraryPath(s, language));
        b.language = s.state.language;
        b.buttons = s.mouse.State().buttonFunction;
        b.questions = s.prompts.questions.size();
        b.proceeded = s.warningsProceeded;
        b.ended = s.ctx.ended;
        b.page = s.state.page.CurrentPage();
        b.visible = s.Visible();
        return b;
    }

    static bool HasLeftClick(const std::array<uint8_t, 7>& buttons) {
        // The device's buttons are numbered 1 to 6 in this table of seven; element 0 is not looked
        // at.
        for (int b = 1; b <= 6; ++b)
            if (buttons[static_cast<std::size_t>(b)] ==
                protocol::DeviceFunctionOfButtonFunction(ButtonFunction::LeftButton))
                return true;
        return false;
    }

    std::string Check(Session& s, const Before* before, const Step& step) {
        const SimulatedMouseState mouse = s.mouse.State();
        // The left click.
        if (before && !before->ended && s.mouse.Plugged() &&
            mouse.buttonFunction != before->buttons && !HasLeftClick(mouse.buttonFunction) &&
            s.warningsProceeded == before->proceeded)
            return "the mouse was given a profile without a left click, the warning not confirmed";
        if (!before && !HasLeftClick(mouse.buttonFunction))
            return "start-up gave the mouse no left click";

        // The macro libraries.
        for (int language : {0, 1}) {
            const std::string now = Bytes(LibraryPath(s, language));
            if (!WholeLibrary(now))
                return "the library " + LibraryPath(s, language) + " is not whole";
            if (!before || now == before->libraries[language])
                continue;
            // Counts only if this step really asked something: the answer is set for all steps,
            // also for those with no question.
            const bool saveAnswered =
                s.prompts.questions.size() > before->questions && step.answer == kSaveMacros;
            const bool writes = step.op == Op::SetMacro || step.op == Op::Reset ||
                                (step.op == Op::ExportMacros && step.a == LibraryItself) ||
                                saveAnswered;
            if (!writes)
                return "the library " + LibraryPath(s, language) +
                       " changed though nobody wrote it";
            // Measured by the language before the step. Switching the language can save the macros
            // first, and that write belongs to the library being left, not to the one now shown.
            if (language != before->language)
                return "the other language's library " + LibraryPath(s, language) + " changed";
        }

        // The settings file.
        ini::Snapshot config = ini::Snapshot::Load(s.state.configPath);
        const int32_t current = config.ReadInt("Init", "CurConfig", 4);
        if (current < 1 || current > 5)
            return "CurConfig " + std::to_string(current) + " is outside 1..5";
        const int32_t language = config.ReadInt("Init", "VER_SEL", 4);
        if (language != 0 && language != 1)
            return "VER_SEL " + std::to_string(language) + " is outside 0..1";
        // After the end the window no longer has to follow the file, so the two are compared only
        // while the program runs.
        if (!s.ctx.ended && language != s.state.language)
            return "the window shows language " + std::to_string(s.state.language) +
                   ", the file holds " + std::to_string(language);
        // Sections 1 to 5 are the profiles the user picks from, 6 is the copy last applied to the
        // mouse. The values are tested after loading, which is how the program would come to use
        // them.
        for (int n = 1; n <= 6; ++n) {
            if (!config.HasSection(ProfileSection(n)))
                return "section " + ProfileSection(n) + " went missing";
            for (const auto& e : ProfileEntries(ProfileIn(s.state.configPath, n)))
                if (!InTable(e.key, ini::ParseInt(e.value)))
                    return ProfileSection(n) + " " + e.key + "=" + e.value +
                           " is outside its table";
        }
        // Save (a main page entry) writes what the window shows, its macro
        // bindings in the library file's numbering.
        if (!s.ctx.ended && step.op == Op::Save && before && before->page == Page::Main &&
            before->visible) {
            const std::string file = Describe(ProfileIn(s.state.configPath, s.state.profileNumber));
            // The window's bindings are turned into the file's numbering first; without that, a
            // correct save of a macro binding could look like a difference.
            const std::string shown = Describe(InFileNumbering(s.state));
            if (file != shown)
                return "after Save the file's profile differs from the window's:\n  file   " +
                       file + "\n  window " + shown;
        }

        // The mouse holds the applied copy (its own DPI steps aside).
        if (!s.ctx.ended && s.mouse.Plugged()) {
            // Compares button by button through two translations: the slot on the page to the
            // device's button number, and the profile's function to the device's code for it.
            const ProfileSettings applied = ProfileIn(s.state.configPath, 6);
            for (int slot = 0; slot < kButtonSlots; ++slot) {
                const uint8_t device =
                    protocol::button::kDeviceButtonOfSlot[static_cast<std::size_t>(slot)];
                if (mouse.buttonFunction[device] !=
                    protocol::DeviceFunctionOfButtonFunction(applied.K[slot]))
                    return "button " + std::to_string(device) + " of the mouse holds function " +
                           std::to_string(mouse.buttonFunction[device]) + ", the applied copy K" +
                           std::to_string(slot) + "=" + std::to_string(applied.K[slot]);
            }
        }

        // The keyboard.
        if (!s.state.macros.isRecording && s.keyboard.Active())
            return "the keyboard is held with no recording";
        // Separate from the check above, since an end during a recording could leave the recording
        // flag set and the keyboard held with it.
        if (s.ctx.ended && s.keyboard.Active())
            return "the keyboard is held after the end";

        // The end.
        if (s.ctx.ended && before && !before->ended) {
            // Reached in the one step that ended the program. Do has stopped the workers by now,
            // so the number of reports is final, and it is kept together with the files for the
            // checks after the end.
            endReports_ = s.mouse.Reports().size();
            endFiles_ = FilesUnder(s.dir);
            const auto reports = s.mouse.Reports();
            // An unplugged mouse cannot be told anything, so the notice is asked for only when it
            // is plugged in. The size is tested before the command, which stands in the second
            // byte.
            if (s.mouse.Plugged() &&
                (reports.empty() || reports.back().bytes.size() < 2 ||
                 reports.back().bytes[1] != static_cast<uint8_t>(protocol::Command::Exit)))
                return "the exit notice is not the last report: " +
                       (reports.empty() ? std::string("none") : HexOf(reports.back().bytes));
            // The session began with 0 as the user's own setting; another value means that a
            // profile's speed was left on the desktop.
            if (s.desktop.speed != 0)
                return "the user's own pointer speed was not put back at the end";
        }
        if (s.ctx.ended && before && before->ended) {
            if (const auto reports = s.mouse.Reports(); reports.size() != endReports_)
                return "a report was sent after the end: " + HexOf(reports.back().bytes);
            if (FilesUnder(s.dir) != endFiles_)
                return "a file was written after the end";
        }
        return {};
    }

    // A few more steps after the end: nothing may reach the mouse or a file.
    std::string AfterTheEnd(Session& s, const StepFiles& files) {
        // Run also when the sequence itself stopped right at the end, so the silence afterwards is
        // tested in all sequences that got this far. Each Snapshot already shows the program as
        // ended, which leads Check to its comparison with the noted reports and files.
        for (Op op : {Op::MouseButton, Op::Replug, Op::Apply, Op::SetMacro, Op::ExitDriver}) {
            const Before before = Snapshot(s);
            Step step{op, 3};
            Do(s, files, step);
            if (std::string broken = Check(s, &before, step); !broken.empty())
                return "after the end, " + FormatStep(step) + ": " + broken;
        }
        return {};
    }

    // The next start shows what the files hold, and gives the mouse a left
    // click.
    static std::string NextStart(const fs::path& folder) {
        // A second session with nothing carried over but the folder: what it shows can have come
        // only from the files or from the program's defaults.
        Session s(folder);
        if (!s.Start())
            return "the next start ended";
        s.Settle();
        const std::string config = s.state.configPath;
        if (s.state.language != ReadLanguage(config))
            return "the next start shows another language than the file's";
        if (Describe(s.state.profile) != Describe(ProfileIn(config, ReadProfileNumber(config))))
            return "the next start shows another profile than the file's";
        ini::Snapshot library = ini::Snapshot::Load(s.state.macroLibraryPath);
        const std::vector<MacroRecord> records = ReadMacroRecords(library, kUserMacroLimit);
        // Equal counts are settled first, so that the loop below can use one index for both lists.
        if (static_cast<int>(records.size()) != s.state.macros.userMacroCount())
            return "the next start shows another number of macros than the library holds";
        for (std::size_t i = 0; i < records.size(); ++i)
            if (!(records[i] == s.state.macros.userMacros()[i]))
                return "the next start shows macro " + std::to_string(i) + " unlike the library";
        return {};
    }

    // Set by Check in the step that ends the program and compared in the later ones. They belong
    // to one sequence, which is why each run uses a SequenceRun of its own.
    std::size_t endReports_ = 0;
    std::map<std::string, std::string> endFiles_;
};

// Removes steps as long as the sequence still breaks an invariant (the same
// one), largest pieces first.
std::vector<Step> Shrink(std::vector<Step> steps, const std::string& broken) {
    // Cuts the "after step 7 (...): " from a message. The step's number and text change as steps
    // are removed, while the rest names the invariant. A message without that beginning is
    // compared whole.
    auto kind = [](const std::string& text) {
        const std::size_t colon = text.find("): ");
        return colon == std::string::npos ? text : text.substr(colon + 3);
    };
    const std::string wanted = kind(broken);
    int tries = 0;
    // Halves the piece down to single steps: 40 steps are tried in pieces of 20, 10, 5, 2 and 1.
    // The limit of 300 candidates keeps a long sequence from taking too much time, as each
    // candidate starts the whole program.
    for (std::size_t chunk = steps.size() / 2; chunk >= 1 && tries < 300; chunk /= 2) {
        // After a successful removal the position stays, because the following steps have moved up
        // to it; only a piece that is needed is stepped over.
        for (std::size_t at = 0; at + chunk <= steps.size() && tries < 300;) {
            std::vector<Step> shorter(steps.begin(),
                                      steps.begin() + static_cast<std::ptrdiff_t>(at));
            shorter.insert(shorter.end(), steps.begin() + static_cast<std::ptrdiff_t>(at + chunk),
                           steps.end());
            ++tries;
            // Playback runs on its own thread: a candidate gets two tries.
            auto fails = [&] {
                SequenceRun run;
                // Run takes the steps by a changeable reference, so it works on a copy and the
                // candidate stays as it is for the second try and for being kept.
                std::vector<Step> copy = shorter;
                return kind(run.Run(copy, nullptr, 0)) == wanted;
            };
            if (fails() || fails())
                steps = std::move(shorter);
            else
                at += chunk;
        }
    }
    return steps;
}

// A variable that is unset or empty gives the fallback. Text that does not begin with a number
// gives 0, which is what strtol returns then.
long EnvNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

// Runs a script and reports the invariant it breaks.
void ExpectScriptKeepsEveryInvariant(const std::string& script) {
    // Without a generator Run takes its length from the steps, so the 0 passed below has no
    // effect.
    std::vector<Step> steps = ParseSteps(script);
    SequenceRun run;
    const std::string broken = run.Run(steps, nullptr, 0);
    EXPECT_EQ(broken, "") << "the sequence:\n" << script;
}

// Sequences the random runs found breaking an invariant, shrunk.

// The end came while a macro played: the playback thread went on sending
// its events after the exit notice (until the workers stopped, or, with a
// question open at the end, until it was answered).
TEST(FoundSequences, AMacroPlayingAtTheEndSendsNothingAfterTheExitNotice) {
    // Gives slot 0 another function, applies it, presses button 1 to start it and ends the program
    // at once. The fault depended on the moment of the end, so the steps must stay next to each
    // other in this order.
    ExpectScriptKeepsEveryInvariant("FunctionList 0 9 6 answer=0 proceed=1\n"
                                    "Apply 0 0 0 answer=0 proceed=1\n"
                                    "MouseButton 1 0 0 answer=0 proceed=0\n"
                                    "Terminate 0 0 0 answer=0 proceed=0\n");
    // Button 6 of profile 3 is a media key the program sends; the end (the
    // tray's Exit) follows at once.
    ExpectScriptKeepsEveryInvariant("ProfileTab 3 0 0 answer=0 proceed=0\n"
                                    "MouseButton 6 0 0 answer=0 proceed=0\n"
                                    "ExitDriver 0 0 0 answer=1 proceed=0\n");
}

TEST(RandomSequences, KeepEveryInvariant) {
    if (const char* replay = std::getenv("SEQUENCE_REPLAY"); replay && *replay) {
        ExpectScriptKeepsEveryInvariant(Bytes(replay));
        return;
    }
    // The mask keeps the random default positive and within 31 bits, so it fits a long on all
    // platforms and the printed seed can be typed back unchanged.
    const unsigned long seed = static_cast<unsigned long>(
        EnvNumber("SEQUENCE_SEED", static_cast<long>(std::random_device{}() & 0x7FFFFFFF)));
    const long count = EnvNumber("SEQUENCE_COUNT", 150);
    const int length = static_cast<int>(EnvNumber("SEQUENCE_STEPS", 40));
    const bool verbose = EnvNumber("SEQUENCE_VERBOSE", 0) != 0;
    std::printf("sequences: seed %lu, %ld sequences of %d steps\n", seed, count, length);
    const auto started = std::chrono::steady_clock::now();
    for (long i = 0; i < count; ++i) {
        // Each sequence gets its own generator from seed + i and so does not depend on those
        // before it. If sequence 7 of seed 100 fails, seed 107 with a count of 1 draws the same
        // steps.
        std::mt19937 rng(
            static_cast<std::mt19937::result_type>(seed + static_cast<unsigned long>(i)));
        std::vector<Step> steps;
        SequenceRun run;
        const std::string broken = run.Run(steps, &rng, length);
        if (verbose)
            std::printf("sequence %ld:\n%s", i, FormatSteps(steps).c_str());
        if (broken.empty())
            continue;
        const std::vector<Step> shrunk = Shrink(steps, broken);
        // The shrunk script is run once more for the message, so that the reader sees what it
        // breaks in its final form. The result can be empty there when the failure depends on the
        // playback thread's timing.
        SequenceRun again;
        std::vector<Step> replay = shrunk;
        FAIL() << "sequence " << i << " (SEQUENCE_SEED=" << seed + static_cast<unsigned long>(i)
               << " SEQUENCE_COUNT=1) broke an invariant " << broken << "\nshrunk to "
               << shrunk.size() << " steps (" << again.Run(replay, nullptr, 0)
               << "), replay with SEQUENCE_REPLAY=<file>:\n"
               << FormatSteps(shrunk);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("sequences: %ld in %.1f s, %.0f a minute, no invariant broken\n", count, seconds,
                seconds > 0 ? 60.0 * static_cast<double>(count) / seconds : 0.0);
}

} // namespace
