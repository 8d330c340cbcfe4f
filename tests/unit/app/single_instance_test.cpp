#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <thread>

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

// A later start that comes while the running program holds the lock but
// does not listen yet still gets its request through.
TEST_F(SingleInstanceTest, RequestBeforeThePrimaryListensIsDeliveredOnceItDoes) {
    SingleInstance second(Runtime());
    auto asked = std::async(std::launch::async, [&] { return second.AskPrimaryToShow(5000); });
    std::this_thread::sleep_for(std::chrono::milliseconds(150));

    SingleInstance first(Runtime());
    ASSERT_TRUE(first.BecomePrimary());
    int showRequests = 0;
    first.SetShowRequestHandler([&] { ++showRequests; });
    EXPECT_TRUE(ProcessEventsUntil([&] { return showRequests == 1; }));
    EXPECT_TRUE(asked.get());
}

// Without a runtime folder, the lock and socket go into a /tmp folder only
// when it is the user's alone; a folder someone else could enter, or a link,
// sends them to the user's cache folder.
struct FallbackCase {
    const char* name;
    int prepare; // 0 nothing, 1 private folder, 2 open folder, 3 link to a folder
    bool usesTmp;
};

class FallbackRuntimeTest : public testing::TestWithParam<FallbackCase> {};

TEST_P(FallbackRuntimeTest, UsesOnlyAPrivateFolder) {
    TestApp();
    TempDir tmp, cache, elsewhere;
    const std::filesystem::path named = tmp.path() / ("vornel-" + std::to_string(::geteuid()));
    switch (GetParam().prepare) {
    case 1:
        std::filesystem::create_directory(named);
        ::chmod(named.c_str(), 0700);
        break;
    case 2:
        std::filesystem::create_directory(named);
        ::chmod(named.c_str(), 0777);
        break;
    case 3:
        ::chmod(elsewhere.path().c_str(), 0700);
        std::filesystem::create_directory_symlink(elsewhere.path(), named);
        break;
    default:
        break;
    }
    const QString dir = FallbackRuntimeDir(QString::fromStdString(tmp.path().string()),
                                           QString::fromStdString(cache.path().string()));
    const std::filesystem::path chosen = dir.toStdString();
    EXPECT_EQ(chosen == named, GetParam().usesTmp) << dir.toStdString();
    struct stat st {};
    ASSERT_EQ(::lstat(chosen.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 077, 0u);
}

INSTANTIATE_TEST_SUITE_P(Folders, FallbackRuntimeTest,
                         testing::Values(FallbackCase{"Missing", 0, true},
                                         FallbackCase{"Private", 1, true},
                                         FallbackCase{"OpenToOthers", 2, false},
                                         FallbackCase{"Link", 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
