/*
 * Runs the reset to factory settings against a settings file, default and user macro libraries,
 * and a simulated mouse. A reset rewrites the five user profiles from factory values, replaces the
 * current language's macro library with its defaults, and then applies the active profile, asking
 * first if that profile has no left button. Tests call Start to set the language and load the user
 * macros, choose the active profile, run the reset, and compare files, memory and reports.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "device/hid/NullHidServices.h"
#include "DeviceTestSupport.h"
#include "RecordingPrompts.h"
#include "SettingsTestFiles.h"
#include "program/ApplyProfile.h"
#include "macro/MacroLibrary.h"
#include "program/MacroFiles.h"
#include "program/ResetToDefaults.h"

namespace {

// Factory profile n of the test's settings file (6 stands for CfgReset_EN5):
// profile 1's buttons with a media key on slot 5, told apart by fire time.
ProfileSettings Factory(int n) {
    ProfileSettings p = FactoryProfile1();
    p.K[5] = 20 + n;
    p.FIRE_TIME = 10 * n;
    // For n from 2 to 6 this gives 2, 3, 0, 1, 2. Profiles 2 and 6 share a value here, but K[5]
    // (22 and 26) and FIRE_TIME (20 and 60) still tell them apart.
    p.LED_STATUS = static_cast<uint8_t>(n % 4);
    return p;
}

std::vector<MacroRecord> Library(std::initializer_list<const char*> names) {
    std::vector<MacroRecord> records;
    for (const char* name : names) {
        // Zeroed first, so the fields not set here have known values and records can be compared
        // after a trip through a file.
        MacroRecord r{};
        SetMacroName(r, name);
        r.eventCount = 1;
        records.push_back(r);
    }
    return records;
}

// Reads the file itself and not state.macros, so a test can tell what was saved from what is only
// loaded.
std::vector<MacroRecord> ReadLibrary(const std::string& path) {
    ini::Snapshot file = ini::Snapshot::Load(path);
    return ReadMacroRecords(file, kUserMacroLimit);
}

// Only the first userMacroCount() entries are in use, so the rest of the table is left out.
std::vector<MacroRecord> UserMacros(const MacroTables& t) {
    return {t.userMacros().begin(), t.userMacros().begin() + t.userMacroCount()};
}

// A program on profile 3 whose five user profiles all hold the user's own
// settings, with factory sections, default libraries and user libraries
// of both languages, linked to a simulated mouse.
class ResetTest : public MouseFixture {
protected:
    void SetUp() override {
        MouseFixture::SetUp();
        SetProgramPaths(state, dir.path().string());
        // There is no Config6 section, so finding one later proves that a profile was applied.
        // There is no CfgReset1 either: profile 1 is compared with FactoryProfile1 instead.
        std::string text = "[Init]\nCurConfig=3\nVER_SEL=0\n";
        for (int n = 1; n <= 5; ++n)
            text += "[Config" + std::to_string(n) + "]\n" + Describe(Sample());
        // The order matters: tests remove a factory section by erasing from its header up to the
        // header of the next number.
        for (int n = 2; n <= 6; ++n)
            text += "[" + (n == 6 ? std::string("CfgReset_EN5") : "CfgReset" + std::to_string(n)) +
                    "]\n" + Describe(Factory(n));
        WriteBytes(state.configPath, text);
        std::filesystem::create_directories(dir.path() / "skins/INI_CN");
        std::filesystem::create_directories(dir.path() / "skins/INI_EN");
        SaveMacroRecords(DefaultMacroLibraryPath(state.skinsDir, 0), cnDefaults);
        SaveMacroRecords(DefaultMacroLibraryPath(state.skinsDir, 1), enDefaults);
        // User and default libraries differ in size, 3 macros against 2 in Chinese and 1 against 3
        // in English, so a count is enough to tell which of them a file holds.
        SaveMacroRecords(dir.File("Macro_CN.dat"), Library({"mine 1", "mine 2", "mine 3"}));
        SaveMacroRecords(dir.File("Macro_EN.dat"), Library({"my own"}));
        state.profileNumber = 3;
        state.profile = Sample();
    }
    void Start(int language) {
        // Set before the load, which learns the language only from the state.
        state.language = language;
        LoadUserMacroLibrary(state, prompts);
    }
    // Runs the reset with both callbacks: the first counts rebuilds of the macro list, the second
    // counts the left-button question and replies with `answer`.
    void Reset() {
        ResetToDefaults(state, mouse, pointer, prompts, [this] { ++rebuilds; }, [this] {
            ++questions;
            return answer;
        });
    }
    // Loads into a state of its own, so the result shows the file and leaves the tested state
    // alone.
    ProfileSettings Section(int number) const {
        ProgramState s;
        LoadProfile(s.profile, state.configPath, ProfileSection(number));
        return s.profile;
    }
    static std::vector<std::vector<uint8_t>> Bytes(const std::vector<SimulatedReport>& reports) {
        std::vector<std::vector<uint8_t>> out;
        for (const SimulatedReport& r : reports)
            out.push_back(r.bytes);
        return out;
    }
    // What applying `profile` sends to a fresh mouse.
    static std::vector<std::vector<uint8_t>> ReportsFor(const ProfileSettings& profile) {
        SimulatedMouse other;
        ProgramState s;
        s.profile = profile;
        EXPECT_TRUE(FindMouse(s.device, other));
        // Applying also saves settings, so this run gets a folder of its own; otherwise it could
        // disturb the files the test is about to compare.
        TempDir scratch;
        SetProgramPaths(s, scratch.path().string());
        RecordingPointer p;
        ApplyProfile(s, other, p);
        return Bytes(other.Reports());
    }

    TempDir dir;
    RecordingPrompts prompts;
    RecordingPointer pointer;
    int rebuilds = 0;
    // The left-button warning: how often it was asked, what it answers.
    int questions = 0;
    // Cancel is the default, so a test has to opt in before a profile without the left button
    // reaches the mouse.
    bool answer = false;
    const std::vector<MacroRecord> cnDefaults = Library({"默认一", "默认二"});
    const std::vector<MacroRecord> enDefaults = Library({"Default A", "Default B", "Default C"});
};

TEST_F(ResetTest, ChineseOnProfile3GivesTheFactoryStateAndSendsIt) {
    Start(0);
    const std::string englishLibrary = ReadBytes(dir.File("Macro_EN.dat"));
    Reset();

    EXPECT_EQ(Describe(state.profile), Describe(Factory(3)));
    EXPECT_EQ(state.profileNumber, 3);
    // Profile 1 takes its macro mode from the profile that was active before the reset, here
    // Sample().
    EXPECT_EQ(Describe(Section(1)), Describe(FactoryProfile1(Sample().MACRO_MODE2)));
    for (int n = 2; n <= 5; ++n)
        EXPECT_EQ(Describe(Section(n)), Describe(Factory(n))) << "Config" << n;
    EXPECT_EQ(Describe(Section(6)), Describe(Factory(3))) << "the applied copy";
    EXPECT_EQ(ReadProfileNumber(state.configPath), 3);
    EXPECT_EQ(ReadLanguage(state.configPath), 0);

    EXPECT_EQ(UserMacros(state.macros), cnDefaults);
    EXPECT_EQ(ReadLibrary(dir.File("Macro_CN.dat")), cnDefaults);
    // Compared byte for byte: a reset in one language must not even rewrite the other language's
    // library.
    EXPECT_EQ(ReadBytes(dir.File("Macro_EN.dat")), englishLibrary);

    // Equal to a single apply on a fresh mouse, so the reset sends nothing before or after it.
    EXPECT_EQ(Bytes(mouse.Reports()), ReportsFor(Factory(3)));
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ResetTest, EnglishTakesTheEnglishFactoryProfile5AndLibrary) {
    Start(1);
    state.profileNumber = 5;
    const std::string chineseLibrary = ReadBytes(dir.File("Macro_CN.dat"));
    Reset();

    // In English profile 5 comes from CfgReset_EN5, so K[5] is 26 and FIRE_TIME 60, not the 25 and
    // 50 of CfgReset5.
    EXPECT_EQ(Describe(state.profile), Describe(Factory(6)));
    EXPECT_EQ(Describe(Section(5)), Describe(Factory(6)));
    EXPECT_EQ(ReadLibrary(dir.File("Macro_EN.dat")), enDefaults);
    EXPECT_EQ(ReadBytes(dir.File("Macro_CN.dat")), chineseLibrary);
}

TEST_F(ResetTest, HoldModeOfTheActiveProfileSurvivesIntoProfile1) {
    Start(0);
    state.profileNumber = 1;
    for (int32_t mode : {1, 0}) {
        // Changed in memory only. In the second round the file still holds the 1 from the first,
        // so getting 0 shows that the mode is taken from memory.
        state.profile.MACRO_MODE2 = mode;
        Reset();
        EXPECT_EQ(Section(1).MACRO_MODE2, mode);
        EXPECT_EQ(Describe(state.profile), Describe(FactoryProfile1(mode)));
    }
}

TEST_F(ResetTest, AMissingFactorySectionWritesAProfileOfZeros) {
    std::string text = ReadBytes(state.configPath);
    const std::size_t at = text.find("[CfgReset4]");
    // Cuts out section 4 alone, from its header up to that of section 5.
    text.erase(at, text.find("[CfgReset5]") - at);
    WriteBytes(state.configPath, text);
    Start(0);
    state.profileNumber = 4;
    // `answer` is still false, so the profile of zeros is not applied; section 4 and the profile
    // in memory hold it all the same.
    Reset();

    EXPECT_EQ(Describe(Section(4)), Describe(ProfileSettings{}));
    EXPECT_EQ(Describe(state.profile), Describe(ProfileSettings{}));
    EXPECT_EQ(Describe(Section(3)), Describe(Factory(3)));
}

// A reset that would hand the mouse a profile without the left button asks
// first, with the left-button warning; a cancel sends and applies nothing.
TEST_F(ResetTest, AResetProfileWithoutTheLeftButtonIsAppliedOnlyWhenConfirmed) {
    std::string text = ReadBytes(state.configPath);
    const std::size_t at = text.find("[CfgReset4]");
    text.erase(at, text.find("[CfgReset5]") - at);
    WriteBytes(state.configPath, text);
    Start(0);
    state.profileNumber = 4;

    answer = false;
    Reset();
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(mouse.Reports().empty()) << "nothing sent";
    // The active number is 4 by now, but CurConfig is written only when a profile is applied.
    EXPECT_EQ(ReadProfileNumber(state.configPath), 3) << "CurConfig not written";
    EXPECT_FALSE(ini::Snapshot::Load(state.configPath).HasSection("Config6")) << "no applied copy";
    EXPECT_EQ(Describe(Section(2)), Describe(Factory(2))) << "the reset itself is done";
    EXPECT_EQ(ReadLibrary(dir.File("Macro_CN.dat")), cnDefaults);

    answer = true;
    Reset();
    EXPECT_EQ(questions, 2);
    // The cancelled reset sent nothing, so the recorded reports belong to this second one alone.
    EXPECT_EQ(Bytes(mouse.Reports()), ReportsFor(ProfileSettings{}));
    EXPECT_EQ(ReadProfileNumber(state.configPath), 4);
}

TEST_F(ResetTest, AResetProfileWithTheLeftButtonAsksNothing) {
    Start(0);
    Reset();
    // `answer` is false here too, so the 13 reports show that the reset did not wait for a yes.
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(mouse.Reports().size(), 13u);
}

TEST_F(ResetTest, WithoutAQuestionToAskAProfileWithoutTheLeftButtonIsNotSent) {
    std::string text = ReadBytes(state.configPath);
    const std::size_t at = text.find("[CfgReset2]");
    text.erase(at, text.find("[CfgReset3]") - at);
    WriteBytes(state.configPath, text);
    Start(0);
    state.profileNumber = 2;
    // An empty question function counts as a refusal, and the empty rebuild function is simply not
    // called.
    ResetToDefaults(state, mouse, pointer, prompts, {}, {});
    EXPECT_TRUE(mouse.Reports().empty());
}

TEST_F(ResetTest, TheMacroListIsRebuiltBetweenLoadingAndSavingTheDefaults) {
    Start(0);
    ResetToDefaults(state, mouse, pointer, prompts, [this] {
        ++rebuilds;
        EXPECT_EQ(UserMacros(state.macros), cnDefaults) << "the defaults are loaded";
        // Three macros are still the user's own; the defaults would be two.
        EXPECT_EQ(ReadLibrary(dir.File("Macro_CN.dat")).size(), 3u) << "not yet saved";
        EXPECT_TRUE(mouse.Reports().empty()) << "not yet applied";
    }, {});
    // Without this count the checks inside the callback could be skipped unnoticed.
    EXPECT_EQ(rebuilds, 1);
}

TEST_F(ResetTest, AMissingDefaultLibraryEmptiesTheUserLibrary) {
    std::filesystem::remove(DefaultMacroLibraryPath(state.skinsDir, 0));
    Start(0);
    Reset();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "找不到配置文件");
    EXPECT_EQ(state.macros.userMacroCount(), 0);
    EXPECT_TRUE(ReadLibrary(dir.File("Macro_CN.dat")).empty());
    // An empty list alone might also mean that the file is gone; a macroNum of "0" shows that an
    // empty library was written.
    EXPECT_EQ(ini::ReadString(dir.File("Macro_CN.dat"), "Macros", "macroNum", 8), "0");
}

TEST_F(ResetTest, WithoutTheMouseTheSettingsAreWrittenAllTheSame) {
    Start(0);
    NullHidServices noMouse;
    ResetToDefaults(state, noMouse, pointer, prompts, {}, {});
    EXPECT_TRUE(mouse.Reports().empty());
    // Even the applied copy is saved, so an apply that finds no mouse still records the profile.
    EXPECT_EQ(Describe(Section(6)), Describe(Factory(3)));
    EXPECT_EQ(Describe(Section(2)), Describe(Factory(2)));
}

} // namespace
