// PointerSettingsKeeper over a stand-in desktop: what it reads before the
// first change, what it keeps on disk meanwhile, and what the end, or the
// next start after a crash, writes back.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/PointerSettingsKeeper.h"

namespace {

// A desktop of two pointer devices whose speeds and wheel factors are
// entries per device; every write is logged as "key=value".
class FakeDesktop : public PointerSettings {
public:
    std::map<PointerSetting, DesktopValues> now{
        {PointerSetting::Speed, {{"mouse/accel", 0.35}, {"trackball/accel", -0.5}}},
        {PointerSetting::WheelLines, {{"mouse/scroll", 1.0}, {"trackball/scroll", 2.0}}}};
    std::vector<std::string> writes;
    bool answers = true; // Flush's result

    std::optional<int> PointerSpeed() override { return 10; }
    void SetPointerSpeed(int speed) override { SetAll(PointerSetting::Speed, (speed - 10) / 10.0); }
    std::optional<int> WheelLines() override { return 3; }
    void SetWheelLines(int lines) override { SetAll(PointerSetting::WheelLines, lines / 3.0); }
    DesktopValues ReadDesktopValues(PointerSetting setting) override { return now[setting]; }
    void WriteDesktopValues(const DesktopValues& values) override {
        for (const auto& [key, value] : values) {
            Write(key, value);
            for (auto& [setting, entries] : now)
                if (entries.contains(key))
                    entries[key] = value;
        }
    }
    bool Flush() override { return answers; }

private:
    void SetAll(PointerSetting setting, double value) {
        for (auto& [key, entry] : now[setting]) {
            entry = value;
            Write(key, value);
        }
    }
    void Write(const std::string& key, double value) {
        char text[64];
        std::snprintf(text, sizeof text, "%s=%g", key.c_str(), value);
        writes.emplace_back(text);
    }
};

class Keeper : public testing::Test {
protected:
    Keeper() {
        auto owned = std::make_unique<FakeDesktop>();
        desktop = owned.get();
        keeper = std::make_unique<PointerSettingsKeeper>(std::move(owned), file);
    }
    bool FileThere() const { return std::filesystem::exists(file); }

    TempDir dir;
    std::string file = dir.File(kKeptPointerSettingsFile);
    FakeDesktop* desktop;
    std::unique_ptr<PointerSettingsKeeper> keeper;
};

TEST_F(Keeper, NothingChangedMeansNothingWrittenAtTheEnd) {
    EXPECT_EQ(keeper->PointerSpeed(), 10);
    keeper->RestoreDesktopSettings();
    EXPECT_TRUE(desktop->writes.empty());
    EXPECT_FALSE(FileThere());
}

// Each device gets exactly its own value back, however many applies came
// between, and only the settings that were changed are written.
TEST_F(Keeper, TheValuesBeforeTheFirstChangeComeBackExactly) {
    keeper->SetPointerSpeed(14);
    ASSERT_TRUE(FileThere()) << "kept before the change reaches the desktop";
    keeper->SetPointerSpeed(7);
    desktop->writes.clear();

    keeper->RestoreDesktopSettings();
    EXPECT_EQ(desktop->writes,
              (std::vector<std::string>{"mouse/accel=0.35", "trackball/accel=-0.5"}));
    EXPECT_FALSE(FileThere());

    desktop->writes.clear();
    keeper->RestoreDesktopSettings(); // a second end changes nothing more
    EXPECT_TRUE(desktop->writes.empty());
}

TEST_F(Keeper, WheelLinesFollowTheSameRule) {
    keeper->SetWheelLines(6);
    desktop->writes.clear();
    keeper->RestoreDesktopSettings();
    EXPECT_EQ(desktop->writes, (std::vector<std::string>{"mouse/scroll=1", "trackball/scroll=2"}));
}

TEST_F(Keeper, ADesktopThatCannotBeReadIsNeitherKeptNorRestored) {
    desktop->now.clear();
    keeper->SetPointerSpeed(14);
    EXPECT_FALSE(FileThere());
    desktop->writes.clear();
    keeper->RestoreDesktopSettings();
    EXPECT_TRUE(desktop->writes.empty());
}

// A desktop that does not take the values in time leaves the file for the
// next start.
TEST_F(Keeper, ADesktopThatDoesNotAnswerAtTheEndKeepsTheFile) {
    keeper->SetPointerSpeed(14);
    desktop->answers = false;
    keeper->RestoreDesktopSettings();
    EXPECT_TRUE(FileThere());
}

// What a run that crashed left behind, and what the next run does with it.
struct LastRunCase {
    const char* name;
    const char* file;
    bool changesSpeed;                    // this run applies a profile
    std::vector<std::string> firstWrites; // before this run's own
    std::vector<std::string> endWrites;
};

class KeeperAfterACrash : public Keeper, public testing::WithParamInterface<LastRunCase> {};

TEST_P(KeeperAfterACrash, TheKeptValuesComeBackFirstAndStayTheUsers) {
    const LastRunCase& c = GetParam();
    dir.Write(kKeptPointerSettingsFile, c.file);
    // The crashed run's own speed is what the desktop holds now.
    desktop->now[PointerSetting::Speed] = {{"mouse/accel", 0.4}, {"trackball/accel", 0.4}};

    if (c.changesSpeed)
        keeper->SetPointerSpeed(16);
    const std::vector<std::string> first(
        desktop->writes.begin(),
        desktop->writes.begin() +
            static_cast<long>(std::min(desktop->writes.size(), c.firstWrites.size())));
    EXPECT_EQ(first, c.firstWrites);
    desktop->writes.clear();

    keeper->RestoreDesktopSettings();
    EXPECT_EQ(desktop->writes, c.endWrites);
    EXPECT_FALSE(FileThere());
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeeperAfterACrash,
    testing::Values(LastRunCase{"ProfileApplied",
                                "speed mouse/accel=0.35\nspeed trackball/accel=-0.5\n",
                                true,
                                {"mouse/accel=0.35", "trackball/accel=-0.5", "mouse/accel=0.6"},
                                {"mouse/accel=0.35", "trackball/accel=-0.5"}},
                    // No mouse this time: the end alone puts them back.
                    LastRunCase{"NothingApplied",
                                "speed mouse/accel=0.35\r\nwheel mouse/scroll=2\r\n",
                                false,
                                {},
                                {"mouse/accel=0.35", "mouse/scroll=2"}},
                    // Lines that do not parse are skipped; the others still count.
                    LastRunCase{
                        "UnreadableLinesSkipped",
                        "# header\nspeed mouse/accel=fast\nspeed\nbogus trackball/accel=0.1\n"
                        "speed trackball/accel=-0.5\nspeed mouse/accel=0.2x\n",
                        false,
                        {},
                        {"trackball/accel=-0.5"}},
                    // Nothing usable: the file goes, and the end writes only what this
                    // run read before its own change.
                    LastRunCase{"NothingUsable",
                                "\x01\x02garbage\nspeed =\n",
                                true,
                                {"mouse/accel=0.6", "trackball/accel=0.6"},
                                {"mouse/accel=0.4", "trackball/accel=0.4"}}),
    [](const testing::TestParamInfo<LastRunCase>& info) { return info.param.name; });

// What goes to disk reads back as the same numbers, for names a desktop
// may give its devices.
TEST(KeptFile, ValuesReadBackExactly) {
    const PointerSettingsKeeper::Kept kept{
        {PointerSetting::Speed,
         {{"event3/pointerAcceleration", 0.1 + 0.2},
          {"libinput/Logitech USB Receiver Mouse=2#2", -1.0 / 3},
          {"speed", std::numeric_limits<double>::quiet_NaN()}}},
        {PointerSetting::WheelLines, {{"event7/scrollFactor", 10.0 / 3}}}};
    const auto back = PointerSettingsKeeper::ParseKept(PointerSettingsKeeper::FormatKept(kept));
    ASSERT_EQ(back.size(), kept.size());
    for (const auto& [setting, values] : kept) {
        ASSERT_EQ(back.at(setting).size(), values.size());
        for (const auto& [key, value] : values) {
            ASSERT_TRUE(back.at(setting).contains(key)) << key;
            const double got = back.at(setting).at(key);
            if (std::isnan(value))
                EXPECT_TRUE(std::isnan(got)) << key;
            else
                EXPECT_EQ(got, value) << key;
        }
    }
}

} // namespace
