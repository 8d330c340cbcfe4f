#include <gtest/gtest.h>

#include <QFile>
#include <QTransform>
#include <functional>

#include "QtTestApp.h"
#include "RecordingPrompts.h"
#include "ShippedData.h"
#include "TempDir.h"
#include "program/ProgramState.h"
#include "settings/ProfileSettings.h"
#include "skin/Layout.h"
#include "ui/Fonts.h"
#include "ui/ListPainter.h"
#include "ui/MainWindowPainter.h"
#include "ui/ScreenScale.h"
#include "ui/SkinImages.h"

namespace {

const std::string kSkins = VORNEL_DATA_DIR "/skins";
constexpr double kRatios[] = {1.0, 1.25, 1.5, 2.0};

// --- Which images a screen gets -----------------------------------------------

TEST(SkinImageScale, FollowsTheRatio) {
    struct Case {
        double ratio;
        int scale;
    };
    for (const Case& c : {Case{0.75, 1}, Case{1.0, 1}, Case{1.1, 2}, Case{1.25, 2}, Case{1.5, 2},
                          Case{1.75, 2}, Case{2.0, 2}, Case{3.0, 2}})
        EXPECT_EQ(SkinImageScaleFor(c.ratio), c.scale) << c.ratio;
}

TEST(SkinImageScale, NamesTheScaledFile) {
    EXPECT_EQ(ScaledImageName("main_normal.jpg", 1), "main_normal.jpg");
    EXPECT_EQ(ScaledImageName("main_normal.jpg", 2), "main_normal@2x.jpg");
    EXPECT_EQ(ScaledImageName("advanced menu_over.jpg", 2), "advanced menu_over@2x.jpg");
    EXPECT_EQ(ScaledImageName("noextension", 2), "noextension@2x");
}

// A skin folder with one picture: a red 1x file and, unless left out, a
// blue 2x file (or a broken one). What each ratio draws tells which was taken.
QImage Solid(QSize size, Qt::GlobalColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

enum class TwoX { Present, Missing, Unreadable };

struct ChoiceCase {
    double ratio;
    TwoX twoX;
    QRgb expected;
    QSize deviceSize;
};

class SkinImageChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(SkinImageChoice, TakesTheFileForTheRatio) {
    TestApp();
    const ChoiceCase& c = GetParam();
    TempDir dir;
    const QString one = QString::fromStdString(dir.File("main_normal.jpg"));
    ASSERT_TRUE(Solid(QSize(40, 20), Qt::red).save(one, "JPEG", 100));
    const QString two = QString::fromStdString(dir.File("main_normal@2x.jpg"));
    if (c.twoX == TwoX::Present) {
        ASSERT_TRUE(Solid(QSize(80, 40), Qt::blue).save(two, "JPEG", 100));
    }
    if (c.twoX == TwoX::Unreadable)
        dir.Write("main_normal@2x.jpg", "not a picture");

    SkinImageCache cache;
    for (const QImage& image :
         {LoadSkinImageAt(dir.path().string(), SkinImage::MainNormal, c.ratio),
          cache.Load(dir.path().string(), SkinImage::MainNormal, c.ratio)}) {
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), c.deviceSize);
        EXPECT_EQ(image.devicePixelRatio(), c.ratio);
        const QRgb middle = image.pixel(image.width() / 2, image.height() / 2);
        EXPECT_LE(std::abs(qRed(middle) - qRed(c.expected)), 8);
        EXPECT_LE(std::abs(qBlue(middle) - qBlue(c.expected)), 8);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SkinImageChoice,
    testing::Values(ChoiceCase{1.0, TwoX::Present, qRgb(255, 0, 0), QSize(40, 20)},
                    ChoiceCase{1.25, TwoX::Present, qRgb(0, 0, 255), QSize(50, 25)},
                    ChoiceCase{1.5, TwoX::Present, qRgb(0, 0, 255), QSize(60, 30)},
                    ChoiceCase{2.0, TwoX::Present, qRgb(0, 0, 255), QSize(80, 40)},
                    // A skin made before 2x images existed: the 1x pictures, enlarged.
                    ChoiceCase{2.0, TwoX::Missing, qRgb(255, 0, 0), QSize(80, 40)},
                    ChoiceCase{1.5, TwoX::Missing, qRgb(255, 0, 0), QSize(60, 30)},
                    ChoiceCase{2.0, TwoX::Unreadable, qRgb(255, 0, 0), QSize(80, 40)}));

// The cache gives images for one ratio: after a move to another screen the
// same name comes at the new ratio, not the one decoded first.
TEST(SkinImageChoice, TheCacheFollowsANewRatio) {
    TestApp();
    SkinImageCache cache;
    const QSize one = cache.Load(kSkins, SkinImage::MainNormal, 1.0).size();
    const QImage two = cache.Load(kSkins, SkinImage::MainNormal, 2.0);
    EXPECT_EQ(two.size(), one * 2);
    EXPECT_EQ(two.devicePixelRatio(), 2.0);
    EXPECT_EQ(cache.Load(kSkins, SkinImage::MainNormal, 1.0).size(), one);
}

// Every shipped picture has its 2x file, exactly twice the 1x one.
TEST(SkinImageChoice, EveryShippedPictureHasItsTwoXFile) {
    TestApp();
    for (const SkinImage::Group& group : SkinImage::Groups())
        for (std::string_view name : group.images) {
            const QSize one = SkinImageFileSize(SkinImagePath(kSkins, name));
            const QSize two = SkinImageFileSize(SkinImagePath(kSkins, ScaledImageName(name, 2)));
            EXPECT_EQ(two, one * 2) << name;
        }
}

// A 2x file smaller than twice its window is named at start-up like a 1x one.
TEST(SkinImageChoice, ATooSmallTwoXFileIsABrokenSkin) {
    TestApp();
    TempDir dir;
    CopyShippedSkinAndMacros(dir.path());
    const std::string skins = (dir.path() / "skins").string();
    ASSERT_FALSE(FindBrokenSkinImage(skins).has_value());
    const QString name = SkinImagePath(skins, ScaledImageName(SkinImage::MainOver, 2));
    ASSERT_TRUE(Solid(QSize(20, 20), Qt::gray).save(name, "JPEG"));
    const auto problem = FindBrokenSkinImage(skins);
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->file, name.toStdString());
    EXPECT_TRUE(problem->tooSmall);
}

// --- Outline and hit areas on the device ---------------------------------------

// The device pixels Qt gives a logical region (a window's mask) at `ratio`.
QRegion QtDeviceRegion(const QRegion& logical, double ratio) {
    return QTransform::fromScale(ratio, ratio).map(logical);
}

// The pointer on device pixel p is on the logical pixel whose device pixels
// hold p: a hit on a control covers exactly the device pixels its picture and
// the outline around it cover. Rounding the position (Qt's toPoint) takes the
// right half of every logical pixel at 2x for the next one.
TEST(ScreenScale, APointerPixelBelongsToTheLogicalPixelDrawnThere) {
    for (double ratio : kRatios)
        for (int device = 0; device < 2000; ++device) {
            const QPoint logical = LogicalPixelAt(QPointF(device / ratio, device / ratio), ratio);
            const QRect drawn = ToDeviceRect(QRect(logical, QSize(1, 1)), ratio);
            ASSERT_TRUE(drawn.contains(device, device))
                << "ratio " << ratio << " device " << device << " logical " << logical.x();
        }
    EXPECT_EQ(LogicalPixelAt(QPointF(10.5, 7.5), 2.0), QPoint(10, 7));
    EXPECT_EQ(LogicalPixelAt(QPointF(0.8, 0.8), 1.25), QPoint(1, 1)); // device 1 is logical 1's
    EXPECT_EQ(LogicalPixelAt(QPointF(12, 3), 1.0), QPoint(12, 3));
}

// Qt maps the outline to the device by its rectangles' corners; the copies
// from the images use the same rule, so the window's shape and its picture
// meet on the same device pixels at every ratio.
TEST(ScreenScale, TheOutlineOnTheDeviceIsWhereTheSkinIsDrawn) {
    TestApp();
    const QRegion outline =
        BuildWindowOutline(LoadSkinImage(SkinImagePath(kSkins, SkinImage::MainMask)));
    ASSERT_FALSE(outline.isEmpty());
    for (double ratio : kRatios) {
        QRegion ours;
        for (const QRect& r : outline)
            ours += ToDeviceRect(r, ratio);
        EXPECT_EQ(ours, QtDeviceRegion(outline, ratio)) << ratio;
    }
}

// Hit areas: along a row through the window, a device pixel is in the
// device outline exactly when the logical pixel the pointer maps it to is in
// the logical outline, and the same for a control's area.
TEST(ScreenScale, HitAreasMatchTheOutlineToThePixel) {
    TestApp();
    const QImage mask = LoadSkinImage(SkinImagePath(kSkins, SkinImage::MainMask));
    const QRegion outline = BuildWindowOutline(mask);
    const QRect control(37, 21, 13, 9);
    for (double ratio : kRatios) {
        const QRegion device = QtDeviceRegion(outline, ratio);
        const QRegion controlOnDevice = QtDeviceRegion(QRegion(control), ratio);
        const QSize size = ToDeviceSize(mask.size(), ratio);
        for (int y = 0; y < size.height(); y += 3)
            for (int x : {0, 1, 2, 3, 4, 5, 6, 7, 8, size.width() / 2, size.width() - 3,
                          size.width() - 2, size.width() - 1}) {
                const QPoint hit = LogicalPixelAt(QPointF(x / ratio, y / ratio), ratio);
                ASSERT_EQ(device.contains(QPoint(x, y)), outline.contains(hit))
                    << "ratio " << ratio << " at " << x << "," << y;
            }
        for (int y = ToDeviceRect(control, ratio).top() - 3;
             y < ToDeviceRect(control, ratio).bottom() + 3; ++y)
            for (int x = ToDeviceRect(control, ratio).left() - 3;
                 x < ToDeviceRect(control, ratio).right() + 3; ++x)
                ASSERT_EQ(controlOnDevice.contains(QPoint(x, y)),
                          control.contains(LogicalPixelAt(QPointF(x / ratio, y / ratio), ratio)))
                    << "ratio " << ratio << " at " << x << "," << y;
    }
}

// --- The page drawn at a ratio ---------------------------------------------------

struct PageAt {
    ProgramState state;
    SkinFonts fonts = CreateSkinFonts();
    PageAt() {
        TestApp();
        RegisterFontSubstitutions();
        state.skinsDir = kSkins;
        state.language = 1;
        state.profileNumber = 1;
        state.profile = FactoryProfile1();
        RecordingPrompts prompts;
        EXPECT_TRUE(LoadSkinLayouts(state.skin, state.skinsDir, state.language, {prompts, [] {}}));
        const QSize mask = SkinImageFileSize(SkinImagePath(kSkins, SkinImage::MainMask));
        state.skin.skinWidth = mask.width();
        state.skin.skinHeight = mask.height();
    }
};

// Largest difference of a device rectangle between two images.
int Difference(const QImage& a, const QImage& b, const QRect& r) {
    int most = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q))});
        }
    return most;
}

TEST(PageAtRatio, HasTheDeviceSizeAndTheRatio) {
    PageAt at;
    MainWindowPainter painter;
    for (double ratio : kRatios) {
        const QImage& page = painter.Compose(at.state, at.fonts, ratio);
        EXPECT_EQ(page.size(),
                  ToDeviceSize(QSize(at.state.skin.skinWidth, at.state.skin.skinHeight), ratio))
            << ratio;
        EXPECT_EQ(page.devicePixelRatio(), ratio);
        EXPECT_EQ(LogicalSize(page), QSize(at.state.skin.skinWidth, at.state.skin.skinHeight))
            << ratio;
    }
}

// At 2x the page is the 2x pictures' own pixels, not the 1x page enlarged:
// the mouse picture (no text over it) matches the 2x file and not the 1x
// file scaled up.
TEST(PageAtRatio, TwoXShowsTheTwoXPicturesDetail) {
    PageAt at;
    MainWindowPainter painter;
    const QImage page = painter.Compose(at.state, at.fonts, 2.0).copy();
    const QImage twoX =
        LoadSkinImage(SkinImagePath(kSkins, ScaledImageName(SkinImage::MainNormal, 2)));
    const QImage enlarged =
        LoadSkinImage(SkinImagePath(kSkins, SkinImage::MainNormal))
            .scaled(twoX.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const LayoutEntry& mouse =
        at.state.skin.mainLayout[115]; // a button highlight on the mouse picture
    const QRect area = ToDeviceRect(QRect(mouse.x, mouse.y, mouse.width, mouse.height), 2.0);
    ASSERT_FALSE(area.isEmpty());
    EXPECT_EQ(Difference(page, twoX, area), 0);
    EXPECT_GT(Difference(page, enlarged, area), 24);
}

// A highlighted control and a DPI bar cover the device pixels of their
// logical areas at every ratio, no more and no less: copied from the over
// image inside, the base image one device pixel outside.
TEST(PageAtRatio, CopiesAndFillsCoverTheirDevicePixels) {
    PageAt at;
    MainWindowPainter painter;
    for (double ratio : kRatios) {
        at.state.page.mainHover = 255;
        const QImage plain = painter.Compose(at.state, at.fonts, ratio).copy();
        at.state.page.mainHover = 12; // a header entry without text
        const QImage lit = painter.Compose(at.state, at.fonts, ratio).copy();
        const LayoutEntry& e = at.state.skin.mainLayout[12];
        const QRect area = ToDeviceRect(QRect(e.x, e.y, e.width, e.height), ratio);
        const QImage over = LoadSkinImageAt(kSkins, SkinImage::MainOver, ratio);
        EXPECT_EQ(Difference(lit, over, area), 0) << ratio;
        const QRect outside = area.adjusted(-1, -1, 1, 1).intersected(lit.rect());
        for (int x = outside.left(); x <= outside.right(); ++x)
            for (int y : {outside.top(), outside.bottom()})
                if (!area.contains(x, y)) {
                    ASSERT_EQ(lit.pixel(x, y), plain.pixel(x, y))
                        << ratio << " at " << x << "," << y;
                }

        QImage surface(ToDeviceSize(QSize(20, 20), ratio), QImage::Format_RGB32);
        surface.setDevicePixelRatio(ratio);
        surface.fill(Qt::black);
        const QRect bar(3, 5, 7, 4);
        FillEntryArea(surface, bar, qRgb(0, 0, 255));
        const QRegion expected = QtDeviceRegion(QRegion(bar), ratio);
        for (int y = 0; y < surface.height(); ++y)
            for (int x = 0; x < surface.width(); ++x)
                ASSERT_EQ(surface.pixel(x, y) == qRgb(0, 0, 255), expected.contains(QPoint(x, y)))
                    << ratio << " at " << x << "," << y;
    }
}

// Texts are drawn at the device's resolution. On a skin of plain black
// pictures the captions are all there is to see: at 2x their edges fall
// inside 2 x 2 blocks of device pixels, which a page drawn at 1x and
// enlarged never shows.
TEST(PageAtRatio, TextIsDrawnAtTheDeviceResolution) {
    PageAt at;
    TempDir dir;
    CopyShippedSkinAndMacros(dir.path());
    at.state.skinsDir = (dir.path() / "skins").string();
    const QSize size(at.state.skin.skinWidth, at.state.skin.skinHeight);
    for (std::string_view name :
         {SkinImage::MainNormal, SkinImage::MainOver, SkinImage::MainDown}) {
        ASSERT_TRUE(
            Solid(size, Qt::black).save(SkinImagePath(at.state.skinsDir, name), "JPEG", 100));
        ASSERT_TRUE(
            Solid(size * 2, Qt::black)
                .save(SkinImagePath(at.state.skinsDir, ScaledImageName(name, 2)), "JPEG", 100));
    }
    MainWindowPainter painter;
    const QImage page = painter.Compose(at.state, at.fonts, 2.0).copy();
    long lit = 0, split = 0;
    for (int y = 0; y + 1 < page.height(); y += 2)
        for (int x = 0; x + 1 < page.width(); x += 2) {
            const QRgb p = page.pixel(x, y);
            lit += qGray(p) > 64;
            split += page.pixel(x + 1, y) != p || page.pixel(x, y + 1) != p ||
                     page.pixel(x + 1, y + 1) != p;
        }
    EXPECT_GT(lit, 100);   // the captions are there
    EXPECT_GT(split, 100); // and finer than a logical pixel
}

// The pop-ups are drawn at the ratio too.
TEST(PageAtRatio, ListsAndTheWarningComeAtTheRatio) {
    PageAt at;
    SkinImageCache images;
    const QFont font = at.fonts.ForLanguage(1);
    for (double ratio : kRatios) {
        const ListLook look{100, 20,    201,
                            2,   false, {QStringLiteral("Left"), QStringLiteral("Right")}};
        const QImage list = ComposeList(images, kSkins, kFunctionListImages, look, font, ratio);
        EXPECT_EQ(list.size(), ToDeviceSize(QSize(100, 201), ratio)) << ratio;
        EXPECT_EQ(list.devicePixelRatio(), ratio);
        const QImage warning = ComposeWarning(images, kSkins, QSize(120, 80), 1,
                                              at.state.skin.warningLayout, font, ratio);
        EXPECT_EQ(warning.size(), ToDeviceSize(QSize(120, 80), ratio)) << ratio;
        EXPECT_EQ(warning.devicePixelRatio(), ratio);
    }
}

// A paint puts back only what the last paint drew over the same base: after
// any sequence of changes the page is the one a fresh painter composes.
TEST(PageAtRatio, APaintAfterOthersIsTheFreshPage) {
    PageAt at;
    for (double ratio : {1.0, 2.0}) {
        MainWindowPainter painter;
        const std::vector<std::function<void(ProgramState&)>> steps{
            [](ProgramState& s) { s.page.mainHover = 27; },
            [](ProgramState& s) { s.page.pointerPressed = true; },
            [](ProgramState& s) {
                s.page.mainHover = 12;
                s.page.pointerPressed = false;
            },
            [](ProgramState& s) {
                s.profile.DPI_SET[1] = 2;
                s.profile.DPI_LEVEL = 3;
            },
            [](ProgramState& s) { s.profile.K[2] = 24; }, // a longer function name
            [](ProgramState& s) {
                s.profile.K[2] = 1;
                s.page.mainHover = 255;
            },
            [](ProgramState& s) { s.page.currentPage = static_cast<uint8_t>(Page::Advanced); },
            [](ProgramState& s) {
                s.profile.FIRE_TIME = 300;
                s.page.advancedHover = 5;
            },
            [](ProgramState& s) {
                s.profile.FIRE_TIME = 8;
                s.page.advancedHover = 255;
            },
            [](ProgramState& s) { s.page.currentPage = static_cast<uint8_t>(Page::Main); },
        };
        ProgramState& state = at.state;
        state.profile = FactoryProfile1();
        state.page.currentPage = static_cast<uint8_t>(Page::Main);
        state.page.mainHover = 255;
        state.page.pointerPressed = false;
        painter.Compose(state, at.fonts, ratio);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            steps[i](state);
            const QImage kept = painter.Compose(state, at.fonts, ratio).copy();
            MainWindowPainter fresh;
            ASSERT_TRUE(kept == fresh.Compose(state, at.fonts, ratio))
                << "ratio " << ratio << " after step " << i;
        }
    }
}

// What an idle window gives back is made again the same at 2x.
TEST(PageAtRatio, APageComposedAfterAReleaseIsTheSame) {
    PageAt at;
    MainWindowPainter painter;
    const QImage before = painter.Compose(at.state, at.fonts, 2.0).copy();
    painter.Release();
    EXPECT_TRUE(before == painter.Compose(at.state, at.fonts, 2.0));
}

} // namespace
