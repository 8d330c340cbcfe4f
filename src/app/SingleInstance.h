#pragma once
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <functional>
#include <map>
#include <memory>

// One running program per user. The first start holds a lock file and listens
// on a local socket, both in the user's runtime folder; a later start finds the
// lock held, asks the running program to show its window, and ends. The lock
// is the kernel's (flock): it goes with the process that holds it, however
// that ends, and taking it writes nothing (a lock that wrote and synced its
// file cost a start up to 40 ms on a disk). The socket
// is a plain Unix stream socket carrying the line "show": a network library
// for one line would cost every start its loading.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString runtimeDir, QString name = QStringLiteral("CQOR_ZIrudaApp"));
    ~SingleInstance() override;

    // True when this process is now the one running program. A lock left by a
    // process that no longer runs does not count.
    bool BecomePrimary();

    // From a later start: asks the running program to show its window,
    // trying until the timeout while it is not listening yet. Returns true
    // when the request was delivered.
    bool AskPrimaryToShow(int timeoutMs = 1000);

    // Called on the primary when a later start asks for the window.
    void SetShowRequestHandler(std::function<void()> handler) { onShow_ = std::move(handler); }

private:
    void OnNewConnection();
    void OnReadable(int fd);
    void Drop(int fd);

    QString lockPath_;
    QString socketPath_;
    int lockFd_ = -1;
    int listenFd_ = -1;
    std::unique_ptr<QSocketNotifier> listening_;
    // Connected later starts, until their request has come or they have gone.
    struct Client {
        std::unique_ptr<QSocketNotifier> readable;
        QByteArray received;
    };
    std::map<int, Client> clients_;
    std::function<void()> onShow_;
};

// The user's runtime folder ($XDG_RUNTIME_DIR), or else a per-user folder in
// /tmp that only the user can enter (in the user's cache folder when the /tmp
// name is taken by someone else).
QString UserRuntimeDir();
// The folder used when there is no runtime folder: tempDir/vornel-<uid> when
// it is (or can be made) a folder of the user's alone, else a folder in cacheDir.
QString FallbackRuntimeDir(const QString& tempDir, const QString& cacheDir);
