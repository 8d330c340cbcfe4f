/*
 * Carries a termination signal from the signal handler into the Qt event loop through a socket
 * pair. OnSignal writes one byte to one end; a QSocketNotifier watches the other, reads the byte
 * and calls onTerminate_ as ordinary code. The pair is global because a handler gets no object,
 * and a later TerminationSignals uses it again.
 */
#include "app/TerminationSignals.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The signal handler may only write a byte; the event loop reads it.
int wakeFds[2] = {-1, -1};
const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFds[0], &byte, 1);
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void()> onTerminate)
    : onTerminate_(std::move(onTerminate)) {
    // The pair must exist before a handler is installed. If it cannot be made, the signals keep
    // the behaviour they had and handled_ stays empty.
    if (wakeFds[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wakeFds) != 0)
        return;
    notifier_ = new QSocketNotifier(wakeFds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char buffer[16];
        // Empties up to 16 waiting bytes at once, so signals that arrive close together, say
        // SIGHUP then SIGTERM, can end in a single call.
        [[maybe_unused]] const ssize_t n = ::read(wakeFds[1], buffer, sizeof buffer);
        if (onTerminate_)
            onTerminate_();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // System calls that can be restarted go on after the handler instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int sig : kSignals) {
        // Started under nohup, SIGHUP stays ignored: the user asked for the
        // program to outlive the terminal.
        struct sigaction before {};
        if (sig == SIGHUP && ::sigaction(sig, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        ::sigaction(sig, &action, nullptr);
        handled_.push_back(sig);
    }
}

TerminationSignals::~TerminationSignals() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    // A SIGHUP that was skipped is not in handled_, so it stays ignored here as well.
    for (int sig : handled_)
        ::sigaction(sig, &action, nullptr);
}
