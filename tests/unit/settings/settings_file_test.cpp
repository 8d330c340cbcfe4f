/*
 * Tests how profiles and the Init keys travel between memory and the settings file. The fixture
 * points a new ProgramState at a path in its own temporary folder; a test puts text there, calls
 * the load and save functions, and compares the resulting file text or the Describe output of the
 * profile. Other tests cover revert and select, writes that fail and how they are logged, and file
 * permissions. The last group reads the shipped config.ini and checks its values without writing
 * to it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SettingsTestFiles.h"
#include "program/ActiveProfile.h"
#include "settings/SettingsFile.h"
#include "state/Log.h"
#include "program/ProgramState.h"

namespace {

// GoogleTest builds a new fixture object for each test and each parameter, so no file or state
// carries over from one to the next.
class SettingsFileTest : public testing::Test {
protected:
    SettingsFileTest() { SetProgramPaths(state, dir.path().string()); }
    void Put(const std::string& text) { WriteBytes(state.configPath, text); }
    std::string Text() { return ReadBytes(state.configPath); }

    // Declared ahead of `state`, so the folder exists first and is destroyed last.
    TempDir dir;
    ProgramState state;
};

TEST_F(SettingsFileTest, SavedProfileLoadsBackUnchanged) {
    state.profile = Sample();
    SaveProfile(state.profile, state.configPath, 7);
    // Cleared so that the values compared below can come only from the file; a load that did
    // nothing would fail.
    state.profile = ProfileSettings{};
    LoadProfile(state.profile, state.configPath, ProfileSection(7));
    EXPECT_EQ(Describe(state.profile), Describe(Sample()));
}

TEST_F(SettingsFileTest, NewSectionIsAppendedWithItsKeysInWriteOrder) {
    const std::string before = "; settings\r\n[Init]\r\nCurConfig=1\r\n[Config3]\r\nK0=1\r\n";
    Put(before);
    state.profile = FactoryProfile1();
    SaveProfile(state.profile, state.configPath, 4);
    // The file has no [Config4], so it is added at the end after a blank line, with the CRLF of
    // the existing lines. The keys follow the write order, with each stage's DPI_SET and
    // DPI_SET_EN next to each other.
    EXPECT_EQ(Text(), before +
                          "\r\n[Config4]\r\nK0=1\r\nK1=2\r\nK2=3\r\nK3=5\r\nK4=4\r\nK5=6\r\n"
                          "DPI_LEVEL=0\r\nWHEEL_STATUS=0\r\nMACRO_MODE2=0\r\n"
                          "DPI_SET0=5\r\nDPI_SET_EN0=1\r\nDPI_SET1=6\r\nDPI_SET_EN1=1\r\n"
                          "DPI_SET2=8\r\nDPI_SET_EN2=1\r\nDPI_SET3=10\r\nDPI_SET_EN3=1\r\n"
                          "LED_STATUS=0\r\nDPI_SPEED=4\r\nWHEEL_SPEED=2\r\nUSB_SPEED=2\r\nFIRE_TIME=50\r\n");
}

TEST_F(SettingsFileTest, SavingReplacesValuesInPlaceAndKeepsTheRest) {
    Put("[Config2]\n; hand notes\nFIRE_TIME = 10\nEXTRA=keep me\nK0=7\n\n[Other]\nx=1\n");
    state.profile = Sample();
    SaveProfile(state.profile, state.configPath, 2);
    const std::string text = Text();
    // FIRE_TIME comes late in the write order but keeps its early line and its spacing here, and
    // EXTRA, a key no profile writes, survives.
    EXPECT_EQ(text.rfind("[Config2]\n; hand notes\nFIRE_TIME = 300\nEXTRA=keep me\nK0=3\n", 0), 0u)
        << text;
    // Keys that were missing go below K0, the last entry. USB_SPEED ends them because FIRE_TIME
    // already had a line, and the blank line before [Other] is kept.
    EXPECT_NE(text.find("USB_SPEED=1\n\n[Other]\nx=1\n"), std::string::npos) << text;
}

// A loaded value passes through the field's width: uint8 fields keep the low
// 8 bits, the stage flags become 0 or 1, every key is cut to its read limit.
struct LoadCase {
    const char* what;
    const char* lines; // the body of section [Config1]
    const char* field;
    std::string expected; // the key's text as the loaded profile writes it
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.what; }

// Uses WithParamInterface because SettingsFileTest already derives from testing::Test;
// TestWithParam would bring in that base a second time.
class LoadConversionTest : public SettingsFileTest, public testing::WithParamInterface<LoadCase> {};

TEST_P(LoadConversionTest, StoresWhatTheFieldHolds) {
    const LoadCase& c = GetParam();
    Put(std::string("[Config1]\n") + c.lines);
    LoadProfile(state.profile, state.configPath, ProfileSection(1));
    for (const auto& e : ProfileEntries(state.profile)) {
        // `field` must be spelled exactly as ProfileEntries gives it, since only the matching
        // entry is compared.
        if (e.key == c.field) {
            EXPECT_EQ(e.value, c.expected);
        }
    }
}

// 300 is 256 + 44, so a uint8 field keeps 44, and -1 wraps to 255. Nine characters of 000000003999
// are 000000003, which is 3. A flag is tested for being non-zero rather than narrowed, so both 7
// and -3 load as 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadConversionTest,
    testing::Values(
        LoadCase{"stage flag 7 loads as 1", "DPI_SET_EN0=7\n", "DPI_SET_EN0", "1"},
        LoadCase{"negative stage flag loads as 1", "DPI_SET_EN2=-3\n", "DPI_SET_EN2", "1"},
        LoadCase{"DPI_SET 300 keeps the low 8 bits", "DPI_SET1=300\n", "DPI_SET1", "44"},
        LoadCase{"DPI_SET reads nine characters", "DPI_SET3=000000003999\n", "DPI_SET3", "3"},
        LoadCase{"LED_STATUS -1 becomes 255", "LED_STATUS=-1\n", "LED_STATUS", "255"},
        LoadCase{"five-digit FIRE_TIME reads four digits", "FIRE_TIME=12345\n", "FIRE_TIME", "1234"},
        LoadCase{"quotes around a value are dropped", "FIRE_TIME=\"50\"\n", "FIRE_TIME", "50"},
        LoadCase{"single quotes too", "K1='13'\n", "K1", "13"},
        LoadCase{"int32 fields keep a negative number", "K2=-5\n", "K2", "-5"},
        LoadCase{"text after a number", "K0=12abc\n", "K0", "12"},
        LoadCase{"no number", "WHEEL_STATUS=on\n", "WHEEL_STATUS", "0"},
        LoadCase{"missing key", "K0=1\n", "FIRE_TIME", "0"}));

TEST_F(SettingsFileTest, StageFlagSevenIsWrittenBackAsOne) {
    Put("[Config1]\nDPI_SET_EN0=7\n");
    LoadProfile(state.profile, state.configPath, ProfileSection(1));
    // The flag is already 1 in memory after the load; this save is what replaces the 7 in the
    // file.
    SaveProfile(state.profile, state.configPath, 1);
    EXPECT_EQ(Text().rfind("[Config1]\nDPI_SET_EN0=1\n", 0), 0u) << Text();
}

TEST_F(SettingsFileTest, MissingSectionLoadsAProfileOfZeros) {
    Put("[Init]\nCurConfig=1\n");
    // Starts from a filled profile, so a field the load left alone would show up as a difference
    // from zeros.
    state.profile = Sample();
    LoadProfile(state.profile, state.configPath, ProfileSection(0));
    EXPECT_EQ(Describe(state.profile), Describe(ProfileSettings{}));
}

// The factory section depends on the number and on the language as read
// from VER_SEL (low 8 bits): only profile 5 in English has its own section.
struct ResetCase {
    const char* verSel;
    int number;
    int32_t fireTime; // marks the section that was read
};

class ResetSectionTest : public SettingsFileTest, public testing::WithParamInterface<ResetCase> {};

TEST_P(ResetSectionTest, ChoosesTheFactorySection) {
    const ResetCase& c = GetParam();
    // Each factory section has its own FIRE_TIME, so that one number tells which section was read.
    Put(std::string("[Init]\nVER_SEL=") + c.verSel +
        "\n[CfgReset3]\nFIRE_TIME=3\n[CfgReset5]\nFIRE_TIME=5\n[CfgReset_EN5]\nFIRE_TIME=55\n");
    // The language goes through the file instead of being set directly, so the cut to 8 bits takes
    // part in the choice.
    state.language = ReadLanguage(state.configPath);
    LoadProfile(state.profile, state.configPath, FactorySection(c.number, state.language));
    EXPECT_EQ(state.profile.FIRE_TIME, c.fireTime) << "VER_SEL " << c.verSel << " profile " << c.number;
}

// 257 is 256 + 1 and therefore counts as English, like 1; 2 does not, and profile 5 then uses the
// plain section. Profile 4 has no section in this text, so it loads as 0.
INSTANTIATE_TEST_SUITE_P(Cases, ResetSectionTest,
                         testing::Values(ResetCase{"1", 5, 55}, ResetCase{"0", 5, 5}, ResetCase{"2", 5, 5},
                                         ResetCase{"257", 5, 55}, ResetCase{"1", 3, 3},
                                         ResetCase{"0", 3, 3}, ResetCase{"1", 4, 0}));

struct LanguageCase {
    const char* file;
    uint8_t language;
};

class ReadLanguageTest : public SettingsFileTest, public testing::WithParamInterface<LanguageCase> {};

TEST_P(ReadLanguageTest, KeepsTheLowEightBits) {
    Put(GetParam().file);
    EXPECT_EQ(ReadLanguage(state.configPath), GetParam().language) << GetParam().file;
}

// 5000 is 19 * 256 + 136, which leaves 136. 25600 is first cut to four characters, 2560, and that
// is exactly 10 * 256, which leaves 0. A missing key and an empty file also give 0.
INSTANTIATE_TEST_SUITE_P(Cases, ReadLanguageTest,
                         testing::Values(LanguageCase{"[Init]\nVER_SEL=1\n", 1},
                                         LanguageCase{"[Init]\nVER_SEL=257\n", 1},
                                         LanguageCase{"[Init]\nVER_SEL=5000\n", 136},
                                         LanguageCase{"[Init]\nVER_SEL=25600\n", 0}, // cut to 2560
                                         LanguageCase{"[Init]\nVER_SEL=-1\n", 255},
                                         LanguageCase{"[Init]\nCurConfig=1\n", 0}, LanguageCase{"", 0}));

TEST_F(SettingsFileTest, InitKeysRoundTrip) {
    Put("[Config1]\nK0=1\n");
    WriteProfileNumber(state.configPath, 3);
    WriteLanguage(state.configPath, 1);
    EXPECT_EQ(ReadProfileNumber(state.configPath), 3);
    EXPECT_EQ(ReadLanguage(state.configPath), 1);
    // The first write adds [Init] after a blank line; the second finds that section and puts its
    // key below CurConfig.
    EXPECT_EQ(Text(), "[Config1]\nK0=1\n\n[Init]\nCurConfig=3\nVER_SEL=1\n");
}

TEST_F(SettingsFileTest, SingleKeySavesTouchOnlyTheirKey) {
    Put("[Config2]\nDPI_LEVEL=0\nUSB_SPEED=0\nFIRE_TIME=50\n");
    // The sample's FIRE_TIME is 300 while the file says 50, so a save that wrote more than its own
    // key would be noticed.
    state.profile = Sample();
    SaveDpiLevel(state.profile, state.configPath, 2);
    SaveUsbSpeed(state.profile, state.configPath, 2);
    EXPECT_EQ(Text(), "[Config2]\nDPI_LEVEL=2\nUSB_SPEED=1\nFIRE_TIME=50\n");
}

TEST_F(SettingsFileTest, RevertKeepsTheCurrentStageAndRestoresTheRest) {
    // A second state writes the applied copy to section 6, so the state under test knows nothing
    // of those values until the revert reads them.
    ProgramState applied;
    applied.profile = Sample(); // DPI_LEVEL 2
    SaveProfile(applied.profile, state.configPath, 6);
    state.profileNumber = 4;
    state.profile = FactoryProfile1();
    state.profile.DPI_LEVEL = 3; // the mouse switched stages since the apply

    RevertToAppliedProfile(state);

    ProfileSettings expected = Sample();
    expected.DPI_LEVEL = 3;
    EXPECT_EQ(Describe(state.profile), Describe(expected));
    EXPECT_EQ(state.profileNumber, 4);
    // Cleared before section 6 is loaded again, so the 3 checked below must have been written to
    // the file by the revert.
    state.profile = ProfileSettings{};
    LoadProfile(state.profile, state.configPath, ProfileSection(6));
    EXPECT_EQ(state.profile.DPI_LEVEL, 3); // the applied copy took over the stage
}

TEST_F(SettingsFileTest, SelectProfileSeesAHandEditAndWritesNothing) {
    Put("[Init]\nCurConfig=1\n[Config2]\nFIRE_TIME=20\nK0=1\n");
    SelectProfile(state, 2);
    EXPECT_EQ(state.profile.FIRE_TIME, 20);

    const std::string edited = "[Init]\nCurConfig=1\n[Config2]\nFIRE_TIME=250\nK0=13\n";
    Put(edited); // by hand, while the program runs
    // Profile 2 is already selected, yet choosing it again has to read the file once more;
    // returning early for an equal number would keep the old 20.
    SelectProfile(state, 2);
    EXPECT_EQ(state.profileNumber, 2);
    EXPECT_EQ(state.profile.FIRE_TIME, 250);
    EXPECT_EQ(state.profile.K[0], 13);
    EXPECT_EQ(Text(), edited);
    EXPECT_EQ(ReadProfileNumber(state.configPath), 1); // CurConfig waits for the next apply
}

// A file that cannot be written stays as it was and memory keeps the values;
// the program says so once per file, with the file's path, until a write of
// that file succeeds again.
TEST_F(SettingsFileTest, FailedWritesChangeNothingAndAreLoggedOncePerFile) {
    std::vector<std::string> logged;
    // The sink holds a reference to the local `logged`, so it must be removed before that vector
    // goes out of scope.
    SetLogSink([&](LogTopic topic, const std::string& message) {
        EXPECT_EQ(topic, LogTopic::Settings);
        logged.push_back(message);
    });
    // Counts messages by the path they mention, which keeps the three files of this test apart.
    const auto loggedAbout = [&](const std::string& path) {
        return std::count_if(logged.begin(), logged.end(), [&](const std::string& m) {
            return m.find(path) != std::string::npos;
        });
    };

    const std::string before = "[Config1]\nK0=1\n";
    Put(before);
    ASSERT_EQ(::chmod(state.configPath.c_str(), 0444), 0);
    state.profile = Sample();
    SaveProfile(state.profile, state.configPath, 1);
    SaveDpiLevel(state.profile, state.configPath, 1);
    WriteProfileNumber(state.configPath, 2);
    EXPECT_EQ(Text(), before);
    struct stat st {};
    ASSERT_EQ(::stat(state.configPath.c_str(), &st), 0);
    // The mode is still read-only, so the failed writes neither replaced the file nor loosened its
    // permissions.
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_EQ(Describe(state.profile), Describe(Sample()));
    // Three failed writes through three different functions add up to one message, because the
    // count is kept per file and not per call.
    EXPECT_EQ(loggedAbout(state.configPath), 1);

    const std::string missing = dir.File("no/such/folder/config.ini");
    SaveProfile(state.profile, missing, 1);
    WriteLanguage(missing, 1);
    // Checks the topmost missing folder: a failed save must not create even part of the path.
    EXPECT_FALSE(std::filesystem::exists(dir.File("no")));
    EXPECT_EQ(Describe(state.profile), Describe(Sample()));
    EXPECT_EQ(loggedAbout(missing), 1);

    // A file in an encoding that single-byte lines would spoil (UTF-16BE).
    const std::string wide = dir.File("wide.ini");
    const std::string wideBytes = WideText("[Init]\r\nVER_SEL=1\r\n", 2, true, true);
    WriteBytes(wide, wideBytes);
    SaveProfile(state.profile, wide, 1);
    WriteLanguage(wide, 0);
    EXPECT_EQ(ReadBytes(wide), wideBytes);
    EXPECT_EQ(Describe(state.profile), Describe(Sample()));
    EXPECT_EQ(loggedAbout(wide), 1);

    // Writable again: the next write succeeds, and a later failure is new news.
    ASSERT_EQ(::chmod(state.configPath.c_str(), 0644), 0);
    // This success is what makes the next failure count as new.
    WriteProfileNumber(state.configPath, 2);
    ASSERT_EQ(::chmod(state.configPath.c_str(), 0444), 0);
    // Uses a new number, since 2 is now stored and an unchanged value leaves the file alone, which
    // would not put a replacement to the test.
    WriteProfileNumber(state.configPath, 3);
    // One message from the first round of failures and one from this write; the count runs over
    // the whole test.
    EXPECT_EQ(loggedAbout(state.configPath), 2);
    SetLogSink(nullptr);
}

TEST_F(SettingsFileTest, WritesKeepTheFilesPermissions) {
    Put("[Config1]\nK0=1\n");
    // A mode with no access for others, so that a file recreated with the common default of 0644
    // would be noticed. A write replaces the file, so the mode has to be carried over.
    ASSERT_EQ(::chmod(state.configPath.c_str(), 0640), 0);
    state.profile = Sample();
    SaveProfile(state.profile, state.configPath, 1);
    struct stat st {};
    ASSERT_EQ(::stat(state.configPath.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(ReadBytes(state.configPath).rfind("[Config1]\nK0=3\n", 0), 0u);
}

// The settings file as shipped: five sensible factory profiles, user profiles
// at their factory values, plain ASCII with LF.
class ShippedConfigTest : public testing::Test {
protected:
    // Each call starts from a new state. The language matters only for factory sections, and there
    // only for profile 5.
    ProfileSettings Load(int number, bool fromReset, int32_t language = 0) {
        ProgramState s;
        s.language = language;
        LoadProfile(s.profile, file,
                    fromReset ? FactorySection(number, s.language) : ProfileSection(number));
        return s.profile;
    }
    const std::string file = std::string(VORNEL_DATA_DIR) + "/config.ini";
};

// The codes have gaps: 13 lies in the second range and passes, while 41 lies in none and fails.
bool OfferedByTheFunctionLists(int32_t code) {
    return (code >= 1 && code <= 6) || (code >= 11 && code <= 16) || (code >= 21 && code <= 38);
}

TEST_F(ShippedConfigTest, FactoryProfilesAreDistinctAndInRange) {
    // Profile 1 comes from FactoryProfile1 rather than from a section of the file, so it is put in
    // first for the others to be compared with.
    std::vector<std::string> seen{Describe(FactoryProfile1())};
    for (int n = 2; n <= 6; ++n) {
        // Numbers 2 to 5 load with language 0, so 5 reads the plain section; 6 is no profile of
        // its own here but stands for the English section of profile 5.
        const ProfileSettings p = n == 6 ? Load(5, true, 1) : Load(n, true);
        SCOPED_TRACE(n == 6 ? "CfgReset_EN5" : "CfgReset" + std::to_string(n));
        bool hasLeft = false, hasStage = false;
        for (int i = 0; i < kButtonSlots; ++i) {
            EXPECT_TRUE(OfferedByTheFunctionLists(p.K[i])) << "K" << i << "=" << p.K[i];
            hasLeft = hasLeft || p.K[i] == ButtonFunction::LeftButton;
        }
        EXPECT_TRUE(hasLeft);
        for (int j = 0; j < kDpiStages; ++j) {
            // DPI_SET is an index into the table of DPI steps, so it must stay below their count.
            EXPECT_LT(p.DPI_SET[j], kDpiSteps);
            hasStage = hasStage || p.DPI_SET_EN[j] != 0;
        }
        EXPECT_TRUE(hasStage);
        // Must stop the test on failure, because the next line uses DPI_LEVEL as an array index.
        ASSERT_TRUE(p.DPI_LEVEL >= 0 && p.DPI_LEVEL < kDpiStages);
        EXPECT_NE(p.DPI_SET_EN[p.DPI_LEVEL], 0) << "the active stage is in use";
        EXPECT_TRUE(p.WHEEL_STATUS == 0 || p.WHEEL_STATUS == 1);
        EXPECT_EQ(p.MACRO_MODE2, 0);
        EXPECT_LE(p.LED_STATUS, 3);
        EXPECT_LE(p.DPI_SPEED, 9);
        EXPECT_LE(p.WHEEL_SPEED, 9);
        EXPECT_LE(p.USB_SPEED, 3);
        EXPECT_TRUE(p.FIRE_TIME >= 0 && p.FIRE_TIME <= 300);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), Describe(p)), 0) << "same as another profile";
        seen.push_back(Describe(p));
    }
}

TEST_F(ShippedConfigTest, UserProfilesStartAtTheirFactoryValues) {
    EXPECT_EQ(ReadProfileNumber(file), 1);
    EXPECT_EQ(ReadLanguage(file), 1);
    EXPECT_EQ(Describe(Load(1, false)), Describe(FactoryProfile1()));
    // Profile 5 of the shipped language, English.
    for (int n = 2; n <= 5; ++n)
        EXPECT_EQ(Describe(Load(n, false)), Describe(Load(n, true, 1))) << "Config" << n;
    const std::string text = ReadBytes(file);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    // Rejects zero bytes as well. A byte of 0x80 or more fails whichever way char is signed: it is
    // negative as a signed char and above 0x7F as an unsigned one.
    EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return c > 0 && c < 0x7F; }));
}

} // namespace
