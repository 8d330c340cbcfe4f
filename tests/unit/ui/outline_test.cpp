/*
 * Tests the code that turns skin mask images into window, repaint and list regions, and the
 * loading and checking of the skin's image files. Window outlines are compared with a slow
 * reference that toggles pixels one at a time, or with small text pictures that make a wrong pixel
 * easy to spot in a failure. Repaint and list tests compare against regions and sizes worked out
 * by hand. The file tests write real JPEGs into a temporary directory and then change, damage or
 * delete them between calls, so the order of steps inside those tests matters.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>
#include <random>

#include "QtTestApp.h"
#include "TempDir.h"
#include "ui/SkinImages.h"

namespace {

// The outline as the plain rule builds it: the full rectangle with every cut
// pixel toggled away one by one.
QRegion NaiveOutline(const QImage& mask) {
    // XOR removes a pixel here only because the start rectangle holds every pixel and the loops
    // visit each one exactly once; a second visit would put it back.
    QRegion region(0, 0, mask.width(), mask.height());
    for (int x = 0; x < mask.width(); ++x)
        for (int y = 0; y < mask.height(); ++y)
            if (IsCutMaskPixel(mask.pixel(x, y)))
                region ^= QRegion(x, y, 1, 1);
    return region;
}

// The region as a picture: '#' kept, '.' cut.
std::string Picture(const QRegion& region, int w, int h) {
    std::string s;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            s += region.contains(QPoint(x, y)) ? '#' : '.';
        s += '\n';
    }
    return s;
}

// Every character other than '#' gets the cut colour. There must be at least one row, and no row
// may be shorter than the first, because the first sets the width used to index all of them.
QImage MaskFromPicture(const std::vector<std::string>& rows, QRgb kept = qRgb(0, 0, 0),
                       QRgb cut = qRgb(255, 255, 255)) {
    QImage img(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, rows[y][x] == '#' ? kept : cut);
    return img;
}

// Ends every row with a newline, the last one included, so the text matches what Picture produces.
std::string Joined(const std::vector<std::string>& rows) {
    std::string s;
    for (const auto& r : rows)
        s += r + '\n';
    return s;
}

class Outline : public ::testing::Test {
protected:
    void SetUp() override { TestApp(); }
};

// ---------------------------------------------------------------------------
// The pixel rule

struct PixelCase {
    int r, g, b;
    bool cut;
};

class OutlinePixelRule : public ::testing::TestWithParam<PixelCase> {};

TEST_P(OutlinePixelRule, CutsOnlyWhenAllThreeAreAbove100) {
    const PixelCase c = GetParam();
    QImage mask(3, 2, QImage::Format_RGB32);
    mask.fill(qRgb(0, 0, 0));
    // The tested pixel sits in the middle of the bottom row with black around it, so cutting it
    // notches the outline instead of emptying it.
    mask.setPixel(1, 1, qRgb(c.r, c.g, c.b));
    const QRegion outline = BuildWindowOutline(mask);
    EXPECT_EQ(!outline.contains(QPoint(1, 1)), c.cut);
    EXPECT_TRUE(outline.contains(QPoint(0, 0)));
    EXPECT_EQ(outline, NaiveOutline(mask));
}

// The value 100 appears once in each channel with the other two at 255, so a rule that ignored any
// one channel would fail a case. 101 in all three is the smallest colour that is cut.
INSTANTIATE_TEST_SUITE_P(Colors, OutlinePixelRule,
                         ::testing::Values(PixelCase{101, 101, 101, true},
                                           PixelCase{100, 255, 255, false},
                                           PixelCase{255, 255, 100, false},
                                           PixelCase{255, 100, 255, false},
                                           PixelCase{255, 255, 255, true},
                                           PixelCase{0, 0, 0, false},
                                           PixelCase{100, 100, 100, false}));

// ---------------------------------------------------------------------------
// Shapes

TEST_F(Outline, LightFrameAroundADarkShapeGivesExactlyThatShape) {
    // The sixth row has two separate runs, so one line of the mask must yield two rectangles, and
    // the blank border checks that fully cut rows and columns vanish.
    const std::vector<std::string> rows{
        "..........",
        "...####...",
        "..######..",
        ".########.",
        "..######..",
        "...#..#...",
        "..........",
    };
    const QImage mask = MaskFromPicture(rows);
    const QRegion outline = BuildWindowOutline(mask);
    EXPECT_EQ(Picture(outline, mask.width(), mask.height()), Joined(rows));
    EXPECT_EQ(outline, NaiveOutline(mask));
}

TEST_F(Outline, LightHoleInsideTheShapeIsAHoleInTheWindow) {
    const std::vector<std::string> rows{
        "########",
        "##....##",
        "##....##",
        "########",
    };
    // These colours are not grey: the kept one has every channel at or below 100 and the cut one
    // has every channel above it, so black and white are not required.
    const QImage mask = MaskFromPicture(rows, qRgb(40, 90, 10), qRgb(200, 180, 120));
    const QRegion outline = BuildWindowOutline(mask);
    EXPECT_FALSE(outline.contains(QPoint(3, 2)));
    EXPECT_TRUE(outline.contains(QPoint(1, 2)));
    EXPECT_EQ(Picture(outline, 8, 4), Joined(rows));
}

TEST_F(Outline, AllLightMaskGivesAnEmptyWindowAndNullMaskNothing) {
    QImage mask(16, 9, QImage::Format_RGB32);
    mask.fill(qRgb(250, 250, 250));
    EXPECT_TRUE(BuildWindowOutline(mask).isEmpty());
    EXPECT_TRUE(BuildWindowOutline(QImage()).isEmpty());
    mask.fill(qRgb(0, 0, 0));
    EXPECT_EQ(BuildWindowOutline(mask), QRegion(0, 0, 16, 9));
}

TEST_F(Outline, RandomMasksMatchThePixelByPixelRuleRegionForRegion) {
    // A fixed seed makes every run produce the same masks, so the round number printed on failure
    // is enough to reproduce it.
    std::mt19937 rng(7);
    for (int round = 0; round < 40; ++round) {
        const int w = 1 + static_cast<int>(rng() % 40);
        const int h = 1 + static_cast<int>(rng() % 30);
        QImage mask(w, h, QImage::Format_RGB32);
        // Blocky masks with repeated rows exercise the band merging; noisy
        // values near the threshold exercise the rule.
        const int block = 1 + static_cast<int>(rng() % 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Seeding by block row instead of y makes the rows of a block identical: with
                // block 3, rows 0 to 2 all use y / block = 0. Since x stays below 101 and the row
                // term below 10007, different cells of the block grid never share a seed, in any
                // round.
                std::mt19937 cell(static_cast<unsigned>(round * 10007 + (y / block) * 101 + x));
                // v runs from 90 to 111 and green is 255, 175 or 95. A pixel is cut only when
                // green is not 95 and v is at least 101; at v = 100 blue is already 101, but red
                // still keeps the pixel.
                const int v = 90 + static_cast<int>(cell() % 22);
                mask.setPixel(x, y, qRgb(v, 255 - static_cast<int>(cell() % 3) * 80, v + 1));
            }
        const QRegion outline = BuildWindowOutline(mask);
        // Equal as regions means the same pixels in the same banded form.
        ASSERT_EQ(outline, NaiveOutline(mask)) << "round " << round;
    }
}

TEST_F(Outline, PureBlackAndWhiteMaskSurvivesJpegAtQuality100) {
    QImage mask(64, 48, QImage::Format_RGB32);
    mask.fill(Qt::white);
    // Antialiasing is off by default in QPainter, so the shapes have hard edges and the mask holds
    // only pure black and white. Lossy coding then has to move a value across the threshold of 100
    // to change the outline.
    QPainter p(&mask);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRect(3, 2, 58, 44), 12, 12);
    p.drawRect(20, 0, 5, 48);
    // Painting has to be finished before the image is converted and saved below.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(mask.convertToFormat(QImage::Format_Grayscale8).save(&buffer, "JPG", 100));
    const QImage decoded = QImage::fromData(bytes, "JPG").convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(BuildWindowOutline(decoded), BuildWindowOutline(mask));
}

// ---------------------------------------------------------------------------
// Repaint region

TEST_F(Outline, RepaintRegionTogglesTheThreeControlRectangles) {
    // Skin rectangles are left, top, right, bottom with the last two exclusive, while QRegion
    // takes a width and height. {10, 10, 40, 20} therefore becomes QRegion(10, 10, 30, 10): x = 39
    // is toggled and x = 40 is not.
    const QRegion outline(0, 0, 100, 80);
    SkinState skin;
    skin.nameFieldRect = {10, 10, 40, 20};      // inside: removed
    skin.eventListRect = {90, 60, 120, 70};     // partly outside: outside part added
    skin.macroListRect = {50, 30, 60, 40};      // inside: removed
    // Covers the whole outline, so toggling it by mistake would invert everything and break the
    // checks below.
    skin.repeatFieldRect = {0, 0, 100, 80};     // never toggled
    const QRegion region = BuildRepaintRegion(outline, skin);
    EXPECT_FALSE(region.contains(QPoint(10, 10)));
    EXPECT_FALSE(region.contains(QPoint(39, 19)));
    EXPECT_TRUE(region.contains(QPoint(40, 19)));
    EXPECT_FALSE(region.contains(QPoint(95, 65)));
    EXPECT_TRUE(region.contains(QPoint(110, 65)));
    EXPECT_FALSE(region.contains(QPoint(55, 35)));
    EXPECT_TRUE(region.contains(QPoint(5, 5)));
    const QRegion expected = outline ^ QRegion(10, 10, 30, 10) ^ QRegion(90, 60, 30, 10) ^
                             QRegion(50, 30, 10, 10);
    EXPECT_EQ(region, expected);
    // Converting to the rectangle list and back must lose nothing, even for a region with holes
    // and a part outside the window.
    EXPECT_EQ(FromRegionRects(ToRegionRects(region)), region);
}

TEST_F(Outline, OverlappingRectanglesToggleTwiceAndAbsurdOnesStayBounded) {
    SkinState skin;
    skin.nameFieldRect = {10, 10, 30, 30};
    skin.eventListRect = {20, 20, 40, 40};
    // The width of this rectangle is 4294967295, which does not fit in a 32-bit int, so a plain
    // right minus left would overflow. The checks only need it to cover the window and points as
    // far out as (-60000, 60000).
    skin.macroListRect = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    const QRegion region = BuildRepaintRegion(QRegion(0, 0, 50, 50), skin);
    // A pixel is in the result when an odd number of the outline and the
    // three rectangles hold it.
    EXPECT_FALSE(region.contains(QPoint(25, 25))); // all four
    EXPECT_TRUE(region.contains(QPoint(15, 15)));  // outline, name, huge
    EXPECT_TRUE(region.contains(QPoint(35, 35)));  // outline, events, huge
    EXPECT_FALSE(region.contains(QPoint(45, 45))); // outline, huge
    EXPECT_FALSE(region.contains(QPoint(5, 5)));
    EXPECT_TRUE(region.contains(QPoint(-60000, 60000)));
}

// ---------------------------------------------------------------------------
// The lists

struct ListCase {
    QSize mask;
    int items; // kFunctionList: the function list; otherwise a sub-list of that many
    int rowHeight;
    QSize outline;
};

// A marker value kept apart from the real counts, since zero and negative counts are themselves
// tested as sub-lists.
constexpr int kFunctionList = INT32_MIN;

class ListOutlines : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListOutlines, AreRectanglesFromTheMaskSize) {
    const ListCase c = GetParam();
    const ListGeometry g =
        c.items == kFunctionList ? FunctionListGeometry(c.mask) : SubListGeometry(c.mask, c.items);
    EXPECT_EQ(g.rowHeight, c.rowHeight);
    // A default QSize is -1 by -1 and counts as empty, so a case written with {} expects a region
    // with nothing in it.
    const QRegion expected =
        c.outline.isEmpty() ? QRegion() : QRegion(QRect(QPoint(0, 0), c.outline));
    EXPECT_EQ(g.Outline(), expected);
}

// The non-empty heights equal rows times row height plus one: 6 * 26 + 1 = 157 and 12 * 26 + 1 =
// 313. The function list fits ten rows, so a mask 305 high gives rows of 30 and an outline of 301,
// leaving four pixels unused. Zero or negative counts still report the row height.
INSTANTIATE_TEST_SUITE_P(
    Masks, ListOutlines,
    ::testing::Values(ListCase{{180, 305}, kFunctionList, 30, {180, 301}},
                      ListCase{{200, 261}, kFunctionList, 26, {200, 261}},
                      ListCase{{200, 313}, 0, 26, {}},       // empty category: invisible
                      ListCase{{200, 313}, 6, 26, {200, 157}},
                      ListCase{{200, 313}, 12, 26, {200, 313}},
                      ListCase{{200, 313}, -4, 26, {}},
                      ListCase{{0, 0}, kFunctionList, 0, {}}));

// ---------------------------------------------------------------------------
// Loading images

class SkinFiles : public ::testing::Test {
protected:
    void SetUp() override { TestApp(); }
    std::string skins() const { return dir.path().string(); }
    // Replaces any file of the same name. A failed ASSERT here returns from this helper only, so
    // the calling test carries on.
    void WriteImage(std::string_view name, QSize size, QColor colour = Qt::black) {
        QImage img(size, QImage::Format_RGB32);
        img.fill(colour);
        ASSERT_TRUE(img.save(SkinImagePath(skins(), name), "JPG", 100));
    }
    // Gives every image the same size as its group's mask, the baseline that FindBrokenSkinImage
    // accepts; tests then spoil one file at a time.
    void WriteWholeSkin() {
        for (const SkinImage::Group& g : SkinImage::Groups()) {
            WriteImage(g.mask, {20, 10});
            for (std::string_view name : g.images)
                WriteImage(name, {20, 10}, Qt::darkCyan);
        }
    }
    TempDir dir;
};

TEST_F(SkinFiles, LoadDecodesIntoRgbAndFailsQuietly) {
    WriteImage(SkinImage::MainMask, {7, 5}, QColor(10, 200, 30));
    const QImage img = LoadSkinImage(SkinImagePath(skins(), SkinImage::MainMask));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.format(), QImage::Format_RGB32);
    EXPECT_EQ(img.size(), QSize(7, 5));
    EXPECT_TRUE(LoadSkinImage(SkinImagePath(skins(), "absent.jpg")).isNull());
    dir.Write("broken.jpg", "\xff\xd8\xff\xe0 not really a picture");
    EXPECT_TRUE(LoadSkinImage(SkinImagePath(skins(), "broken.jpg")).isNull());
}

TEST_F(SkinFiles, CacheShowsAnImageReplacedOnDisk) {
    SkinImageCache cache;
    WriteImage(SkinImage::MenuNormal, {8, 8}, Qt::black);
    EXPECT_EQ(cache.Load(skins(), SkinImage::MenuNormal).size(), QSize(8, 8));
    EXPECT_EQ(cache.Load(skins(), SkinImage::MenuNormal).size(), QSize(8, 8));
    // Both size and colour change, so a stale cached image would fail either check.
    WriteImage(SkinImage::MenuNormal, {9, 8}, Qt::white);
    const QImage replaced = cache.Load(skins(), SkinImage::MenuNormal);
    EXPECT_EQ(replaced.size(), QSize(9, 8));
    // JPEG is lossy, so the white pixel is only required to be bright, not exactly 255.
    EXPECT_GT(qRed(replaced.pixel(4, 4)), 200);
    // Once the file is gone the cache must return a null image, not the copy it loaded earlier.
    std::filesystem::remove(SkinImagePath(skins(), SkinImage::MenuNormal).toStdString());
    EXPECT_TRUE(cache.Load(skins(), SkinImage::MenuNormal).isNull());
}

TEST_F(SkinFiles, BrokenSkinIsNamedBeforeAnythingIsDrawn) {
    WriteWholeSkin();
    EXPECT_FALSE(FindBrokenSkinImage(skins()).has_value());

    // Each stage repairs the previous damage before adding its own, because only one problem is
    // returned and an old one could hide the new one.
    std::filesystem::remove(SkinImagePath(skins(), SkinImage::ColorOverBlue).toStdString());
    auto problem = FindBrokenSkinImage(skins());
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->file, SkinImagePath(skins(), SkinImage::ColorOverBlue).toStdString());
    EXPECT_FALSE(problem->tooSmall);
    EXPECT_NE(SkinImageProblemMessage(*problem, 1).find("color_over_blue.jpg"), std::string::npos);
    EXPECT_NE(SkinImageProblemMessage(*problem, 0).find("color_over_blue.jpg"), std::string::npos);

    WriteImage(SkinImage::ColorOverBlue, {20, 10});
    // One pixel narrower than the 20 by 10 mask is enough to be reported as too small.
    WriteImage(SkinImage::WarningOver, {19, 10});
    problem = FindBrokenSkinImage(skins());
    ASSERT_TRUE(problem.has_value());
    EXPECT_TRUE(problem->tooSmall);
    EXPECT_NE(problem->file.find("warning_over.jpg"), std::string::npos);

    // Larger than the mask, and left that way for the rest of the test while the later checks
    // expect other files to be named.
    WriteImage(SkinImage::WarningOver, {30, 12});
    std::filesystem::remove(SkinImagePath(skins(), SkinImage::SubMenuMask).toStdString());
    problem = FindBrokenSkinImage(skins());
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->file.find("advanced menu_mask.jpg"), std::string::npos);

    // Only headers are read, but a file that is no picture is still named.
    WriteImage(SkinImage::SubMenuMask, {20, 10});
    dir.Write(std::string(SkinImage::MainDown), "\xff\xd8\xff\xe0 not really a picture");
    problem = FindBrokenSkinImage(skins());
    ASSERT_TRUE(problem.has_value());
    // An unreadable file is reported like a missing one; tooSmall is set only for an image whose
    // size could be compared.
    EXPECT_FALSE(problem->tooSmall);
    EXPECT_NE(problem->file.find("main_down.jpg"), std::string::npos);
}

} // namespace
