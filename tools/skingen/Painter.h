#pragma once
// Drawing of the skin's pictures. Everything is painted at twice the size
// with antialiasing and scaled down smoothly, so edges and curves come out
// crisp; masks are painted at their own size without antialiasing, so they
// hold pure black and white only.
#include <QColor>
#include <QImage>

#include "SkinDescription.h"

namespace skin {

enum class State { Normal, Over, Down };

// A page of the main window in one state, with the LED preview (colour page
// only) in `led`; an invalid colour shows the LEDs dark.
QImage PaintMainWindow(Win page, State state, QColor led = QColor());
QImage PaintMainMask();
QImage PaintWarning(State state);
QImage PaintWarningMask();
// The function list (10 rows, chevrons on the category rows) or the sub-list (12 rows).
QImage PaintList(bool subList, State state);

} // namespace skin
