/*
 * Turns a skin's files into the pictures windows draw and the regions they are cut to. A load
 * picks the 1x or 2x file for the screen's ratio, decodes it and resizes it to device pixels; the
 * cache compares the file's path, time and size before repeating that work. Masks are walked row
 * by row into runs, merged into bands and handed to QRegion. Mask sizes also give the lists' row
 * heights and the least size the start-up check accepts.
 */
#include "ui/SkinImages.h"

#include <QFileInfo>
#include <QImageReader>
#include <algorithm>

#include "ui/JpegFile.h"
#include "ui/ScreenScale.h"

namespace SkinImage {
const std::vector<Group>& Groups() {
    static const std::vector<Group> groups{
        {MainMask,
         {MainNormal, MainOver, MainDown, AdvancedNormal, AdvancedOver, AdvancedDown,
          ColorNormalPink, ColorOverRed, ColorDownPurple, ColorOverBlue, ColorNormalGray}},
        {MenuMask, {MenuNormal, MenuOver, MenuDown}},
        {SubMenuMask, {SubMenuNormal, SubMenuOver, SubMenuDown}},
        {WarningMask, {WarningNormal, WarningOver}},
    };
    return groups;
}
} // namespace SkinImage

QString SkinImagePath(const std::string& skinsDir, std::string_view name) {
    return QString::fromStdString(skinsDir) + u'/' +
           QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

QImage LoadSkinImage(const QString& path) {
    if (std::optional<QImage> jpeg = ReadJpegFile(path))
        return *jpeg;
    QImageReader reader(path);
    // An orientation tag is ignored, so the pixels keep the stored width and height, as
    // SkinImageFileSize reports them.
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    return image.convertToFormat(QImage::Format_RGB32);
}

namespace {

// The file an image at `ratio` comes from and that file's scale: the 2x file
// where the ratio asks for it and it is there.
std::pair<QString, int> SourceFile(const std::string& skinsDir, std::string_view name,
                                   double ratio) {
    const int scale = SkinImageScaleFor(ratio);
    if (scale != 1) {
        const QString scaled = SkinImagePath(skinsDir, ScaledImageName(name, scale));
        if (QFileInfo::exists(scaled))
            return {scaled, scale};
    }
    return {SkinImagePath(skinsDir, name), 1};
}

// Works from the logical size: a 2x file 600 pixels wide is 300 logical, becomes 450 device pixels
// at ratio 1.5, and measures 300 again once the ratio is set on it. At ratio 2 the same file is
// used unscaled. The result is held to at least one pixel each way, because scaling to an empty
// size gives a null image.
QImage AtRatio(QImage image, int scale, double ratio) {
    if (image.isNull())
        return image;
    if (scale != ratio) {
        const QSize logical(image.width() / scale, image.height() / scale);
        image = image
                    .scaled(ToDeviceSize(logical, ratio).expandedTo(QSize(1, 1)),
                            Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_RGB32);
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

QImage Decode(const QString& path, int scale, const std::string& skinsDir, std::string_view name,
              double ratio) {
    QImage image = LoadSkinImage(path);
    // An unreadable 2x file: the 1x one, scaled.
    if (image.isNull() && scale != 1)
        return AtRatio(LoadSkinImage(SkinImagePath(skinsDir, name)), 1, ratio);
    return AtRatio(std::move(image), scale, ratio);
}

} // namespace

QImage LoadSkinImageAt(const std::string& skinsDir, std::string_view name, double ratio) {
    const auto [path, scale] = SourceFile(skinsDir, name, ratio);
    return Decode(path, scale, skinsDir, name, ratio);
}

QImage SkinImageCache::Load(const std::string& skinsDir, std::string_view name, double ratio) {
    if (ratio != ratio_) {
        entries_.clear();
        ratio_ = ratio;
    }
    // The key is the 1x path even when the 2x file is used, so a name has one entry. The entry's
    // own path tells which file it came from: a 2x file that appears or vanishes no longer matches
    // and forces a new decode.
    const QString key = SkinImagePath(skinsDir, name);
    const auto [path, scale] = SourceFile(skinsDir, name, ratio);
    const QFileInfo info(path);
    if (!info.exists()) {
        entries_.remove(key);
        return {};
    }
    // Time and size are taken before decoding. If the file is replaced meanwhile, the entry
    // carries the old values and the next Load decodes again.
    const QDateTime modified = info.lastModified();
    const qint64 size = info.size();
    auto it = entries_.find(key);
    if (it != entries_.end() && it->path == path && it->modified == modified && it->size == size)
        return it->image;
    Entry entry{path, modified, size, Decode(path, scale, skinsDir, name, ratio)};
    QImage image = entry.image;
    entries_.insert(key, std::move(entry));
    return image;
}

QSize SkinImageFileSize(const QString& path) {
    if (std::optional<QSize> jpeg = ReadJpegFileSize(path))
        return *jpeg;
    QImageReader reader(path);
    reader.setAutoTransform(false);
    return reader.canRead() ? reader.size() : QSize();
}

std::optional<SkinImageProblem> FindBrokenSkinImage(const std::string& skinsDir,
                                                    const std::map<std::string, QSize>& known) {
    // A size already in `known` is trusted as it stands, even an invalid one, and spares opening
    // the file.
    const auto sizeOf = [&known](const QString& path) {
        const auto it = known.find(path.toStdString());
        return it != known.end() ? it->second : SkinImageFileSize(path);
    };
    for (const SkinImage::Group& group : SkinImage::Groups()) {
        const QSize mask = sizeOf(SkinImagePath(skinsDir, group.mask));
        if (!mask.isValid())
            return SkinImageProblem{SkinImagePath(skinsDir, group.mask).toStdString(), false};
        for (std::string_view name : group.images) {
            const QSize image = sizeOf(SkinImagePath(skinsDir, name));
            // The flag is the image's validity: a valid size that gets here can only be too small,
            // an invalid one means missing or unreadable.
            if (!image.isValid() || image.width() < mask.width() || image.height() < mask.height())
                return SkinImageProblem{SkinImagePath(skinsDir, name).toStdString(), image.isValid()};
            const QString scaledPath = SkinImagePath(skinsDir, ScaledImageName(name, 2));
            if (!known.contains(scaledPath.toStdString()) && !QFileInfo::exists(scaledPath))
                continue;
            // For a 300 x 200 mask the 2x image needs 600 x 400, so one 599 wide is reported as
            // too small.
            const QSize scaled = sizeOf(scaledPath);
            if (!scaled.isValid() || scaled.width() < 2 * mask.width() ||
                scaled.height() < 2 * mask.height())
                return SkinImageProblem{scaledPath.toStdString(), scaled.isValid()};
        }
    }
    return std::nullopt;
}

std::string SkinImageProblemMessage(const SkinImageProblem& problem, int language) {
    if (language != 0)
        return (problem.tooSmall ? "Skin image smaller than its window: "
                                 : "Skin image missing or unreadable: ") + problem.file;
    return (problem.tooSmall ? "皮肤图片小于窗口尺寸：" : "皮肤图片缺失或无法读取：") + problem.file;
}

QRegion BuildWindowOutline(const QImage& mask) {
    if (mask.isNull())
        return {};
    // The rows are read below as 32-bit QRgb values, which other pixel formats would not match.
    const QImage rgb = mask.format() == QImage::Format_RGB32 || mask.format() == QImage::Format_ARGB32
                           ? mask
                           : mask.convertToFormat(QImage::Format_RGB32);
    OutlineBands bands;
    for (int y = 0; y < rgb.height(); ++y)
        bands.AddRow(reinterpret_cast<const QRgb*>(rgb.constScanLine(y)), rgb.width());
    return FromRegionRects(bands.Finish());
}

// Splits a row into half-open runs of kept pixels: cut, kept, kept, cut, kept gives [1, 3) and [4,
// 5). A fully cut row has no runs; it still forms a band, which adds no rectangles and so leaves a
// gap.
void OutlineBands::AddRow(const QRgb* pixels, int width) {
    runs_.clear();
    int x = 0;
    while (x < width) {
        while (x < width && IsCutMaskPixel(pixels[x]))
            ++x;
        const int start = x;
        while (x < width && !IsCutMaskPixel(pixels[x]))
            ++x;
        if (x > start)
            runs_.emplace_back(start, x);
    }
    // Consecutive rows with the same runs grow one band, which is the banded
    // form QRegion keeps internally.
    if (rows_ == 0 || runs_ != bandRuns_) {
        // The old band must be closed before its runs and top are replaced. The current row's
        // index is its exclusive bottom.
        if (rows_ > 0)
            CloseBand(rows_);
        bandRuns_.swap(runs_);
        bandTop_ = rows_;
    }
    ++rows_;
}

// A run [1, 3) in a band from row 2 up to bottom 5 becomes x 1, y 2, width 2, height 3.
void OutlineBands::CloseBand(int bottom) {
    for (auto [x0, x1] : bandRuns_)
        rects_.push_back({x0, bandTop_, x1 - x0, bottom - bandTop_});
}

std::vector<RegionRect> OutlineBands::Finish() {
    // The last band is still open, since AddRow closes one only when a different row follows.
    if (rows_ > 0)
        CloseBand(rows_);
    rows_ = 0;
    bandRuns_.clear();
    // The swap empties the member, so with the row count back at 0 the object can take another
    // mask.
    std::vector<RegionRect> rects;
    rects.swap(rects_);
    return rects;
}

// Right and bottom are exclusive here: left 10 and right 30 give width 20, whose last column is
// 29.
QRect ToQRect(const ControlRect& rect) {
    static constexpr int32_t kFar = 65536;
    auto hold = [](int32_t v) { return std::clamp(v, -kFar, kFar); };
    const int left = hold(rect.left);
    const int top = hold(rect.top);
    return QRect(left, top, hold(rect.right) - left, hold(rect.bottom) - top);
}

// A rectangle inside the outline is cut out of it, and one outside is added. Where two rectangles
// overlap within the outline, the second puts back what the first removed.
QRegion BuildRepaintRegion(const QRegion& outline, const SkinState& skin) {
    QRegion region = outline;
    for (const ControlRect* r : {&skin.nameFieldRect, &skin.eventListRect, &skin.macroListRect}) {
        const QRect rect = ToQRect(*r);
        if (!rect.isEmpty())
            region ^= QRegion(rect);
    }
    return region;
}

std::vector<RegionRect> ToRegionRects(const QRegion& region) {
    std::vector<RegionRect> out;
    out.reserve(static_cast<size_t>(region.rectCount()));
    for (const QRect& r : region)
        out.push_back({r.x(), r.y(), r.width(), r.height()});
    return out;
}

QRegion FromRegionRects(const std::vector<RegionRect>& bands) {
    std::vector<QRect> rects;
    rects.reserve(bands.size());
    for (const RegionRect& r : bands)
        rects.emplace_back(r.x, r.y, r.width, r.height);
    QRegion region;
    if (!rects.empty())
        region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

// Division drops the remainder: a mask 205 high gives rows of 20 and a height of 201. An invalid
// size, -1 x -1, counts as zero.
ListGeometry FunctionListGeometry(QSize menuMask) {
    const int rowHeight = std::max(0, menuMask.height()) / kFunctionListRows;
    return {std::max(0, menuMask.width()), rowHeight, kFunctionListRows * rowHeight + 1};
}

// The row height comes from the mask's twelve rows, the total height from the items: a mask 240
// high with 3 items gives 3 * 20 + 1 = 61. Holding the count to 65536 keeps the product within int
// for row heights below 32768.
ListGeometry SubListGeometry(QSize subMenuMask, int itemCount) {
    const int rowHeight = std::max(0, subMenuMask.height()) / kSubListRows;
    const int items = std::clamp(itemCount, 0, 1 << 16);
    return {std::max(0, subMenuMask.width()), rowHeight, items > 0 ? items * rowHeight + 1 : 0};
}
