/*
 * Draws a dotted keyboard focus frame around a rectangle, and places the same frame inside one row
 * of a list image.
 */
#include "ui/FocusMark.h"

#include <QImage>
#include <QPainter>
#include <QPen>

void DrawFocusMark(QPainter& painter, const QRect& area) {
    if (area.isEmpty())
        return;
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    // Dark under the dots, so the frame shows on the skin's light parts too.
    const QRect frame = area.adjusted(-2, -2, 1, 1);
    painter.setPen(QPen(QColor(0x10, 0x10, 0x14), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(frame);
    painter.setPen(QPen(kFocusMarkColor, 2, Qt::DotLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(frame);
    painter.restore();
}

void DrawListRowFocusMark(QImage& list, int32_t row, int rowHeight, int width) {
    if (row < 1)
        return;
    QPainter painter(&list);
    // Row 2 of height 20 covers y 20 to 39. The inset of 3 makes up for the 2 pixels the frame
    // grows outward and half its pen, so the mark stays inside the row.
    DrawFocusMark(painter,
                  QRect(0, (row - 1) * rowHeight, width, rowHeight).adjusted(3, 3, -3, -3));
}
