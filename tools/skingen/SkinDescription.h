#pragma once
#include "skin/SkinEntries.h"
// The skin in one place: every numbered area of every window with its look
// and captions in both languages, the function names, the child-control
// rectangles and the window sizes. The layout files and the images are both
// generated from this table, so a control can never sit at one place in a
// layout file and at another in a picture.
#include <vector>

namespace skin {

enum class Win { Main, Advanced, Color, Warning };

// How an area is drawn in the normal, over and down images.
enum class Look {
    Hidden,        // not drawn (unused entries)
    Label,         // text only; looks the same in every state
    Title,         // a panel's title strip
    Button,        // action button
    Primary,       // the apply button, filled with the accent colour
    Icon,          // small square window button; arg = Glyph
    ProfileTab,    // numbered profile tab
    PageTab,       // page tab under the title bar
    Segment,       // one part of a segmented choice (language, speeds)
    FunctionBox,   // a button slot's function name, with a drop-down mark
    SlotTag,       // the name chip above a function box
    Radio,         // DPI stage selector; arg = stage
    Switch,        // DPI stage on/off
    Cell,          // DPI level cell
    Swatch,        // stage colour bar; arg = stage
    Ticks,         // tick strip under a level bar
    Scale,         // DPI numbers over the level bars
    MouseButton,   // highlight area of a button on the mouse picture; arg = slot
    Option,        // a choice with a glyph and a radio dot; arg = Glyph
    Record,        // record / stop
    Check,         // on/off option with a check box
    Slider,        // fire-time track; the down image holds the fill
    Step,          // one step down or up; arg = Glyph
    ValueField,    // a framed value drawn by the program
    Card,          // a raised card (colour page DPI readout)
    Preview,       // the LED preview picture
    Dialog,        // a warning dialog button
};

enum Glyph {
    GlyphNone, GlyphMinimise, GlyphClose, GlyphGlobe, GlyphMinus, GlyphPlus,
    GlyphWheelDown, GlyphWheelUp, GlyphBreathe, GlyphFlash, GlyphSteady, GlyphOff,
};

struct Item {
    Win win;
    int entry;
    int x, y, w, h;
    Look look;
    const char* id;  // field 0 of the layout value: a label for people reading the file
    const char* en;  // caption, English
    const char* cn;  // caption, Chinese
    int arg = 0;
};

struct Rect {
    int x, y, w, h;
};

// Section, key and place of the four child controls of the advanced page.
struct ControlPlace {
    const char* section;
    int key;
    const char* id;
    Rect r;
};

struct FunctionName {
    int code;
    const char* en;
    const char* cn;
};

inline constexpr int kMainWidth = 820, kMainHeight = 580;
inline constexpr int kWarningWidth = 420, kWarningHeight = 190;
inline constexpr int kMenuWidth = 200, kMenuRow = 26;  // ten rows and a closing line
inline constexpr int kSubWidth = 200, kSubRow = 26;    // twelve rows and a closing line

// Where the mouse picture of the main page sits, and its size.
inline constexpr int kMouseX = 34, kMouseY = 156, kMouseW = 150, kMouseH = 300;
// Stage colours as the program paints the level bars.

const std::vector<Item>& Items();
const std::vector<ControlPlace>& ControlPlaces();
const std::vector<FunctionName>& FunctionNames();

} // namespace skin
