#include "ui/ListPainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "ui/MainWindowPainter.h"
#include "ui/ScreenScale.h"

namespace {

const QColor kWhite(255, 255, 255);
const QColor kRed(255, 0, 0);

// A surface of `size` logical pixels at `ratio` that starts as `base`;
// black where the base image is missing or too small.
QImage Surface(const QImage& base, QSize size, double ratio) {
    const QSize logical = size.expandedTo(QSize(1, 1));
    QImage surface(ToDeviceSize(logical, ratio).expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    surface.setDevicePixelRatio(ratio);
    surface.fill(Qt::black);
    CopyEntryArea(surface, base, QRect(QPoint(0, 0), logical));
    return surface;
}

// Layout numbers may be anything a hand-edited file holds: held where Qt's
// int arithmetic on rectangles stays safe.
QRect AreaOf(const LayoutEntry& e) {
    const auto hold = [](int32_t v) { return std::clamp(v, -65536, 65536); };
    return QRect(hold(e.x), hold(e.y), hold(e.width), hold(e.height));
}

void DrawCentred(QPainter& painter, const QRect& area, const QString& text, const QColor& colour) {
    if (text.isEmpty())
        return;
    const QFontMetrics metrics = painter.fontMetrics();
    const QPoint origin = CentredTextOrigin(area, metrics.horizontalAdvance(text), metrics.height());
    painter.setPen(colour);
    painter.drawText(origin.x(), origin.y() + metrics.ascent(), text);
}

} // namespace

QImage ComposeList(SkinImageCache& images, const std::string& skinsDir, const ListImages& names,
                   const ListLook& look, const QFont& font, double ratio) {
    QImage surface =
        Surface(images.Load(skinsDir, names.normal, ratio), QSize(look.width, look.height), ratio);
    if (look.rowHeight <= 0)
        return surface;
    // Rows 11 and 12 lie below the images but for the closing line; with no
    // row under the pointer (255) the band lies far below them.
    const QRect band(0, (std::clamp(look.hover, 1, 13) - 1) * look.rowHeight, look.width,
                     look.rowHeight);
    if (look.hover >= 1 && look.hover <= 12)
        CopyEntryArea(surface, images.Load(skinsDir, look.pressed ? names.down : names.over, ratio),
                      band);

    QPainter painter(&surface);
    painter.setFont(font);
    for (std::size_t i = 0; i < look.texts.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        const QRect area(0, (row - 1) * look.rowHeight, look.width, look.rowHeight);
        DrawCentred(painter, area, look.texts[i], row == look.hover ? kRed : kWhite);
    }
    return surface;
}

QImage ComposeWarning(SkinImageCache& images, const std::string& skinsDir, QSize size, int hover,
                      const WarningLayout& layout, const QFont& font, double ratio) {
    QImage surface = Surface(images.Load(skinsDir, SkinImage::WarningNormal, ratio), size, ratio);
    if (hover == 1 || hover == 2)
        CopyEntryArea(surface, images.Load(skinsDir, SkinImage::WarningOver, ratio),
                      AreaOf(layout[static_cast<std::size_t>(hover - 1)]));
    QPainter painter(&surface);
    painter.setFont(font);
    for (const LayoutEntry& entry : layout)
        DrawCentred(painter, AreaOf(entry), QString::fromStdString(entry.caption), kRed);
    return surface;
}
