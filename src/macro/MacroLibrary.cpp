#include "macro/MacroLibrary.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

#include "state/Messages.h"
#include "state/Utf.h"
#include "state/ApplicationName.h"
#include "macro/EventLines.h"
#include "macro/KeyNames.h"
#include "macro/MacroTables.h"
#include "platform/Prompts.h"
#include "settings/IniStore.h"

namespace {

constexpr std::string_view kCountKey = "macroNum";
// "macroNum" is read through a three-character buffer: two characters count.
constexpr std::size_t kCountLimit = 2;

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
        case 0:
            fields[f] = {static_cast<uint16_t>(44 + 2 * k), true};
            break;
        case 1:
            fields[f] = {static_cast<uint16_t>(45 + 2 * k), false};
            break;
        case 2:
            fields[f] = {static_cast<uint16_t>(554 + 2 * k), false};
            break;
        default:
            fields[f] = {static_cast<uint16_t>(555 + 2 * k), false};
            break;
        }
    }
    return fields;
}

constexpr std::array<Field, kMacroFields> kFields = BuildFields();

std::vector<MacroRecord> ReadLibrary(const std::string& path, int limit, Prompts& prompts) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        prompts.ShowMessage(ApplicationName(), std::string(kFileMissingMessage));
        return {};
    }
    ini::Snapshot file = ini::Snapshot::Load(path);
    return ReadMacroRecords(file, limit);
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

namespace {

// The C library's reading of one field of up to three code units. Only ASCII
// digits, signs and blanks mean anything to it; any other unit ends the number.
int32_t FieldNumber(std::u16string_view field) {
    char ascii[3];
    const std::size_t n = std::min(field.size(), sizeof ascii);
    for (std::size_t i = 0; i < n; ++i)
        ascii[i] = field[i] < 0x80 ? static_cast<char>(field[i]) : '?';
    return ini::ParseInt(std::string_view(ascii, n));
}

int32_t FieldNumber(std::string_view field) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // What the library writes: three digits.
    if (field.size() == 3 && digit(field[0]) && digit(field[1]) && digit(field[2]))
        return (field[0] - '0') * 100 + (field[1] - '0') * 10 + (field[2] - '0');
    return ini::ParseInt(field);
}

template <typename Char>
MacroRecord DecodeFields(std::basic_string_view<Char> text) {
    MacroBytes bytes{};
    for (int f = 0; f < kMacroFields; ++f) {
        const std::size_t pos = 3 * static_cast<std::size_t>(f);
        auto b = static_cast<uint8_t>(pos < text.size() ? FieldNumber(text.substr(pos, 3)) : 0);
        if (kFields[f].isKeyCode)
            b = VirtualKeyToUsage(b);
        bytes[kFields[f].offset] = b;
    }
    return FromBytes(bytes);
}

} // namespace

MacroRecord DecodeMacroValue(std::string_view value) {
    // Windows reads the value as UTF-16, three code units a field: a character
    // outside ASCII takes the place of one digit and later fields stay put.
    // In an ASCII value (every value the library writes) a byte is a unit.
    if (std::all_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return DecodeFields(value);
    const std::u16string units = Utf16FromUtf8(value);
    return DecodeFields(std::u16string_view(units));
}

void StoreUserMacros(MacroTables& tables, std::span<const MacroRecord> records) {
    const auto count = std::min<std::size_t>(records.size(), kUserMacroLimit);
    tables.EditUserLibrary([&](std::span<MacroRecord, kUserMacroLimit> slots) {
        std::copy_n(records.begin(), count, slots.begin());
    });
    tables.SetUserMacroCount(static_cast<int>(count));
    tables.currentMacro = count > 0 ? static_cast<int32_t>(count) - 1 : 0;
}

void StoreConstMacros(MacroTables& tables, std::span<const MacroRecord> records) {
    const auto count = std::min<std::size_t>(records.size(), kConstantMacroLimit);
    tables.EditConstMacros(
        [&](MacroTable& slots) { std::copy_n(records.begin(), count, slots.begin()); });
    tables.SetConstMacroCount(static_cast<int>(count));
}

void LoadMacroLibrary(MacroTables& tables, const std::string& path, Prompts& prompts) {
    StoreUserMacros(tables, ReadLibrary(path, kUserMacroLimit, prompts));
}

void LoadConstantMacros(MacroTables& tables, const std::string& path, Prompts& prompts) {
    StoreConstMacros(tables, ReadLibrary(path, kConstantMacroLimit, prompts));
}

// The count in the file is not bounded by the format; it is clamped here so
// that no table is written past its end.
std::vector<MacroRecord> ReadMacroRecords(ini::Snapshot& file, int limit) {
    const int count =
        std::clamp<int>(file.ReadInt(kMacroSection, kCountKey, kCountLimit), 0, limit);
    std::vector<MacroRecord> records;
    records.reserve(count);
    for (int i = 0; i < count; ++i)
        records.push_back(
            DecodeMacroValue(file.ReadString(kMacroSection, std::to_string(i), kMacroValueLength)));
    return records;
}

std::vector<ini::KeyValue> MacroLibraryWrites(std::span<const MacroRecord> records) {
    std::vector<ini::KeyValue> writes;
    writes.reserve(records.size() + 1);
    writes.push_back({std::string(kCountKey), std::to_string(records.size())});
    for (std::size_t i = 0; i < records.size(); ++i)
        writes.push_back({std::to_string(i), EncodeMacroValue(records[i])});
    return writes;
}

bool SaveMacroRecords(const std::string& path, std::span<const MacroRecord> records) {
    return ini::WriteStrings(path, kMacroSection, MacroLibraryWrites(records));
}

bool SaveMacroLibrary(const MacroTables& tables, const std::string& path) {
    return SaveMacroRecords(path, std::span(tables.userMacros()).first(tables.userMacroCount()));
}

void PutEditorOnLastLine(MacroTables& t) {
    const int current = std::clamp<int>(t.currentMacro, 0, kMacroSlots - 1);
    t.selectedLine = LastEventLine(t.userMacros()[current].eventCount);
}
