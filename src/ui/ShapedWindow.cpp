/*
 * Paints an image into a window cut to an outline, using the translucent-background attribute, set
 * here on Wayland, as the switch that makes painting clip to the mask and a scale change set the
 * mask again.
 */
#include "ui/ShapedWindow.h"

#include <QPainter>
#include <QWidget>

#include "platform/DisplaySession.h"

void PrepareShapedWindow(QWidget& window) {
    if (OnWayland())
        window.setAttribute(Qt::WA_TranslucentBackground);
}

void PaintShapedWindow(QWidget& window, const QImage& image) {
    QPainter painter(&window);
    // Source mode lets the transparent fill replace old pixels; blended over them it would change
    // nothing.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (window.testAttribute(Qt::WA_TranslucentBackground)) {
        painter.fillRect(window.rect(), Qt::transparent);
        if (!window.mask().isEmpty())
            painter.setClipRegion(window.mask());
    }
    painter.drawImage(0, 0, image);
}

void WindowOutline::Set(QWidget& window, const QRegion& outline) {
    outline_ = outline;
    scale_ = window.devicePixelRatioF();
    window.setMask(outline);
}

void WindowOutline::Follow(QWidget& window) {
    if (outline_.isEmpty() || !window.testAttribute(Qt::WA_TranslucentBackground))
        return;
    const qreal scale = window.devicePixelRatioF();
    if (scale == scale_)
        return;
    scale_ = scale;
    // Setting the same region again is ignored: clear it first.
    window.clearMask();
    window.setMask(outline_);
}
