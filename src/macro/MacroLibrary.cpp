#include "macro/MacroLibrary.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

#include "macro/EventLines.h"
#include "macro/KeyNames.h"
#include "macro/MacroTables.h"
#include "platform/Prompts.h"
#include "settings/IniStore.h"
#include "state/ProgramState.h"

namespace {

constexpr std::string_view kSection = "Macros";
constexpr std::string_view kCountKey = "macroNum";
// "macroNum" is read through a three-character buffer: two characters count.
constexpr std::size_t kCountLimit = 2;
constexpr const char* kMissingFileText = "找不到配置文件";

struct Field {
    uint16_t offset; // position of the byte in the record
    bool isKeyCode;  // stored as a virtual-key code in files
};

// Field f of a value -> byte of the record. Fields 0..43 follow the record;
// from 44 on, each event slot k takes four fields: code, action, delay low, delay high.
constexpr std::array<Field, kMacroFields> BuildFields() {
    std::array<Field, kMacroFields> fields{};
    for (int f = 0; f < kMacroFields; ++f) {
        if (f < 44) {
            fields[f] = {static_cast<uint16_t>(f), false};
            continue;
        }
        const int k = (f - 44) / 4;
        switch ((f - 44) % 4) {
        case 0: fields[f] = {static_cast<uint16_t>(44 + 2 * k), true}; break;
        case 1: fields[f] = {static_cast<uint16_t>(45 + 2 * k), false}; break;
        case 2: fields[f] = {static_cast<uint16_t>(554 + 2 * k), false}; break;
        default: fields[f] = {static_cast<uint16_t>(555 + 2 * k), false}; break;
        }
    }
    return fields;
}

constexpr std::array<Field, kMacroFields> kFields = BuildFields();

bool IsCBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The integer the C library reads from at most three characters at `pos`.
int ReadField(std::string_view value, std::size_t pos) {
    if (pos >= value.size())
        return 0;
    const std::string_view s = value.substr(pos, 3);
    std::size_t i = 0;
    while (i < s.size() && IsCBlank(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    int n = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        n = n * 10 + (s[i++] - '0');
    return negative ? -n : n;
}

// The executable's file name without its extension: the caption of the
// program's message boxes.
std::string ApplicationName() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("vornel") : exe.stem().string();
}

// Reads up to `limit` records of a library file. The count in the file is
// clamped to the table: a negative count loads nothing, a larger one loads
// what fits (the file format itself puts no bound on it).
std::vector<MacroRecord> ReadLibrary(const std::string& path, int limit, Prompts& prompts) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        prompts.ShowMessage(ApplicationName(), kMissingFileText);
        return {};
    }
    const int count = std::clamp<int>(ini::ReadInt(path, kSection, kCountKey, kCountLimit), 0, limit);
    std::vector<MacroRecord> records;
    records.reserve(count);
    for (int i = 0; i < count; ++i)
        records.push_back(
            DecodeMacroValue(ini::ReadString(path, kSection, std::to_string(i), kMacroValueLength)));
    return records;
}

} // namespace

std::string EncodeMacroValue(const MacroRecord& record) {
    const MacroBytes bytes = ToBytes(record);
    std::string value(kMacroValueLength, '0');
    for (int f = 0; f < kMacroFields; ++f) {
        uint8_t b = bytes[kFields[f].offset];
        if (kFields[f].isKeyCode)
            b = UsageToVirtualKey(b);
        value[3 * f] = static_cast<char>('0' + b / 100);
        value[3 * f + 1] = static_cast<char>('0' + b / 10 % 10);
        value[3 * f + 2] = static_cast<char>('0' + b % 10);
    }
    return value;
}

MacroRecord DecodeMacroValue(std::string_view value) {
    MacroBytes bytes{};
    for (int f = 0; f < kMacroFields; ++f) {
        auto b = static_cast<uint8_t>(ReadField(value, 3 * static_cast<std::size_t>(f)));
        if (kFields[f].isKeyCode)
            b = VirtualKeyToUsage(b);
        bytes[kFields[f].offset] = b;
    }
    return FromBytes(bytes);
}

void LoadMacroLibrary(MacroTables& tables, const std::string& path, Prompts& prompts) {
    const std::vector<MacroRecord> records = ReadLibrary(path, kUserMacroLimit, prompts);
    tables.EditUserLibrary([&](std::span<MacroRecord, kUserMacroLimit> slots) {
        std::copy(records.begin(), records.end(), slots.begin());
    });
    const int count = static_cast<int>(records.size());
    tables.SetUserMacroCount(count);
    tables.currentMacro = count > 0 ? count - 1 : 0;
}

void LoadConstantMacros(MacroTables& tables, const std::string& path, Prompts& prompts) {
    const std::vector<MacroRecord> records = ReadLibrary(path, kConstantMacroLimit, prompts);
    tables.EditConstMacros(
        [&](MacroTable& slots) { std::copy(records.begin(), records.end(), slots.begin()); });
    tables.SetConstMacroCount(static_cast<int>(records.size()));
}

bool SaveMacroRecords(const std::string& path, std::span<const MacroRecord> records) {
    bool ok = ini::WriteInt(path, kSection, kCountKey, static_cast<int32_t>(records.size()));
    for (std::size_t i = 0; i < records.size(); ++i)
        ok = ini::WriteString(path, kSection, std::to_string(i), EncodeMacroValue(records[i])) && ok;
    return ok;
}

bool SaveMacroLibrary(const MacroTables& tables, const std::string& path) {
    return SaveMacroRecords(path, std::span(tables.userMacros()).first(tables.userMacroCount()));
}

void LoadStartupMacros(ProgramState& state, Prompts& prompts) {
    state.macroLibraryPath = MacroLibraryPathFor(state.programDir, state.language);
    LoadMacroLibrary(state.macros, state.macroLibraryPath, prompts);
    LoadConstantMacros(state.macros, state.programDir + "/constMacro.dat", prompts);
    MacroTables& t = state.macros;
    const int current = std::clamp<int>(t.currentMacro, 0, kMacroSlots - 1);
    t.selectedLine = LastEventLine(t.userMacros()[current].eventCount);
}

void ImportMacroLibrary(ProgramState& state, const std::string& chosenPath, Prompts& prompts) {
    LoadMacroLibrary(state.macros, chosenPath, prompts);
}

bool ExportMacroLibrary(const ProgramState& state, const std::string& chosenPath) {
    return SaveMacroLibrary(state.macros, chosenPath);
}
