/*
 * Converts between logical and device pixels. Rectangles are scaled by rounding their edges, and
 * pointer positions are mapped back by searching with the same rounding, so a click lands on the
 * logical pixel that was drawn there.
 */
#include "ui/ScreenScale.h"

#include <QSinglePointEvent>
#include <QWidget>
#include <climits>
#include <cmath>

namespace {

// Qt's qRound, on which its mapping of rectangles rests.
int RoundAsQt(double v) {
    return qRound(v);
}

} // namespace

int SkinImageScaleFor(double ratio) {
    return ratio > 1.0 ? 2 : 1;
}

std::string ScaledImageName(std::string_view name, int scale) {
    if (scale == 1)
        return std::string(name);
    const std::size_t dot = name.rfind('.');
    const std::string_view stem = name.substr(0, dot);
    const std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot);
    return std::string(stem) + "@" + std::to_string(scale) + "x" + std::string(extension);
}

QRect ToDeviceRect(const QRect& logical, double ratio) {
    if (ratio == 1.0)
        return logical;
    if (logical.isEmpty())
        return {};
    // Edges are rounded, not the width, so neighbours meet without gap or overlap: at 1.5, pixel 0
    // covers device 0 to 1 and pixel 1 covers device 2.
    const int left = RoundAsQt(logical.x() * ratio);
    const int top = RoundAsQt(logical.y() * ratio);
    // The sum is taken in double so that it cannot overflow int.
    const int right = RoundAsQt((double(logical.x()) + logical.width()) * ratio);
    const int bottom = RoundAsQt((double(logical.y()) + logical.height()) * ratio);
    return QRect(left, top, right - left, bottom - top);
}

QSize ToDeviceSize(QSize logical, double ratio) {
    return ToDeviceRect(QRect(QPoint(0, 0), logical), ratio).size();
}

namespace {

// The logical coordinate whose device span [round(l r), round((l + 1) r))
// holds device pixel `device`.
int LogicalOf(int device, double ratio) {
    // A first estimate, corrected by the loops: at 1.5, device pixel 1 gives 1, whose span starts
    // at 2, so the result steps back to 0.
    int l = static_cast<int>(std::floor((device + 0.5) / ratio));
    while (l > INT_MIN + 1 && RoundAsQt(l * ratio) > device)
        --l;
    while (RoundAsQt((l + 1.0) * ratio) <= device)
        ++l;
    return l;
}

int DevicePixel(double logical, double ratio) {
    // The position is the device position divided by the ratio: undo that,
    // allowing for the division's last bit.
    return static_cast<int>(std::floor(logical * ratio + 1e-6));
}

} // namespace

QPoint LogicalPixelAt(QPointF logical, double ratio) {
    if (ratio <= 0)
        ratio = 1;
    return {LogicalOf(DevicePixel(logical.x(), ratio), ratio),
            LogicalOf(DevicePixel(logical.y(), ratio), ratio)};
}

QPoint PointerPixel(const QWidget& widget, const QSinglePointEvent& event) {
    const QWidget* window = widget.window();
    const QPointF inWindow = event.scenePosition();
    const QPointF local = window == &widget ? inWindow : widget.mapFrom(window, inWindow);
    return LogicalPixelAt(local, widget.devicePixelRatioF());
}
