#pragma once
#include <QString>
#include <QtGlobal>
#include <functional>

// When the display connection breaks (the X server or the Wayland
// compositor ended first), Qt ends the process itself at once, with exit(1)
// or _exit, after logging why. That message is the last moment the program
// has: while a watch lives, `onLoss` runs there, once, before the message is
// printed. It may run on a thread other than the window's.
class DisplayLossWatch {
public:
    explicit DisplayLossWatch(std::function<void()> onLoss);
    ~DisplayLossWatch();
    DisplayLossWatch(const DisplayLossWatch&) = delete;
    DisplayLossWatch& operator=(const DisplayLossWatch&) = delete;

private:
    QtMessageHandler previous_;
};

// Whether Qt's message says the display connection broke.
bool SaysDisplayConnectionBroke(const QString& message);
