#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "QtTestApp.h"
#include "TempDir.h"
#include "pointer_grid_skin.h"
#include "settings/ProfileSettings.h"
#include "program/ProgramState.h"
#include "ui/Fonts.h"
#include "ui/MainWindowPainter.h"
#include "ui/SkinImages.h"
#include "ui/model/PaintPlan.h"

namespace {

// Each skin image is one flat colour, so every pixel of a composed page
// tells which image it came from.
const std::map<std::string_view, QColor>& ImageColors() {
    static const std::map<std::string_view, QColor> colours{
        {SkinImage::MainNormal, QColor(40, 40, 40)},      {SkinImage::MainOver, QColor(0, 170, 0)},
        {SkinImage::MainDown, QColor(200, 200, 0)},       {SkinImage::AdvancedNormal, QColor(60, 30, 0)},
        {SkinImage::AdvancedOver, QColor(0, 170, 170)},   {SkinImage::AdvancedDown, QColor(230, 120, 0)},
        {SkinImage::ColorNormalPink, QColor(240, 150, 200)}, {SkinImage::ColorOverRed, QColor(220, 0, 0)},
        {SkinImage::ColorDownPurple, QColor(110, 0, 160)}, {SkinImage::ColorOverBlue, QColor(0, 0, 230)},
        {SkinImage::ColorNormalGray, QColor(128, 128, 128)},
    };
    return colours;
}

class PaintTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        TestApp();
        RegisterFontSubstitutions();
        skins_ = new TempDir;
        for (const auto& [name, colour] : ImageColors()) {
            QImage image(640, 640, QImage::Format_RGB32);
            image.fill(colour);
            ASSERT_TRUE(image.save(SkinImagePath(skins_->path().string(), name), "JPG", 100));
        }
    }
    static void TearDownTestSuite() {
        delete skins_;
        skins_ = nullptr;
    }

    void SetUp() override {
        state.skinsDir = skins_->path().string();
        FillGridSkin(state.skin, 200);
        state.profile = FactoryProfile1();
        state.profileNumber = 1;
        state.language = 1;
        fonts = CreateSkinFonts();
    }

    const QImage& Paint() { return painter.Compose(state, fonts); }

    // The decoded source image, as the painter sees it.
    static QImage Source(std::string_view name) {
        return LoadSkinImage(SkinImagePath(skins_->path().string(), name));
    }

    // Whether every pixel of `area` in the page equals the same pixel of `source`.
    static bool AreaFrom(const QImage& page, QRect area, const QImage& source) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (page.pixel(x, y) != source.pixel(x, y))
                    return false;
        return true;
    }

    static QRect Area(const LayoutEntry& e) { return QRect(e.x, e.y, e.width, e.height); }

    static TempDir* skins_;
    ProgramState state;
    SkinFonts fonts;
    MainWindowPainter painter;
};

TempDir* PaintTest::skins_ = nullptr;

// --- Which image each entry comes from --------------------------------------

enum class From { Base, Over, Down, Gray, Blue };
enum class Table { Main, Advanced, Color };

struct Expect {
    Table table;
    int entry;
    From from;
};

struct StateCase {
    const char* name;
    std::function<void(ProgramState&)> setup;
    std::vector<Expect> expected;
};

class EntryStateTest : public PaintTest, public testing::WithParamInterface<StateCase> {};

TEST_P(EntryStateTest, EachAreaComesFromItsImage) {
    const StateCase& c = GetParam();
    c.setup(state);
    const QImage& page = Paint();
    const Page shown = state.page.CurrentPage();
    const std::string_view names[3][3] = {
        {SkinImage::MainNormal, SkinImage::MainOver, SkinImage::MainDown},
        {SkinImage::AdvancedNormal, SkinImage::AdvancedOver, SkinImage::AdvancedDown},
        {SkinImage::ColorNormalPink, SkinImage::ColorOverRed, SkinImage::ColorDownPurple}};
    for (const Expect& e : c.expected) {
        const LayoutEntry& entry = e.table == Table::Main       ? state.skin.mainLayout[e.entry]
                                   : e.table == Table::Advanced ? state.skin.advancedLayout[e.entry]
                                                                : state.skin.colorLayout[e.entry];
        const std::string_view source =
            e.from == From::Gray   ? SkinImage::ColorNormalGray
            : e.from == From::Blue ? SkinImage::ColorOverBlue
                                   : names[static_cast<int>(shown)][static_cast<int>(e.from)];
        // Texts are drawn over the areas; the top row of pixels stays clear
        // of them, so compare it.
        EXPECT_TRUE(AreaFrom(page, QRect(entry.x, entry.y, entry.width, 1), Source(source)))
            << c.name << ": entry " << e.entry << " of table " << static_cast<int>(e.table)
            << " should come from " << source;
    }
}

std::function<void(ProgramState&)> Hover(Page page, int main, int advanced, int color,
                                         bool pressed) {
    return [=](ProgramState& s) {
        s.page.currentPage = static_cast<uint8_t>(page);
        s.page.mainHover = main;
        s.page.advancedHover = advanced;
        s.page.colorHover = color;
        s.page.pointerPressed = pressed;
    };
}

INSTANTIATE_TEST_SUITE_P(
    Table, EntryStateTest,
    testing::Values(
        StateCase{"main page at rest",
                  [](ProgramState&) {},
                  {{Table::Main, 54, From::Down}, {Table::Main, 55, From::Base},
                   {Table::Main, 46, From::Down}, {Table::Main, 49, From::Down},
                   {Table::Main, 41, From::Down}, {Table::Main, 42, From::Base},
                   {Table::Main, 4, From::Down}, {Table::Main, 5, From::Base},
                   {Table::Main, 9, From::Down}, {Table::Main, 10, From::Base},
                   {Table::Main, 18, From::Down}, {Table::Main, 17, From::Base},
                   {Table::Main, 3, From::Base}, {Table::Main, 117, From::Base}}},
        StateCase{"pointer over a button slot",
                  Hover(Page::Main, 27, kNoEntry, kNoEntry, false),
                  {{Table::Main, 27, From::Over}, {Table::Main, 117, From::Over},
                   {Table::Main, 116, From::Base}}},
        StateCase{"button slot pressed keeps its highlight from the over image",
                  Hover(Page::Main, 27, kNoEntry, kNoEntry, true),
                  {{Table::Main, 27, From::Down}, {Table::Main, 117, From::Over}}},
        StateCase{"header entry under the pointer",
                  Hover(Page::Main, 12, kNoEntry, kNoEntry, false),
                  {{Table::Main, 12, From::Over}}},
        StateCase{"the active profile's tab beats the pointer",
                  Hover(Page::Main, 4, kNoEntry, kNoEntry, false),
                  {{Table::Main, 4, From::Down}}},
        StateCase{"profile 0 draws entry 3 pressed and no tab",
                  [](ProgramState& s) { s.profileNumber = 0; },
                  {{Table::Main, 3, From::Down}, {Table::Main, 4, From::Base},
                   {Table::Main, 5, From::Base}, {Table::Main, 8, From::Base}}},
        StateCase{"an unknown profile number marks nothing",
                  [](ProgramState& s) { s.profileNumber = 9; },
                  {{Table::Main, 12, From::Base}, {Table::Main, 3, From::Base}}},
        StateCase{"Chinese on the main page",
                  [](ProgramState& s) { s.language = 0; },
                  {{Table::Main, 17, From::Down}, {Table::Main, 18, From::Base}}},
        StateCase{"Chinese on the advanced page",
                  [](ProgramState& s) {
                      s.language = 0;
                      s.page.currentPage = 1;
                  },
                  {{Table::Main, 17, From::Down}, {Table::Main, 10, From::Down},
                   {Table::Main, 9, From::Base}}},
        StateCase{"Chinese on the colour page",
                  [](ProgramState& s) {
                      s.language = 0;
                      s.page.currentPage = 2;
                  },
                  {{Table::Main, 17, From::Down}, {Table::Main, 11, From::Down}}},
        StateCase{"wheel setting 1 and stage 2 active",
                  [](ProgramState& s) {
                      s.profile.WHEEL_STATUS = 1;
                      s.profile.DPI_LEVEL = 2;
                  },
                  {{Table::Main, 42, From::Down}, {Table::Main, 41, From::Base},
                   {Table::Main, 56, From::Down}, {Table::Main, 54, From::Base}}},
        StateCase{"a disabled stage's switch is not pressed",
                  [](ProgramState& s) { s.profile.DPI_SET_EN[1] = 0; },
                  {{Table::Main, 47, From::Base}, {Table::Main, 46, From::Down}}},
        StateCase{"a stage out of range selects nothing",
                  [](ProgramState& s) { s.profile.DPI_LEVEL = 7; },
                  {{Table::Main, 54, From::Base}, {Table::Main, 57, From::Base}}},
        StateCase{"advanced page choices",
                  [](ProgramState& s) {
                      s.page.currentPage = 1;
                      s.profile.DPI_SPEED = 3;
                      s.profile.WHEEL_SPEED = 9;
                      s.profile.MACRO_MODE2 = 1;
                  },
                  {{Table::Advanced, 11, From::Down}, {Table::Advanced, 12, From::Base},
                   {Table::Advanced, 27, From::Down}, {Table::Advanced, 7, From::Down},
                   {Table::Advanced, 6, From::Base}, {Table::Advanced, 4, From::Base}}},
        StateCase{"pointer speed beyond 9 shows 9, wheel speed beyond 9 shows none",
                  [](ProgramState& s) {
                      s.page.currentPage = 1;
                      s.profile.DPI_SPEED = 200;
                      s.profile.WHEEL_SPEED = 10;
                  },
                  {{Table::Advanced, 17, From::Down}, {Table::Advanced, 18, From::Base},
                   {Table::Advanced, 27, From::Base}}},
        StateCase{"recording and a repeating macro",
                  [](ProgramState& s) {
                      s.page.currentPage = 1;
                      s.macros.isRecording = true;
                      s.macros.currentMacro = 1;
                      s.macros.EditUserMacro(1, [](MacroRecord& r) { r.repeatEnabled = 1; });
                  },
                  {{Table::Advanced, 4, From::Down}, {Table::Advanced, 6, From::Down}}},
        StateCase{"a selected macro out of range shows no repeat",
                  [](ProgramState& s) {
                      s.page.currentPage = 1;
                      s.macros.currentMacro = 4000;
                  },
                  {{Table::Advanced, 6, From::Base}}},
        StateCase{"advanced entry under the pointer, then pressed",
                  Hover(Page::Advanced, kNoEntry, 2, kNoEntry, true),
                  {{Table::Advanced, 2, From::Down}, {Table::Advanced, 3, From::Base}}},
        StateCase{"the advanced page ignores the colour hover",
                  Hover(Page::Advanced, kNoEntry, kNoEntry, 1, false),
                  {{Table::Color, 1, From::Base}}},
        StateCase{"colour page LED mode 2 and the pointer on mode 3",
                  [](ProgramState& s) {
                      Hover(Page::Color, kNoEntry, kNoEntry, 3, false)(s);
                      s.profile.LED_STATUS = 2;
                  },
                  {{Table::Color, 2, From::Down}, {Table::Color, 3, From::Over},
                   {Table::Color, 0, From::Base}}},
        StateCase{"an LED mode beyond 3 shows no choice",
                  [](ProgramState& s) {
                      s.page.currentPage = 2;
                      s.profile.LED_STATUS = 200;
                  },
                  {{Table::Color, 0, From::Base}, {Table::Color, 3, From::Base}}},
        StateCase{"LED preview dark",
                  [](ProgramState& s) {
                      s.page.currentPage = 2;
                      s.playback.ledPreviewDark = true;
                      s.playback.ledPreviewStage = 2;
                  },
                  {{Table::Color, 11, From::Gray}}},
        StateCase{"LED preview stage 0",
                  [](ProgramState& s) {
                      s.page.currentPage = 2;
                      s.playback.ledPreviewStage = 0;
                  },
                  {{Table::Color, 11, From::Blue}}},
        StateCase{"LED preview stage 1",
                  [](ProgramState& s) {
                      s.page.currentPage = 2;
                      s.playback.ledPreviewStage = 1;
                  },
                  {{Table::Color, 11, From::Base}}},
        StateCase{"LED preview stage 2",
                  [](ProgramState& s) {
                      s.page.currentPage = 2;
                      s.playback.ledPreviewStage = 2;
                  },
                  {{Table::Color, 11, From::Over}}},
        StateCase{"LED preview stage 3",
                  [](ProgramState& s) {
                      s.page.currentPage = 2;
                      s.playback.ledPreviewStage = 3;
                  },
                  {{Table::Color, 11, From::Down}}},
        StateCase{"LED preview of an unknown stage",
                  [](ProgramState& s) {
                      s.page.currentPage = 2;
                      s.playback.ledPreviewStage = -4;
                  },
                  {{Table::Color, 11, From::Base}}}));

// --- DPI level bars -------------------------------------------------------------

struct BarCase {
    const char* name;
    uint8_t dpiSet;
    uint8_t enabled;
    int filledCells;
};

class DpiBarTest : public PaintTest, public testing::WithParamInterface<BarCase> {};

TEST_P(DpiBarTest, FillsLevelsZeroToTheStepOneInFromTheSidesAndTop) {
    const BarCase& c = GetParam();
    const int stage = 2;
    state.profile.DPI_SET[stage] = c.dpiSet;
    state.profile.DPI_SET_EN[stage] = c.enabled;
    const QImage& page = Paint();
    const QImage base = Source(SkinImage::MainNormal);
    const QRgb bar = qRgb(255, 0, 0); // stage 2
    for (int level = 0; level < 12; ++level) {
        const QRect cell = Area(state.skin.mainLayout[66 + 12 * stage + level]);
        const bool filled = level < c.filledCells;
        const QRect inner(cell.x() + 1, cell.y() + 1, cell.width() - 2, cell.height() - 1);
        EXPECT_EQ(page.pixel(inner.topLeft()) == bar, filled) << c.name << " level " << level;
        EXPECT_EQ(page.pixel(inner.bottomRight()) == bar, filled) << c.name << " level " << level;
        // The frame one pixel wide on the left, right and top keeps the base.
        EXPECT_EQ(page.pixel(cell.topLeft()), base.pixel(cell.topLeft())) << c.name;
        EXPECT_EQ(page.pixel(cell.right(), cell.bottom()), base.pixel(cell.right(), cell.bottom()))
            << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DpiBarTest,
                         testing::Values(BarCase{"step 0 fills one cell", 0, 1, 1},
                                         BarCase{"step 11 fills all twelve", 11, 1, 12},
                                         BarCase{"step 5", 5, 1, 6},
                                         BarCase{"a disabled stage keeps its bar", 5, 0, 6},
                                         BarCase{"a step beyond the table fills all", 250, 1, 12}));

// --- Fire time slider -----------------------------------------------------------

struct SliderCase {
    int32_t fireTime;
    bool pressedOnSlider;
    int filledWidth; // of the 200-pixel slider
};

class SliderTest : public PaintTest, public testing::WithParamInterface<SliderCase> {};

TEST_P(SliderTest, TheFilledPartGrowsFromTheLeft) {
    const SliderCase& c = GetParam();
    state.page.currentPage = 1;
    state.profile.FIRE_TIME = c.fireTime;
    if (c.pressedOnSlider) {
        state.page.advancedHover = 30;
        state.page.pointerPressed = true;
    }
    const QImage& page = Paint();
    const LayoutEntry& slider = state.skin.advancedLayout[30];
    const QImage down = Source(SkinImage::AdvancedDown);
    const QImage base = Source(SkinImage::AdvancedNormal);
    for (int x = slider.x; x < slider.x + slider.width; ++x) {
        const QImage& expected = x - slider.x < c.filledWidth ? down : base;
        ASSERT_TRUE(AreaFrom(page, QRect(x, slider.y, 1, slider.height), expected))
            << "FIRE_TIME " << c.fireTime << " column " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SliderTest,
                         testing::Values(SliderCase{0, false, 0}, SliderCase{150, false, 100},
                                         SliderCase{300, false, 200}, SliderCase{150, true, 100},
                                         SliderCase{0, true, 0}, SliderCase{-20, false, 0},
                                         SliderCase{100000, false, 200}));

// --- Texts -----------------------------------------------------------------------

std::vector<PaintOp> TextsIn(const PaintPlan& plan, const LayoutEntry& e) {
    std::vector<PaintOp> out;
    for (const PaintOp& op : plan.ops)
        if (op.kind == PaintOp::Kind::Text && op.x == e.x && op.y == e.y)
            out.push_back(op);
    return out;
}

struct SlotTextCase {
    const char* name;
    int32_t code;
    const char* text; // nullptr: no text at all
};

class SlotTextTest : public PaintTest, public testing::WithParamInterface<SlotTextCase> {};

TEST_P(SlotTextTest, AButtonSlotShowsItsFunctionOrMacroName) {
    const SlotTextCase& c = GetParam();
    for (int code = 0; code < kFunctionNameCount; ++code)
        state.skin.functionNames[code] = code == 0 ? "" : "fn" + std::to_string(code);
    state.macros.EditUserMacro(2, [](MacroRecord& r) { SetMacroName(r, "Combo Z"); });
    state.macros.SetUserMacroCount(3);
    state.profile.K[3] = c.code;
    const auto texts = TextsIn(PlanMainWindow(state), state.skin.mainLayout[28]);
    if (!c.text) {
        EXPECT_TRUE(texts.empty()) << c.name;
        return;
    }
    ASSERT_EQ(texts.size(), 1u) << c.name;
    EXPECT_EQ(texts[0].text, c.text) << c.name;
    EXPECT_TRUE(texts[0].leftAligned);
}

INSTANTIATE_TEST_SUITE_P(Table, SlotTextTest,
                         testing::Values(SlotTextCase{"code 0", 0, nullptr},
                                         SlotTextCase{"mouse function", 5, "fn5"},
                                         SlotTextCase{"user macro 2", 43, "Combo Z"},
                                         SlotTextCase{"an unused macro slot", 44, nullptr},
                                         // A slot past the library's end (a deleted macro's
                                         // leftovers) shows no macro.
                                         SlotTextCase{"past the library's end", 45, nullptr},
                                         SlotTextCase{"code 53 has a name", 53, "fn53"},
                                         SlotTextCase{"beyond the names", 900, nullptr},
                                         SlotTextCase{"negative", -7, nullptr}));

TEST_F(PaintTest, TheSlotUnderThePointerIsRedAndOthersWhite) {
    state.skin.functionNames[1] = "L";
    state.skin.functionNames[2] = "R";
    state.page.mainHover = 25;
    const PaintPlan plan = PlanMainWindow(state);
    EXPECT_EQ(TextsIn(plan, state.skin.mainLayout[25]).at(0).colour, kHoverTextColor);
    EXPECT_EQ(TextsIn(plan, state.skin.mainLayout[26]).at(0).colour, kTextColor);
    // Drawn: red pixels inside the slot under the pointer, none in the other.
    const QImage& page = Paint();
    auto redPixels = [&](const LayoutEntry& e) {
        int n = 0;
        for (int y = e.y; y < e.y + e.height; ++y)
            for (int x = e.x; x < e.x + e.width; ++x)
                n += qRed(page.pixel(x, y)) > 150 && qGreen(page.pixel(x, y)) < 80;
        return n;
    };
    EXPECT_GT(redPixels(state.skin.mainLayout[25]), 0);
    EXPECT_EQ(redPixels(state.skin.mainLayout[26]), 0);
}

struct PageTextCase {
    const char* name;
    std::function<void(ProgramState&)> setup;
    Table table;
    int entry;
    const char* text;
    bool red;
};

class PageTextTest : public PaintTest, public testing::WithParamInterface<PageTextCase> {};

TEST_P(PageTextTest, ReplacedAndHoveredTexts) {
    const PageTextCase& c = GetParam();
    c.setup(state);
    const LayoutEntry& e = c.table == Table::Main       ? state.skin.mainLayout[c.entry]
                           : c.table == Table::Advanced ? state.skin.advancedLayout[c.entry]
                                                        : state.skin.colorLayout[c.entry];
    const auto texts = TextsIn(PlanMainWindow(state), e);
    ASSERT_EQ(texts.size(), 1u) << c.name;
    EXPECT_EQ(texts[0].text, c.text) << c.name;
    EXPECT_EQ(texts[0].colour, c.red ? kHoverTextColor : kTextColor) << c.name;
    EXPECT_FALSE(texts[0].leftAligned);
}

auto OnPage(int page, std::function<void(ProgramState&)> more = {}) {
    return [=](ProgramState& s) {
        s.page.currentPage = static_cast<uint8_t>(page);
        if (more)
            more(s);
    };
}

INSTANTIATE_TEST_SUITE_P(
    Table, PageTextTest,
    testing::Values(
        PageTextCase{"record caption, English", OnPage(1), Table::Advanced, 4, "Record", false},
        PageTextCase{"stop caption while recording", OnPage(1, [](ProgramState& s) {
                         s.macros.isRecording = true;
                     }),
                     Table::Advanced, 4, "Stop", false},
        PageTextCase{"Chinese record caption", OnPage(1, [](ProgramState& s) { s.language = 0; }),
                     Table::Advanced, 4, "录制", false},
        PageTextCase{"Chinese stop caption", OnPage(1, [](ProgramState& s) {
                         s.language = 0;
                         s.macros.isRecording = true;
                     }),
                     Table::Advanced, 4, "停止", false},
        PageTextCase{"fire time", OnPage(1, [](ProgramState& s) { s.profile.FIRE_TIME = 128; }),
                     Table::Advanced, 33, "128ms", false},
        PageTextCase{"press lines", OnPage(1, [](ProgramState& s) { s.macros.downLineCount = 7; }),
                     Table::Advanced, 43, "[↓]7", false},
        PageTextCase{"release lines", OnPage(1, [](ProgramState& s) { s.macros.upLineCount = 3; }),
                     Table::Advanced, 44, "[↑]3", false},
        PageTextCase{"advanced caption under the pointer", OnPage(1, [](ProgramState& s) {
                         s.page.advancedHover = 12;
                     }),
                     Table::Advanced, 12, "a12", true},
        PageTextCase{"header caption stays white under the pointer",
                     OnPage(1, [](ProgramState& s) { s.page.mainHover = 3; }), Table::Main, 3,
                     "h3", false},
        PageTextCase{"main page caption", OnPage(0), Table::Main, 53, "m53", false},
        PageTextCase{"DPI of the current stage", OnPage(2, [](ProgramState& s) {
                         s.device.stageDeviceCode[1] = 0x0D;
                         s.profile.DPI_LEVEL = 1;
                         s.page.colorHover = 4;
                     }),
                     Table::Color, 9, "3200", false},
        PageTextCase{"an unknown DPI code shows 200", OnPage(2, [](ProgramState& s) {
                         s.device.stageDeviceCode[0] = 0x01;
                     }),
                     Table::Color, 9, "200", false},
        PageTextCase{"a stage out of range shows the nearest", OnPage(2, [](ProgramState& s) {
                         s.device.stageDeviceCode[3] = 0x0F;
                         s.profile.DPI_LEVEL = 99;
                     }),
                     Table::Color, 9, "4800", false},
        PageTextCase{"colour caption", OnPage(2), Table::Color, 12, "c12", false}));

// Where the desktop keeps a speed to itself, its two end captions give way
// to one note spanning both; the other speed keeps its captions.
struct DesktopNoteCase {
    const char* name;
    bool keepsSpeed, keepsWheel;
    int language;
};

class DesktopNoteTest : public PaintTest, public testing::WithParamInterface<DesktopNoteCase> {};

TEST_P(DesktopNoteTest, TheControlsSayTheDesktopsOwnSettingApplies) {
    const DesktopNoteCase& c = GetParam();
    state.page.currentPage = 1;
    state.language = c.language;
    state.page.desktopKeepsPointerSpeed = c.keepsSpeed;
    state.page.desktopKeepsWheelLines = c.keepsWheel;
    auto& t = state.skin.advancedLayout;
    t[34] = {566, 170, 60, 16, "Slow"};
    t[35] = {726, 170, 60, 16, "Fast"};
    t[36] = {566, 258, 60, 16, "1 line"};
    t[37] = {726, 258, 60, 16, "10 lines"};
    const PaintPlan plan = PlanMainWindow(state);
    const char* note = c.language != 0 ? "The desktop's own setting applies" : "使用桌面自己的设置";
    for (const auto& [keeps, first, last] : {std::tuple{c.keepsSpeed, 34, 35}, std::tuple{c.keepsWheel, 36, 37}}) {
        const auto atFirst = TextsIn(plan, t[first]);
        const auto atLast = TextsIn(plan, t[last]);
        ASSERT_EQ(atFirst.size(), 1u) << c.name << " " << first;
        if (keeps) {
            EXPECT_EQ(atFirst[0].text, note) << c.name;
            EXPECT_EQ(atFirst[0].width, 220) << c.name; // to the last caption's right edge
            EXPECT_EQ(atFirst[0].height, 16) << c.name;
            EXPECT_TRUE(atLast.empty()) << c.name;
        } else {
            EXPECT_EQ(atFirst[0].text, t[first].caption) << c.name;
            ASSERT_EQ(atLast.size(), 1u) << c.name;
            EXPECT_EQ(atLast[0].text, t[last].caption) << c.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DesktopNoteTest,
    testing::Values(DesktopNoteCase{"program sets both", false, false, 1},
                    DesktopNoteCase{"desktop keeps the wheel", false, true, 1},
                    DesktopNoteCase{"desktop keeps both, English", true, true, 1},
                    DesktopNoteCase{"desktop keeps both, Chinese", true, true, 0},
                    DesktopNoteCase{"desktop keeps the speed, Chinese", true, false, 0}));

TEST_F(PaintTest, ADesktopNoteNeverDrawsOnAPageWithoutTheControlsOrFromCaptionsOutOfOrder) {
    state.page.desktopKeepsPointerSpeed = true;
    state.page.desktopKeepsWheelLines = true;
    auto& t = state.skin.advancedLayout;
    t[34] = {726, 170, 60, 16, "Slow"}; // a hand-edited layout: the last caption before the first
    t[35] = {566, 170, 60, 16, "Fast"};
    t[36] = {566, 258, 60, 16, "1 line"};
    t[37] = {726, 258, 60, 16, "10 lines"};
    const auto notes = [&] {
        int n = 0;
        for (const PaintOp& op : PlanMainWindow(state).ops)
            n += op.kind == PaintOp::Kind::Text && op.text == "The desktop's own setting applies";
        return n;
    };
    state.page.currentPage = 0;
    EXPECT_EQ(notes(), 0);
    state.page.currentPage = 2;
    EXPECT_EQ(notes(), 0);
    state.page.currentPage = 1;
    EXPECT_EQ(notes(), 1); // the wheel's; the speed's would have a negative width
}

TEST_F(PaintTest, MainPageTextsStopAtEntry53AndOtherPagesDrawOnlyTheHeaderFromTheMainTable) {
    state.page.currentPage = 0;
    EXPECT_TRUE(TextsIn(PlanMainWindow(state), state.skin.mainLayout[54]).empty());
    state.page.currentPage = 2;
    const PaintPlan plan = PlanMainWindow(state);
    EXPECT_EQ(TextsIn(plan, state.skin.mainLayout[19]).size(), 1u);
    EXPECT_TRUE(TextsIn(plan, state.skin.mainLayout[20]).empty());
}

TEST(CentredTextOrigin, HalvesDropTheFractionTowardZero) {
    EXPECT_EQ(CentredTextOrigin(QRect(10, 20, 31, 15), 10, 4), QPoint(20, 25));
    // A text wider than its entry starts left of it.
    EXPECT_EQ(CentredTextOrigin(QRect(10, 20, 10, 10), 15, 4), QPoint(8, 23));
}

// --- Robustness --------------------------------------------------------------------

TEST_F(PaintTest, EntriesFarOutsideTheWindowAndMissingImagesDrawNothingAndDoNotCrash) {
    state.skin.mainLayout[54] = {INT32_MAX - 5, INT32_MIN, INT32_MAX, INT32_MAX, "x"};
    state.skin.mainLayout[41] = {-100, -100, 130, 130, "big"};
    state.page.mainHover = 54;
    const QImage& page = Paint();
    EXPECT_EQ(page.size(), QSize(640, 640));
    // The part of entry 41 inside the window came from the down image.
    EXPECT_TRUE(AreaFrom(page, QRect(0, 0, 30, 1), Source(SkinImage::MainDown)));

    TempDir empty;
    state.skinsDir = empty.path().string();
    MainWindowPainter blind;
    const QImage& black = blind.Compose(state, fonts);
    EXPECT_EQ(black.size(), QSize(640, 640));
    EXPECT_EQ(black.pixel(600, 600), qRgb(0, 0, 0));
}

TEST_F(PaintTest, AnImageReplacedOnDiskShowsAtTheNextPaint) {
    TempDir own;
    for (const auto& [name, colour] : ImageColors()) {
        QImage image(640, 640, QImage::Format_RGB32);
        image.fill(colour);
        image.save(SkinImagePath(own.path().string(), name), "JPG", 100);
    }
    state.skinsDir = own.path().string();
    EXPECT_EQ(qGreen(Paint().pixel(600, 600)), 40);
    QImage replaced(700, 700, QImage::Format_RGB32);
    replaced.fill(QColor(0, 250, 0));
    ASSERT_TRUE(replaced.save(SkinImagePath(own.path().string(), SkinImage::MainNormal), "JPG", 100));
    EXPECT_GT(qGreen(Paint().pixel(600, 600)), 200);
}

} // namespace
