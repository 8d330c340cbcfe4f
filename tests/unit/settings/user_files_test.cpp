#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "TempDir.h"
#include "settings/UserFiles.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

// Runs `check` as a user whom mode bits stop: the caller itself, or, when
// the tests run as root, a child process that has become user 65534.
// Returns whether every expectation held (a child's failures show in its
// own output).
bool AsUnprivilegedUser(const std::function<void()>& check) {
    if (::geteuid() != 0) {
        check();
        return !testing::Test::HasFailure();
    }
    const pid_t child = ::fork();
    if (child == 0) {
        const bool ok = ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
        if (ok)
            check();
        ::_exit(ok && !testing::Test::HasFailure() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

mode_t ModeOf(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
}

const char kConfig[] = "[Init]\nCurConfig=1\n";

// A system-wide install (nobody but root writes its data) and a home folder
// that belongs to the user the checks run as.
class UserFilesTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(data.path() / "skins");
        data.Write("config.ini", kConfig);
        data.Write("Macro_EN.dat", "en");
        data.Write("Macro_CN.dat", "cn");
        for (const char* name : kUserFileNames)
            ::chmod(data.File(name).c_str(), 0444);
        ::chmod(data.path().c_str(), 0555);
        ::chmod(home.path().c_str(), 0755);
        if (::geteuid() == 0)
            (void)::chown(home.path().c_str(), kNobody, kNobody);
    }
    void TearDown() override {
        ::chmod(data.path().c_str(), 0755);
        ::chmod(home.path().c_str(), 0755);
    }
    std::string Data() const { return data.path().string(); }
    std::string Home() const { return home.path().string(); }
    fs::path Mine() const { return home.path() / "vornel"; }
    // The installed files, untouched.
    void ExpectDataUnchanged() const {
        EXPECT_EQ(TempDir::Read(data.File("config.ini")), kConfig);
        EXPECT_EQ(TempDir::Read(data.File("Macro_EN.dat")), "en");
        EXPECT_EQ(ModeOf(data.File("config.ini")), 0444u);
    }
    TempDir data, home;
};

TEST_F(UserFilesTest, ABuildFolderKeepsEverythingBesideTheProgram) {
    ::chmod(data.path().c_str(), 0755);
    const UserFolder folder = ChooseUserDir(Data(), false, Home());
    EXPECT_EQ(folder.dir, Data());
    EXPECT_FALSE(folder.readOnly);
    EXPECT_FALSE(fs::exists(Mine()));
}

// An unpacked folder the user may not write is still where the files are;
// the user is told that nothing will be saved.
TEST_F(UserFilesTest, AnUnwritableBuildFolderIsUsedReadOnly) {
    const std::string dataDir = Data(), homeDir = Home();
    EXPECT_TRUE(AsUnprivilegedUser([&] {
        const UserFolder folder = ChooseUserDir(dataDir, false, homeDir);
        EXPECT_EQ(folder.dir, dataDir);
        EXPECT_TRUE(folder.readOnly);
        EXPECT_NE(folder.reason.find(dataDir), std::string::npos) << folder.reason;
    }));
}

// Installed: the user files are copied into a private folder once, writable
// by the user; a later start keeps what the user changed there and restores
// what went missing.
TEST_F(UserFilesTest, AnInstalledProgramSeedsAPrivateFolderOnce) {
    const std::string dataDir = Data(), homeDir = Home(), dir = Mine().string();
    EXPECT_TRUE(AsUnprivilegedUser([&] {
        const UserFolder first = ChooseUserDir(dataDir, true, homeDir);
        EXPECT_EQ(first.dir, dir);
        EXPECT_FALSE(first.readOnly) << first.reason;
        EXPECT_EQ(ModeOf(dir), 0700u);
        EXPECT_EQ(TempDir::Read(dir + "/config.ini"), kConfig);
        EXPECT_EQ(TempDir::Read(dir + "/Macro_CN.dat"), "cn");
        EXPECT_EQ(ModeOf(dir + "/config.ini"), 0600u);
        { std::ofstream(dir + "/config.ini") << "mine"; }
        fs::remove(dir + "/Macro_EN.dat");
        EXPECT_EQ(ChooseUserDir(dataDir, true, homeDir).dir, dir);
        EXPECT_EQ(TempDir::Read(dir + "/config.ini"), "mine");
        EXPECT_EQ(TempDir::Read(dir + "/Macro_EN.dat"), "en");
        // Seeding leaves no temporary file behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
    }));
    ExpectDataUnchanged();
}

// Root (sudo vornel) may write the installed folder, and still gets a folder
// of its own: the installed files are every new user's seed.
TEST_F(UserFilesTest, RootGetsItsOwnFolderLikeAnyone) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root";
    (void)::chown(home.path().c_str(), 0, 0);
    const UserFolder folder = ChooseUserDir(Data(), true, Home());
    EXPECT_EQ(folder.dir, Mine().string());
    EXPECT_FALSE(folder.readOnly);
    EXPECT_EQ(TempDir::Read((Mine() / "config.ini").string()), kConfig);
    ExpectDataUnchanged();
}

// What is already in the user's folder, and what the seeding makes of it.
struct ExistingFileCase {
    const char* what;
    std::function<void(const fs::path& dir, const fs::path& other)> make;
    std::string expectedText; // of config.ini, read through any link
    mode_t expectedMode;      // of the file config.ini names
    bool stillALink;
};

class UserFilesExistingTest : public UserFilesTest,
                              public testing::WithParamInterface<ExistingFileCase> {};

TEST_P(UserFilesExistingTest, SeedingRepairsOnlyWhatAFailedSeedingLeft) {
    const ExistingFileCase& c = GetParam();
    TempDir other; // a dotfiles folder
    ::chmod(other.path().c_str(), 0777);
    fs::create_directory(Mine());
    c.make(Mine(), other.path());
    if (::geteuid() == 0) {
        for (const fs::path& p : {Mine(), Mine() / "config.ini", other.path() / "config.ini"})
            (void)::lchown(p.c_str(), kNobody, kNobody);
    }
    const std::string dataDir = Data(), homeDir = Home();
    const fs::path config = Mine() / "config.ini";
    EXPECT_TRUE(AsUnprivilegedUser([&] {
        const UserFolder folder = ChooseUserDir(dataDir, true, homeDir);
        EXPECT_EQ(folder.dir, Mine().string());
        EXPECT_FALSE(folder.readOnly) << folder.reason;
        EXPECT_EQ(TempDir::Read(config.string()), c.expectedText);
        EXPECT_EQ(ModeOf(config), c.expectedMode);
        EXPECT_EQ(fs::is_symlink(config), c.stillALink);
    })) << c.what;
    ExpectDataUnchanged();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserFilesExistingTest,
    testing::Values(ExistingFileCase{"empty file left by a seeding cut short",
                                     [](const fs::path& d, const fs::path&) {
                                         std::ofstream(d / "config.ini");
                                         ::chmod((d / "config.ini").c_str(), 0640);
                                     },
                                     kConfig, 0640, false},
                    ExistingFileCase{"a file the user made read-only",
                                     [](const fs::path& d, const fs::path&) {
                                         std::ofstream(d / "config.ini") << "locked";
                                         ::chmod((d / "config.ini").c_str(), 0400);
                                     },
                                     "locked", 0400, false},
                    ExistingFileCase{"a link to the user's dotfiles",
                                     [](const fs::path& d, const fs::path& o) {
                                         std::ofstream(o / "config.ini") << "dotfile";
                                         ::chmod((o / "config.ini").c_str(), 0644);
                                         fs::create_symlink(o / "config.ini", d / "config.ini");
                                     },
                                     "dotfile", 0644, true},
                    ExistingFileCase{"a dangling link: the file it names is made",
                                     [](const fs::path& d, const fs::path& o) {
                                         fs::create_symlink(o / "config.ini", d / "config.ini");
                                     },
                                     kConfig, 0600, true}),
    [](const testing::TestParamInfo<ExistingFileCase>& info) {
        return std::to_string(info.index);
    });

// A folder that cannot be set up: the program runs from the installed files
// and says why nothing will be saved.
struct UnusableFolderCase {
    const char* what;
    std::function<void(const fs::path& home)> make;
    const char* reasonHolds;
};

class UserFilesUnusableTest : public UserFilesTest,
                              public testing::WithParamInterface<UnusableFolderCase> {};

TEST_P(UserFilesUnusableTest, RunsReadOnlyFromTheInstalledFiles) {
    const UnusableFolderCase& c = GetParam();
    c.make(home.path());
    const std::string dataDir = Data(), homeDir = Home();
    EXPECT_TRUE(AsUnprivilegedUser([&] {
        const UserFolder folder = ChooseUserDir(dataDir, true, homeDir);
        EXPECT_EQ(folder.dir, dataDir);
        EXPECT_TRUE(folder.readOnly);
        EXPECT_NE(folder.reason.find(c.reasonHolds), std::string::npos) << folder.reason;
    })) << c.what;
    ExpectDataUnchanged();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserFilesUnusableTest,
    testing::Values(
        UnusableFolderCase{"read-only home", [](const fs::path& h) { ::chmod(h.c_str(), 0555); },
                           "cannot make"},
        UnusableFolderCase{"the folder's name taken by a file",
                           [](const fs::path& h) { std::ofstream(h / "vornel") << "x"; },
                           "is not a folder"},
        UnusableFolderCase{"a folder the user may not write",
                           [](const fs::path& h) {
                               fs::create_directory(h / "vornel");
                               ::chmod((h / "vornel").c_str(), 0555);
                           },
                           "cannot write in"}),
    [](const testing::TestParamInfo<UnusableFolderCase>& info) {
        return std::to_string(info.index);
    });

TEST_F(UserFilesTest, NoConfigurationFolderRunsReadOnly) {
    const UserFolder folder = ChooseUserDir(Data(), true, "");
    EXPECT_EQ(folder.dir, Data());
    EXPECT_TRUE(folder.readOnly);
}

TEST_F(UserFilesTest, DataIsFoundBesideTheProgramOrInTheSharedFolder) {
    EXPECT_EQ(FindDataDir(Data()), Data());
    EXPECT_FALSE(RunsInstalled(Data()));
    TempDir prefix;
    fs::create_directories(prefix.path() / "bin");
    fs::create_directories(prefix.path() / "share" / "vornel" / "skins");
    const std::string bin = (prefix.path() / "bin").string();
    EXPECT_EQ(FindDataDir(bin), (prefix.path() / "share" / "vornel").string());
    EXPECT_TRUE(RunsInstalled(bin));
    TempDir bare;
    EXPECT_EQ(FindDataDir(bare.path().string()), bare.path().string());
    EXPECT_FALSE(RunsInstalled(bare.path().string()));
}

} // namespace
