#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "DeviceTestSupport.h"
#include "RecordingPrompts.h"
#include "SettingsTestFiles.h"
#include "program/ActiveProfile.h"
#include "program/ApplyProfile.h"
#include "program/ProfileFiles.h"

namespace {

// Every file of a folder with its bytes: "nothing changed anywhere".
std::map<std::string, std::string> FolderBytes(const std::filesystem::path& dir) {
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
        SetProgramPaths(state, dir.path().string());
        state.profile = FactoryProfile1();
        SaveProfile(state.profile, state.configPath, 1);
        state.profile = Sample();
        SaveProfile(state.profile, state.configPath, 3);
        state.profileNumber = 3;
    }
    std::string Choose(const std::string& name) {
        prompts.fileAnswers.push_back(dir.File(name));
        return dir.File(name);
    }

    TempDir dir;
    RecordingPrompts prompts;
    RecordingPointer pointer;
};

TEST_F(ProfileFilesTest, ExportIntoANewFileWritesSectionConfig7Alone) {
    const std::string file = Choose("mine.ini");
    ASSERT_TRUE(ExportProfile(state, prompts));
    EXPECT_EQ(ReadBytes(file), "[Config7]\n" + Describe(Sample()));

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
    expected.replace(expected.find("DPI_SPEED=9"), 11, "DPI_SPEED=2");
    EXPECT_EQ(ReadBytes(file), expected);
}

TEST_F(ProfileFilesTest, ExportIntoAnotherKindOfIniKeepsEveryOtherLine) {
    // CRLF, comments, a key of Config7 the program does not know, another
    // section after it.
    const std::string before =
        "; my tool\r\n[Tool]\r\nColour=red\r\n\r\n[config7]\r\nDPI_SPEED=1\r\nNote=kept\r\n"
        "\r\n[Tail]\r\nX=1\r\n";
    const std::string file = dir.Write("tool.ini", before);
    Choose("tool.ini");
    ASSERT_TRUE(ExportProfile(state, prompts));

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
    state.profile = FactoryProfile1();
    const auto filesBefore = FolderBytes(dir.path());

    ASSERT_TRUE(ImportProfile(state, prompts));
    ProfileSettings expected = Sample();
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

TEST_F(ProfileFilesTest, ImportedSettingsAreLostOnAnotherProfileTab) {
    Choose("out.ini");
    state.profile = FactoryProfile1();
    ASSERT_TRUE(ExportProfile(state, prompts));
    SelectProfile(state, 3); // back to Sample()
    Choose("out.ini");
    ASSERT_TRUE(ImportProfile(state, prompts));
    ASSERT_EQ(Describe(state.profile), Describe(FactoryProfile1()));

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
    EXPECT_EQ(mouse.State().fireTimeUnits, 120 / 8);
    EXPECT_EQ(mouse.Reports().size(), 13u);
    for (int number : {3, 6}) {
        ProgramState saved;
        LoadProfile(saved.profile, state.configPath, ProfileSection(number));
        EXPECT_EQ(Describe(saved.profile), Describe(imported)) << "Config" << number;
    }
}

TEST_F(ProfileFilesTest, CancellingEitherDialogChangesNothing) {
    dir.Write("other.ini", "[Config7]\nK0=9\n");
    const auto filesBefore = FolderBytes(dir.path());
    const std::string profileBefore = Describe(state.profile);

    EXPECT_FALSE(ExportProfile(state, prompts));
    EXPECT_FALSE(ImportProfile(state, prompts));

    EXPECT_EQ(prompts.fileRequests.size(), 2u);
    EXPECT_EQ(FolderBytes(dir.path()), filesBefore);
    EXPECT_EQ(Describe(state.profile), profileBefore);
    EXPECT_TRUE(mouse.Reports().empty());
}

} // namespace
