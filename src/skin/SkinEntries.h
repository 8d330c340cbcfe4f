#pragma once
// The numbers the program and the skin generator (tools/skingen) share:
// the sizes of the layout tables, the entries with a meaning of their own,
// and the LED colours of the DPI stages. Free of every dependency, so the
// generator can include it without the program.
#include <cstdint>

inline constexpr int kMainLayoutSize = 124;
inline constexpr int kColorLayoutSize = 13;
inline constexpr int kAdvancedLayoutSize = 52;
inline constexpr int kWarningLayoutSize = 3;

// The last entry of each table that takes part in hit testing.
inline constexpr int32_t kLastHeaderEntry = 19;
inline constexpr int32_t kLastMainPageEntry = 114;
inline constexpr int32_t kLastAdvancedEntry = 37;
inline constexpr int32_t kLastColorEntry = 4;

// Entry numbers the pointer model and painting share.
namespace MainEntry {
inline constexpr int32_t Save = 0;
inline constexpr int32_t Discard = 2;
inline constexpr int32_t Apply = 3;
inline constexpr int32_t FirstProfileTab = 4; // profiles 1..5 are entries 4..8
inline constexpr int32_t LastProfileTab = 8;
inline constexpr int32_t MainTab = 9;
inline constexpr int32_t AdvancedTab = 10;
inline constexpr int32_t ColorTab = 11;
inline constexpr int32_t Minimise = 12;
inline constexpr int32_t Close = 13;
inline constexpr int32_t ImportProfile = 14;
inline constexpr int32_t ExportProfile = 15;
inline constexpr int32_t Reset = 16;
inline constexpr int32_t Chinese = 17;
inline constexpr int32_t English = 18;
inline constexpr int32_t WebLink = 19;
inline constexpr int32_t FirstButtonSlot = 25; // slots 0..5
inline constexpr int32_t LastButtonSlot = 30;
inline constexpr int32_t WheelOff = 41; // WHEEL_STATUS 0; 42 is WHEEL_STATUS 1
inline constexpr int32_t WheelOn = 42;
inline constexpr int32_t FirstStageSwitch = 46; // stages 0..3
inline constexpr int32_t FirstStageSelector = 54;
inline constexpr int32_t FirstDpiCell = 66; // 66 + 12 * stage + level
inline constexpr int32_t LastDpiCell = 113;
inline constexpr int32_t FirstSlotHighlight = 115; // drawn for slots 0..5
inline constexpr int32_t HeaderTextCount = 20;
} // namespace MainEntry

namespace AdvancedEntry {
inline constexpr int32_t MacroImport = 0;
inline constexpr int32_t MacroExport = 1;
inline constexpr int32_t AddMacro = 2;
inline constexpr int32_t DeleteMacro = 3;
inline constexpr int32_t Record = 4;
inline constexpr int32_t ApplyRepeatCount = 5;
inline constexpr int32_t Repeat = 6;
inline constexpr int32_t HoldMode = 7;
inline constexpr int32_t FirstPointerSpeed = 8; // DPI_SPEED 0..9
inline constexpr int32_t FirstWheelSpeed = 18;  // WHEEL_SPEED 0..9
inline constexpr int32_t Slider = 30;
inline constexpr int32_t StepUp = 31;
inline constexpr int32_t StepDown = 32;
inline constexpr int32_t FireTimeText = 33;
inline constexpr int32_t LibraryTitle = 38;
inline constexpr int32_t LibraryHint = 46; // replaced by the unsaved mark while the library has changes
inline constexpr int32_t DownLines = 43;
inline constexpr int32_t UpLines = 44;
// The captions at the ends of the speed choices ("Slow" .. "Fast", "1 line" ..
// "10 lines").
inline constexpr int32_t PointerSlowCaption = 34;
inline constexpr int32_t PointerFastCaption = 35;
inline constexpr int32_t WheelFewCaption = 36;
inline constexpr int32_t WheelManyCaption = 37;
} // namespace AdvancedEntry

namespace ColorEntry {
inline constexpr int32_t LastLedMode = 3; // LED_STATUS 0..3 are entries 0..3
inline constexpr int32_t HintFollow = 8; // "LED colour follows the DPI stage"
inline constexpr int32_t DpiValue = 9;
inline constexpr int32_t LedPreview = 11;
inline constexpr int32_t HintPreview = 12; // "Preview only: Apply sets the mouse"
} // namespace ColorEntry

// The LED colour of DPI stages 0..3 (0xRRGGBB), as the colour page shows them.
inline constexpr uint32_t kStageColors[4] = {0x0000FF, 0xFF00FF, 0xFF0000, 0x8000FF};
