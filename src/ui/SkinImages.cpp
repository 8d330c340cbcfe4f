#include "ui/SkinImages.h"

#include <QFileInfo>
#include <QImageReader>
#include <algorithm>

#include "ui/JpegFile.h"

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
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage SkinImageCache::Load(const std::string& skinsDir, std::string_view name) {
    const QString path = SkinImagePath(skinsDir, name);
    const QFileInfo info(path);
    if (!info.exists()) {
        entries_.remove(path);
        return {};
    }
    const QDateTime modified = info.lastModified();
    const qint64 size = info.size();
    auto it = entries_.find(path);
    if (it != entries_.end() && it->modified == modified && it->size == size)
        return it->image;
    Entry entry{modified, size, LoadSkinImage(path)};
    QImage image = entry.image;
    entries_.insert(path, std::move(entry));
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
            if (!image.isValid() || image.width() < mask.width() || image.height() < mask.height())
                return SkinImageProblem{SkinImagePath(skinsDir, name).toStdString(), image.isValid()};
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
    const QImage rgb = mask.format() == QImage::Format_RGB32 || mask.format() == QImage::Format_ARGB32
                           ? mask
                           : mask.convertToFormat(QImage::Format_RGB32);
    const int w = rgb.width();
    const int h = rgb.height();

    // Runs of kept pixels, row by row; consecutive rows with the same runs
    // grow one band, which is the banded form QRegion keeps internally.
    std::vector<QRect> rects;
    std::vector<std::pair<int, int>> runs, bandRuns;
    int bandTop = 0;
    auto closeBand = [&](int bottom) {
        for (auto [x0, x1] : bandRuns)
            rects.emplace_back(x0, bandTop, x1 - x0, bottom - bandTop);
    };
    for (int y = 0; y < h; ++y) {
        runs.clear();
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        int x = 0;
        while (x < w) {
            while (x < w && IsCutMaskPixel(line[x]))
                ++x;
            const int start = x;
            while (x < w && !IsCutMaskPixel(line[x]))
                ++x;
            if (x > start)
                runs.emplace_back(start, x);
        }
        if (y == 0 || runs != bandRuns) {
            if (y > 0)
                closeBand(y);
            bandRuns.swap(runs);
            bandTop = y;
        }
    }
    if (h > 0)
        closeBand(h);

    QRegion region;
    if (!rects.empty())
        region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

QRect ToQRect(const ControlRect& rect) {
    static constexpr int32_t kFar = 65536;
    auto hold = [](int32_t v) { return std::clamp(v, -kFar, kFar); };
    const int left = hold(rect.left);
    const int top = hold(rect.top);
    return QRect(left, top, hold(rect.right) - left, hold(rect.bottom) - top);
}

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

QRegion FromRegionRects(const std::vector<RegionRect>& rects) {
    QRegion region;
    for (const RegionRect& r : rects)
        region += QRect(r.x, r.y, r.width, r.height);
    return region;
}

ListGeometry FunctionListGeometry(QSize menuMask) {
    const int rowHeight = std::max(0, menuMask.height()) / kFunctionListRows;
    return {std::max(0, menuMask.width()), rowHeight, kFunctionListRows * rowHeight + 1};
}

ListGeometry SubListGeometry(QSize subMenuMask, int itemCount) {
    const int rowHeight = std::max(0, subMenuMask.height()) / kSubListRows;
    const int items = std::clamp(itemCount, 0, 1 << 16);
    return {std::max(0, subMenuMask.width()), rowHeight, items > 0 ? items * rowHeight + 1 : 0};
}
