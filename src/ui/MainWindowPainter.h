#pragma once
#include <QImage>
#include <QRect>
#include <optional>
#include <vector>

#include "ui/Fonts.h"
#include "ui/SkinImages.h"
#include "ui/model/PaintPlan.h"

struct ProgramState;

// Composes the main window's page off screen: the page's base image, then
// the plan's copies, fills and texts. The window copies the result to the
// screen in one step, so it never shows a half-drawn page.
class MainWindowPainter {
public:
    // The composed page, skinWidth x skinHeight logical pixels (the base
    // image's size when no mask gave one), drawn for a screen of device pixel
    // ratio `ratio`: the image holds the device's pixels and carries the
    // ratio. Valid until the next call.
    const QImage& Compose(const ProgramState& state, const SkinFonts& fonts, double ratio = 1.0);

    // Gives back the decoded images and the composed page while the window
    // idles; the next paint decodes and composes again (every paint
    // composes the whole page anyway).
    void Release() {
        images_.Clear();
        imagesPage_.reset();
        surface_ = QImage();
        baseKey_ = 0;
        drawn_.clear();
    }

private:
    // The decoded images of the shown page; those of other pages are dropped.
    SkinImageCache images_;
    std::optional<Page> imagesPage_;
    PaintPlan plan_;
    QImage surface_;
    // The base image the surface was last started from, and the areas the
    // last paint drew over it (logical pixels).
    qint64 baseKey_ = 0;
    std::vector<QRect> drawn_;
};

// Copies the area of `entry` from `source` to the same place of the
// surface, one to one, clipped to both images. The area is in logical
// pixels; both images carry the same device pixel ratio, and the device
// pixels the area covers (ToDeviceRect) are copied.
void CopyEntryArea(QImage& surface, const QImage& source, const QRect& area);

// Fills the device pixels of a logical area of the surface.
void FillEntryArea(QImage& surface, const QRect& area, QRgb colour);

// The logical size of an image (its pixels over its device pixel ratio, as
// ToDeviceSize rounds them).
QSize LogicalSize(const QImage& image);

// Where a text of the given extent starts so that it is centred in the
// area: (x + (width - w) / 2, y + (height - h) / 2), halves rounded toward zero.
QPoint CentredTextOrigin(const QRect& area, int textWidth, int textHeight);
