/*
 * Checks the skin that ships with the program, for both languages and three pages. One test loads
 * the layouts into a bare ProgramState, takes the window size from the mask image, holds the
 * layout entries against that window and composes the page with MainWindowPainter. The other binds
 * a real window to a copy of the skin and compares its page before and after ReleaseIdleMemory. In
 * both, the application object and the font substitutions come before the fonts are created, and
 * the layouts are loaded before anything is composed.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <cstdlib>

#include "QtTestApp.h"
#include "ShippedData.h"
#include "TempDir.h"
#include "app/CQOR_ZIrudaDlg.h"
#include "device/hid/NullHidServices.h"
#include "platform/NullPointerSettings.h"
#include "RecordingPrompts.h"
#include "settings/ProfileSettings.h"
#include "program/ProgramState.h"
#include "ui/Fonts.h"
#include "ui/MainWindowPainter.h"
#include "ui/SkinImages.h"
#include "skin/Layout.h"
#include "ui/model/PointerModel.h"

namespace {

// The shipped skin, both languages, every page: composed to the mask's size,
// and every entry the pages highlight or press lies inside the window, so
// nothing the user can point at is cut off. With VORNEL_PAGE_SHOTS set to a
// folder, the pages are also written there as PNG files to look at.
struct ShippedCase {
    // Nonzero gives the pages saved with the suffix en, zero those with cn.
    int language;
    Page page;
};

class ShippedSkinTest : public testing::TestWithParam<ShippedCase> {};

TEST_P(ShippedSkinTest, EveryPageComposesInsideTheWindow) {
    TestApp();
    RegisterFontSubstitutions();
    const ShippedCase& c = GetParam();
    ProgramState state;
    state.skinsDir = VORNEL_DATA_DIR "/skins";
    state.language = c.language;
    state.profileNumber = 1;
    state.profile = FactoryProfile1();
    RecordingPrompts prompts;
    bool ended = false;
    ASSERT_TRUE(LoadSkinLayouts(state.skin, state.skinsDir, state.language,
                                {prompts, [&] { ended = true; }}));
    // The text is streamed only when the check fails, so messages[0] is not touched while the list
    // is empty.
    ASSERT_TRUE(prompts.messages.empty()) << prompts.messages[0].text;
    const QImage mask = LoadSkinImage(SkinImagePath(state.skinsDir, SkinImage::MainMask));
    ASSERT_FALSE(mask.isNull());
    state.skin.skinWidth = mask.width();
    state.skin.skinHeight = mask.height();
    for (int stage = 0; stage < 4; ++stage)
        state.device.stageDeviceCode[stage] = DpiCodeTable[state.profile.DPI_SET[stage]];
    state.page.currentPage = static_cast<uint8_t>(c.page);

    const QRect window(0, 0, mask.width(), mask.height());
    // An empty entry passes wherever it lies; the others must fit whole. In a window 100 pixels
    // wide, an entry at x 90 with width 10 covers pixels 90 to 99 and passes, while one at x 91
    // reaches pixel 100 and fails.
    auto inside = [&](const LayoutEntry& e) {
        return e.IsEmpty() || window.contains(QRect(e.x, e.y, e.width, e.height));
    };
    for (int i = 0; i <= kLastHeaderEntry; ++i)
        EXPECT_TRUE(inside(state.skin.mainLayout[i])) << "header entry " << i;
    if (c.page == Page::Main) {
        for (int k = 20; k <= 120; ++k)
            EXPECT_TRUE(inside(state.skin.mainLayout[k])) << "main entry " << k;
    } else if (c.page == Page::Advanced) {
        for (int j = 0; j <= kLastAdvancedEntry; ++j)
            EXPECT_TRUE(inside(state.skin.advancedLayout[j])) << "advanced entry " << j;
    } else {
        for (int j = 0; j < kColorLayoutSize; ++j)
            EXPECT_TRUE(inside(state.skin.colorLayout[j])) << "colour entry " << j;
    }

    MainWindowPainter painter;
    const SkinFonts fonts = CreateSkinFonts();
    const QImage& page = painter.Compose(state, fonts);
    EXPECT_EQ(page.size(), mask.size());

    if (const char* dir = std::getenv("VORNEL_PAGE_SHOTS")) {
        QDir().mkpath(QString::fromLocal8Bit(dir));
        // Indexed by the value of c.page, so the names must stay in the order of the Page values.
        const char* names[] = {"main", "advanced", "color"};
        // The three-argument arg() replaces all the markers in one pass, so a percent sign in the
        // folder name is not taken for a marker.
        page.save(QStringLiteral("%1/page-%2-%3.png")
                      .arg(QString::fromLocal8Bit(dir), QString::fromLatin1(names[int(c.page)]),
                           c.language ? QStringLiteral("en") : QStringLiteral("cn")));
    }
}

// What an idle window gives back is made again by the next paint: the page
// comes out the same, texts included.
TEST_P(ShippedSkinTest, APageComposedAfterAnIdleReleaseIsTheSame) {
    TestApp();
    RegisterFontSubstitutions();
    const ShippedCase& c = GetParam();
    TempDir dir;
    CopyShippedSkinAndMacros(dir.path());
    ProgramState state;
    SetProgramPaths(state, dir.path().string());
    state.language = c.language;
    state.profileNumber = 1;
    state.profile = FactoryProfile1();
    RecordingPrompts prompts;
    ASSERT_TRUE(LoadSkinLayouts(state.skin, state.skinsDir, state.language, {prompts, [] {}}));
    state.page.currentPage = static_cast<uint8_t>(c.page);
    NullHidServices noMouse;
    NullPointerSettings pointer;
    const SkinFonts fonts = CreateSkinFonts();
    CQOR_ZIrudaDlg window;
    window.Bind(state, noMouse, pointer, fonts);

    // Kept as a QImage of its own, not a reference, so the release below cannot take its pixels
    // away.
    const QImage before = window.ComposedPage();
    window.ReleaseIdleMemory();
    const QImage after = window.ComposedPage();
    // Two null images compare equal, so without this check a window that composes nothing would
    // pass.
    ASSERT_FALSE(before.isNull());
    EXPECT_TRUE(before == after);
}

// Two languages times three pages make six cases, and each runs both tests above.
INSTANTIATE_TEST_SUITE_P(Table, ShippedSkinTest,
                         testing::Values(ShippedCase{1, Page::Main}, ShippedCase{1, Page::Advanced},
                                         ShippedCase{1, Page::Color}, ShippedCase{0, Page::Main},
                                         ShippedCase{0, Page::Advanced},
                                         ShippedCase{0, Page::Color}));

} // namespace
