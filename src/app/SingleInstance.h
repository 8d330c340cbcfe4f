#pragma once
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string_view>

#include "program/InstanceProtocol.h"

// One running program per user. The first start holds a lock file and listens
// on a local socket, both in the user's runtime folder; a later start finds the
// lock held, sends the running program one request line (show its window,
// apply a profile, end) and, when it was given an option, waits for the
// answer. The lock is the kernel's (flock): it goes with the process that
// holds it, however that ends, and taking it writes nothing (a lock that wrote
// and synced its file cost a start up to 40 ms on a disk). The socket is a
// plain Unix stream socket: a network library for one line would cost every
// start its loading. Only this user's processes may connect: the folder and
// the socket are the user's alone, and each client's credentials are checked.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString runtimeDir, QString name = QStringLiteral("CQOR_ZIrudaApp"));
    ~SingleInstance() override;

    // True when this process is now the one running program. A lock left by a
    // process that no longer runs does not count. TakeLock and Listen
    // separately: a start that only wants to know whether a program runs
    // takes the lock without listening.
    bool BecomePrimary();
    bool TakeLock();
    void Listen();

    // From a later start without an option: asks the running program to show
    // its window, trying until the timeout while it is not listening yet, and
    // does not wait for the answer. Returns true when the request was
    // delivered.
    bool AskPrimaryToShow(int timeoutMs = 1000);

    // From a later start with an option: sends the request and waits for the
    // running program's answer. A program that cannot be reached or does not
    // answer in time gives a refusal that says so.
    InstanceAnswer Ask(const InstanceRequest& request, int connectTimeoutMs = 1000,
                       int answerTimeoutMs = kAnswerTimeoutMs);

    // Called on the primary, on the window thread, for each request; the
    // answer goes back to the client. The handler may run a nested event
    // loop (a question); requests that come meanwhile are refused as busy.
    // Requests that come before a handler is set wait for it.
    using RequestHandler = std::function<InstanceAnswer(const InstanceRequest&)>;
    void SetRequestHandler(RequestHandler handler);
    // A handler that shows the window on "show" and refuses the rest.
    void SetShowRequestHandler(std::function<void()> handler);

    // How long a client may take to send its request line before it is dropped.
    static constexpr int kRequestTimeoutMs = 2000;
    // How long a later start waits for the answer: the running program may be
    // asking the user a question first.
    static constexpr int kAnswerTimeoutMs = 10 * 60 * 1000;
    // Clients connected at once; more are turned away at once.
    static constexpr std::size_t kMostClients = 8;
    // The refusal of a line that is not a request, before the client is dropped.
    static constexpr std::string_view kNotARequestReason =
        "not a request: send show, profile N (N from 1 to 5) or quit";

private:
    void OnNewConnection();
    void OnReadable(int fd);
    void RunRequest(int fd);
    void RunWaitingRequests();
    void Answer(int fd, const InstanceAnswer& answer);
    void Drop(int fd);

    QString lockPath_;
    QString socketPath_;
    int lockFd_ = -1;
    int listenFd_ = -1;
    std::unique_ptr<QSocketNotifier> listening_;
    // Connected later starts, until they have had their answer or have gone.
    struct Client {
        std::unique_ptr<QSocketNotifier> readable;
        std::unique_ptr<QTimer> deadline; // for the request line
        RequestReader reader;
        bool taken = false; // its request runs now
    };
    std::map<int, Client> clients_;
    RequestHandler onRequest_;
    bool running_ = false; // a request's handler runs (it may wait for the user)
};

// The user's runtime folder ($XDG_RUNTIME_DIR), or else a per-user folder in
// /tmp that only the user can enter (in the user's cache folder when the /tmp
// name is taken by someone else).
QString UserRuntimeDir();
// The folder used when there is no runtime folder: tempDir/vornel-<uid> when
// it is (or can be made) a folder of the user's alone, else a folder in cacheDir.
QString FallbackRuntimeDir(const QString& tempDir, const QString& cacheDir);
