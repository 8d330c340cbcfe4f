#include "app/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace {
const QByteArray kShowRequest = "show\n";
constexpr unsigned long kConnectRetryMs = 20;
// More than any request: a client that sends more is not a later start.
constexpr qsizetype kLongestRequest = 64;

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
    for (auto& [fd, client] : clients_)
        ::close(fd);
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        ::unlink(QFile::encodeName(socketPath_).constData());
    }
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

bool SingleInstance::BecomePrimary() {
    const int lockFd = ::open(QFile::encodeName(lockPath_).constData(),
                              O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd < 0)
        return false;
    if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        ::close(lockFd);
        return false;
    }
    lockFd_ = lockFd;
    // We hold the lock, so a socket left behind belongs to a dead process.
    const QByteArray native = QFile::encodeName(socketPath_);
    ::unlink(native.constData());
    const std::optional<sockaddr_un> address = SocketAddress(socketPath_);
    const int fd = address ? StreamSocket() : -1;
    if (fd < 0)
        return true; // still the one program; later starts just cannot reach it
    // Only this user may connect (the folder is the user's alone as well).
    const mode_t mask = ::umask(077);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0;
    ::umask(mask);
    if (!bound || ::listen(fd, 8) != 0) {
        ::close(fd);
        return true;
    }
    listenFd_ = fd;
    listening_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(listening_.get(), &QSocketNotifier::activated, this, &SingleInstance::OnNewConnection);
    return true;
}

bool SingleInstance::AskPrimaryToShow(int timeoutMs) {
    const std::optional<sockaddr_un> address = SocketAddress(socketPath_);
    if (!address)
        return false;
    // The running program takes the lock a moment before it listens: a start
    // that falls between the two keeps trying until the time is up.
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0) {
            // A few bytes into an empty local socket: the write never blocks.
            const bool sent = ::send(fd, kShowRequest.constData(),
                                     static_cast<std::size_t>(kShowRequest.size()),
                                     MSG_NOSIGNAL) == kShowRequest.size();
            ::close(fd);
            return sent;
        }
        ::close(fd);
        if (deadline.hasExpired())
            return false;
        QThread::msleep(kConnectRetryMs);
    }
}

void SingleInstance::OnNewConnection() {
    for (;;) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        Client& client = clients_[fd];
        client.readable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(client.readable.get(), &QSocketNotifier::activated, this, [this, fd] { OnReadable(fd); });
    }
}

void SingleInstance::OnReadable(int fd) {
    auto it = clients_.find(fd);
    if (it == clients_.end())
        return;
    char chunk[kLongestRequest];
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (n > 0)
        it->second.received.append(chunk, n);
    const QByteArray& received = it->second.received;
    // Only the one request exists; anything else is ignored.
    const bool asked = received.startsWith(kShowRequest.trimmed());
    if (asked || n <= 0 || received.size() >= kLongestRequest ||
        !kShowRequest.startsWith(received)) {
        Drop(fd);
        if (asked && onShow_)
            onShow_();
    }
}

void SingleInstance::Drop(int fd) {
    auto it = clients_.find(fd);
    if (it == clients_.end())
        return;
    // The notifier may be the one whose signal runs now: it goes later.
    it->second.readable->setEnabled(false);
    it->second.readable.release()->deleteLater();
    clients_.erase(it);
    ::close(fd);
}
