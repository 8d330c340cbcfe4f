#include "platform/WaylandKeyboardCapture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include "state/Log.h"

WaylandKeyboardCapture::WaylandKeyboardCapture(std::unique_ptr<ShortcutsInhibitor> inhibitor)
    : inhibitor_(std::move(inhibitor)) {}

WaylandKeyboardCapture::~WaylandKeyboardCapture() { Stop(); }

bool WaylandKeyboardCapture::Start(KeyHandler onKey) {
    Stop();
    onKey_ = std::move(onKey);
    // Installed last, the filter sees key events before the window's own.
    QCoreApplication::instance()->installEventFilter(this);
    if (!window_)
        return true;
    window_->activateWindow();
    QWindow* handle = window_->windowHandle();
    if (inhibitor_ && handle && !inhibitor_->Inhibit(*handle))
        LogWarning(LogTopic::Macros,
                   "recording: the compositor keeps its own shortcuts; only other keys are recorded");
    return true;
}

void WaylandKeyboardCapture::Stop() {
    if (!onKey_)
        return;
    QCoreApplication::instance()->removeEventFilter(this);
    onKey_ = nullptr;
    if (inhibitor_)
        inhibitor_->Release();
}

bool WaylandKeyboardCapture::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::ShortcutOverride) {
        // A shortcut of the program's must not take a key the recording wants.
        event->accept();
        return true;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Held keys repeat as presses only, which the recorder drops; the
    // releases between them would look like the key going up.
    if (type == QEvent::KeyRelease && key->isAutoRepeat())
        return true;
    // The native scan code of a Wayland key is its XKB key code, the same
    // number the X server uses for that key.
    if (KeyHandler handler = onKey_) // the handler may stop the capture
        handler(type == QEvent::KeyPress, key->nativeScanCode(),
                static_cast<uint32_t>(key->timestamp()));
    return true;
}
