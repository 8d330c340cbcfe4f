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

// Runs `check` as a user who may not write the installed data: the caller
// itself, or, when the tests run as root (whom no mode bits stop), a child
// process that has become the unprivileged user 65534. Returns whether every
// expectation held.
bool AsUnprivilegedUser(const std::function<bool()>& check) {
    if (::geteuid() != 0)
        return check();
    const pid_t child = ::fork();
    if (child == 0) {
        const bool ok = ::setgid(65534) == 0 && ::setuid(65534) == 0 && check();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class UserFilesTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(data.path() / "skins");
        data.Write("config.ini", "[Init]\nCurConfig=1\n");
        data.Write("Macro_EN.dat", "en");
        data.Write("Macro_CN.dat", "cn");
    }
    // As a system-wide install leaves it: nobody but root writes it.
    void InstallReadOnly() {
        for (const char* name : kUserFileNames)
            ::chmod(data.File(name).c_str(), 0444);
        ::chmod(data.path().c_str(), 0555);
        ::chmod(home.path().c_str(), 0777);
        (void)::chown(home.path().c_str(), 65534, 65534);
    }
    void TearDown() override { ::chmod(data.path().c_str(), 0755); }
    TempDir data, home;
};

TEST_F(UserFilesTest, AWritableFolderKeepsEverythingBesideTheProgram) {
    EXPECT_EQ(ChooseUserDir(data.path().string(), home.path().string()), data.path().string());
    EXPECT_FALSE(fs::exists(home.path() / "vornel"));
}

// Installed: the user files are copied into the configuration folder once,
// writable by the user; a later start keeps what the user changed there.
TEST_F(UserFilesTest, AnInstalledFolderSeedsTheConfigurationFolderOnce) {
    InstallReadOnly();
    const std::string dataDir = data.path().string(), homeDir = home.path().string();
    EXPECT_TRUE(AsUnprivilegedUser([&] {
        const std::string dir = ChooseUserDir(dataDir, homeDir);
        if (dir != homeDir + "/vornel" || TempDir::Read(dir + "/config.ini") != "[Init]\nCurConfig=1\n" ||
            TempDir::Read(dir + "/Macro_CN.dat") != "cn" || ::access((dir + "/config.ini").c_str(), W_OK) != 0)
            return false;
        { std::ofstream(dir + "/config.ini") << "mine"; }
        fs::remove(dir + "/Macro_EN.dat");
        return ChooseUserDir(dataDir, homeDir) == dir && TempDir::Read(dir + "/config.ini") == "mine" &&
               TempDir::Read(dir + "/Macro_EN.dat") == "en";
    }));
}

TEST_F(UserFilesTest, DataIsFoundBesideTheProgramOrInTheSharedFolder) {
    EXPECT_EQ(FindDataDir(data.path().string()), data.path().string());
    TempDir prefix;
    fs::create_directories(prefix.path() / "bin");
    fs::create_directories(prefix.path() / "share" / "vornel" / "skins");
    EXPECT_EQ(FindDataDir((prefix.path() / "bin").string()),
              (prefix.path() / "share" / "vornel").string());
    TempDir bare;
    EXPECT_EQ(FindDataDir(bare.path().string()), bare.path().string());
}

} // namespace
