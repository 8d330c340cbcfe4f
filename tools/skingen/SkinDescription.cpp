/*
 * Supplies three constant tables to the rest of the generator: the areas of all windows with their
 * captions, the places of the child controls, and the names of the button functions. Only the
 * first takes work. Build joins hand-placed rows with rows computed in loops and leaves captions
 * null where they depend on a number; Items then fills those in and keeps the text alive through
 * Persist. Each table is a local static, made on the first call and handed out by const reference,
 * so the three accessors can be called in any order.
 */
#include "SkinDescription.h"

#include <deque>
#include <string>

namespace skin {
namespace {

using L = Look;
// Entry numbers start over in each window: 1 is the profile label on M, the flashing option on C
// and the cancel button on W. An area is therefore identified by window and number together, never
// by the number alone.
constexpr Win M = Win::Main;
constexpr Win A = Win::Advanced;
constexpr Win C = Win::Color;
constexpr Win W = Win::Warning;

// Collects the rows in window order: main, advanced, colour, warning. The result is not ready for
// use as it stands, because the profile tabs, stage names and speed steps still have null captions
// until Items has run its pass over them.
std::vector<Item> Build() {
    // A row that leaves out its last field gets arg 0, which is also GlyphNone. An empty caption
    // means no text and stays empty; a null one asks Items for a numbered caption, so the two must
    // not be swapped.
    std::vector<Item> v = {
        // --- Header, shared by the three pages -------------------------------
        {M, MainEntry::Save, 560, 60, 70, 28, L::Button, "save", "Save", "保存"},
        {M, 1, 200, 14, 52, 24, L::Label, "profile", "Profile", "配置"},
        {M, MainEntry::Discard, 636, 60, 74, 28, L::Button, "discard", "Discard", "放弃更改"},
        {M, MainEntry::Apply, 716, 60, 84, 28, L::Primary, "apply", "Apply", "应用"},
        {M, MainEntry::MainTab, 24, 56, 112, 36, L::PageTab, "page_main", "Buttons & DPI", "按键与 DPI"},
        {M, MainEntry::AdvancedTab, 140, 56, 112, 36, L::PageTab, "page_advanced", "Macros & Speed", "宏与速度"},
        {M, MainEntry::ColorTab, 256, 56, 112, 36, L::PageTab, "page_color", "Lighting", "灯光"},
        {M, MainEntry::Minimise, 738, 13, 26, 26, L::Icon, "minimise", "", "", GlyphMinimise},
        {M, MainEntry::Close, 770, 13, 26, 26, L::Icon, "close", "", "", GlyphClose},
        {M, MainEntry::ImportProfile, 444, 14, 64, 24, L::Button, "import", "Import", "导入"},
        {M, MainEntry::ExportProfile, 512, 14, 64, 24, L::Button, "export", "Export", "导出"},
        {M, MainEntry::Reset, 480, 60, 74, 28, L::Button, "reset", "Reset", "恢复默认"},
        {M, MainEntry::Chinese, 592, 14, 50, 24, L::Segment, "chinese", "中文", "中文"},
        {M, MainEntry::English, 642, 14, 50, 24, L::Segment, "english", "English", "English"},
        {M, MainEntry::WebLink, 706, 13, 26, 26, L::Icon, "website", "", "", GlyphGlobe},

        // --- Main page -------------------------------------------------------
        {M, 20, 16, 106, 388, 24, L::Title, "title_buttons", "BUTTON ASSIGNMENT", "按键设置"},
        {M, 21, 416, 106, 388, 24, L::Title, "title_dpi", "DPI STAGES", "DPI 档位"},
        {M, 22, 416, 418, 388, 24, L::Title, "title_wheel", "SCROLL WHEEL", "滚轮"},
        {M, 23, 16, 530, 388, 20, L::Label, "hint_buttons", "Click a box to choose what the button does",
         "点击功能框，选择按键的功能"},
        {M, 24, 418, 138, 24, 16, L::Label, "head_led", "LED", "灯色"},
        {M, 37, 416, 360, 388, 18, L::Label, "hint_cells", "Click a cell to set the stage's DPI",
         "点击方格设置该档位的 DPI"},
        {M, 38, 416, 378, 388, 18, L::Label, "hint_stages", "A stage switched off is skipped",
         "关闭的档位在切换时会被跳过"},
        {M, 39, 416, 528, 388, 20, L::Label, "hint_apply", "Changes reach the mouse when you click Apply",
         "点击“应用”后，设置才会写入鼠标"},
        {M, 40, 416, 452, 388, 16, L::Label, "head_direction", "Scroll direction", "滚动方向"},
        {M, MainEntry::WheelOff, 436, 474, 170, 36, L::Option, "wheel_standard", "Standard", "标准", GlyphWheelDown},
        {M, MainEntry::WheelOn, 614, 474, 170, 36, L::Option, "wheel_reversed", "Reversed", "反向", GlyphWheelUp},
        {M, 43, 444, 138, 84, 16, L::Label, "head_stage", "Stage", "档位"},
        {M, 44, 530, 138, 42, 16, L::Label, "head_on", "On", "启用"},
        {M, 45, 580, 138, 204, 16, L::Label, "head_level", "DPI level", "DPI 级别"},
        {M, 114, 572, 156, 224, 14, L::Scale, "dpi_scale", "", ""},
    };

    // Tabs are 32 wide on a pitch of 36. The first starts at x 254 and the fifth at 254 + 4 * 36 =
    // 398, ending at 430, which leaves 14 units before the import button at 444.
    for (int i = 0; i < 5; ++i)
        v.push_back({M, MainEntry::FirstProfileTab + i, 254 + i * 36, 14, 32, 24, L::ProfileTab, "profile_tab", nullptr, nullptr, i});

    // Button slots: a name chip and the function box under it.
    const char* slotEn[6] = {"Left button", "Right button", "Middle button",
                             "Forward button", "Back button", "DPI button"};
    // These arrays, the ids below and the highlight rectangles are all read with the same slot
    // index, so they must keep one order: left, right, middle, forward, back, DPI. Reordering one
    // alone would put a name on the wrong box or light the wrong button.
    const char* slotCn[6] = {"左键", "右键", "中键", "前进键", "后退键", "DPI 键"};
    const char* tagId[6] = {"tag_left", "tag_right", "tag_middle", "tag_forward", "tag_back", "tag_dpi"};
    const char* boxId[6] = {"slot_left", "slot_right", "slot_middle", "slot_forward", "slot_back", "slot_dpi"};
    const char* litId[6] = {"lit_left", "lit_right", "lit_middle", "lit_forward", "lit_back", "lit_dpi"};
    for (int i = 0; i < 6; ++i) {
        // The pitch of 62 is an 18 high chip, a gap of 2, a 30 high box and a gap of 12. The last
        // slot starts at 146 + 5 * 62 = 456 and its box ends at 506, above the hint at 530.
        const int y = 146 + i * 62;
        v.push_back({M, 31 + i, 206, y, 104, 18, L::SlotTag, tagId[i], slotEn[i], slotCn[i]});
        v.push_back({M, MainEntry::FirstButtonSlot + i, 206, y + 20, 186, 30, L::FunctionBox, boxId[i], "", ""});
    }
    // The mouse picture's buttons, lit while their function box is under the pointer.
    const Rect lit[6] = {{0, 0, 66, 118}, {84, 0, 66, 118}, {66, 24, 18, 54},
                         {0, 136, 18, 42}, {0, 180, 18, 42}, {66, 80, 18, 32}};
    // The rectangles are relative to the mouse picture's top left corner, so moving kMouseX and
    // kMouseY carries the highlights along. The middle button, for example, lands at 34 + 66 = 100
    // and 156 + 24 = 180. Changing the picture's size does not rescale them.
    for (int i = 0; i < 6; ++i)
        v.push_back({M, MainEntry::FirstSlotHighlight + i, kMouseX + lit[i].x, kMouseY + lit[i].y, lit[i].w, lit[i].h,
                     L::MouseButton, litId[i], "", "", i});

    // DPI stages: colour bar, selector, name, switch, twelve level cells, ticks.
    for (int s = 0; s < 4; ++s) {
        // Stages start at y 176, 224, 272 and 320. The last tick strip runs from 346 to 351, just
        // above the hint at 360, so a taller pitch would need the hints moved too.
        const int y = 176 + s * 48;
        // The plain numbers in this loop are fixed ranges of four: names 50 to 53, colour bars 58
        // to 61, tick strips 62 to 65. A fifth stage would give its bar 58 + 4 = 62, which already
        // belongs to the first tick strip.
        v.push_back({M, 58 + s, 430, y, 6, 24, L::Swatch, "stage_colour", "", "", s});
        v.push_back({M, MainEntry::FirstStageSelector + s, 444, y, 24, 24, L::Radio, "stage_select", "", "", s});
        v.push_back({M, 50 + s, 470, y, 58, 24, L::Label, "stage_name", nullptr, nullptr, s}); // captions filled below
        v.push_back({M, MainEntry::FirstStageSwitch + s, 532, y, 38, 24, L::Switch, "stage_on", "", ""});
        // Cells are numbered row by row, twelve to a stage: stage index 2, level index 3 is
        // FirstDpiCell + 27 at x 580 + 51 = 631. They touch without gaps, and 12 * 17 = 204 is
        // also the width of the tick strip and the level heading. arg carries the stage, so the
        // level can only be worked out from the entry number or the position.
        for (int l = 0; l < 12; ++l)
            v.push_back({M, MainEntry::FirstDpiCell + 12 * s + l, 580 + l * 17, y, 17, 24, L::Cell, "dpi_cell", "", "", s});
        v.push_back({M, 62 + s, 580, y + 26, 204, 5, L::Ticks, "dpi_ticks", "", ""});
    }
    // These numbers stay in the table with an empty rectangle and no drawing. Their captions are
    // empty rather than null, otherwise the caption pass would give them the text "1".
    for (int k : {121, 122, 123})
        v.push_back({M, k, 0, 0, 0, 0, L::Hidden, "unused", "", ""});

    // --- Advanced page -----------------------------------------------------
    const std::vector<Item> advanced = {
        {A, AdvancedEntry::MacroImport, 30, 484, 112, 28, L::Button, "library_import", "Import", "导入"},
        {A, AdvancedEntry::MacroExport, 150, 484, 112, 28, L::Button, "library_export", "Export", "导出"},
        {A, AdvancedEntry::AddMacro, 30, 448, 112, 28, L::Button, "macro_add", "New", "新建"},
        {A, AdvancedEntry::DeleteMacro, 150, 448, 112, 28, L::Button, "macro_delete", "Delete", "删除"},
        {A, AdvancedEntry::Record, 300, 432, 228, 32, L::Record, "record", "Record", "录制"},
        {A, AdvancedEntry::ApplyRepeatCount, 458, 472, 70, 28, L::Button, "repeat_set", "Set", "设定"},
        {A, AdvancedEntry::Repeat, 300, 472, 92, 28, L::Check, "repeat", "Repeat", "重复"},
        {A, AdvancedEntry::HoldMode, 300, 508, 228, 28, L::Check, "hold_mode", "Repeat while held", "按住时循环"},
        {A, 28, 566, 340, 44, 16, L::Label, "fire_min", "0 ms", "0 ms"},
        {A, 29, 742, 340, 44, 16, L::Label, "fire_max", "300 ms", "300 ms"},
        {A, AdvancedEntry::Slider, 566, 322, 220, 14, L::Slider, "fire_slider", "", ""},
        {A, AdvancedEntry::StepUp, 756, 362, 30, 28, L::Step, "fire_up", "", "", GlyphPlus},
        {A, AdvancedEntry::StepDown, 566, 362, 30, 28, L::Step, "fire_down", "", "", GlyphMinus},
        {A, AdvancedEntry::FireTimeText, 602, 362, 148, 28, L::ValueField, "fire_value", "50ms", "50ms"},
        {A, AdvancedEntry::PointerSlowCaption, 566, 170, 60, 16, L::Label, "pointer_slow", "Slow", "慢"},
        {A, AdvancedEntry::PointerFastCaption, 726, 170, 60, 16, L::Label, "pointer_fast", "Fast", "快"},
        {A, AdvancedEntry::WheelFewCaption, 566, 258, 60, 16, L::Label, "wheel_few", "1 line", "1 行"},
        {A, AdvancedEntry::WheelManyCaption, 726, 258, 60, 16, L::Label, "wheel_many", "10 lines", "10 行"},
        {A, 38, 16, 106, 260, 24, L::Title, "title_library", "MACRO LIBRARY", "宏库"},
        {A, 39, 288, 106, 252, 24, L::Title, "title_editor", "MACRO EDITOR", "宏编辑"},
        {A, 40, 300, 142, 48, 24, L::Label, "name_label", "Name", "名称"},
        {A, 41, 552, 106, 252, 24, L::Title, "title_pointer", "POINTER SPEED", "指针速度"},
        {A, 42, 552, 196, 252, 24, L::Title, "title_wheel", "SCROLL SPEED", "滚轮速度"},
        {A, AdvancedEntry::DownLines, 300, 406, 112, 20, L::Label, "count_down", "[↓]0", "[↓]0"},
        {A, AdvancedEntry::UpLines, 416, 406, 112, 20, L::Label, "count_up", "[↑]0", "[↑]0"},
        {A, 45, 552, 284, 252, 24, L::Title, "title_fire", "RAPID FIRE", "连发间隔"},
        {A, 46, 16, 526, 260, 18, L::Label, "hint_new", "Type a name and click New",
         "输入名称后点击“新建”"},
        {A, 47, 288, 542, 252, 18, L::Label, "hint_record", "Record captures your key presses",
         "录制会记下你按下的键"},
        {A, 48, 552, 410, 252, 20, L::Label, "notes", "NOTES", "说明"},
        {A, 49, 552, 438, 252, 18, L::Label, "note_speed", "Speeds apply to the whole desktop",
         "速度设置作用于整个桌面"},
        {A, 50, 552, 462, 252, 18, L::Label, "note_hold", "Hold mode: repeat while held",
         "按住模式：按住按键时循环"},
        {A, 51, 552, 486, 252, 18, L::Label, "note_apply", "Apply sends all to the mouse",
         "点击“应用”写入鼠标"},
    };
    // Copying the rows is cheap and safe for the captions: an Item holds only pointers, and here
    // they point at string literals, which outlive the local vector.
    v.insert(v.end(), advanced.begin(), advanced.end());
    // Both speed rows have ten steps, 21 wide on a pitch of 22, so a one unit line shows between
    // neighbours. The last step starts at 566 + 198 = 764 and ends at 785, in line with the
    // captions below, which end at 786.
    for (int i = 0; i < 10; ++i) {
        v.push_back({A, AdvancedEntry::FirstPointerSpeed + i, 566 + i * 22, 140, 21, 26, L::Segment, "pointer_speed", nullptr, nullptr, i});
        v.push_back({A, AdvancedEntry::FirstWheelSpeed + i, 566 + i * 22, 228, 21, 26, L::Segment, "wheel_speed", nullptr, nullptr, i});
    }

    // --- Colour page -------------------------------------------------------
    const std::vector<Item> color = {
        {C, 0, 32, 146, 252, 46, L::Option, "led_breathing", "Breathing", "呼吸", GlyphBreathe},
        {C, 1, 32, 202, 252, 46, L::Option, "led_flashing", "Flashing", "闪烁", GlyphFlash},
        {C, 2, 32, 258, 252, 46, L::Option, "led_steady", "Steady", "常亮", GlyphSteady},
        {C, 3, 32, 314, 252, 46, L::Option, "led_off", "Off", "关闭", GlyphOff},
        {C, 4, 648, 140, 140, 120, L::Card, "dpi_card", "", ""},
        {C, 5, 16, 106, 284, 24, L::Title, "title_mode", "LIGHTING MODE", "灯光模式"},
        {C, 6, 312, 106, 492, 24, L::Title, "title_preview", "PREVIEW", "灯光预览"},
        {C, 7, 648, 150, 140, 18, L::Label, "dpi_title", "CURRENT DPI", "当前 DPI"},
        {C, 8, 16, 376, 284, 18, L::Label, "hint_follow", "LED colour follows the DPI stage",
         "灯光颜色跟随 DPI 档位变化"},
        {C, ColorEntry::DpiValue, 664, 182, 108, 36, L::ValueField, "dpi_value", "1200", "1200"},
        {C, 10, 648, 282, 140, 18, L::Label, "legend_title", "STAGE COLOURS", "档位颜色"},
        {C, ColorEntry::LedPreview, 330, 140, 300, 410, L::Preview, "led_preview", "", ""},
        {C, 12, 16, 410, 284, 18, L::Label, "hint_preview", "Preview only: Apply sets the mouse",
         "预览效果，点击“应用”写入鼠标"},
    };
    v.insert(v.end(), color.begin(), color.end());

    // --- Warning dialog ----------------------------------------------------
    v.push_back({W, 0, 60, 130, 140, 34, L::Dialog, "proceed", "Continue", "继续"});
    // The two buttons are centred in the 420 wide dialog: 60 units are free to the left of the
    // first and, as this one ends at 360, 60 to the right.
    v.push_back({W, 1, 220, 130, 140, 34, L::Dialog, "cancel", "Cancel", "取消"});
    v.push_back({W, 2, 12, 74, 396, 24, L::Label, "message",
                 "No other button is set to left click. Continue?",
                 "没有其他按键担任左键功能，确定继续吗？"});
    return v;
}

// Captions built from numbers; kept alive for the whole run.
const char* Persist(const std::string& s) {
    // Items keep bare pointers into these strings. In a vector, growth would move the string
    // objects, and a short text such as "1" is commonly stored inside the object itself, so
    // earlier captions would be left dangling.
    static std::deque<std::string> store; // never moves what it holds
    store.push_back(s);
    // The pointer must come from the stored copy, since the callers pass temporaries that are gone
    // once their statement ends.
    return store.back().c_str();
}

} // namespace

const std::vector<Item>& Items() {
    // The initialiser runs once, even if several threads make the first call together. Persist's
    // store is constructed during it, so it is destroyed after this table and the captions stay
    // valid as long as the table does.
    static const std::vector<Item> items = [] {
        std::vector<Item> v = Build();
        for (Item& it : v) {
            // Only the English caption is tested, and both are then overwritten. A row with null
            // English text and a real Chinese one would lose the latter, so leave both null or
            // neither.
            if (it.en != nullptr)
                continue;
            // The look decides the wording: any Label left with null captions becomes a stage
            // name. A new label that needs other text must bring its own captions.
            if (it.look == Look::Label) { // stage names
                // arg counts from 0 and the caption from 1, so arg 2 reads "Stage 3".
                it.en = Persist("Stage " + std::to_string(it.arg + 1));
                it.cn = Persist("档位 " + std::to_string(it.arg + 1));
            } else { // profile tabs and speed steps are numbered from 1
                // Digits need no translation, so both languages share one stored string.
                it.en = it.cn = Persist(std::to_string(it.arg + 1));
            }
        }
        return v;
    }();
    return items;
}

// Keys are only unique within their section, so look a control up by section and key together.
const std::vector<ControlPlace>& ControlPlaces() {
    // The rectangles fill gaps left by the rows of the advanced page, and nothing checks them
    // against each other. The repeat field spans x 398 to 452, between the check box ending at 392
    // and the Set button at 458; the event list ends at y 400, above the key counts at 406. Move
    // the neighbours and these together.
    static const std::vector<ControlPlace> places = {
        {"EDIT", 3, "repeat_field", {398, 472, 54, 28}},
        {"EDIT", 4, "name_field", {350, 142, 178, 24}},
        {"MACRODISPLAY", 1, "macro_list", {30, 142, 232, 296}},
        {"MACRODISPLAY", 2, "event_list", {300, 176, 228, 224}},
    };
    return places;
}

// Codes run from 1 to 54 in order without a gap, so the row for a code sits at index code - 1.
// Keep that order when adding rows if anything relies on the position.
const std::vector<FunctionName>& FunctionNames() {
    // Names are not unique: 18 to 20, 53 and 54 all read "Disabled", so a code cannot be recovered
    // from its name. Macro n has code 40 + n, from 41 for the first to 52 for the twelfth.
    static const std::vector<FunctionName> names = {
        {1, "Left click", "左键单击"},
        {2, "Right click", "右键单击"},
        {3, "Middle click", "中键单击"},
        {4, "Back", "后退"},
        {5, "Forward", "前进"},
        {6, "DPI switch", "DPI 切换"},
        {7, "Advanced functions", "高级功能"},
        {8, "Media keys", "多媒体键"},
        {9, "My macros", "自定义宏"},
        {10, "Shortcuts", "快捷操作"},
        {11, "Rapid fire", "连发"},
        {12, "Double click", "双击"},
        {13, "Triple click", "三连击"},
        {14, "Report rate switch", "回报率切换"},
        {15, "DPI up", "DPI 增加"},
        {16, "DPI down", "DPI 减少"},
        {17, "Mouse function 13", "鼠标功能 13"},
        {18, "Disabled", "禁用"},
        {19, "Disabled", "禁用"},
        {20, "Disabled", "禁用"},
        {21, "Home page", "主页"},
        {22, "Media player", "媒体播放器"},
        {23, "Email", "电子邮件"},
        {24, "Volume up", "音量加"},
        {25, "Volume down", "音量减"},
        {26, "Previous track", "上一曲"},
        {27, "Next track", "下一曲"},
        {28, "Mute", "静音"},
        {29, "Play / Pause", "播放/暂停"},
        {30, "Calculator key", "计算器键"},
        {31, "Copy", "复制"},
        {32, "Paste", "粘贴"},
        {33, "Cut", "剪切"},
        {34, "Undo", "撤销"},
        {35, "Redo", "重做"},
        {36, "Select all", "全选"},
        {37, "Switch window", "切换窗口"},
        {38, "Show desktop", "显示桌面"},
        {39, "Open calculator", "打开计算器"},
        {40, "Open terminal", "打开终端"},
        {41, "Macro 1", "宏 1"},
        {42, "Macro 2", "宏 2"},
        {43, "Macro 3", "宏 3"},
        {44, "Macro 4", "宏 4"},
        {45, "Macro 5", "宏 5"},
        {46, "Macro 6", "宏 6"},
        {47, "Macro 7", "宏 7"},
        {48, "Macro 8", "宏 8"},
        {49, "Macro 9", "宏 9"},
        {50, "Macro 10", "宏 10"},
        {51, "Macro 11", "宏 11"},
        {52, "Macro 12", "宏 12"},
        {53, "Disabled", "禁用"},
        {54, "Disabled", "禁用"},
    };
    return names;
}

} // namespace skin
