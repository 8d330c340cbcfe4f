// KWinPointerSettings against a stand-in KWin (fake_kwin) on a private
// session bus: run under dbus-run-session. The stand-in records every
// property write; the tests check what was written, where, and what the
// end of the program gives back.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/KWinPointerSettings.h"

namespace {

struct Write {
    std::string device, property;
    double value = 0;
};

bool KWinOnTheBus() {
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.kde.KWin"));
}

// A fake KWin with two mice and a keyboard unless told otherwise.
class FakeKWin : public testing::Test {
protected:
    void Start(const QStringList& devices = {QStringLiteral("event3:pointer:0.3:1"),
                                             QStringLiteral("event4:other:0:1"),
                                             QStringLiteral("event7:pointer:-0.5:2")}) {
        process_.start(QStringLiteral(FAKE_KWIN), QStringList{QString::fromStdString(records_)} + devices);
        ASSERT_TRUE(process_.waitForStarted());
        for (int i = 0; i < 200 && !KWinOnTheBus(); ++i)
            QThread::msleep(10);
        ASSERT_TRUE(KWinOnTheBus());
    }
    void TearDown() override {
        process_.terminate();
        process_.waitForFinished();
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
    QProcess process_;
};

} // namespace

TEST_F(FakeKWin, SpeedGoesToEveryPointerDeviceAndNowhereElse) {
    Start();
    KWinPointerSettings settings;
    EXPECT_EQ(settings.PointerSpeed(), 13); // the first pointer's 0.3
    settings.SetPointerSpeed(14);
    settings.SetPointerSpeed(10); // the neutral speed at exit
    ExpectWrites({{"event3", "pointerAcceleration", 0.4},
                  {"event7", "pointerAcceleration", 0.4},
                  {"event3", "pointerAcceleration", 0.0},
                  {"event7", "pointerAcceleration", 0.0}});
    EXPECT_EQ(settings.PointerSpeed(), 10);
}

TEST_F(FakeKWin, WheelLinesBecomeScrollFactorsAndTheDesktopsComeBackAtExit) {
    Start();
    KWinPointerSettings settings;
    EXPECT_EQ(settings.WheelLines(), 3); // factor 1
    settings.SetWheelLines(6);
    settings.SetWheelLines(9); // a second apply: the first factors stay remembered
    settings.RestoreWheelLines();
    settings.RestoreWheelLines(); // a second exit changes nothing more
    ExpectWrites({{"event3", "scrollFactor", 2.0},
                  {"event7", "scrollFactor", 2.0},
                  {"event3", "scrollFactor", 3.0},
                  {"event7", "scrollFactor", 3.0},
                  {"event3", "scrollFactor", 1.0},
                  {"event7", "scrollFactor", 2.0}});
}

TEST_F(FakeKWin, OnlyKeyboardsMeanNothingToReadOrWrite) {
    Start({QStringLiteral("event4:other:0:1")});
    KWinPointerSettings settings;
    EXPECT_EQ(settings.PointerSpeed(), std::nullopt);
    EXPECT_EQ(settings.WheelLines(), std::nullopt);
    settings.SetPointerSpeed(14);
    settings.SetWheelLines(6);
    settings.RestoreWheelLines();
    ExpectWrites({});
}

TEST(KWinPointerSettings, WithoutKWinNothingIsRead) {
    ASSERT_FALSE(KWinOnTheBus());
    KWinPointerSettings settings;
    EXPECT_EQ(settings.PointerSpeed(), std::nullopt);
    EXPECT_EQ(settings.WheelLines(), std::nullopt);
    settings.SetPointerSpeed(14); // must not block or fail
    settings.RestoreWheelLines();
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
