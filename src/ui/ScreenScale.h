#pragma once
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <string>
#include <string_view>

class QSinglePointEvent;
class QWidget;

// The skin is laid out in logical pixels: the layout files' numbers, the
// masks and the outline. A screen with a device pixel ratio shows a logical
// pixel as ratio x ratio device pixels, and the window is drawn at the
// device's resolution from the skin images made for it.
//
// Qt maps a logical rectangle to the device by rounding its corners (a
// window's mask, a fill), so a logical pixel x covers the device pixels from
// round(x * ratio) up to round((x + 1) * ratio). Copies from the images, the
// outline and the pointer's hits all follow that one rule, so at 1.25 or 1.5
// a control's picture, the part of the outline around it and the area that
// answers the pointer cover the same device pixels.

// The scale of the skin images drawn at `ratio`: 1 at ratio 1 and below, 2
// above. A 2x picture scaled down to 1.25 or 1.5 keeps detail that a 1x one
// scaled up never had, so every ratio above 1 starts from the 2x images.
int SkinImageScaleFor(double ratio);

// The file of `name` at `scale`: "main_normal.jpg" at 2 is "main_normal@2x.jpg".
std::string ScaledImageName(std::string_view name, int scale);

// A logical rectangle on the device, corners rounded as Qt rounds them.
QRect ToDeviceRect(const QRect& logical, double ratio);
QSize ToDeviceSize(QSize logical, double ratio);

// The logical pixel whose device pixels hold `logical`, a position Qt gives
// in logical coordinates (the device position divided by the ratio).
QPoint LogicalPixelAt(QPointF logical, double ratio);

// The logical pixel of `widget` under the pointer of a mouse event. Qt hands
// widgets the event's position rounded to whole logical pixels, which at 2x
// puts the right half of every pixel in the next one; the window's own
// position of the event (scenePosition) keeps the device's precision.
QPoint PointerPixel(const QWidget& widget, const QSinglePointEvent& event);
