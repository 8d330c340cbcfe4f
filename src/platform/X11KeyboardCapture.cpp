#include "platform/X11KeyboardCapture.h"

#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <thread>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include "platform/DisplaySession.h"
#include "state/Log.h"

namespace {

// A window manager or a key binding may hold the keyboard for a moment
// (the click that started the recording, say); a few short retries ride
// that out. A program that keeps it refuses the recording.
constexpr int kGrabAttempts = 10;
constexpr auto kGrabRetryPause = std::chrono::milliseconds(20);

} // namespace

X11KeyboardCapture::X11KeyboardCapture() = default;

X11KeyboardCapture::~X11KeyboardCapture() { Stop(); }

bool X11KeyboardCapture::Start(KeyHandler onKey) {
    Stop();
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        LogWarning(LogTopic::Macros, "recording: no X display to take the keyboard from");
        return false;
    }
    // Held keys then repeat as presses only, which the recorder drops;
    // without it a repeat would look like a release and a new press.
    XkbSetDetectableAutoRepeat(display, True, nullptr);
    int status = GrabNotViewable;
    for (int attempt = 0; attempt < kGrabAttempts; ++attempt) {
        status = XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync,
                               GrabModeAsync, CurrentTime);
        if (status == GrabSuccess)
            break;
        std::this_thread::sleep_for(kGrabRetryPause);
    }
    if (status != GrabSuccess) {
        LogWarning(LogTopic::Macros,
                   "recording: the X server refused the keyboard grab (status " + std::to_string(status) + ")");
        XCloseDisplay(display);
        return false;
    }
    display_ = display;
    onKey_ = std::move(onKey);
    notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { ReadEvents(); });
    // Events may already wait in Xlib's queue, where the socket no longer shows them.
    QTimer::singleShot(0, this, [this] { ReadEvents(); });
    return true;
}

void X11KeyboardCapture::Stop() {
    if (!display_)
        return;
    notifier_.reset();
    // A server that has gone took the grab with it; Xlib would end the
    // process at the first request.
    if (!DisplayGone()) {
        XUngrabKeyboard(display_, CurrentTime);
        XSync(display_, False);
        XCloseDisplay(display_);
    }
    display_ = nullptr;
    onKey_ = nullptr;
}

void X11KeyboardCapture::ReadEvents() {
    while (display_ && XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type != KeyPress && event.type != KeyRelease)
            continue;
        // The handler may stop the capture (the last key of a recording).
        if (KeyHandler handler = onKey_)
            handler(event.type == KeyPress, event.xkey.keycode,
                    static_cast<uint32_t>(event.xkey.time));
    }
}
