#pragma once
#include <QObject>
#include <QPointer>
#include <memory>

#include "platform/KeyboardCapture.h"
#include "platform/ShortcutsInhibitor.h"

class QWidget;

// The keyboard for recordings on Wayland, where no client may take the
// whole keyboard: every key the compositor sends the program while it
// records goes to the recording and to none of the program's windows, and
// the window asks the compositor for the desktop's shortcuts too. Keys typed
// into other programs' windows never reach it. A compositor without the
// shortcuts inhibitor still gets a working recording.
class WaylandKeyboardCapture : public QObject, public KeyboardCapture {
public:
    explicit WaylandKeyboardCapture(std::unique_ptr<ShortcutsInhibitor> inhibitor);
    ~WaylandKeyboardCapture() override;

    // The window that keeps the keyboard focus while recording (the main
    // window); without one no shortcuts are asked for.
    void KeepFocusOn(QWidget* window) { window_ = window; }

    bool Start(KeyHandler onKey) override;
    void Stop() override;
    bool Active() const override { return static_cast<bool>(onKey_); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<ShortcutsInhibitor> inhibitor_;
    QPointer<QWidget> window_;
    KeyHandler onKey_;
};
