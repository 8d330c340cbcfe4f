// KWinPointerSettings against a stand-in KWin (fake_kwin) on a private
// session bus: run under dbus-run-session. The stand-in records every
// property write; the tests check what was written, where, in which order,
// and what the end of the program gives back.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "StandInProcess.h"
#include "TempDir.h"
#include "platform/KWinPointerSettings.h"
#include "platform/PointerSettingsKeeper.h"

namespace {

struct Write {
    std::string device, property;
    double value = 0;
};

bool KWinOnTheBus() {
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.kde.KWin"));
}

// A fake KWin with two mice, a keyboard and a touchpad unless told otherwise.
class FakeKWin : public testing::Test {
protected:
    void Start(const QStringList& devices = {QStringLiteral("event3:pointer:0.3:1"),
                                             QStringLiteral("event4:other:0:1"),
                                             QStringLiteral("event7:pointer:-0.5:2"),
                                             QStringLiteral("event9:touchpad:0.2:1")}) {
        std::vector<std::string> args{records_};
        for (const QString& device : devices)
            args.push_back(device.toStdString());
        ASSERT_TRUE(process_.Start(FAKE_KWIN, args));
        for (int i = 0; i < 200 && !KWinOnTheBus(); ++i)
            QThread::msleep(10);
        ASSERT_TRUE(KWinOnTheBus());
    }
    // A KWin that receives every call and answers none, until Resume.
    void Stop() { process_.Signal(SIGSTOP); }
    void Resume() { process_.Signal(SIGCONT); }
    void TearDown() override {
        process_.End();
        for (int i = 0; i < 200 && KWinOnTheBus(); ++i)
            QThread::msleep(10);
    }

    std::vector<Write> Writes() const {
        std::vector<Write> writes;
        std::ifstream in(records_);
        for (std::string line; std::getline(in, line);) {
            std::istringstream fields(line);
            Write w;
            fields >> w.device >> w.property >> w.value;
            writes.push_back(w);
        }
        return writes;
    }
    void ExpectWrites(const std::vector<Write>& expected) const {
        const auto writes = Writes();
        ASSERT_EQ(writes.size(), expected.size());
        for (std::size_t i = 0; i < writes.size(); ++i) {
            EXPECT_EQ(writes[i].device, expected[i].device) << i;
            EXPECT_EQ(writes[i].property, expected[i].property) << i;
            EXPECT_NEAR(writes[i].value, expected[i].value, 1e-9) << i;
        }
    }

    TempDir dir_;
    std::string records_ = dir_.File("writes");
    StandInProcess process_;
};

} // namespace

TEST_F(FakeKWin, SpeedGoesToEveryMouseAndNowhereElse) {
    Start();
    KWinPointerSettings settings;
    EXPECT_EQ(settings.PointerSpeed(), 13); // the first mouse's 0.3
    settings.SetPointerSpeed(14);
    settings.SetPointerSpeed(10);
    ASSERT_TRUE(settings.Flush());
    ExpectWrites({{"event3", "pointerAcceleration", 0.4},
                  {"event7", "pointerAcceleration", 0.4},
                  {"event3", "pointerAcceleration", 0.0},
                  {"event7", "pointerAcceleration", 0.0}});
    EXPECT_EQ(settings.PointerSpeed(), 10);
}

TEST_F(FakeKWin, WheelLinesBecomeScrollFactors) {
    Start();
    KWinPointerSettings settings;
    EXPECT_EQ(settings.WheelLines(), 3); // factor 1
    settings.SetWheelLines(6);
    ASSERT_TRUE(settings.Flush());
    ExpectWrites({{"event3", "scrollFactor", 2.0}, {"event7", "scrollFactor", 2.0}});
    EXPECT_EQ(settings.WheelLines(), 6);
}

// Each mouse gets its own values back at the end, the touchpad and the
// keyboard are never written, and a second end writes nothing more.
TEST_F(FakeKWin, TheEndGivesEachMouseItsOwnValuesBack) {
    Start();
    TempDir keep;
    PointerSettingsKeeper keeper(std::make_unique<KWinPointerSettings>(), keep.File("kept"));
    keeper.SetPointerSpeed(14);
    keeper.SetWheelLines(6);
    keeper.SetPointerSpeed(16); // a second apply: the first values stay kept
    keeper.RestoreDesktopSettings();
    keeper.RestoreDesktopSettings();
    ExpectWrites({{"event3", "pointerAcceleration", 0.4},
                  {"event7", "pointerAcceleration", 0.4},
                  {"event3", "scrollFactor", 2.0},
                  {"event7", "scrollFactor", 2.0},
                  {"event3", "pointerAcceleration", 0.6},
                  {"event7", "pointerAcceleration", 0.6},
                  {"event3", "pointerAcceleration", 0.3},
                  {"event7", "pointerAcceleration", -0.5},
                  {"event3", "scrollFactor", 1.0},
                  {"event7", "scrollFactor", 2.0}});
}

// A KWin that stops answering holds up no setting: each returns while KWin
// is stopped (a window that waited on it would need 2 s a call, minutes for
// these, and ctest's limit would end the test), and once KWin answers again
// it gets every value in the order they were asked.
TEST_F(FakeKWin, AStuckKWinHoldsNothingUpAndTheOrderIsKept) {
    Start();
    KWinPointerSettings settings;
    ASSERT_EQ(settings.PointerSpeed(), 13);
    Stop();
    std::vector<Write> expected;
    for (int speed = 1; speed <= 20; ++speed) {
        settings.SetPointerSpeed(speed);
        settings.SetWheelLines(3 * speed); // factors the stand-in records exactly
        for (const char* device : {"event3", "event7"})
            expected.push_back({device, "pointerAcceleration", (speed - 10) / 10.0});
        for (const char* device : {"event3", "event7"})
            expected.push_back({device, "scrollFactor", double(speed)});
        EXPECT_EQ(settings.PointerSpeed(), speed);
    }
    EXPECT_TRUE(Writes().empty());
    Resume();
    ASSERT_TRUE(settings.Flush());
    ExpectWrites(expected);
}

// KWin stuck from the start: the first read gives up after a short wait,
// nothing is written, and once KWin answers a later read finds it.
TEST_F(FakeKWin, AKWinStuckAtTheStartIsFoundOnceItAnswers) {
    Start();
    Stop();
    KWinPointerSettings settings;
    EXPECT_EQ(settings.PointerSpeed(), std::nullopt);
    settings.SetPointerSpeed(14);
    Resume();
    std::optional<int> speed;
    for (int i = 0; i < 500 && !speed; ++i) {
        QThread::msleep(10);
        speed = settings.PointerSpeed();
    }
    EXPECT_EQ(speed, 13);
    ASSERT_TRUE(settings.Flush());
    ExpectWrites({});
}

TEST_F(FakeKWin, OnlyKeyboardsAndTouchpadsMeanNothingToReadOrWrite) {
    Start({QStringLiteral("event4:other:0:1"), QStringLiteral("event9:touchpad:0.2:1")});
    KWinPointerSettings settings;
    EXPECT_EQ(settings.PointerSpeed(), std::nullopt);
    EXPECT_EQ(settings.WheelLines(), std::nullopt);
    settings.SetPointerSpeed(14);
    settings.SetWheelLines(6);
    EXPECT_TRUE(settings.ReadDesktopValues(PointerSetting::Speed).empty());
    ASSERT_TRUE(settings.Flush());
    ExpectWrites({});
}

TEST(KWinPointerSettings, WithoutKWinNothingIsRead) {
    ASSERT_FALSE(KWinOnTheBus());
    KWinPointerSettings settings;
    EXPECT_EQ(settings.PointerSpeed(), std::nullopt);
    EXPECT_EQ(settings.WheelLines(), std::nullopt);
    settings.SetPointerSpeed(14); // must not block or fail
    EXPECT_TRUE(settings.Flush());
}

TEST(KWinPointerSettings, LinesAndScrollFactors) {
    struct Case {
        int lines;
        double factor;
    };
    // Three lines is KWin's own factor 1; the profile's lines are 1..10.
    const Case cases[] = {{1, 1.0 / 3}, {3, 1.0}, {10, 10.0 / 3}, {0, 1.0 / 3}};
    for (const Case& c : cases)
        EXPECT_NEAR(KWinPointerSettings::ScrollFactorForLines(c.lines), c.factor, 1e-12) << c.lines;
    struct Back {
        double factor;
        int lines;
    };
    const Back back[] = {{1.0, 3}, {0.5, 2}, {10.0 / 3, 10}, {0.01, 1}, {-2, 1}, {1000, 255}};
    for (const Back& b : back)
        EXPECT_EQ(KWinPointerSettings::LinesForScrollFactor(b.factor), b.lines) << b.factor;
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
