/*
 * Recolours one child widget by editing a copy of its palette and setting it back.
 */
#include "ui/ControlColors.h"

#include <QPalette>
#include <QWidget>

void ColorChildControl(QWidget& control, const QFont& font) {
    control.setFont(font);
    QPalette palette = control.palette();
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window})
        palette.setColor(role, Qt::black); // every colour group
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText})
        palette.setColor(role, Qt::white);
    control.setPalette(palette);
    // Without this, a plain widget would leave its Window colour unpainted.
    control.setAutoFillBackground(true);
}
