#pragma once
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QRegion>
#include <QSize>
#include <QString>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "skin/SkinState.h"

// The skin's image files, directly under skinsDir. The same for both languages.
namespace SkinImage {
inline constexpr std::string_view MainMask = "main_mask.jpg";
inline constexpr std::string_view MainNormal = "main_normal.jpg";
inline constexpr std::string_view MainOver = "main_over.jpg";
inline constexpr std::string_view MainDown = "main_down.jpg";
inline constexpr std::string_view AdvancedNormal = "advanced_normal.jpg";
inline constexpr std::string_view AdvancedOver = "advanced_over.jpg";
inline constexpr std::string_view AdvancedDown = "advanced_down.jpg";
inline constexpr std::string_view ColorNormalPink = "color_normal_pink.jpg"; // LED stage 1
inline constexpr std::string_view ColorOverRed = "color_over_red.jpg";       // LED stage 2
inline constexpr std::string_view ColorDownPurple = "color_down_purple.jpg"; // LED stage 3
inline constexpr std::string_view ColorOverBlue = "color_over_blue.jpg";     // LED stage 0
inline constexpr std::string_view ColorNormalGray = "color_normal_gray.jpg"; // LED dark
inline constexpr std::string_view MenuMask = "menu_mask.jpg";
inline constexpr std::string_view MenuNormal = "menu_normal.jpg";
inline constexpr std::string_view MenuOver = "menu_over.jpg";
inline constexpr std::string_view MenuDown = "menu_down.jpg";
inline constexpr std::string_view SubMenuMask = "advanced menu_mask.jpg";
inline constexpr std::string_view SubMenuNormal = "advanced menu_normal.jpg";
inline constexpr std::string_view SubMenuOver = "advanced menu_over.jpg";
inline constexpr std::string_view SubMenuDown = "advanced menu_down.jpg";
inline constexpr std::string_view WarningMask = "warning_mask.jpg";
inline constexpr std::string_view WarningNormal = "warning_normal.jpg";
inline constexpr std::string_view WarningOver = "warning_over.jpg";

// Each window's mask and the images drawn over it: every image of a group
// must be at least as large as the group's mask.
struct Group {
    std::string_view mask;
    std::vector<std::string_view> images;
};
const std::vector<Group>& Groups();
} // namespace SkinImage

QString SkinImagePath(const std::string& skinsDir, std::string_view name);

// Decodes an image file into 8-bit red, green and blue (QImage::Format_RGB32).
// A missing or undecodable file gives a null image.
QImage LoadSkinImage(const QString& path);

// A skin image for a screen of device pixel ratio `ratio`: from the image
// file of SkinImageScaleFor(ratio) ("<name>@2x.jpg"), or the 1x file where
// that one is missing or unreadable, scaled smoothly to the device's size
// when the file's scale is not the ratio. The result's devicePixelRatio is
// `ratio`, its logical size the 1x image's. At ratio 1 it is LoadSkinImage.
QImage LoadSkinImageAt(const std::string& skinsDir, std::string_view name, double ratio);

// Keeps decoded images between paints. An entry is used again only while the
// file's modification time and size are unchanged, so an image replaced on
// disk shows at the next paint. The images are for one ratio at a time: a
// new ratio (the window moved to another screen) drops the others.
class SkinImageCache {
public:
    QImage Load(const std::string& skinsDir, std::string_view name, double ratio = 1.0);
    void Clear() { entries_.clear(); }

private:
    struct Entry {
        QString path; // the file the image came from
        QDateTime modified;
        qint64 size = -1;
        QImage image;
    };
    QHash<QString, Entry> entries_; // by name
    double ratio_ = 1.0;
};

// The size an image file's header gives, read without decoding its pixels;
// an invalid size for a missing file or one that is no readable image.
QSize SkinImageFileSize(const QString& path);

// The first skin image that is missing, unreadable, or smaller than its
// window's mask (a 2x image that is there: smaller than twice the mask);
// nothing when the skin can be drawn. A missing 2x image is no problem: the
// 1x one is drawn scaled instead. Only the files' headers
// are read: start-up decodes no image the first paint does not need.
struct SkinImageProblem {
    std::string file;  // full path
    bool tooSmall = false;
};
// `known`: sizes already read, by full path (see StartupPrefetch).
std::optional<SkinImageProblem> FindBrokenSkinImage(const std::string& skinsDir,
                                                    const std::map<std::string, QSize>& known = {});
// The start-up message naming the broken file, in the program's language.
std::string SkinImageProblemMessage(const SkinImageProblem& problem, int language);

// A mask pixel is cut away when red, green and blue are all above 100.
inline bool IsCutMaskPixel(QRgb p) {
    return qRed(p) > 100 && qGreen(p) > 100 && qBlue(p) > 100;
}

// The set of mask pixels with at least one of red, green and blue at 100 or
// less, built from runs of kept pixels per row (rows with equal runs share one
// band), so it costs one pass over the mask.
QRegion BuildWindowOutline(const QImage& mask);

// The same outline built one mask row at a time, so a mask need not be held
// whole (the start-up thread builds it while decoding): the rows come in
// order, as Format_RGB32 pixels. Uses nothing of Qt's but the pixel type.
class OutlineBands {
public:
    void AddRow(const QRgb* pixels, int width);
    // The bands' rectangles, top to bottom, each band's left to right.
    std::vector<RegionRect> Finish();

private:
    void CloseBand(int bottom);
    std::vector<RegionRect> rects_;
    std::vector<std::pair<int, int>> runs_, bandRuns_; // [start, end) of kept pixels
    int rows_ = 0;
    int bandTop_ = 0;
};

// The outline with the name field, event list and macro list rectangles
// toggled (exclusive or) in this order.
QRegion BuildRepaintRegion(const QRegion& outline, const SkinState& skin);

// A control rectangle as a QRect. Edges far beyond any screen are held at
// +-65536 so that Qt's int arithmetic on regions cannot overflow.
QRect ToQRect(const ControlRect& rect);

std::vector<RegionRect> ToRegionRects(const QRegion& region);
// The rectangles must be in QRegion's banded form, as ToRegionRects and
// OutlineBands give them: they are taken as they are, not merged one by one.
QRegion FromRegionRects(const std::vector<RegionRect>& rects);

// Size and rows of the function list (ten rows) and the sub-list (twelve
// rows), taken from their masks' sizes.
struct ListGeometry {
    int width = 0;
    int rowHeight = 0;
    int height = 0; // the outline's height: rows x rowHeight + 1, 0 without rows
    QRegion Outline() const { return height > 0 && width > 0 ? QRegion(0, 0, width, height) : QRegion(); }
};
inline constexpr int kFunctionListRows = 10;
inline constexpr int kSubListRows = 12;
ListGeometry FunctionListGeometry(QSize menuMask);
// itemCount below 1 gives an empty outline.
ListGeometry SubListGeometry(QSize subMenuMask, int itemCount);
