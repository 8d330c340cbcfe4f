#include "app/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <unistd.h>

namespace {
const QByteArray kShowRequest = "show\n";
}

QString UserRuntimeDir() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) {
        dir = QDir::tempPath() + QStringLiteral("/vornel-%1").arg(getuid());
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ExeOwner);
    }
    return dir;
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
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kShowRequest);
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return sent;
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
