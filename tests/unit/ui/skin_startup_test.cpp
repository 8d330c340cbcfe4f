// Start-up with a broken skin: one message, then the orderly end; the window
// is never shaped from a partial skin.
#include <gtest/gtest.h>

#include <filesystem>

#include "QtTestApp.h"
#include "device/hid/NullHidServices.h"
#include "RecordingPrompts.h"
#include "ShippedData.h"
#include "TempDir.h"
#include "TestDoubles.h"
#include "app/CQOR_ZIrudaDlg.h"
#include "app/Startup.h"
#include "platform/PointerSettings.h"
#include "platform/ProgramLauncher.h"
#include "program/ProgramState.h"

namespace {

// Runs the main window's start-up on a temporary copy of the shipped skin, with recording doubles
// for pointer, launcher and prompts and with no mouse. Each broken case removes one file and
// expects start-up to fail with a single message and an unshaped, hidden window. The last test
// keeps the skin whole: start-up still ends for want of a mouse, but by then the window has been
// shaped. The configuration and skin must be in the folder before InitMainWindow runs.
struct BrokenSkinCase {
    const char* removed;  // relative to skins/
    const char* message;  // what the one message says or names
};

class BrokenSkinStartup : public ::testing::TestWithParam<BrokenSkinCase> {
protected:
    void SetUp() override {
        TestApp();
        // VER_SEL=1 selects the English files, which are the ini files the cases remove; with the
        // other language their absence would not be what is tested.
        dir.Write("config.ini", "[Init]\nCurConfig=1\nVER_SEL=1\n");
        CopyShippedSkinAndMacros(dir.path());
    }
    TempDir dir;
    RecordingPointer pointer;
    RecordingLauncher launcher;
    RecordingPrompts prompts;
};

TEST_P(BrokenSkinStartup, ShowsOneMessageAndEnds) {
    std::filesystem::remove(dir.path() / "skins" / GetParam().removed);
    ProgramState state;
    SetProgramPaths(state, dir.path().string());
    CQOR_ZIrudaDlg window;
    NullHidServices noMouse;
    AppContext ctx{state, noMouse, pointer, prompts, launcher, &window, {}, false};

    EXPECT_FALSE(InitMainWindow(ctx));
    EXPECT_TRUE(ctx.ended);
    // Stops on a wrong count, because the next check reads messages[0].
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_NE(prompts.messages[0].text.find(GetParam().message), std::string::npos)
        << prompts.messages[0].text;
    // A widget with no mask set returns an empty region, so this shows that no shape was applied.
    EXPECT_TRUE(window.mask().isEmpty());
    EXPECT_FALSE(window.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenSkinStartup,
    ::testing::Values(BrokenSkinCase{"INI_EN/skin_main_en.ini", "找不到配置文件"},
                      BrokenSkinCase{"INI_EN/skin_advance_en.ini", "找不到配置文件"},
                      BrokenSkinCase{"INI_EN/LBWarning_en.ini", "找不到配置文件"},
                      BrokenSkinCase{"main_mask.jpg", "main_mask.jpg"},
                      BrokenSkinCase{"advanced menu_over.jpg", "advanced menu_over.jpg"},
                      BrokenSkinCase{"color_normal_gray.jpg", "color_normal_gray.jpg"}));

TEST(SkinStartup, ShapesTheWindowFromTheShippedMask) {
    TestApp();
    TempDir dir;
    dir.Write("config.ini", "[Init]\nCurConfig=1\nVER_SEL=0\n");
    CopyShippedSkinAndMacros(dir.path());
    ProgramState state;
    SetProgramPaths(state, dir.path().string());
    RecordingPointer pointer;
    RecordingLauncher launcher;
    RecordingPrompts prompts;
    CQOR_ZIrudaDlg window;
    NullHidServices noMouse;
    AppContext ctx{state, noMouse, pointer, prompts, launcher, &window, {}, false};

    EXPECT_FALSE(InitMainWindow(ctx)); // no mouse: the plug-in message ends it
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(state.skin.skinWidth, 820);
    EXPECT_EQ(state.skin.skinHeight, 580);
    EXPECT_EQ(window.size(), QSize(820, 580));
    // The middle of the 820 x 580 window is kept and its top left corner is cut away.
    EXPECT_TRUE(window.mask().contains(QPoint(410, 290)));
    EXPECT_FALSE(window.mask().contains(QPoint(0, 0)));
    // The advanced page's repaint area leaves out the name field.
    const QRegion repaint = [&] {
        QRegion r;
        // Joins the rectangles into one region, so a point counts as repainted when at least one
        // of them covers it.
        for (const RegionRect& rr : state.skin.repaintRegion)
            r += QRect(rr.x, rr.y, rr.width, rr.height);
        return r;
    }();
    const ControlRect& name = state.skin.nameFieldRect;
    EXPECT_FALSE(repaint.contains(QPoint(name.left + 1, name.top + 1)));
    // Without a point that must be inside, an empty region would pass the check above.
    EXPECT_TRUE(repaint.contains(QPoint(410, 60)));
    // The Chinese caption shows that VER_SEL=0 reached the skin loader.
    EXPECT_EQ(state.skin.mainLayout[3].caption, "应用");
}

} // namespace
