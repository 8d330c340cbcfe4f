/*
 * Chooses window flags by display system and, on Wayland, ties a pop-up to its owner's window.
 */
#include "ui/PopupWindow.h"

#include <QWidget>
#include <QWindow>

#include "platform/DisplaySession.h"

Qt::WindowFlags PopupWindowFlags() {
    return (OnWayland() ? Qt::ToolTip : Qt::Tool) | Qt::FramelessWindowHint;
}

void AttachPopup(QWidget& popup, const QWidget& owner) {
    if (!OnWayland() || !owner.isVisible())
        return;
    QWindow* ownerWindow = owner.window()->windowHandle();
    // The handle is null until the owner has a native window.
    if (!ownerWindow)
        return;
    popup.winId(); // the pop-up's window must exist to take a parent
    if (QWindow* window = popup.windowHandle())
        window->setTransientParent(ownerWindow);
}
