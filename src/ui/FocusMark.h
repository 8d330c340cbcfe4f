#pragma once
#include <QColor>
#include <QRect>

#include <cstdint>

class QImage;
class QPainter;

// The keyboard focus mark: a dotted two-pixel frame in the skin's accent
// colour just outside a control's hit rectangle, so it never hides the
// control's own hover and pressed images.
inline const QColor kFocusMarkColor{0xFF, 0x8A, 0x96};

void DrawFocusMark(QPainter& painter, const QRect& area);

// The mark on row `row` (1-based; none below 1) of a composed list image
// `rowHeight` high and `width` wide: inside the row, as the list's window is
// cut to its rows.
void DrawListRowFocusMark(QImage& list, int32_t row, int rowHeight, int width);
