#pragma once
#include <QObject>
#include <memory>

#include "platform/KeyboardCapture.h"

class QSocketNotifier;
struct _XDisplay;

// An active grab of the X keyboard on a connection of its own, on the root
// window: the X server sends every key event to this connection and to no
// other client until the grab is released. The connection is closed with
// the grab, so even a program that dies without releasing it frees the
// keyboard (the server drops a client's grabs with its connection).
class X11KeyboardCapture : public QObject, public KeyboardCapture {
public:
    X11KeyboardCapture();
    ~X11KeyboardCapture() override;

    bool Start(KeyHandler onKey) override;
    void Stop() override;
    bool Active() const override { return display_ != nullptr; }

private:
    void ReadEvents();

    _XDisplay* display_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
    KeyHandler onKey_;
};
