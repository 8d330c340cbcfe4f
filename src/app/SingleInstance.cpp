#include "app/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

namespace {
constexpr unsigned long kConnectRetryMs = 20;

// The socket's address; nothing when the path does not fit.
std::optional<sockaddr_un> SocketAddress(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (native.isEmpty() || static_cast<std::size_t>(native.size()) >= sizeof address.sun_path)
        return std::nullopt;
    std::memcpy(address.sun_path, native.constData(), static_cast<std::size_t>(native.size()));
    return address;
}

// A few bytes into an empty local socket: the write never blocks.
bool SendLine(int fd, const std::string& line) {
    return ::send(fd, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size());
}

int StreamSocket() {
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

// A folder of this user's alone: made with mode 0700 when missing, and when
// it exists, a real folder (not a link) owned by the user that nobody else
// may enter. Another user could otherwise put a folder of theirs at a
// predictable /tmp name and take the lock or the socket from us.
bool MakePrivateFolder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    ::mkdir(native.constData(), 0700);
    struct stat st {};
    return ::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}
} // namespace

QString FallbackRuntimeDir(const QString& tempDir, const QString& cacheDir) {
    const QString inTmp = tempDir + QStringLiteral("/vornel-%1").arg(::geteuid());
    if (MakePrivateFolder(inTmp))
        return inTmp;
    // Someone else holds the /tmp name: the user's cache folder is theirs alone.
    const QString inCache = cacheDir + QStringLiteral("/vornel-runtime");
    QDir().mkpath(cacheDir);
    MakePrivateFolder(inCache);
    return inCache;
}

QString UserRuntimeDir() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return runtime; // Qt has checked its owner and mode
    return FallbackRuntimeDir(QDir::tempPath(),
                              QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation));
}

SingleInstance::SingleInstance(QString runtimeDir, QString name)
    : lockPath_(runtimeDir + QLatin1Char('/') + name + QStringLiteral(".lock")),
      socketPath_(runtimeDir + QLatin1Char('/') + name + QStringLiteral(".sock")) {}

SingleInstance::~SingleInstance() {
    for (auto& [fd, client] : clients_) {
        // A request that came before the program was ready gets its answer.
        if (client.reader.Current() == RequestReader::State::Complete)
            (void)SendLine(fd, AnswerLine({false, "the program ended before it could do it"}));
        ::close(fd);
    }
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        ::unlink(QFile::encodeName(socketPath_).constData());
    }
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

bool SingleInstance::BecomePrimary() {
    if (!TakeLock())
        return false;
    Listen();
    return true;
}

bool SingleInstance::TakeLock() {
    const int lockFd = ::open(QFile::encodeName(lockPath_).constData(),
                              O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd < 0)
        return false;
    if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        ::close(lockFd);
        return false;
    }
    lockFd_ = lockFd;
    return true;
}

void SingleInstance::Listen() {
    if (lockFd_ < 0 || listenFd_ >= 0)
        return;
    // We hold the lock, so a socket left behind belongs to a dead process.
    const QByteArray native = QFile::encodeName(socketPath_);
    ::unlink(native.constData());
    const std::optional<sockaddr_un> address = SocketAddress(socketPath_);
    const int fd = address ? StreamSocket() : -1;
    if (fd < 0)
        return; // still the one program; later starts just cannot reach it
    // Only this user may connect (the folder is the user's alone as well).
    const mode_t mask = ::umask(077);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0;
    ::umask(mask);
    if (!bound || ::listen(fd, 8) != 0) {
        ::close(fd);
        return;
    }
    listenFd_ = fd;
    listening_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(listening_.get(), &QSocketNotifier::activated, this, &SingleInstance::OnNewConnection);
}

namespace {

// A blocking connection to the running program; -1 when none listens before
// the deadline. The running program takes the lock a moment before it
// listens: a start that falls between the two keeps trying until the time is up.
int ConnectToPrimary(const QString& socketPath, int timeoutMs) {
    const std::optional<sockaddr_un> address = SocketAddress(socketPath);
    if (!address)
        return -1;
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0)
            return fd;
        ::close(fd);
        if (deadline.hasExpired())
            return -1;
        QThread::msleep(kConnectRetryMs);
    }
}

// The answer line, read until its end, the connection's end or the deadline.
std::optional<InstanceAnswer> ReadAnswer(int fd, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    std::string line;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int ready =
            ::poll(&p, 1, static_cast<int>(std::min<qint64>(deadline.remainingTime(), 1000)));
        if (ready < 0 && errno != EINTR)
            return std::nullopt;
        if (ready <= 0) {
            if (deadline.hasExpired())
                return std::nullopt;
            continue;
        }
        char chunk[kLongestAnswerLine];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt; // gone without an answer
        line.append(chunk, static_cast<std::size_t>(n));
        if (const std::size_t end = line.find('\n'); end != std::string::npos)
            return ParseAnswerLine(std::string_view(line).substr(0, end));
        if (line.size() >= kLongestAnswerLine)
            return std::nullopt;
    }
}

// True when the connected process runs as this user: the folder keeps
// others out, and this keeps them out should its mode ever be wrong.
bool SameUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

} // namespace

bool SingleInstance::AskPrimaryToShow(int timeoutMs) {
    const int fd = ConnectToPrimary(socketPath_, timeoutMs);
    if (fd < 0)
        return false;
    const bool sent = SendLine(fd, RequestLine({RequestKind::Show}));
    ::close(fd);
    return sent;
}

InstanceAnswer SingleInstance::Ask(const InstanceRequest& request, int connectTimeoutMs,
                                   int answerTimeoutMs) {
    const int fd = ConnectToPrimary(socketPath_, connectTimeoutMs);
    if (fd < 0)
        return {false, "the running program could not be reached"};
    std::optional<InstanceAnswer> answer;
    if (SendLine(fd, RequestLine(request)))
        answer = ReadAnswer(fd, answerTimeoutMs);
    ::close(fd);
    if (!answer)
        return {false, "the running program did not answer"};
    return *answer;
}

void SingleInstance::SetRequestHandler(RequestHandler handler) {
    onRequest_ = std::move(handler);
    // Requests that came during start-up run once the loop is back.
    QMetaObject::invokeMethod(this, [this] { RunWaitingRequests(); }, Qt::QueuedConnection);
}

void SingleInstance::SetShowRequestHandler(std::function<void()> handler) {
    SetRequestHandler([show = std::move(handler)](const InstanceRequest& request) {
        if (request.kind != RequestKind::Show)
            return InstanceAnswer{false, "not available"};
        show();
        return InstanceAnswer{true, {}};
    });
}

void SingleInstance::OnNewConnection() {
    for (;;) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        // Too many at once (nobody of ours opens that many), or another user.
        if (clients_.size() >= kMostClients || !SameUser(fd)) {
            ::close(fd);
            continue;
        }
        Client& client = clients_[fd];
        client.readable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(client.readable.get(), &QSocketNotifier::activated, this, [this, fd] { OnReadable(fd); });
        // A client that sends nothing, or half a line, does not stay.
        client.deadline = std::make_unique<QTimer>();
        client.deadline->setSingleShot(true);
        connect(client.deadline.get(), &QTimer::timeout, this, [this, fd] { Drop(fd); });
        client.deadline->start(kRequestTimeoutMs);
    }
}

void SingleInstance::OnReadable(int fd) {
    auto it = clients_.find(fd);
    if (it == clients_.end())
        return;
    char chunk[kLongestRequestLine];
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (n <= 0) {
        Drop(fd);
        return;
    }
    RequestReader& reader = it->second.reader;
    if (reader.Feed(std::string_view(chunk, static_cast<std::size_t>(n))) ==
        RequestReader::State::Malformed) {
        // One short line costs nothing and cannot block: a script that
        // wrote its own request learns what is wrong with it.
        Answer(fd, {false, std::string(kNotARequestReason)});
        return;
    }
    if (reader.Current() != RequestReader::State::Complete)
        return;
    // The line is in: the client now waits for its answer, however long.
    it->second.readable->setEnabled(false);
    it->second.deadline->stop();
    if (onRequest_)
        RunRequest(fd);
}

void SingleInstance::RunWaitingRequests() {
    std::vector<int> waiting;
    for (const auto& [fd, client] : clients_)
        if (client.reader.Current() == RequestReader::State::Complete && !client.taken)
            waiting.push_back(fd);
    for (int fd : waiting)
        if (clients_.contains(fd))
            RunRequest(fd);
}

void SingleInstance::RunRequest(int fd) {
    auto it = clients_.find(fd);
    if (it == clients_.end() || it->second.taken || !onRequest_)
        return;
    it->second.taken = true;
    // A handler may be waiting for the user in a question; another request
    // meanwhile would run a second command inside the first.
    if (running_) {
        Answer(fd, {false, "busy with an earlier command"});
        return;
    }
    const InstanceRequest request = it->second.reader.Request();
    running_ = true;
    const InstanceAnswer answer = onRequest_(request);
    running_ = false;
    Answer(fd, answer);
}

void SingleInstance::Answer(int fd, const InstanceAnswer& answer) {
    if (!clients_.contains(fd))
        return;
    // One short line into a socket nobody has written to: it fits at once;
    // a client that has gone is no concern of ours.
    (void)SendLine(fd, AnswerLine(answer));
    Drop(fd);
}

void SingleInstance::Drop(int fd) {
    auto it = clients_.find(fd);
    if (it == clients_.end())
        return;
    // The notifier or the timer may be the one whose signal runs now: they go later.
    it->second.readable->setEnabled(false);
    it->second.readable.release()->deleteLater();
    it->second.deadline->stop();
    it->second.deadline.release()->deleteLater();
    clients_.erase(it);
    ::close(fd);
}
