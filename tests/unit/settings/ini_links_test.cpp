#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "TempDir.h"
#include "settings/IniStore.h"

namespace fs = std::filesystem;

namespace {

// A settings file reached through symbolic links, as a dotfiles manager
// leaves it: every write lands in the file at the end of the links, still
// replaced whole, and the links stay links.
struct LinkCase {
    const char* what;
    // Makes `dir`/config.ini somehow; returns the file a write must change
    // (empty when none may be written).
    std::function<fs::path(const fs::path& dir)> make;
    const char* expectedText; // of that file after the write
};

class IniLinksTest : public testing::TestWithParam<LinkCase> {};

TEST_P(IniLinksTest, WritesGoThroughLinksAndKeepThem) {
    const LinkCase& c = GetParam();
    TempDir dir;
    const fs::path link = dir.path() / "config.ini";
    const fs::path target = c.make(dir.path());
    const bool written = ini::WriteString(link.string(), "A", "x", "2");
    EXPECT_EQ(written, !target.empty()) << c.what;
    EXPECT_TRUE(fs::is_symlink(link)) << c.what;
    if (!target.empty()) {
        EXPECT_EQ(TempDir::Read(target.string()), c.expectedText) << c.what;
    }
    // Nothing but what was there and the written file: no temporary file left.
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
            << c.what << ": " << entry.path();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniLinksTest,
    testing::Values(LinkCase{"relative link",
                             [](const fs::path& d) {
                                 std::ofstream(d / "real.ini") << "[A]\nx=1\n";
                                 fs::create_symlink("real.ini", d / "config.ini");
                                 return d / "real.ini";
                             },
                             "[A]\nx=2\n"},
                    LinkCase{"chain of links into another folder",
                             [](const fs::path& d) {
                                 fs::create_directory(d / "dotfiles");
                                 std::ofstream(d / "dotfiles" / "vornel.ini")
                                     << "; mine\n[A]\nx=1\n";
                                 fs::create_symlink("vornel.ini", d / "dotfiles" / "current.ini");
                                 fs::create_symlink(d / "dotfiles" / "current.ini",
                                                    d / "config.ini");
                                 return d / "dotfiles" / "vornel.ini";
                             },
                             "; mine\n[A]\nx=2\n"},
                    LinkCase{"dangling link: the file it names is made",
                             [](const fs::path& d) {
                                 fs::create_directory(d / "dotfiles");
                                 fs::create_symlink(d / "dotfiles" / "vornel.ini",
                                                    d / "config.ini");
                                 return d / "dotfiles" / "vornel.ini";
                             },
                             "[A]\nx=2\n"},
                    LinkCase{"dangling link into a folder that does not exist",
                             [](const fs::path& d) {
                                 fs::create_symlink(d / "gone" / "vornel.ini", d / "config.ini");
                                 return fs::path();
                             },
                             ""},
                    LinkCase{"loop of links",
                             [](const fs::path& d) {
                                 fs::create_symlink(d / "b.ini", d / "config.ini");
                                 fs::create_symlink(d / "config.ini", d / "b.ini");
                                 return fs::path();
                             },
                             ""}),
    [](const testing::TestParamInfo<LinkCase>& info) { return std::to_string(info.index); });

// The installed files are never written, whatever the file's mode says (root
// may write anything), in the folder or below it; other folders are not
// affected.
TEST(IniProtectedFolderTest, InstalledFilesAreNeverWritten) {
    TempDir installed, elsewhere;
    fs::create_directory(installed.path() / "skins");
    const std::string config = installed.Write("config.ini", "[A]\nx=1\n");
    const std::string below = installed.Write("skins/layout.ini", "[A]\nx=1\n");
    ini::NeverWriteIn(installed.path().string());
    EXPECT_FALSE(ini::WriteString(config, "A", "x", "2"));
    EXPECT_FALSE(ini::WriteString(below, "A", "x", "2"));
    EXPECT_FALSE(ini::WriteString(installed.File("new.ini"), "A", "x", "2"));
    EXPECT_EQ(TempDir::Read(config), "[A]\nx=1\n");
    EXPECT_EQ(TempDir::Read(below), "[A]\nx=1\n");
    EXPECT_FALSE(fs::exists(installed.File("new.ini")));
    // Reached through a link from elsewhere, still not.
    fs::create_symlink(config, elsewhere.path() / "config.ini");
    EXPECT_FALSE(ini::WriteString(elsewhere.File("config.ini"), "A", "x", "2"));
    EXPECT_EQ(TempDir::Read(config), "[A]\nx=1\n");
    // A folder whose name merely begins like it is another folder.
    const fs::path sibling = installed.path().string() + "-mine";
    fs::create_directory(sibling);
    EXPECT_TRUE(ini::WriteString((sibling / "a.ini").string(), "A", "x", "2"));
    fs::remove_all(sibling);
}

} // namespace
