#include <gtest/gtest.h>

#include <QFile>
#include <QLockFile>

#include "QtTestApp.h"
#include "TempDir.h"
#include "app/SingleInstance.h"

namespace {

class SingleInstanceTest : public testing::Test {
protected:
    void SetUp() override { TestApp(); }
    QString Runtime() const { return QString::fromStdString(dir.path().string()); }
    TempDir dir;
};

TEST_F(SingleInstanceTest, SecondStartAsksTheFirstToShowAndDoesNotBecomePrimary) {
    SingleInstance first(Runtime());
    ASSERT_TRUE(first.BecomePrimary());
    int showRequests = 0;
    first.SetShowRequestHandler([&] { ++showRequests; });

    SingleInstance second(Runtime());
    EXPECT_FALSE(second.BecomePrimary());
    EXPECT_TRUE(second.AskPrimaryToShow());
    EXPECT_TRUE(ProcessEventsUntil([&] { return showRequests == 1; }));
}

TEST_F(SingleInstanceTest, LockLeftByADeadProcessDoesNotBlock) {
    // A lock file naming a process id that cannot be running, as a crash leaves it.
    const QString lockPath = Runtime() + "/CQOR_ZIrudaApp.lock";
    QFile stale(lockPath);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("999999999\nvornel\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();
    // A socket file left behind too.
    QFile sock(Runtime() + "/CQOR_ZIrudaApp.sock");
    ASSERT_TRUE(sock.open(QIODevice::WriteOnly));
    sock.close();

    SingleInstance next(Runtime());
    EXPECT_TRUE(next.BecomePrimary());
    int showRequests = 0;
    next.SetShowRequestHandler([&] { ++showRequests; });
    SingleInstance later(Runtime());
    EXPECT_FALSE(later.BecomePrimary());
    EXPECT_TRUE(later.AskPrimaryToShow());
    EXPECT_TRUE(ProcessEventsUntil([&] { return showRequests == 1; }));
}

TEST_F(SingleInstanceTest, PrimaryGoneLeavesTheWayFree) {
    {
        SingleInstance first(Runtime());
        ASSERT_TRUE(first.BecomePrimary());
    }
    SingleInstance second(Runtime());
    EXPECT_TRUE(second.BecomePrimary());
}

TEST_F(SingleInstanceTest, ShowRequestWithoutARunningProgramFails) {
    SingleInstance lone(Runtime());
    EXPECT_FALSE(lone.AskPrimaryToShow(200));
}

} // namespace
