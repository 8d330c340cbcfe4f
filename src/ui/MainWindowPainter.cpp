#include "ui/MainWindowPainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "program/ProgramState.h"
#include "ui/ScreenScale.h"

namespace {

// An area from the layout tables as a rectangle clipped to `bounds`; the
// numbers may be anything a hand-edited file holds.
QRect Clipped(int64_t x, int64_t y, int64_t width, int64_t height, const QRect& bounds) {
    if (width <= 0 || height <= 0)
        return {};
    const int64_t left = std::max<int64_t>(x, bounds.left());
    const int64_t top = std::max<int64_t>(y, bounds.top());
    const int64_t right = std::min<int64_t>(x + width, int64_t{bounds.right()} + 1);
    const int64_t bottom = std::min<int64_t>(y + height, int64_t{bounds.bottom()} + 1);
    if (right <= left || bottom <= top)
        return {};
    return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                 static_cast<int>(bottom - top));
}

QColor ToQColor(PaintColor c) { return QColor(c.r, c.g, c.b); }

} // namespace

QSize LogicalSize(const QImage& image) {
    const double ratio = image.devicePixelRatio();
    if (ratio == 1.0)
        return image.size();
    // The largest logical size whose device size fits the image.
    QSize logical(static_cast<int>(image.width() / ratio) + 1,
                  static_cast<int>(image.height() / ratio) + 1);
    while (logical.width() > 0 &&
           ToDeviceSize(QSize(logical.width(), 1), ratio).width() > image.width())
        logical.rwidth()--;
    while (logical.height() > 0 &&
           ToDeviceSize(QSize(1, logical.height()), ratio).height() > image.height())
        logical.rheight()--;
    return logical;
}

void FillEntryArea(QImage& surface, const QRect& area, QRgb colour) {
    const QRect r = ToDeviceRect(area, surface.devicePixelRatio()).intersected(surface.rect());
    if (r.isEmpty() || surface.format() != QImage::Format_RGB32)
        return;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(surface.scanLine(y));
        std::fill(line + r.left(), line + r.left() + r.width(), colour | 0xff000000u);
    }
}

void CopyEntryArea(QImage& surface, const QImage& source, const QRect& area) {
    if (source.isNull())
        return;
    const QRect r = ToDeviceRect(area, surface.devicePixelRatio())
                        .intersected(surface.rect())
                        .intersected(source.rect());
    if (r.isEmpty())
        return;
    // Both images are 32-bit RGB: a plain copy of each row.
    const QImage src = source.format() == QImage::Format_RGB32
                           ? source
                           : source.convertToFormat(QImage::Format_RGB32);
    const std::size_t bytes = static_cast<std::size_t>(r.width()) * 4;
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::memcpy(surface.scanLine(y) + r.left() * 4, src.constScanLine(y) + r.left() * 4, bytes);
}

QPoint CentredTextOrigin(const QRect& area, int textWidth, int textHeight) {
    return {area.x() + (area.width() - textWidth) / 2, area.y() + (area.height() - textHeight) / 2};
}

const QImage& MainWindowPainter::Compose(const ProgramState& state, const SkinFonts& fonts,
                                         double ratio) {
    PlanMainWindow(state, plan_);

    std::string_view base, over, down;
    switch (plan_.page) {
    case Page::Main:
        base = SkinImage::MainNormal, over = SkinImage::MainOver, down = SkinImage::MainDown;
        break;
    case Page::Advanced:
        base = SkinImage::AdvancedNormal, over = SkinImage::AdvancedOver,
        down = SkinImage::AdvancedDown;
        break;
    case Page::Color:
        base = SkinImage::ColorNormalPink, over = SkinImage::ColorOverRed,
        down = SkinImage::ColorDownPurple;
        break;
    }
    // A page no longer shown gives its images back.
    if (imagesPage_ != plan_.page) {
        images_.Clear();
        imagesPage_ = plan_.page;
    }
    // Only the images this paint copies from are decoded: the over image,
    // say, waits for the first hover.
    const std::string_view names[] = {base, over, down, SkinImage::ColorNormalGray,
                                      SkinImage::ColorOverBlue};
    bool used[std::size(names)] = {true};
    for (const PaintOp& op : plan_.ops)
        if (op.kind == PaintOp::Kind::Copy)
            used[static_cast<std::size_t>(op.image)] = true;
    QImage images[std::size(names)];
    for (std::size_t i = 0; i < std::size(names); ++i)
        if (used[i])
            images[i] = images_.Load(state.skinsDir, names[i], ratio);
    const QImage& baseImage = images[static_cast<std::size_t>(PaintImage::Base)];

    QSize size(plan_.width, plan_.height);
    if (size.width() <= 0 || size.height() <= 0)
        size = baseImage.isNull() ? QSize(1, 1) : LogicalSize(baseImage);
    const QSize deviceSize = ToDeviceSize(size, ratio).expandedTo(QSize(1, 1));
    const QRect bounds(QPoint(0, 0), size);
    const bool baseCovers = !baseImage.isNull() && baseImage.width() >= deviceSize.width() &&
                            baseImage.height() >= deviceSize.height();
    // Every paint starts again from the base image. The surface still holds
    // the last paint over the same base, so only what that paint drew over
    // the base is put back: at 2x a whole copy is most of a paint's time.
    const bool sameBase = baseCovers && surface_.size() == deviceSize &&
                          surface_.format() == QImage::Format_RGB32 &&
                          surface_.devicePixelRatio() == ratio && baseKey_ == baseImage.cacheKey();
    if (sameBase) {
        for (const QRect& area : drawn_)
            CopyEntryArea(surface_, baseImage, area);
    } else {
        if (surface_.size() != deviceSize || surface_.format() != QImage::Format_RGB32)
            surface_ = QImage(deviceSize, QImage::Format_RGB32);
        surface_.setDevicePixelRatio(ratio);
        // Where the base image is missing or too small the page is black.
        if (!baseCovers)
            surface_.fill(Qt::black);
        CopyEntryArea(surface_, baseImage, bounds);
    }
    baseKey_ = baseCovers ? baseImage.cacheKey() : 0;
    drawn_.clear();

    // Texts are drawn at the device's resolution: the painter maps the
    // layout's logical positions through the surface's ratio.
    QPainter painter(&surface_);
    painter.setFont(fonts.ForLanguage(plan_.english ? 1 : 0));
    const QFontMetrics metrics = painter.fontMetrics();
    for (const PaintOp& op : plan_.ops) {
        switch (op.kind) {
        case PaintOp::Kind::Copy: {
            const QRect area = Clipped(op.x, op.y, op.width, op.height, bounds);
            CopyEntryArea(surface_, images[static_cast<int>(op.image)], area);
            drawn_.push_back(area);
            break;
        }
        case PaintOp::Kind::Fill: {
            const QRect area = Clipped(op.x, op.y, op.width, op.height, bounds);
            FillEntryArea(surface_, area, ToQColor(op.colour).rgb());
            drawn_.push_back(area);
            break;
        }
        case PaintOp::Kind::Text: {
            // Texts are placed by the entry's own numbers (a text wider than
            // its entry starts left of it); entries far off the window are
            // held where Qt's int arithmetic stays safe.
            const auto hold = [](int32_t v) { return std::clamp(v, -65536, 65536); };
            const QRect area(hold(op.x), hold(op.y), hold(op.width), hold(op.height));
            const QString text = QString::fromStdString(op.text);
            const int h = metrics.height();
            QPoint origin;
            if (op.leftAligned)
                origin = QPoint(area.x() + 5, area.y() + (area.height() - h) / 2);
            else
                origin = CentredTextOrigin(area, metrics.horizontalAdvance(text), h);
            painter.setPen(ToQColor(op.colour));
            const QPoint baseline(origin.x(), origin.y() + metrics.ascent());
            painter.drawText(baseline, text);
            // The glyphs' ink and their advance, with room for antialiasing
            // and overhangs the metrics leave out.
            const QRect ink = metrics.boundingRect(text).translated(baseline) |
                              QRect(origin, QSize(metrics.horizontalAdvance(text), h));
            drawn_.push_back(ink.adjusted(-h / 2 - 2, -2, h / 2 + 2, 2).intersected(bounds));
            break;
        }
        }
    }
    return surface_;
}
