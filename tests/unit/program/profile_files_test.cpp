/*
 * Exercises exporting the active profile to a chosen INI file and importing one back into memory.
 * The fixture sets up a settings file in a temporary folder, a program state, a queue of answers
 * for the file dialogs and a simulated mouse. A test queues a path, runs ExportProfile or
 * ImportProfile, then compares file bytes, the profile's text form, the messages shown and the
 * reports sent. Two table-driven suites cover imports that are refused and exports that cannot be
 * written, in both languages, and check that files are left as they were.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "DeviceTestSupport.h"
#include "RecordingPrompts.h"
#include "SettingsTestFiles.h"
#include "program/ActiveProfile.h"
#include "program/ApplyProfile.h"
#include "program/ProfileFiles.h"
#include "state/Messages.h"

namespace {

// Every file of a folder with its bytes: "nothing changed anywhere".
std::map<std::string, std::string> FolderBytes(const std::filesystem::path& dir) {
    // The map sorts by path, so two snapshots compare equal whatever order the directory iterator
    // uses. Only regular files count: a new empty folder would go unnoticed.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            files[entry.path().string()] = ReadBytes(entry.path().string());
    return files;
}

// A settings file with profiles 1 and 3, a program state on profile 3, and
// a simulated mouse.
class ProfileFilesTest : public MouseFixture {
protected:
    void SetUp() override {
        MouseFixture::SetUp();
        // The saves below write to state.configPath, so the paths must point into the temporary
        // folder first.
        SetProgramPaths(state, dir.path().string());
        state.profile = FactoryProfile1();
        SaveProfile(state.profile, state.configPath, 1);
        // Memory ends up equal to section 3 and unlike section 1, so a test can tell a reloaded
        // profile from an imported one.
        state.profile = Sample();
        SaveProfile(state.profile, state.configPath, 3);
        state.profileNumber = 3;
    }
    // Queues the path the next file dialog will answer with and returns it. It does not create the
    // file, and a test that opens two dialogs has to call it twice. With nothing queued the dialog
    // counts as cancelled.
    std::string Choose(const std::string& name) {
        prompts.fileAnswers.push_back(dir.File(name));
        return dir.File(name);
    }

    TempDir dir;
    RecordingPrompts prompts;
    RecordingPointer pointer;
};

// The whole file is compared, so an extra section, blank line or changed order fails. The state is
// on profile 3, yet the section is Config7: an export does not use the active profile's number.
TEST_F(ProfileFilesTest, ExportIntoANewFileWritesSectionConfig7Alone) {
    const std::string file = Choose("mine.ini");
    ASSERT_TRUE(ExportProfile(state, prompts));
    EXPECT_EQ(ReadBytes(file), "[Config7]\n" + Describe(Sample()));

    // Stops the test here if no dialog was recorded, since element 0 is read next.
    ASSERT_EQ(prompts.fileRequests.size(), 1u);
    const auto& asked = prompts.fileRequests[0];
    EXPECT_TRUE(asked.saving);
    EXPECT_EQ(asked.options.filter, "All Files(*.ini)");
    EXPECT_EQ(asked.options.defaultSuffix, "ini");
    EXPECT_EQ(asked.options.startDir, state.userDir);
}

TEST_F(ProfileFilesTest, ExportAgainAfterOneChangeChangesOnlyThatKey) {
    const std::string file = Choose("mine.ini");
    ASSERT_TRUE(ExportProfile(state, prompts));
    const std::string first = ReadBytes(file);
    state.profile.DPI_SPEED = 2;
    Choose("mine.ini");
    ASSERT_TRUE(ExportProfile(state, prompts));
    std::string expected = first;
    // "DPI_SPEED=9" is 11 characters long and so is its replacement, so nothing after it moves.
    // Sample() must hold a DPI_SPEED of 9: otherwise find gives npos and replace throws.
    expected.replace(expected.find("DPI_SPEED=9"), 11, "DPI_SPEED=2");
    EXPECT_EQ(ReadBytes(file), expected);
}

TEST_F(ProfileFilesTest, ExportIntoAnotherKindOfIniKeepsEveryOtherLine) {
    // CRLF, comments, a key of Config7 the program does not know, another
    // section after it.
    const std::string before =
        "; my tool\r\n[Tool]\r\nColour=red\r\n\r\n[config7]\r\nDPI_SPEED=1\r\nNote=kept\r\n"
        "\r\n[Tail]\r\nX=1\r\n";
    // The header is written in lower case on purpose: the export has to find it as Config7 and
    // keep its spelling instead of adding a second section.
    const std::string file = dir.Write("tool.ini", before);
    Choose("tool.ini");
    ASSERT_TRUE(ExportProfile(state, prompts));

    // DPI_SPEED already stands in the section and is rewritten in place, from 1 to 9. The other
    // keys are new: they follow the section's last entry, Note, ahead of the blank line, in
    // ProfileEntries order and with the file's own CRLF endings.
    std::string keys;
    for (const auto& e : ProfileEntries(Sample()))
        if (e.key != "DPI_SPEED")
            keys += e.key + "=" + e.value + "\r\n";
    EXPECT_EQ(ReadBytes(file), "; my tool\r\n[Tool]\r\nColour=red\r\n\r\n[config7]\r\nDPI_SPEED=9\r\n"
                               "Note=kept\r\n" + keys + "\r\n[Tail]\r\nX=1\r\n");
}

TEST_F(ProfileFilesTest, ImportChangesOnlyTheActiveProfileInMemory) {
    // No FIRE_TIME, and other profiles around that must not be read.
    std::string text = "[Config1]\nFIRE_TIME=9\n[Config7]\n";
    for (const auto& e : ProfileEntries(Sample()))
        if (e.key != "FIRE_TIME")
            text += e.key + "=" + e.value + "\n";
    Choose("in.ini");
    dir.Write("in.ini", text);
    // Memory starts on a profile other than the one in the file, so the import has something to
    // change.
    state.profile = FactoryProfile1();
    // Taken after in.ini is written, so only what the import does can make a difference.
    const auto filesBefore = FolderBytes(dir.path());

    ASSERT_TRUE(ImportProfile(state, prompts));
    ProfileSettings expected = Sample();
    // A key missing from Config7 comes in as 0; the 9 that stands under Config1 is not picked up.
    expected.FIRE_TIME = 0;
    EXPECT_EQ(Describe(state.profile), Describe(expected));
    EXPECT_EQ(state.profileNumber, 3);
    EXPECT_EQ(FolderBytes(dir.path()), filesBefore) << "an import saves nothing";
    EXPECT_TRUE(mouse.Reports().empty()) << "an import sends nothing";

    ASSERT_EQ(prompts.fileRequests.size(), 1u);
    EXPECT_FALSE(prompts.fileRequests[0].saving);
    EXPECT_EQ(prompts.fileRequests[0].options.filter, "All Files(*.ini)");
    EXPECT_EQ(prompts.fileRequests[0].options.defaultSuffix, "") << "open adds no suffix";
}

// An import lives in memory only. Profile 1's factory settings are exported, imported while on tab
// 3, and then dropped by switching tabs.
TEST_F(ProfileFilesTest, ImportedSettingsAreLostOnAnotherProfileTab) {
    Choose("out.ini");
    state.profile = FactoryProfile1();
    ASSERT_TRUE(ExportProfile(state, prompts));
    SelectProfile(state, 3); // back to Sample()
    Choose("out.ini");
    ASSERT_TRUE(ImportProfile(state, prompts));
    // Proves the import took effect; without it the last check would also pass for an import that
    // did nothing.
    ASSERT_EQ(Describe(state.profile), Describe(FactoryProfile1()));

    // Leaving tab 3 and coming back reads section 3 of the settings file again, and the import
    // never wrote there.
    SelectProfile(state, 1);
    SelectProfile(state, 3);
    EXPECT_EQ(Describe(state.profile), Describe(Sample()));
}

TEST_F(ProfileFilesTest, ImportThenApplySendsAndSavesIt) {
    ProfileSettings imported = Sample();
    imported.K[2] = 24; // Volume up
    imported.FIRE_TIME = 120;
    dir.Write("in.ini", "[Config7]\n" + Describe(imported));
    Choose("in.ini");
    ASSERT_TRUE(ImportProfile(state, prompts));

    ApplyProfile(state, mouse, pointer);
    // The mouse holds the fire time in units of 8, so 120 arrives as 15.
    EXPECT_EQ(mouse.State().fireTimeUnits, 120 / 8);
    EXPECT_EQ(mouse.Reports().size(), 13u);
    // Applying saves the profile twice: under the active number, 3, and as the applied copy in
    // section 6.
    for (int number : {3, 6}) {
        // A new state per round, so the values compared come from the file and not from the
        // profile in memory.
        ProgramState saved;
        LoadProfile(saved.profile, state.configPath, ProfileSection(number));
        EXPECT_EQ(Describe(saved.profile), Describe(imported)) << "Config" << number;
    }
}

TEST_F(ProfileFilesTest, CancellingEitherDialogChangesNothing) {
    dir.Write("other.ini", "[Config7]\nK0=9\n");
    const auto filesBefore = FolderBytes(dir.path());
    const std::string profileBefore = Describe(state.profile);

    // No path was queued, so both dialogs come back cancelled. The two recorded requests below
    // show that each function did open its dialog before giving up.
    EXPECT_FALSE(ExportProfile(state, prompts));
    EXPECT_FALSE(ImportProfile(state, prompts));

    EXPECT_EQ(prompts.fileRequests.size(), 2u);
    EXPECT_EQ(FolderBytes(dir.path()), filesBefore);
    EXPECT_EQ(Describe(state.profile), profileBefore);
    EXPECT_TRUE(mouse.Reports().empty());
    EXPECT_TRUE(prompts.messages.empty()) << "a cancel is not a failure";
}

// --- Files that hold no profile ------------------------------------------------

struct RefusedImport {
    // Ends up in the test's name, so it must be unique within the table and made of letters and
    // digits.
    const char* name;
    // Makes the chosen file at `path` (or leaves it missing).
    void (*make)(const std::string& path);
};

// Adds the table row to the fixture, so each row runs with its own folder, settings file and
// mouse.
class RefusedImportTest : public ProfileFilesTest,
                          public testing::WithParamInterface<RefusedImport> {};

// Any of these, taken as a profile of zeros, would leave no button with
// the left click once applied: each is refused and nothing changes.
TEST_P(RefusedImportTest, IsRefusedWithAMessageAndChangesNothing) {
    // Only forms the path; the row's make function decides whether a file, a folder or nothing is
    // there.
    const std::string file = dir.File("chosen.ini");
    GetParam().make(file);
    for (int language : {0, 1}) {
        state.language = language;
        // Cleared for each language, so the count of one message below holds for this round alone.
        prompts.messages.clear();
        Choose("chosen.ini");
        const auto filesBefore = FolderBytes(dir.path());

        EXPECT_FALSE(ImportProfile(state, prompts));
        EXPECT_EQ(Describe(state.profile), Describe(Sample())) << "the profile in memory";
        EXPECT_EQ(FolderBytes(dir.path()), filesBefore);
        EXPECT_TRUE(mouse.Reports().empty());
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, ProfileNotImportedMessage(language, file));
    }
    // The checks in the loop would also pass if both languages shared one text or if the text left
    // out the path, so both are ruled out here.
    EXPECT_NE(ProfileNotImportedMessage(0, file), ProfileNotImportedMessage(1, file));
    EXPECT_NE(ProfileNotImportedMessage(1, file).find(file), std::string::npos);
}

// What the rows have in common is that no readable Config7 header is found.
// SectionNameOnlyInAValue shows that a plain search for the text "[Config7]" would not do: it has
// to be a section line.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedImportTest,
    testing::Values(
        RefusedImport{"DesktopFile",
                      [](const std::string& f) {
                          WriteBytes(f, "[Desktop Entry]\nName=Vornel\nExec=vornel\n");
                      }},
        RefusedImport{"SettingsFileItself",
                      [](const std::string& f) {
                          // The two literals are joined at compile time, so VORNEL_DATA_DIR must
                          // expand to a string literal.
                          std::filesystem::copy_file(VORNEL_DATA_DIR "/config.ini", f);
                      }},
        RefusedImport{"ExportCutBeforeItsSection",
                      [](const std::string& f) { WriteBytes(f, "K0=1\nK1=2\n"); }},
        RefusedImport{"SectionNameOnlyInAValue",
                      [](const std::string& f) { WriteBytes(f, "[Other]\nNote=[Config7]\n"); }},
        RefusedImport{"EmptyFile", [](const std::string& f) { WriteBytes(f, ""); }},
        RefusedImport{"MissingFile", [](const std::string&) {}},
        RefusedImport{"Folder", [](const std::string& f) { std::filesystem::create_directory(f); }},
        RefusedImport{"Utf16BigEndian",
                      [](const std::string& f) {
                          // The text itself is a proper profile section; only the encoding makes
                          // it unusable. With two-byte big-endian units and a mark the file begins
                          // FE FF 00 5B, the last two bytes being "[".
                          WriteBytes(f, WideText("[Config7]\nK0=1\n", 2, true, true));
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileFilesTest, ASectionWithoutTheLeftButtonIsImportedAsItIs) {
    // Refusing is for files with no profile at all; a profile that gives
    // the left click away is the user's to apply (Apply asks first).
    ProfileSettings noLeft = Sample();
    // Slot 1 gets the media key that the apply test puts on slot 2, which leaves this profile with
    // no left click.
    noLeft.K[1] = 24;
    dir.Write("in.ini", "[config7]\n" + Describe(noLeft));
    Choose("in.ini");
    ASSERT_TRUE(ImportProfile(state, prompts));
    EXPECT_EQ(Describe(state.profile), Describe(noLeft));
    EXPECT_TRUE(prompts.messages.empty());
}

// The header alone makes a file count as a profile. Each key is then missing and reads as 0,
// whereas the EmptyFile row, which has no header, is refused.
TEST_F(ProfileFilesTest, AnEmptySectionImportsAsZeros) {
    dir.Write("in.ini", "[Config7]\n");
    Choose("in.ini");
    ASSERT_TRUE(ImportProfile(state, prompts));
    EXPECT_EQ(Describe(state.profile), Describe(ProfileSettings{}));
}

// --- Exports that cannot be written --------------------------------------------

struct FailedExport {
    const char* name;
    std::string bytes; // the file before the export
    // Set once the bytes are in place, because a read-only file could not be filled afterwards.
    // Both rows keep owner_read, so the test can read the file back.
    std::filesystem::perms perms;
};

class FailedExportTest : public ProfileFilesTest,
                         public testing::WithParamInterface<FailedExport> {};

TEST_P(FailedExportTest, IsReportedNamingTheFileAndLeavesItAlone) {
    const FailedExport& c = GetParam();
    const std::string file = dir.Write("out.ini", c.bytes);
    std::filesystem::permissions(file, c.perms);
    for (int language : {0, 1}) {
        state.language = language;
        prompts.messages.clear();
        Choose("out.ini");
        // The failure has to show in the result, in a single message and in a file whose bytes are
        // the same as before, not half written.
        EXPECT_FALSE(ExportProfile(state, prompts));
        EXPECT_EQ(ReadBytes(file), c.bytes);
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, ProfileNotWrittenMessage(language, file));
    }
    EXPECT_NE(ProfileNotWrittenMessage(0, file), ProfileNotWrittenMessage(1, file));
    EXPECT_NE(ProfileNotWrittenMessage(1, file).find(file), std::string::npos);
}

using std::filesystem::perms;
using namespace std::string_literals;
// The s suffix builds a std::string of all 10 bytes; a plain literal would end at the first NUL,
// after FE FF. That row may be written to, so it is the encoding and not the permissions that
// makes the export fail.
INSTANTIATE_TEST_SUITE_P(
    Table, FailedExportTest,
    testing::Values(FailedExport{"ReadOnlyFile", "[Config7]\nK0=1\n",
                                 perms::owner_read | perms::group_read | perms::others_read},
                    FailedExport{"Utf16BigEndianFile", "\xFE\xFF\0[\0A\0]\0\n"s,
                                 perms::owner_read | perms::owner_write}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileFilesTest, AnExportIntoAMissingFolderIsReported) {
    // The folder "gone" is never created. The export must report that instead of leaving a file
    // behind.
    const std::string file = dir.File("gone/out.ini");
    prompts.fileAnswers.push_back(file);
    EXPECT_FALSE(ExportProfile(state, prompts));
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, ProfileNotWrittenMessage(state.language, file));
}

} // namespace
