#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTimer>
#include <sys/stat.h>
#include <unistd.h>

#include <QEventLoop>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>
#include <cstring>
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

// --- Requests with answers -------------------------------------------------

// A later start's request, sent from its own thread while this one runs the
// primary's event loop; the answer once it has come.
std::future<InstanceAnswer> AskFromAnotherStart(const QString& runtime, InstanceRequest request) {
    return std::async(std::launch::async, [runtime, request] {
        SingleInstance later(runtime);
        return later.Ask(request, 2000, 20000);
    });
}

void ProcessEventsFor(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

InstanceAnswer AnswerOf(std::future<InstanceAnswer>& asked) {
    EXPECT_TRUE(ProcessEventsUntil(
        [&] { return asked.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        20000));
    return asked.get();
}

TEST_F(SingleInstanceTest, EachRequestReachesTheHandlerAndItsAnswerComesBack) {
    SingleInstance first(Runtime());
    ASSERT_TRUE(first.BecomePrimary());
    std::vector<InstanceRequest> seen;
    first.SetRequestHandler([&](const InstanceRequest& request) {
        seen.push_back(request);
        if (request.kind == RequestKind::Quit)
            return InstanceAnswer{false, "Exit Driver was cancelled"};
        return InstanceAnswer{true, {}};
    });
    struct Case {
        InstanceRequest request;
        InstanceAnswer answer;
    };
    const Case cases[] = {
        {{RequestKind::Show}, {true, {}}},
        {{RequestKind::Profile, 3}, {true, {}}},
        {{RequestKind::Quit}, {false, "Exit Driver was cancelled"}},
    };
    for (const Case& c : cases) {
        auto asked = AskFromAnotherStart(Runtime(), c.request);
        EXPECT_EQ(AnswerOf(asked), c.answer);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), c.request);
    }
    EXPECT_EQ(seen.size(), std::size(cases));
}

TEST_F(SingleInstanceTest, AskWithoutARunningProgramSaysItCouldNotReachIt) {
    SingleInstance lone(Runtime());
    const InstanceAnswer answer = lone.Ask({RequestKind::Quit}, 200, 200);
    EXPECT_FALSE(answer.done);
    EXPECT_NE(answer.reason.find("could not be reached"), std::string::npos);
}

// A raw client of the socket, as a hostile or broken program would be.
int RawClient(const QString& runtime) {
    const QByteArray path = QFile::encodeName(runtime + "/CQOR_ZIrudaApp.sock");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// True once the running program has closed its side of the client.
bool ClosedByThePrimary(int fd) {
    return ProcessEventsUntil(
        [fd] {
            pollfd p{fd, POLLIN, 0};
            char byte;
            if (::poll(&p, 1, 0) <= 0)
                return false;
            // Unread bytes of ours make the close a reset.
            const ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT);
            return n == 0 || (n < 0 && errno == ECONNRESET);
        },
        SingleInstance::kRequestTimeoutMs * 5);
}

// Clients that say nothing, half a line, a huge line or binary bytes are
// dropped without a command, and a real request meanwhile is answered.
TEST_F(SingleInstanceTest, BrokenClientsAreDroppedAndBlockNobody) {
    SingleInstance first(Runtime());
    ASSERT_TRUE(first.BecomePrimary());
    int handled = 0;
    first.SetRequestHandler([&](const InstanceRequest&) {
        ++handled;
        return InstanceAnswer{true, {}};
    });
    const std::string huge(1 << 16, 'x');
    const std::string binary("\x00\xff\x01\x02\nshow\n", 10);
    struct Case {
        const char* name;
        std::string sent;
    };
    const Case cases[] = {
        {"silent", ""}, {"half a line", "prof"}, {"huge line", huge},
        {"binary", binary}, {"not a request", "rm -rf /\n"},
    };
    std::vector<int> fds;
    for (const Case& c : cases) {
        const int fd = RawClient(Runtime());
        ASSERT_GE(fd, 0) << c.name;
        if (!c.sent.empty())
            (void)::send(fd, c.sent.data(), c.sent.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        fds.push_back(fd);
    }
    // The silent ones still hold their sockets open: a real start gets through.
    auto asked = AskFromAnotherStart(Runtime(), {RequestKind::Show});
    EXPECT_TRUE(AnswerOf(asked).done);
    EXPECT_EQ(handled, 1);
    for (std::size_t i = 0; i < fds.size(); ++i) {
        EXPECT_TRUE(ClosedByThePrimary(fds[i])) << cases[i].name;
        ::close(fds[i]);
    }
    EXPECT_EQ(handled, 1);
}

// Whatever a client sends that is not a request line, it is told why before
// it is dropped (a script writing to the socket itself learns what is
// wrong), and no command runs.
TEST_F(SingleInstanceTest, ALineThatIsNoRequestIsRefusedWithItsReason) {
    SingleInstance first(Runtime());
    ASSERT_TRUE(first.BecomePrimary());
    int handled = 0;
    first.SetRequestHandler([&](const InstanceRequest&) {
        ++handled;
        return InstanceAnswer{true, {}};
    });
    const std::string refusal = "refused " + std::string(SingleInstance::kNotARequestReason) + "\n";
    const std::string sent[] = {
        "profile 9\n",          "profile 0\n", "profile 33\n",
        "quit now\n",           "\n",          std::string("\xff\x00\x01\n", 4),
        std::string(1000, 'x'),
    };
    for (const std::string& line : sent) {
        const int fd = RawClient(Runtime());
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::send(fd, line.data(), line.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(line.size()));
        std::string received;
        const bool closed = ProcessEventsUntil([&] {
            char chunk[64];
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n > 0)
                received.append(chunk, static_cast<std::size_t>(n));
            return n == 0 || (n < 0 && errno != EAGAIN);
        });
        ::close(fd);
        EXPECT_TRUE(closed) << line.substr(0, 20);
        EXPECT_EQ(received, refusal) << line.substr(0, 20);
    }
    EXPECT_EQ(handled, 0);
}

// More clients than the program keeps at once are turned away at once, and
// once the silent ones are dropped a request gets through again.
TEST_F(SingleInstanceTest, AFloodOfClientsIsTurnedAway) {
    SingleInstance first(Runtime());
    ASSERT_TRUE(first.BecomePrimary());
    first.SetRequestHandler([](const InstanceRequest&) { return InstanceAnswer{true, {}}; });
    std::vector<int> fds;
    for (std::size_t i = 0; i < SingleInstance::kMostClients + 4; ++i) {
        fds.push_back(RawClient(Runtime()));
        ProcessEventsFor(20); // the program accepts; a full backlog would block connect
    }
    for (int fd : fds) {
        EXPECT_TRUE(ClosedByThePrimary(fd));
        ::close(fd);
    }
    auto asked = AskFromAnotherStart(Runtime(), {RequestKind::Show});
    EXPECT_TRUE(AnswerOf(asked).done);
}

// While a command waits for the user (a question runs its own event loop),
// another request is refused as busy rather than run inside the first.
TEST_F(SingleInstanceTest, ARequestWhileACommandWaitsIsRefusedAsBusy) {
    SingleInstance first(Runtime());
    ASSERT_TRUE(first.BecomePrimary());
    int running = 0, most = 0;
    std::future<InstanceAnswer> second;
    first.SetRequestHandler([&](const InstanceRequest& request) {
        most = std::max(most, ++running);
        if (request.kind == RequestKind::Profile) {
            // The question: an event loop of its own, until the second answer came.
            second = AskFromAnotherStart(Runtime(), {RequestKind::Show});
            QEventLoop question;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (second.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
                    question.quit();
            });
            poll.start(10);
            question.exec();
        }
        --running;
        return InstanceAnswer{true, {}};
    });
    auto asked = AskFromAnotherStart(Runtime(), {RequestKind::Profile, 2});
    EXPECT_TRUE(AnswerOf(asked).done);
    const InstanceAnswer busy = second.get();
    EXPECT_FALSE(busy.done);
    EXPECT_NE(busy.reason.find("busy"), std::string::npos);
    EXPECT_EQ(most, 1);
}

// A request that comes during start-up waits for the handler; one still
// waiting when the program ends is told so.
TEST_F(SingleInstanceTest, RequestsBeforeTheHandlerWaitForIt) {
    auto first = std::make_unique<SingleInstance>(Runtime());
    ASSERT_TRUE(first->BecomePrimary());
    auto early = AskFromAnotherStart(Runtime(), {RequestKind::Profile, 4});
    ProcessEventsFor(500);
    EXPECT_NE(early.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    std::optional<InstanceRequest> seen;
    first->SetRequestHandler([&](const InstanceRequest& request) {
        seen = request;
        return InstanceAnswer{true, {}};
    });
    EXPECT_TRUE(AnswerOf(early).done);
    EXPECT_EQ(seen, (InstanceRequest{RequestKind::Profile, 4}));

    auto late = std::make_unique<SingleInstance>(Runtime());
    first.reset();
    ASSERT_TRUE(late->BecomePrimary());
    auto unanswered = AskFromAnotherStart(Runtime(), {RequestKind::Quit});
    ProcessEventsFor(500); // the line is read meanwhile
    late.reset();          // the program ends before it had a handler
    const InstanceAnswer ended = unanswered.get();
    EXPECT_FALSE(ended.done);
    EXPECT_NE(ended.reason.find("ended"), std::string::npos) << ended.reason;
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
