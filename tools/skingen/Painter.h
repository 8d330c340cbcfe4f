#pragma once
// Drawing of the skin's pictures. Everything is painted at twice the size
// with antialiasing: that drawing is the picture for screens scaled 2x, and
// scaled down smoothly it is the 1x picture, so edges and curves come out
// crisp at both. Masks are painted at their own (1x) size without
// antialiasing, so they hold pure black and white only: the window's outline
// stays in the layout's coordinates at every scale.
#include <QColor>
#include <QImage>

#include "SkinDescription.h"

namespace skin {

enum class State { Normal, Over, Down };

// One picture at both scales: `x2` is twice the size of `x1`, same content.
struct Picture {
    QImage x1;
    QImage x2;
};

// A page of the main window in one state, with the LED preview (colour page
// only) in `led`; an invalid colour shows the LEDs dark.
Picture PaintMainWindow(Win page, State state, QColor led = QColor());
QImage PaintMainMask();
Picture PaintWarning(State state);
QImage PaintWarningMask();
// The function list (10 rows, chevrons on the category rows) or the sub-list (12 rows).
Picture PaintList(bool subList, State state);

} // namespace skin
