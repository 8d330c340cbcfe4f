#include "app/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QByteArray kShowRequest = "show\n";
constexpr unsigned long kConnectRetryMs = 20;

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

SingleInstance::~SingleInstance() = default;

bool SingleInstance::BecomePrimary() {
    lock_ = std::make_unique<QLockFile>(lockPath_);
    // The lock lives as long as the program: it never goes stale by age, only
    // when the process that holds it is gone.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        lock_.reset();
        return false;
    }
    // We hold the lock, so a socket left behind belongs to a dead process.
    QLocalServer::removeServer(socketPath_);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_.get(), &QLocalServer::newConnection, this, &SingleInstance::OnNewConnection);
    server_->listen(socketPath_);
    return true;
}

bool SingleInstance::AskPrimaryToShow(int timeoutMs) {
    // The running program takes the lock a moment before it listens: a start
    // that falls between the two keeps trying until the time is up.
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(socketPath_);
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
            socket.write(kShowRequest);
            const bool sent = socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()));
            socket.disconnectFromServer();
            return sent;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(kConnectRetryMs);
    }
}

void SingleInstance::OnNewConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Only the one request exists; anything else is ignored.
            if (socket->readAll().startsWith(kShowRequest.trimmed()) && onShow_)
                onShow_();
        });
    }
}
