/*
 * Tests DesktopLauncher in the order it works: candidates from the settings or the defaults, the
 * first one installed, then the start, directly or through systemd-run. Shell scripts stand in for
 * the programs and leave marker files, which the tests wait for and read. Small guard classes
 * change the process environment and put it back, so a guard must be alive when Start is called.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "QtTestApp.h"
#include "TempDir.h"
#include "platform/DesktopLauncher.h"

namespace {

using namespace std::chrono_literals;
using Names = std::vector<std::string>;

// --- Which programs are candidates -----------------------------------------

struct CandidatesCase {
    // Becomes part of the test's name, so it must be unique in its suite and hold only letters,
    // digits and underscores.
    const char* name;
    const char* config; // nullptr: no settings file
    LaunchedProgram program;
    Names expected;
};

class CandidatesTest : public testing::TestWithParam<CandidatesCase> {};

TEST_P(CandidatesTest, ComeFromTheSettingsOrTheDefaults) {
    const CandidatesCase& c = GetParam();
    TempDir dir;
    // With a null config nothing is written, and the launcher gets the path of a file that does
    // not exist.
    const std::string config = c.config ? dir.Write("config.ini", c.config) : dir.File("config.ini");
    EXPECT_EQ(DesktopLauncher(config).Candidates(c.program), c.expected);
}

// Expected values come from the launcher's own defaults, so changing those lists does not break
// the cases below.
const Names& Calcs() {
    return DesktopLauncher::DefaultCalculators();
}
const Names& Terms() {
    return DesktopLauncher::DefaultTerminals();
}

// Spaces around names and empty entries are dropped: "alacritty,,foot" gives two names. A list
// with nothing left, " , ,", falls back to the defaults, as does a key in another section. Section
// and key match in any case, and CRLF line ends are accepted.
INSTANTIATE_TEST_SUITE_P(
    Settings, CandidatesTest,
    testing::Values(
        CandidatesCase{"NoFileCalculator", nullptr, LaunchedProgram::Calculator, Calcs()},
        CandidatesCase{"NoFileTerminal", nullptr, LaunchedProgram::Terminal, Terms()},
        CandidatesCase{"OwnList", "[Launcher]\r\nCalculators = speedcrunch , kcalc\r\n", LaunchedProgram::Calculator,
                       {"speedcrunch", "kcalc"}},
        CandidatesCase{"OwnListLeavesTheOtherAlone", "[Launcher]\nCalculators=kcalc\n", LaunchedProgram::Terminal, Terms()},
        CandidatesCase{"Terminals", "[launcher]\nterminals=alacritty,,foot\n", LaunchedProgram::Terminal, {"alacritty", "foot"}},
        CandidatesCase{"ListNamingNothing", "[Launcher]\nTerminals= , ,\n", LaunchedProgram::Terminal, Terms()},
        CandidatesCase{"OtherSection", "[Init]\nCalculators=kcalc\n", LaunchedProgram::Calculator, Calcs()}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Which one is installed -------------------------------------------------

// A folder of stand-in programs.
class ProgramsDir {
public:
    // Writes the script, sets its mode explicitly and returns its full path. With executable false
    // the file exists but has no execute bit.
    std::string Add(const std::string& name, const std::string& script, bool executable = true) {
        const std::string file = dir.Write(name, script);
        std::filesystem::permissions(file,
                                     executable ? std::filesystem::perms(0755) : std::filesystem::perms(0644));
        return file;
    }
    std::string Path() const { return dir.path().string(); }
    TempDir dir;
};

struct InstalledCase {
    const char* name;
    Names candidates;
    const char* expected; // file name in the folder; "" for none
};

class InstalledTest : public testing::TestWithParam<InstalledCase> {};

TEST_P(InstalledTest, FindsTheFirstOnThePath) {
    ProgramsDir programs;
    programs.Add("kcalc", "#!/bin/sh\n");
    programs.Add("xcalc", "#!/bin/sh\n");
    programs.Add("notexec", "#!/bin/sh\n", false);
    // The folder to search is handed over, so the expected result does not depend on what the
    // machine has installed.
    const std::string found = DesktopLauncher::FirstInstalled(GetParam().candidates, {programs.Path()});
    // A non-empty name is turned into its full path, which is what FirstInstalled returns; nothing
    // found is an empty string.
    const std::string expected = *GetParam().expected ? programs.dir.File(GetParam().expected) : "";
    EXPECT_EQ(found, expected);
}

// The order of the candidates decides: xcalc wins over kcalc because it is listed earlier.
// "/bin/sh" is passed over although it names a real program, since it contains a path.
INSTANTIATE_TEST_SUITE_P(
    Candidates, InstalledTest,
    testing::Values(InstalledCase{"FirstInstalledWins", {"gnome-calculator", "xcalc", "kcalc"}, "xcalc"},
                    InstalledCase{"NotExecutableIsSkipped", {"notexec", "kcalc"}, "kcalc"},
                    InstalledCase{"NoneInstalled", {"gnome-calculator", "galculator"}, ""},
                    InstalledCase{"NoCandidates", {}, ""},
                    // Names only: no paths, no shell words.
                    InstalledCase{"PathIsSkipped", {"/bin/sh", "../kcalc", "xcalc"}, "xcalc"},
                    InstalledCase{"ShellWordsAreNotNames", {"kcalc; touch pwned", "kcalc --help"}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Starting one --------------------------------------------------------------

// Puts a folder first on PATH for one test.
class PathFirst {
public:
    // Keeps the old folders behind the new one, so the started script still finds mv.
    explicit PathFirst(const std::string& dir) : old_(qgetenv("PATH")) {
        qputenv("PATH", QByteArray::fromStdString(dir) + ":" + old_);
    }
    ~PathFirst() { qputenv("PATH", old_); }

private:
    QByteArray old_;
};

// Polls because the started program runs on its own: up to 500 waits of 10 ms, about five seconds.
// The last check decides, so a file that appears during the final wait still counts.
bool WaitForFile(const std::string& file) {
    for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i)
        std::this_thread::sleep_for(10ms);
    return std::filesystem::exists(file);
}

// The stand-in calculator notes its arguments and folder, then ends.
TEST(DesktopLauncherTest, StartsTheProgramWithoutArgumentsInTheHomeFolder) {
    TestApp();
    ProgramsDir programs;
    const std::string marker = programs.dir.File("started");
    // Both lines go to a .tmp file that is then renamed within the same folder, so once the marker
    // exists it is complete. Reading a file still being written could miss the pwd line.
    programs.Add("fake-calc", "#!/bin/sh\necho \"args:$#\" > '" + marker + ".tmp'\npwd >> '" + marker +
                                  ".tmp'\nmv '" + marker + ".tmp' '" + marker + "'\n");
    TempDir settings;
    const std::string config = settings.Write("config.ini", "[Launcher]\nCalculators=fake-calc\n");
    // Stays in place to the end of the test, so the lookup of fake-calc in Start happens with the
    // changed PATH.
    PathFirst path(programs.Path());

    DesktopLauncher(config).Start(LaunchedProgram::Calculator);

    ASSERT_TRUE(WaitForFile(marker));
    // The first line is the argument count, the second the working folder.
    EXPECT_EQ(TempDir::Read(marker), "args:0\n" + QDir::homePath().toStdString() + "\n");
}

// --- In a scope of its own where the user's service manager runs ------------

// Sets an environment variable for one test.
class EnvFor {
public:
    // The old value is read before the new one is set. had_ is needed because qgetenv returns an
    // empty value both for an empty variable and for one that is not set.
    EnvFor(const char* name, const std::string& value)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
        qputenv(name, QByteArray::fromStdString(value));
    }
    // A variable that was not set before is removed again rather than left empty.
    ~EnvFor() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // Only the pointer is kept, so the string must outlive this object; the tests pass literals.
    const char* name_;
    QByteArray old_;
    bool had_;
};

// A listening socket where the user's service manager keeps its own.
class FakeManagerSocket {
public:
    // Creates systemd/private below the given folder; bind is what makes the socket file appear
    // there.
    explicit FakeManagerSocket(const std::filesystem::path& runtimeDir) {
        std::filesystem::create_directories(runtimeDir / "systemd");
        const std::string path = (runtimeDir / "systemd" / "private").string();
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // The address starts zeroed and the copy leaves out the last byte, so the path always ends
        // in a zero.
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        // If socket() failed, fd_ is -1 and bind fails too, so Bound() reports both errors.
        bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    // Closing does not remove the socket file; it stays in the runtime folder.
    ~FakeManagerSocket() { ::close(fd_); }
    bool Bound() const { return bound_; }

private:
    int fd_ = -1;
    bool bound_ = false;
};

struct ScopeCase {
    const char* name;
    bool managerRuns;     // its socket is in XDG_RUNTIME_DIR
    bool systemdRunThere; // on PATH
    // True only in the row where the manager runs and systemd-run is on PATH as well.
    bool expectScope;
};

class LaunchScopeTest : public testing::TestWithParam<ScopeCase> {};

// The stand-in systemd-run notes its arguments and runs what follows "--",
// as the real one does in the scope it makes; the program notes its own
// start. The programs' folder has a name a shell would take apart.
TEST_P(LaunchScopeTest, StartsThroughSystemdRunOnlyWhereTheManagerRuns) {
    const ScopeCase& c = GetParam();
    TestApp();
    TempDir root;
    const std::filesystem::path bin = root.path() / "my programs; $HOME 'x'";
    std::filesystem::create_directories(bin);
    // The notes lie outside the oddly named folder, because the scripts put these paths in single
    // quotes and the quote in that name would end them early.
    const std::string calcStarted = root.File("calc-started");
    const std::string scopeArgs = root.File("scope-args");
    // The stream is a temporary, so the script is written and closed before it is made executable
    // and started.
    const auto add = [&](const char* name, const std::string& script) {
        const std::filesystem::path file = bin / name;
        std::ofstream(file) << script;
        std::filesystem::permissions(file, std::filesystem::perms(0755));
    };
    add("fake-calc", "#!/bin/sh\necho \"$#\" > '" + calcStarted + ".tmp'\n/bin/mv '" + calcStarted +
                         ".tmp' '" + calcStarted + "'\n");
    // Writes one argument per line, then shifts up to and past "--" and replaces itself with the
    // rest. "$@" in quotes keeps a path with spaces as one argument.
    if (c.systemdRunThere)
        add("systemd-run", "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" + scopeArgs +
                               "'\nwhile [ \"$1\" != -- ]; do shift; done\nshift\nexec \"$@\"\n");
    const std::filesystem::path runtime = root.path() / "run";
    std::filesystem::create_directories(runtime);
    // Optional, so that the socket exists only in the rows that need it yet lives until the test
    // ends.
    std::optional<FakeManagerSocket> manager;
    if (c.managerRuns) {
        manager.emplace(runtime);
        ASSERT_TRUE(manager->Bound());
    }
    // Points at the folder with or without the fake socket, so a service manager of the real
    // session does not affect the result.
    EnvFor runtimeDir("XDG_RUNTIME_DIR", runtime.string());
    // Only the stand-ins: the system's own systemd-run stays out of sight.
    EnvFor path("PATH", bin.string());
    TempDir settings;
    const std::string config = settings.Write("config.ini", "[Launcher]\nCalculators=fake-calc\n");

    EXPECT_EQ(DesktopLauncher::UserServiceManagerRuns(runtime.string()), c.managerRuns);
    DesktopLauncher(config).Start(LaunchedProgram::Calculator);

    ASSERT_TRUE(WaitForFile(calcStarted));
    EXPECT_EQ(TempDir::Read(calcStarted), "0\n"); // no arguments reached it
    if (c.expectScope) {
        ASSERT_TRUE(WaitForFile(scopeArgs));
        // The program's path must arrive whole on one line, which shows that the spaces, quote and
        // $HOME in it were not interpreted.
        EXPECT_EQ(TempDir::Read(scopeArgs), "--user\n--scope\n--collect\n--quiet\n--\n" +
                                                (bin / "fake-calc").string() + "\n");
    } else {
        EXPECT_FALSE(std::filesystem::exists(scopeArgs));
    }
}

// "NoManager" has systemd-run on PATH and must still start directly; "ManagerButNoSystemdRun" must
// fall back to a direct start.
INSTANTIATE_TEST_SUITE_P(Managers, LaunchScopeTest,
                         testing::Values(ScopeCase{"ManagerRuns", true, true, true},
                                         ScopeCase{"NoManager", false, true, false},
                                         ScopeCase{"ManagerButNoSystemdRun", true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DesktopLauncherTest, NothingInstalledIsIgnored) {
    TestApp();
    TempDir settings;
    // Naming a terminal here replaces the default list, so the test does not open a real terminal
    // on the machine. It has no expectation and passes when Start returns normally.
    const std::string config = settings.Write("config.ini", "[Launcher]\nTerminals=no-such-terminal-here\n");
    DesktopLauncher(config).Start(LaunchedProgram::Terminal); // returns, starts nothing
}

} // namespace
