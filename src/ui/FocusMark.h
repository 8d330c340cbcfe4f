#pragma once
#include <QColor>
#include <QRect>

class QPainter;

// The keyboard focus mark: a dotted two-pixel frame in the skin's accent
// colour just outside a control's hit rectangle, so it never hides the
// control's own hover and pressed images.
inline const QColor kFocusMarkColor{0xFF, 0x8A, 0x96};

void DrawFocusMark(QPainter& painter, const QRect& area);
