#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "program/PageState.h"

struct ProgramState;

// The images one paint of the main window draws from. Base, Over and Down
// are the shown page's three images; Gray and Blue are the colour page's
// LED preview images, loaded only when the preview needs them.
enum class PaintImage : uint8_t { Base, Over, Down, Gray, Blue };

struct PaintColor {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const PaintColor&) const = default;
};

inline constexpr PaintColor kTextColor{255, 255, 255};
inline constexpr PaintColor kHoverTextColor{255, 0, 0};
// The level bars of DPI stages 0..3.
inline constexpr PaintColor kStageBarColors[4] = {
    {0, 0, 255}, {255, 0, 255}, {255, 0, 0}, {128, 0, 255}};

// One drawing step. Areas are x, y, width, height in window pixels, exactly
// as the layout tables give them; the painter clips them to the surface and
// the source image.
struct PaintOp {
    enum class Kind : uint8_t {
        Copy, // the area of `image` to the same place of the surface
        Fill, // the area in `colour`
        Text, // `text` in `colour`, centred in the area (or from x + 5 when leftAligned)
    };
    Kind kind = Kind::Copy;
    PaintImage image = PaintImage::Base;
    int32_t x = 0, y = 0, width = 0, height = 0;
    PaintColor colour{};
    std::string text;
    bool leftAligned = false; // button slot names: left at x + 5, centred vertically

    bool operator==(const PaintOp&) const = default;
};

// Everything one paint of the main window draws, in order, on top of the
// page's base image: entry states, the header, then the texts.
struct PaintPlan {
    Page page = Page::Main;
    int32_t width = 0, height = 0; // the drawing size (skinWidth x skinHeight)
    bool english = false;          // englishFont, else chineseFont
    bool usesGray = false;
    bool usesBlue = false;
    std::vector<PaintOp> ops;
};

// Builds the plan from the state. Values a hand-edited settings file may put
// out of range never address an entry outside a table, a macro outside
// userMacros or a function name outside functionNames; see the .cpp for
// what each draws instead.
PaintPlan PlanMainWindow(const ProgramState& state);
// The DPI the lighting page's card shows: the current stage's, as the mouse has it.
int CardDpi(const ProgramState& state);
void PlanMainWindow(const ProgramState& state, PaintPlan& plan); // reuses the plan's storage

// The DPI shown for a device DPI code: 4800 for 0x0F down to 400 for 0x02,
// 200 for any other code.
int DpiForDeviceCode(uint8_t code);

// The text a button slot holding function `code` shows: a user macro's name
// for codes 41..52, else the layout's function name.
std::string SlotFunctionText(const ProgramState& state, int32_t code);
// The text advanced-page entry j shows (Record or Stop, the fire time, the
// line counts, the unsaved mark, else its caption).
std::string AdvancedEntryText(const ProgramState& state, int j);
