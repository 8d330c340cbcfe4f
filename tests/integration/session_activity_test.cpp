// SessionActivity against a stand-in logind (fake_logind) on a private bus:
// run under dbus-run-session, whose bus the test makes the system bus.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "StandInProcess.h"
#include "TempDir.h"
#include "platform/SessionActivity.h"

namespace {

// Asks the system bus, which main has pointed at the private session bus.
bool LogindOnTheBus() {
    return QDBusConnection::systemBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.login1"));
}

// D-Bus replies and signals are delivered only while events are processed, so waiting has to run
// the loop. The condition is tested once more at the end, so one met in the last turn still
// counts.
bool ProcessEventsUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

class FakeLogind : public testing::Test {
protected:
    void Start(const char* initially) {
        ASSERT_EQ(::mkfifo(control_.c_str(), 0600), 0);
        ASSERT_TRUE(process_.Start(FAKE_LOGIND, {control_, initially}));
        // Waits up to 200 times 10 ms, about two seconds, for the name to appear.
        for (int i = 0; i < 200 && !LogindOnTheBus(); ++i)
            QThread::msleep(10);
        ASSERT_TRUE(LogindOnTheBus());
    }
    void Tell(const char* line) {
        // Opening a pipe for writing blocks until the other side has it open for reading.
        const int fd = ::open(control_.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const std::string text = std::string(line) + "\n";
        ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ::close(fd);
    }
    void TearDown() override {
        process_.End();
        // The name must be gone before the next test, or WithoutLogind would find a logind.
        for (int i = 0; i < 200 && LogindOnTheBus(); ++i)
            QThread::msleep(10);
    }
    // Follows the session and waits until its state is known.
    void Follow() {
        // Connected before Follow so that no early change is missed; the first state itself must
        // not be reported as one.
        QObject::connect(&activity_, &SessionActivity::ActiveChanged,
                         [this](bool active) { changes_.push_back(active); });
        activity_.Follow([this] { known_ = true; });
        ASSERT_TRUE(ProcessEventsUntil([this] { return known_; }));
    }

    TempDir dir_;
    std::string control_ = dir_.File("control");
    StandInProcess process_;
    SessionActivity activity_;
    bool known_ = false;
    std::vector<bool> changes_;
};

TEST_F(FakeLogind, FollowsTheSessionLosingAndTakingBackTheSeat) {
    Start("active");
    Follow();
    EXPECT_TRUE(activity_.Active());
    EXPECT_TRUE(changes_.empty());

    Tell("inactive");
    ASSERT_TRUE(ProcessEventsUntil([this] { return !activity_.Active(); }));
    Tell("active");
    ASSERT_TRUE(ProcessEventsUntil([this] { return activity_.Active(); }));
    EXPECT_EQ(changes_, (std::vector<bool>{false, true}));
}

// Started while another user's session holds the seat: known as inactive
// before `known` runs, so nothing is told to the user meanwhile.
TEST_F(FakeLogind, AStartInAnInactiveSessionKnowsItBeforeTheFirstAnswer) {
    Start("inactive");
    // Starts as true, so only a reading of false inside the callback can pass the test.
    bool activeWhenKnown = true;
    activity_.Follow([this, &activeWhenKnown] {
        known_ = true;
        activeWhenKnown = activity_.Active();
    });
    ASSERT_TRUE(ProcessEventsUntil([this] { return known_; }));
    EXPECT_FALSE(activeWhenKnown);
}

TEST_F(FakeLogind, WithoutLogindTheSessionCountsAsActive) {
    // Start is not called, yet the callback must still come, or Follow fails after five seconds.
    Follow();
    EXPECT_TRUE(activity_.Active());
    EXPECT_TRUE(changes_.empty());
}

} // namespace

int main(int argc, char** argv) {
    // Must come before the first use of systemBus(), because the address is read when the
    // connection is made.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", qgetenv("DBUS_SESSION_BUS_ADDRESS"));
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
