/*
 * Hooks Qt's message handler: a message that reports a broken display connection runs the loss
 * handler, once per watch, and every message then goes on to the handler installed before.
 */
#include "app/DisplayLoss.h"

#include <atomic>
#include <mutex>

namespace {

std::recursive_mutex watchMutex; // held while the handler runs, which may log too
QtMessageHandler printer = nullptr;
std::function<void()> lossHandler;
std::atomic<bool> lossHandled{false};

void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    QtMessageHandler print;
    {
        std::lock_guard<std::recursive_mutex> lock(watchMutex);
        // The exchange comes last, so an ordinary message does not use up the one run; the flag is
        // set before the call, so a loss message logged by the handler itself cannot start it
        // again.
        if (SaysDisplayConnectionBroke(message) && lossHandler && !lossHandled.exchange(true))
            lossHandler();
        print = printer;
    }
    if (print)
        print(type, context, message);
}

} // namespace

bool SaysDisplayConnectionBroke(const QString& message) {
    // The texts of Qt's X11 (xcb) and Wayland platforms.
    return message.startsWith(QLatin1String("The X11 connection broke")) ||
           message.startsWith(QLatin1String("The Wayland connection broke")) ||
           message.startsWith(QLatin1String("The Wayland connection experienced a fatal error"));
}

DisplayLossWatch::DisplayLossWatch(std::function<void()> onLoss) {
    std::lock_guard<std::recursive_mutex> lock(watchMutex);
    lossHandler = std::move(onLoss);
    lossHandled = false;
    previous_ = qInstallMessageHandler(OnQtMessage);
    printer = previous_;
}

DisplayLossWatch::~DisplayLossWatch() {
    // Waits while the loss handler runs on another thread, so it is not destroyed mid-call.
    std::lock_guard<std::recursive_mutex> lock(watchMutex);
    qInstallMessageHandler(previous_);
    lossHandler = nullptr;
    printer = nullptr;
}
