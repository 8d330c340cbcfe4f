/*
 * Reads a skin's four layout files into SkinState. Each loader goes through LoadLayoutFile, which
 * picks the path by language, reads the file once into a snapshot and hands it to a lambda that
 * copies the keys into the tables. Values are split at commas into a fixed number of fields by
 * SplitLayoutValue. A missing file is reported and makes the loader return false, whereas a
 * missing key only yields zeros and empty texts. LoadSkinLayouts runs the loaders in turn and
 * stops at the first failure.
 */
#include "skin/Layout.h"

#include <algorithm>
#include <filesystem>
#include <limits>

#include "state/Messages.h"
#include "state/ApplicationName.h"
#include "platform/Prompts.h"
#include "settings/IniStore.h"
#include "skin/SkinState.h"

namespace {

constexpr std::string_view kPositions = "BUTTONPOS";
constexpr std::string_view kFunctionNames = "FUN_STRING";
constexpr std::string_view kEdit = "EDIT";
constexpr std::string_view kMacroDisplay = "MACRODISPLAY";

// Clamps to the int32 range, so 2147483657 becomes 2147483647 instead of a negative number.
int32_t Saturate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

void ShowMessage(const LayoutReporter& reporter, std::string_view text) {
    reporter.prompts.ShowMessage(ApplicationName(), std::string(text));
}

// A layout file read once for all its keys. A missing file shows its
// message and ends the program, as a read of any one key would.
std::optional<ini::Snapshot> OpenLayout(const std::string& file, const LayoutReporter& reporter) {
    // With the error code, a path that cannot be examined gives false here rather than an
    // exception.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        ShowMessage(reporter, kFileMissingMessage);
        // The callback may be unset, so nullopt is still returned for the loader to stop on.
        if (reporter.exitDriver)
            reporter.exitDriver();
        return std::nullopt;
    }
    return ini::Snapshot::Load(file);
}

LayoutFields ReadLayoutValue(ini::Snapshot& file, std::string_view section, int key,
                             const LayoutReporter& reporter) {
    const std::string value = file.ReadString(section, std::to_string(key), kLayoutValueLimit);
    // Too many commas only bring up the message; the value is still split and used, with the
    // surplus commas left in its last field.
    if (std::count(value.begin(), value.end(), ',') > kLayoutFieldCount - 1)
        ShowMessage(reporter, kLayoutMalformedMessage);
    return SplitLayoutValue(value);
}

// Reads keys 0..N-1 of BUTTONPOS into the table.
template <std::size_t N>
void LoadPositions(ini::Snapshot& file, std::array<LayoutEntry, N>& table,
                   const LayoutReporter& reporter) {
    // N comes from the table's own type, so enlarging a table makes this loop read more keys. A
    // key the file lacks reads as empty and sets its entry to zeros with no caption, replacing
    // what an earlier skin or language left there.
    for (std::size_t k = 0; k < N; ++k) {
        LayoutFields fields = ReadLayoutValue(file, kPositions, static_cast<int>(k), reporter);
        LayoutEntry& e = table[k];
        e.x = ini::ParseInt(fields[1]);
        e.y = ini::ParseInt(fields[2]);
        e.width = ini::ParseInt(fields[3]);
        e.height = ini::ParseInt(fields[4]);
        e.caption = std::move(fields[5]);
    }
}

void LoadControlRect(ini::Snapshot& file, std::string_view section, int key, ControlRect& rect,
                     const LayoutReporter& reporter) {
    // Field 0 is not used here; the file gives x, y, width and height in fields 1 to 4, while the
    // rectangle stores edges. For example, 10, 20, 100 and 30 become 10, 20, 110 and 50.
    const LayoutFields fields = ReadLayoutValue(file, section, key, reporter);
    const int32_t x = ini::ParseInt(fields[1]);
    const int32_t y = ini::ParseInt(fields[2]);
    // Right and bottom saturate rather than wrap for absurd hand-edited sizes.
    rect = {x, y, Saturate(int64_t{x} + ini::ParseInt(fields[3])),
            Saturate(int64_t{y} + ini::ParseInt(fields[4]))};
}

// Opens one layout file and fills the state from it with `fill`.
template <typename Fill>
bool LoadLayoutFile(const std::string& skinsDir, int32_t language, LayoutFile which,
                    const LayoutReporter& reporter, Fill fill) {
    std::optional<ini::Snapshot> file =
        OpenLayout(LayoutFilePath(skinsDir, language, which), reporter);
    if (!file)
        return false;
    // Runs only once the file is open, so a missing file leaves the state as it was.
    fill(*file);
    return true;
}

} // namespace

std::string LayoutFilePath(const std::string& skinsDir, int language, LayoutFile file) {
    const bool english = language != 0;
    // The empty name stands for a value outside the enumeration: the result is then skinsDir
    // alone.
    const char* name = "";
    switch (file) {
    case LayoutFile::Main:
        name = english ? "/INI_EN/skin_main_en.ini" : "/INI_CN/skin_main.ini";
        break;
    case LayoutFile::Color:
        name = english ? "/INI_EN/skin_color_en.ini" : "/INI_CN/skin_color.ini";
        break;
    case LayoutFile::Advanced:
        name = english ? "/INI_EN/skin_advance_en.ini" : "/INI_CN/skin_advance.ini";
        break;
    case LayoutFile::Warning:
        name = english ? "/INI_EN/LBWarning_en.ini" : "/INI_CN/LBWarning.ini";
        break;
    }
    return skinsDir + name;
}

// Fields the value does not reach stay empty: "7,15" gives "7" and "15" and nothing in the rest.
// Blanks around a comma are kept as part of the text.
LayoutFields SplitLayoutValue(std::string_view value) {
    LayoutFields fields;
    std::size_t start = 0;
    for (int f = 0; f < kLayoutFieldCount - 1; ++f) {
        const std::size_t comma = value.find(',', start);
        if (comma == std::string_view::npos) {
            fields[f] = std::string(value.substr(start));
            return fields;
        }
        fields[f] = std::string(value.substr(start, comma - start));
        start = comma + 1;
    }
    // The last field takes everything that is left, commas included, so a caption placed there may
    // contain them.
    fields[kLayoutFieldCount - 1] = std::string(value.substr(start));
    return fields;
}

std::optional<LayoutFields> ReadLayoutValue(const std::string& file, std::string_view section,
                                            int key, const LayoutReporter& reporter) {
    // Opens the file anew on each call; the loaders use the overload taking a snapshot, which
    // reads a file once for all its keys.
    std::optional<ini::Snapshot> snapshot = OpenLayout(file, reporter);
    if (!snapshot)
        return std::nullopt;
    return ReadLayoutValue(*snapshot, section, key, reporter);
}

bool LoadMainLayout(SkinState& skin, const std::string& skinsDir, int32_t language,
                    const LayoutReporter& reporter) {
    return LoadLayoutFile(skinsDir, language, LayoutFile::Main, reporter, [&](ini::Snapshot& file) {
        LoadPositions(file, skin.mainLayout, reporter);
        // The key serves as the index too, so the last key must lie inside functionNames. Only the
        // text before the first comma becomes the name.
        for (int k = kFirstFunctionNameKey; k <= kLastFunctionNameKey; ++k)
            skin.functionNames[k] = std::move(ReadLayoutValue(file, kFunctionNames, k, reporter)[0]);
    });
}

bool LoadColorLayout(SkinState& skin, const std::string& skinsDir, int32_t language,
                     const LayoutReporter& reporter) {
    return LoadLayoutFile(
        skinsDir, language, LayoutFile::Color, reporter,
        [&](ini::Snapshot& file) { LoadPositions(file, skin.colorLayout, reporter); });
}

bool LoadAdvancedLayout(SkinState& skin, const std::string& skinsDir, int32_t language,
                        const LayoutReporter& reporter) {
    return LoadLayoutFile(skinsDir, language, LayoutFile::Advanced, reporter,
                          [&](ini::Snapshot& file) {
                              LoadPositions(file, skin.advancedLayout, reporter);
                              // These rectangles come from other sections than the positions,
                              // under fixed key numbers that must match the layout files.
                              LoadControlRect(file, kEdit, 3, skin.repeatFieldRect, reporter);
                              LoadControlRect(file, kEdit, 4, skin.nameFieldRect, reporter);
                              LoadControlRect(file, kMacroDisplay, 1, skin.macroListRect, reporter);
                              LoadControlRect(file, kMacroDisplay, 2, skin.eventListRect, reporter);
                          });
}

bool LoadWarningLayout(SkinState& skin, const std::string& skinsDir, int32_t language,
                       const LayoutReporter& reporter) {
    return LoadLayoutFile(
        skinsDir, language, LayoutFile::Warning, reporter,
        [&](ini::Snapshot& file) { LoadPositions(file, skin.warningLayout, reporter); });
}

bool LoadSkinLayouts(SkinState& skin, const std::string& skinsDir, int32_t language,
                     const LayoutReporter& reporter) {
    // The && chain skips the files after the first one missing, so the user sees one such message,
    // not several. Layouts loaded before it stay in the state, which can then hold a mix of old
    // and new.
    return LoadMainLayout(skin, skinsDir, language, reporter) &&
           LoadColorLayout(skin, skinsDir, language, reporter) &&
           LoadAdvancedLayout(skin, skinsDir, language, reporter) &&
           LoadWarningLayout(skin, skinsDir, language, reporter);
}

const std::string& FunctionNameAt(const FunctionNames& names, int64_t code) {
    // Static because a reference is returned: it must outlive the call.
    static const std::string kNone;
    // The range is checked on the full 64-bit code before the cast, so a negative or huge code
    // gives the empty name instead of indexing outside the table.
    return code >= 0 && code < kFunctionNameCount ? names[static_cast<std::size_t>(code)] : kNone;
}
