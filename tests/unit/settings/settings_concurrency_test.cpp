#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "SettingsTestFiles.h"
#include "settings/SettingsFile.h"
#include "program/ProgramState.h"

namespace {

ProfileSettings Uniform(int32_t v) {
    ProfileSettings p;
    for (auto& k : p.K)
        k = v;
    p.DPI_LEVEL = v;
    p.WHEEL_STATUS = v;
    p.MACRO_MODE2 = v;
    for (int j = 0; j < kDpiStages; ++j) {
        p.DPI_SET[j] = static_cast<uint8_t>(v);
        p.DPI_SET_EN[j] = 1;
    }
    p.LED_STATUS = p.DPI_SPEED = p.WHEEL_SPEED = p.USB_SPEED = static_cast<uint8_t>(v);
    p.FIRE_TIME = v;
    return p;
}

// The window thread saves whole profiles while the playback thread saves
// DPI_LEVEL and USB_SPEED: every read of the file finds every key, each
// holding a value one of the writers wrote, and the rest of the file intact.
TEST(SettingsConcurrency, ProfileSavesAndPlaybackSavesInterleave) {
    TempDir dir;
    ProgramState state;
    SetProgramPaths(state, dir.path().string());
    const std::string head = "; keep\n[Init]\nCurConfig=1\n\n[Config1]\n";
    WriteBytes(state.configPath, head);
    state.profile = Uniform(10);
    SaveProfile(state.profile, state.configPath, 1);

    // Whole-profile values are 10 or 20; the playback thread writes 0..3.
    const std::set<std::string> profileValues{"10", "20"};
    const std::set<std::string> playbackValues{"0", "1", "2", "3", "10", "20"};
    constexpr int kRounds = 150;
    std::atomic<bool> done{false};

    std::thread window([&] {
        for (int i = 0; i < kRounds; ++i) {
            state.profile = Uniform(i % 2 ? 10 : 20);
            SaveProfile(state.profile, state.configPath, 1);
        }
        done = true;
    });
    std::thread playback([&] {
        for (int i = 0; !done; ++i) {
            state.profile.DPI_LEVEL = i % 4;
            SaveDpiLevel(state.profile, state.configPath, 1);
            state.profile.USB_SPEED = static_cast<uint8_t>((i + 1) % 4);
            SaveUsbSpeed(state.profile, state.configPath, 1);
        }
    });

    int checks = 0;
    auto check = [&] {
        const std::string text = ReadBytes(state.configPath);
        ASSERT_EQ(text.rfind(head, 0), 0u) << text;
        ini::Snapshot s = ini::Snapshot::FromBytes(text);
        for (const auto& e : ProfileEntries(ProfileSettings{})) {
            const std::string v = s.ReadString("Config1", e.key, 20);
            const bool playbackKey = e.key == "DPI_LEVEL" || e.key == "USB_SPEED";
            const auto& allowed = playbackKey ? playbackValues : profileValues;
            ASSERT_TRUE(e.key.rfind("DPI_SET_EN", 0) == 0 ? v == "1" : allowed.count(v) == 1)
                << e.key << "=" << v << "\n" << text;
        }
        ++checks;
    };
    while (!done) {
        check();
        if (testing::Test::HasFatalFailure())
            break;
    }
    window.join();
    playback.join();
    check();
    EXPECT_GT(checks, 1);
}

int32_t Next(int32_t round) { return round % 200 + 1; }

// A process killed at any moment while it writes leaves the file whole: it
// holds either the old or the new content of every write, never a mix.
// The default run kills for three seconds; VORNEL_SETTINGS_KILLS=N kills N
// times instead (the endurance run uses 1000).
TEST(SettingsCrash, KilledWriterNeverLeavesAMixedFile) {
    TempDir dir;
    const std::string file = dir.File("config.ini");
    const std::string head = "; hand-written notes\r\n[Init]\r\nCurConfig=1\r\n";
    WriteBytes(file, head);
    std::mt19937 rng(12345);
    const auto stopAt = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    const char* wanted = std::getenv("VORNEL_SETTINGS_KILLS");
    const int killsWanted = wanted ? std::max(0, std::atoi(wanted)) : 0;
    int kills = 0;
    auto goOn = [&] {
        return killsWanted > 0 ? kills < killsWanted : std::chrono::steady_clock::now() < stopAt;
    };

    while (goOn()) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Each round r (1..200, so that every field can hold it): the
            // whole profile gets r, then Init's Round gets r.
            ProgramState s;
            int32_t r = ini::ReadInt(file, "Init", "Round", 9);
            for (;;) {
                r = Next(r);
                s.profile = Uniform(r);
                SaveProfile(s.profile, file, 1);
                ini::WriteInt(file, "Init", "Round", r);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(200, 20000)(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ++kills;

        const std::string text = ReadBytes(file);
        ASSERT_EQ(text.rfind(head, 0), 0u) << text;
        ini::Snapshot snap = ini::Snapshot::FromBytes(text);
        const int32_t round = snap.ReadInt("Init", "Round", 9);
        if (snap.ReadString("Config1", "K0", 9).empty())
            continue; // killed before the first save landed
        std::set<std::string> values;
        for (const auto& e : ProfileEntries(ProfileSettings{})) {
            const std::string v = snap.ReadString("Config1", e.key, 9);
            if (e.key.rfind("DPI_SET_EN", 0) == 0)
                EXPECT_EQ(v, "1");
            else
                values.insert(v);
        }
        ASSERT_EQ(values.size(), 1u) << "mixed profile after a kill\n" << text;
        const int32_t profileRound = std::stoi(*values.begin());
        EXPECT_TRUE(profileRound == round || profileRound == Next(round))
            << "profile round " << profileRound << ", Init round " << round;
    }
    EXPECT_GT(kills, 10);
    if (killsWanted > 0)
        std::printf("%d kills, the file whole after each\n", kills);
}

} // namespace
