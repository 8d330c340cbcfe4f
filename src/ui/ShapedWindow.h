#pragma once
#include <QImage>
#include <QRegion>

class QWidget;

// Windows cut to a skin's outline. On X11 the mask cuts the window itself.
// On Wayland a mask only decides where clicks land: the window gets a
// translucent surface and paints the pixels outside its mask transparent,
// so the desktop shows through the cut-away parts.

// Call before the window is first shown.
void PrepareShapedWindow(QWidget& window);

// The whole paint of a shaped window: `image` at the window's origin,
// replacing what was there, cut to the mask where the window is translucent.
void PaintShapedWindow(QWidget& window, const QImage& image);

// Keeps a window's mask in step with its screen's scale: Qt converts the
// mask to the window system's pixels when it is set, so a new scale needs
// it set again. Only a translucent (Wayland) window changes anything.
class WindowOutline {
public:
    void Set(QWidget& window, const QRegion& outline);
    // From the paint event: re-applies the outline after a scale change.
    void Follow(QWidget& window);

private:
    QRegion outline_;
    qreal scale_ = 0;
};
