// The shipped skin: complete, consistent between the languages and with its
// images, and still what the generator makes.
#include <gtest/gtest.h>

#include <QFile>
#include <QFontMetrics>
#include <QProcess>
#include <cmath>

#include "QtTestApp.h"
#include "RecordingPrompts.h"
#include "TempDir.h"
#include "program/ProgramState.h"
#include "skin/Layout.h"
#include "ui/Fonts.h"
#include "ui/ScreenScale.h"
#include "ui/SkinImages.h"

namespace {

// Loads the shipped skin through the program's own loaders and checks the parsed layout tables
// against the images and fonts they are used with. The parameterised tests share a fixture that
// loads the skin afresh for each test, with language 0 for Chinese and 1 for English. The
// remaining tests compare the two languages with each other, decode the images and masks, and,
// when VORNEL_SKINGEN is defined, run the generator into a temporary folder and compare its output
// with the shipped files. TestApp() runs first in each test, ahead of font and image work.
const std::string kSkins = std::string(VORNEL_DATA_DIR) + "/skins";

// Keeps the loaded state beside what the loader reported, so a test can look at both once the load
// is over.
struct Loaded {
    ProgramState state;
    RecordingPrompts prompts;
    int exits = 0;
};

std::unique_ptr<Loaded> LoadShipped(int language) {
    auto l = std::make_unique<Loaded>();
    l->state.skinsDir = kSkins;
    l->state.language = language;
    // An exit request is counted here instead of ending the test program. The captured raw pointer
    // stays valid because the object lives on the heap and the reporter goes no further than this
    // function.
    const LayoutReporter reporter{l->prompts, [p = l.get()] { ++p->exits; }};
    EXPECT_TRUE(LoadSkinLayouts(l->state.skin, l->state.skinsDir, l->state.language, reporter));
    return l;
}

// An image that fails to load is null and has size 0 x 0, so callers test for an empty size before
// they rely on it.
QSize ImageSize(std::string_view name) {
    return LoadSkinImage(SkinImagePath(kSkins, name)).size();
}

class ShippedSkin : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        TestApp();
        RegisterFontSubstitutions();
        loaded = LoadShipped(GetParam());
    }
    const SkinState& skin() const { return loaded->state.skin; }
    std::unique_ptr<Loaded> loaded;
};

TEST_P(ShippedSkin, LoadsWithoutAnyMessage) {
    EXPECT_TRUE(loaded->prompts.messages.empty());
    EXPECT_EQ(loaded->exits, 0);
}

// Checks entries first to last, both included, so last must be below N. An area may touch the
// window's edge: in a window 820 wide, x = 700 with width 120 still passes.
template <std::size_t N>
void ExpectInside(const std::array<LayoutEntry, N>& table, int first, int last, QSize window,
                  const char* name) {
    for (int i = first; i <= last; ++i) {
        const LayoutEntry& e = table[static_cast<std::size_t>(i)];
        EXPECT_FALSE(e.IsEmpty()) << name << " entry " << i;
        EXPECT_TRUE(e.x >= 0 && e.y >= 0 && e.x + e.width <= window.width() &&
                    e.y + e.height <= window.height())
            << name << " entry " << i << " lies outside the window";
    }
}

TEST_P(ShippedSkin, EveryEntryTheProgramUsesHasAnAreaInsideItsWindow) {
    const QSize main = ImageSize(SkinImage::MainMask);
    const QSize warning = ImageSize(SkinImage::WarningMask);
    // Stops here when a mask is missing, since a 0 x 0 window would make every entry below fail
    // and bury the real cause.
    ASSERT_FALSE(main.isEmpty());
    ASSERT_FALSE(warning.isEmpty());
    ExpectInside(skin().mainLayout, 0, 120, main, "main");
    ExpectInside(skin().advancedLayout, 0, 37, main, "advanced");
    ExpectInside(skin().colorLayout, 0, 11, main, "colour");
    ExpectInside(skin().warningLayout, 0, 2, warning, "warning");
    for (const ControlRect* r : {&skin().repeatFieldRect, &skin().nameFieldRect,
                                 &skin().macroListRect, &skin().eventListRect}) {
        EXPECT_LT(r->left, r->right);
        EXPECT_LT(r->top, r->bottom);
        EXPECT_TRUE(QRect(0, 0, main.width(), main.height()).contains(ToQRect(*r)));
    }
}

TEST_P(ShippedSkin, SensitiveAreasDoNotShadowEachOther) {
    // A lower number wins a hit test, so an overlap would hide a control.
    auto check = [](const auto& table, int last, const char* name) {
        for (int i = 0; i <= last; ++i)
            for (int j = 0; j < i; ++j) {
                const LayoutEntry& a = table[static_cast<std::size_t>(i)];
                const LayoutEntry& b = table[static_cast<std::size_t>(j)];
                // Areas that only share an edge do not overlap: with x = 10 and width 20 against x
                // = 30, the test 30 < 30 is false.
                const bool overlap = a.x < b.x + b.width && b.x < a.x + a.width &&
                                     a.y < b.y + b.height && b.y < a.y + a.height;
                EXPECT_FALSE(overlap) << name << " entries " << j << " and " << i;
            }
    };
    // The upper bounds are lower than in the area test for some tables: main entries 115 to 120,
    // colour 5 to 11 and warning 2 are not compared here, so they may lie over others.
    check(skin().mainLayout, 114, "main");
    check(skin().advancedLayout, 37, "advanced");
    check(skin().colorLayout, 4, "colour");
    check(skin().warningLayout, 1, "warning");
}

TEST_P(ShippedSkin, CaptionsAndFunctionNamesFitWhereTheyAreDrawn) {
    const SkinFonts fonts = CreateSkinFonts();
    const QFontMetrics fm(fonts.ForLanguage(GetParam()));
    auto fits = [&](const std::string& text, int room) {
        return fm.horizontalAdvance(QString::fromStdString(text)) <= room;
    };
    for (int k = 0; k < 54; ++k) {
        // Entries 25 to 30 are not measured by caption; the function names are measured separately
        // at the end, against the width of entry 25.
        if (k >= 25 && k <= 30)
            continue;
        const LayoutEntry& e = skin().mainLayout[static_cast<std::size_t>(k)];
        EXPECT_TRUE(fits(e.caption, e.width)) << "main " << k << " " << e.caption;
    }
    // These loops run over whole tables, unused entries included; an empty caption has no width
    // and passes.
    for (const auto& e : skin().advancedLayout)
        EXPECT_TRUE(fits(e.caption, e.width)) << e.caption;
    for (const auto& e : skin().colorLayout)
        EXPECT_TRUE(fits(e.caption, e.width)) << e.caption;
    for (const auto& e : skin().warningLayout)
        EXPECT_TRUE(fits(e.caption, e.width)) << e.caption;
    // Names show in the button boxes (from x + 5, clear of the drop-down mark)
    // and centred in the lists.
    const int box = skin().mainLayout[25].width - 5 - 24;
    // Leaves 24 pixels free in all, which is 12 on each side of a centred name.
    const int list = ImageSize(SkinImage::MenuMask).width() - 24;
    for (int code = 1; code <= 54; ++code) {
        const std::string& name = skin().functionNames[static_cast<std::size_t>(code)];
        EXPECT_FALSE(name.empty()) << code;
        // The same name appears in both places, so the narrower one decides.
        EXPECT_TRUE(fits(name, std::min(box, list))) << code << " " << name;
    }
}

// The function gives each instance a readable suffix in place of its index.
INSTANTIATE_TEST_SUITE_P(Languages, ShippedSkin, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "English" : "Chinese"; });

// Captions may differ between the languages but positions and sizes may not. Function names must
// differ for each code from 1 to 54, which catches a name left untranslated.
TEST(ShippedSkinLanguages, BothLanguagesPlaceEveryEntryAlike) {
    TestApp();
    auto cn = LoadShipped(0);
    auto en = LoadShipped(1);
    auto same = [](const auto& a, const auto& b, const char* name) {
        for (std::size_t i = 0; i < a.size(); ++i)
            EXPECT_TRUE(a[i].x == b[i].x && a[i].y == b[i].y && a[i].width == b[i].width &&
                        a[i].height == b[i].height)
                << name << " entry " << i;
    };
    same(cn->state.skin.mainLayout, en->state.skin.mainLayout, "main");
    same(cn->state.skin.advancedLayout, en->state.skin.advancedLayout, "advanced");
    same(cn->state.skin.colorLayout, en->state.skin.colorLayout, "colour");
    same(cn->state.skin.warningLayout, en->state.skin.warningLayout, "warning");
    EXPECT_EQ(cn->state.skin.nameFieldRect, en->state.skin.nameFieldRect);
    EXPECT_EQ(cn->state.skin.repeatFieldRect, en->state.skin.repeatFieldRect);
    EXPECT_EQ(cn->state.skin.macroListRect, en->state.skin.macroListRect);
    EXPECT_EQ(cn->state.skin.eventListRect, en->state.skin.eventListRect);
    for (int code = 1; code <= 54; ++code)
        EXPECT_NE(cn->state.skin.functionNames[code], en->state.skin.functionNames[code]) << code;
}

TEST(ShippedSkinImages, EveryImageDecodesAndCoversItsMask) {
    TestApp();
    const auto problem = FindBrokenSkinImage(kSkins);
    // The message part is evaluated only on failure, that is, only when the optional holds a
    // value, so reading problem->file is fine here.
    EXPECT_FALSE(problem.has_value()) << problem->file;
    // Start-up reads only the headers; every image must decode as well.
    for (const SkinImage::Group& group : SkinImage::Groups()) {
        EXPECT_FALSE(LoadSkinImage(SkinImagePath(kSkins, group.mask)).isNull()) << group.mask;
        for (std::string_view name : group.images)
            EXPECT_FALSE(LoadSkinImage(SkinImagePath(kSkins, name)).isNull()) << name;
    }
    // The lists need ten and twelve rows and their closing line.
    const QSize menu = ImageSize(SkinImage::MenuMask);
    // Equality means the rows and the closing line use up the image's height exactly.
    EXPECT_EQ(FunctionListGeometry(menu).height, menu.height());
    const QSize sub = ImageSize(SkinImage::SubMenuMask);
    EXPECT_EQ(SubListGeometry(sub, kSubListRows).height, sub.height());
    // The function list opens in a 300 x 300 window, the sub-list in 300 x 400.
    EXPECT_LE(menu.width(), 300);
    EXPECT_LE(menu.height(), 300);
    EXPECT_LE(sub.width(), 300);
    EXPECT_LE(sub.height(), 400);
}

// A grey close to the threshold could fall on either side after a small change in the image and so
// move the outline.
TEST(ShippedSkinImages, MasksHoldNoGreyNearTheThreshold) {
    TestApp();
    for (std::string_view name : {SkinImage::MainMask, SkinImage::WarningMask, SkinImage::MenuMask,
                                  SkinImage::SubMenuMask}) {
        const QImage mask = LoadSkinImage(SkinImagePath(kSkins, name));
        ASSERT_FALSE(mask.isNull()) << name;
        int grey = 0;
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x) {
                const int v = qGray(mask.pixel(x, y));
                // Adds one for values from 41 to 214. Values up to 40 or from 215 pass, which
                // leaves room for slight compression noise around black and white.
                grey += v > 40 && v < 215;
            }
        EXPECT_EQ(grey, 0) << name;
    }
    // The main window is shaped: its corners are cut, its middle kept.
    const QImage main = LoadSkinImage(SkinImagePath(kSkins, SkinImage::MainMask));
    const QRegion outline = BuildWindowOutline(main);
    EXPECT_TRUE(outline.contains(QPoint(main.width() / 2, main.height() / 2)));
    for (QPoint corner : {QPoint(0, 0), QPoint(main.width() - 1, 0), QPoint(0, main.height() - 1),
                          QPoint(main.width() - 1, main.height() - 1)})
        EXPECT_FALSE(outline.contains(corner)) << corner.x() << "," << corner.y();
}

// --- The generator -------------------------------------------------------------

#ifdef VORNEL_SKINGEN
TEST(SkinGenerator, ShippedFilesAreWhatTheGeneratorMakesNow) {
    TestApp();
    TempDir dir;
    const QString out = QString::fromStdString(dir.path().string());
    // A generator that cannot start or crashes gives a negative result, so 0 means it ran and
    // reported success. Its one argument is the output folder.
    ASSERT_EQ(QProcess::execute(QStringLiteral(VORNEL_SKINGEN), {out}), 0);

    for (const char* ini : {"INI_CN/skin_main.ini", "INI_CN/skin_color.ini",
                            "INI_CN/skin_advance.ini", "INI_CN/LBWarning.ini",
                            "INI_EN/skin_main_en.ini", "INI_EN/skin_color_en.ini",
                            "INI_EN/skin_advance_en.ini", "INI_EN/LBWarning_en.ini"})
        EXPECT_EQ(TempDir::Read(kSkins + "/" + ini), TempDir::Read(dir.File(ini)))
            << ini << " differs from the generator's; run skingen on data/skins";

    // Images by pixels: JPEG encoders and font renderers differ in the last bits.
    for (const SkinImage::Group& group : SkinImage::Groups()) {
        // The pictures at 1x and 2x, and the mask.
        std::vector<std::string> names(group.images.begin(), group.images.end());
        // Walks group.images and not names, because names grows inside the loop and its iterators
        // would become invalid.
        for (std::string_view name : group.images)
            names.push_back(ScaledImageName(name, 2));
        names.emplace_back(group.mask);
        for (const std::string& name : names) {
            const QImage shipped = LoadSkinImage(SkinImagePath(kSkins, name));
            const QImage fresh = LoadSkinImage(SkinImagePath(dir.path().string(), name));
            ASSERT_FALSE(fresh.isNull()) << name;
            // Both images are read with the fresh one's dimensions below, so the sizes must match
            // first. A shipped image that failed to load is 0 x 0 and stops here too.
            ASSERT_EQ(shipped.size(), fresh.size()) << name;
            // For a mask only the resulting window shape matters, so the outlines are compared and
            // the pixel tolerances are skipped.
            if (name == group.mask) {
                EXPECT_EQ(BuildWindowOutline(shipped), BuildWindowOutline(fresh)) << name;
                continue;
            }
            double sum = 0;
            long far = 0;
            for (int y = 0; y < fresh.height(); ++y)
                for (int x = 0; x < fresh.width(); ++x) {
                    const QRgb a = shipped.pixel(x, y), b = fresh.pixel(x, y);
                    // The largest difference of the three channels counts: (10, 200, 30) against
                    // (14, 190, 30) gives 10.
                    const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                            std::abs(qBlue(a) - qBlue(b))});
                    sum += d;
                    far += d > 48;
                }
            const double pixels = double(fresh.width()) * fresh.height();
            EXPECT_LE(sum / pixels, 2.0) << name;
            // The mean catches a slight change over the whole picture, this limit a strong change
            // in a small part. In an 820 x 580 picture, a 50 x 50 patch off by 100 gives a mean of
            // about 0.53 and passes the first check, but its 2500 pixels are about 0.0053 of the
            // total and fail this one.
            EXPECT_LE(far / pixels, 0.005) << name;
        }
    }
}
#endif

} // namespace
