#pragma once
#include <QFont>

class QWidget;

// The colours and font of the macro page's child controls (edit fields,
// lists, the event list's in-place editor): white text on black in the
// language's font; selection and the rest keep the desktop's colours.
void ColorChildControl(QWidget& control, const QFont& font);
