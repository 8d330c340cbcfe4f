#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "state/Messages.h"
#include "RecordingPrompts.h"
#include "SettingsTestFiles.h"
#include "ShippedData.h"
#include "macro/MacroLibrary.h"
#include "program/MacroFiles.h"
#include "program/LanguageSwitch.h"

namespace {

// The shipped skin, libraries and settings (English) in a program folder,
// loaded as start-up loads them.
class LanguageSwitchTest : public testing::Test {
protected:
    void SetUp() override {
        CopyShippedSkinAndMacros(dir.path());
        std::filesystem::copy_file(VORNEL_DATA_DIR "/config.ini", dir.File("config.ini"));
        SetProgramPaths(state, dir.path().string());
        state.language = ReadLanguage(state.configPath);
        ASSERT_EQ(state.language, 1);
        ASSERT_TRUE(LoadSkinLayouts(state.skin, state.skinsDir, state.language, reporter));
        LoadUserMacroLibrary(state, prompts);
    }
    bool Switch(int language) { return SwitchLanguage(state, language, reporter); }
    // The skin and library of `language` as a fresh start would load them.
    std::unique_ptr<ProgramState> FreshStart(int language) {
        auto s = std::make_unique<ProgramState>();
        SetProgramPaths(*s, dir.path().string());
        s->language = language;
        EXPECT_TRUE(LoadSkinLayouts(s->skin, s->skinsDir, s->language, reporter));
        LoadUserMacroLibrary(*s, prompts);
        return s;
    }

    TempDir dir;
    ProgramState state;
    RecordingPrompts prompts;
    int exits = 0;
    LayoutReporter reporter{prompts, [this] { ++exits; }};
};

TEST_F(LanguageSwitchTest, OnlyVerSelChangesInTheSettingsFile) {
    const std::string english = ReadBytes(state.configPath);
    std::string chinese = english;
    chinese.replace(chinese.find("VER_SEL=1"), 9, "VER_SEL=0");

    ASSERT_TRUE(Switch(0));
    EXPECT_EQ(ReadBytes(state.configPath), chinese);
    ASSERT_TRUE(Switch(0));
    EXPECT_EQ(ReadBytes(state.configPath), chinese);
    ASSERT_TRUE(Switch(1));
    EXPECT_EQ(ReadBytes(state.configPath), english);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(exits, 0);
}

TEST_F(LanguageSwitchTest, AnyOtherLanguageIsWrittenAsEnglish) {
    ASSERT_TRUE(Switch(2));
    EXPECT_EQ(state.language, 1);
    EXPECT_EQ(ini::ReadString(state.configPath, "Init", "VER_SEL", 4), "1");
}

TEST_F(LanguageSwitchTest, LayoutsNamesAndLibraryFollowTheLanguage) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(Switch(language));
        const auto start = FreshStart(language);
        const ProgramState& fresh = *start;
        EXPECT_EQ(state.language, language);
        EXPECT_EQ(state.skin.mainLayout, fresh.skin.mainLayout);
        EXPECT_EQ(state.skin.advancedLayout, fresh.skin.advancedLayout);
        EXPECT_EQ(state.skin.colorLayout, fresh.skin.colorLayout);
        EXPECT_EQ(state.skin.warningLayout, fresh.skin.warningLayout);
        EXPECT_EQ(state.skin.functionNames, fresh.skin.functionNames);
        EXPECT_EQ(state.macroLibraryPath, dir.File(language ? "Macro_EN.dat" : "Macro_CN.dat"));
        EXPECT_EQ(state.macros.userMacroCount(), fresh.macros.userMacroCount());
        EXPECT_EQ(state.macros.userMacros(), fresh.macros.userMacros());
    }
    // The two sets differ, so the comparisons above mean something.
    const auto chinese = FreshStart(0), english = FreshStart(1);
    EXPECT_NE(chinese->skin.functionNames, english->skin.functionNames);
    EXPECT_NE(MacroNameUtf8(chinese->macros.userMacros()[0]),
              MacroNameUtf8(english->macros.userMacros()[0]));
}

TEST_F(LanguageSwitchTest, MacroEditsNotSavedAreLostAndNoLibraryIsWritten) {
    const auto libraries = [&] {
        return ReadBytes(dir.File("Macro_EN.dat")) + ReadBytes(dir.File("Macro_CN.dat"));
    };
    const std::string before = libraries();
    const MacroRecord saved = state.macros.userMacros()[0];
    state.macros.EditUserMacro(0, [](MacroRecord& r) { SetMacroName(r, "edited"); });

    ASSERT_TRUE(Switch(1)); // the language already in force
    EXPECT_EQ(state.macros.userMacros()[0], saved);
    EXPECT_EQ(libraries(), before);
}

TEST_F(LanguageSwitchTest, AMissingLayoutFileEndsWithTheNewLanguageSaved) {
    std::filesystem::remove(LayoutFilePath(state.skinsDir, 0, LayoutFile::Color));
    EXPECT_FALSE(Switch(0));
    EXPECT_EQ(exits, 1);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, kFileMissingMessage);
    EXPECT_EQ(ReadLanguage(state.configPath), 0) << "the next start meets the same file";
    EXPECT_EQ(state.macroLibraryPath, dir.File("Macro_EN.dat")) << "nothing read after the missing file";
}

TEST_F(LanguageSwitchTest, AMissingLibraryOfTheNewLanguageLoadsEmptyAndWritesNothing) {
    std::filesystem::remove(dir.File("Macro_CN.dat"));
    ASSERT_TRUE(Switch(0));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "找不到配置文件");
    EXPECT_EQ(state.macros.userMacroCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.File("Macro_CN.dat")));
}

} // namespace
