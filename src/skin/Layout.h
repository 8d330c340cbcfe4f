#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "skin/SkinEntries.h"

class Prompts;
struct SkinState;

// One numbered area of a skinned window: the pixels x <= px < x + width,
// y <= py < y + height, and the caption drawn in it. Numbers come straight
// from a hand-editable file, so they may be negative or huge; every test of
// the area is done in 64 bits and never overflows.
struct LayoutEntry {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::string caption;

    bool Contains(int64_t px, int64_t py) const {
        return px >= x && px < int64_t{x} + width && py >= y && py < int64_t{y} + height;
    }
    bool IsEmpty() const { return width <= 0 || height <= 0; }
    bool operator==(const LayoutEntry&) const = default;
};

// A child control's place: left, top, right, bottom (right and bottom outside).
struct ControlRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const ControlRect&) const = default;
};

inline constexpr int kFunctionNameCount = 55; // index = button function code; 0 stays empty
inline constexpr int kFirstFunctionNameKey = 1;
inline constexpr int kLastFunctionNameKey = 54;

// A value counts up to this many characters (the reader's buffer minus one).
inline constexpr std::size_t kLayoutValueLimit = 259;
inline constexpr int kLayoutFieldCount = 7;

using MainLayout = std::array<LayoutEntry, kMainLayoutSize>;
using ColorLayout = std::array<LayoutEntry, kColorLayoutSize>;
using AdvancedLayout = std::array<LayoutEntry, kAdvancedLayoutSize>;
using WarningLayout = std::array<LayoutEntry, kWarningLayoutSize>;
using FunctionNames = std::array<std::string, kFunctionNameCount>;
using LayoutFields = std::array<std::string, kLayoutFieldCount>;

// The messages the loaders show, exactly as the user sees them.

// Where the loaders report to. `exitDriver` is the program's one orderly end;
// it is called once when a layout file is missing, and the loaders read
// nothing more after it.
struct LayoutReporter {
    Prompts& prompts;
    std::function<void()> exitDriver;
};

enum class LayoutFile { Main, Color, Advanced, Warning };

// skinsDir + "/INI_EN/skin_main_en.ini" and its kin; any language other than
// 0 selects the English files.
std::string LayoutFilePath(const std::string& skinsDir, int language, LayoutFile file);

// Splits one value: no comma gives the whole value as field 0; otherwise
// fields 0..5 are the texts between successive commas and field 6 is all that
// follows the sixth comma, commas included. With one to five commas the text
// after the last comma is the next field and the rest stay empty.
LayoutFields SplitLayoutValue(std::string_view value);

// Reads and splits one value. A missing file shows "找不到配置文件", calls
// exitDriver and gives nothing; a value with more than six commas shows
// "加载ini错误！" (every time it is read) and is split all the same.
std::optional<LayoutFields> ReadLayoutValue(const std::string& file, std::string_view section,
                                            int key, const LayoutReporter& reporter);

// The loaders fill the tables of `skin` from the layout files of `language`
// in `skinsDir`, each from one read of its file, key by key, overwriting what
// was there. Each returns false when a layout file was
// missing: the message has been shown, exitDriver called, and nothing more
// was read.
bool LoadMainLayout(SkinState& skin, const std::string& skinsDir, int32_t language,
                    const LayoutReporter& reporter);
bool LoadColorLayout(SkinState& skin, const std::string& skinsDir, int32_t language,
                     const LayoutReporter& reporter);
bool LoadAdvancedLayout(SkinState& skin, const std::string& skinsDir, int32_t language,
                        const LayoutReporter& reporter);
bool LoadWarningLayout(SkinState& skin, const std::string& skinsDir, int32_t language,
                       const LayoutReporter& reporter);
// All four in this order; stops at the first missing file.
bool LoadSkinLayouts(SkinState& skin, const std::string& skinsDir, int32_t language,
                     const LayoutReporter& reporter);

// Safe reads for painting and the lists: an index outside the table gives an
// empty entry or name instead of reading past the end.
template <std::size_t N>
const LayoutEntry& EntryAt(const std::array<LayoutEntry, N>& table, int64_t index) {
    static const LayoutEntry kNone{};
    return index >= 0 && index < static_cast<int64_t>(N) ? table[static_cast<std::size_t>(index)]
                                                         : kNone;
}
const std::string& FunctionNameAt(const FunctionNames& names, int64_t code);
