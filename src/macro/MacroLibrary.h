#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "macro/MacroRecord.h"
#include "settings/IniStore.h"

class MacroTables;
class Prompts;

// Macro library files: INI text with one section "Macros", the number of
// macros under "macroNum" and one key "0", "1", ... per macro whose value
// spells the 1064 bytes of the record as three-digit decimal fields. In a
// value, name, repeat flag, repeat count and event count come first, then the
// 255 event slots, each as key (a Windows virtual-key code), action, delay
// low byte and delay high byte.

inline constexpr int kMacroFields = 1064;
inline constexpr std::size_t kMacroValueLength = 3 * kMacroFields; // 3192 digits

// Filter and suffix of the Import and Export file dialogs.
inline constexpr const char* kMacroFileFilter = "All Files(*.dat)";
inline constexpr const char* kMacroFileSuffix = "dat";

std::string EncodeMacroValue(const MacroRecord& record);
// Reads each field of three UTF-16 code units as the C library reads an
// integer (leading blanks and a sign accepted, no digits gives 0) and keeps
// its low eight bits; a short value leaves the missing fields 0.
MacroRecord DecodeMacroValue(std::string_view value);

inline constexpr std::string_view kMacroSection = "Macros";

// The records of a library file already read, at most `limit` of them: the
// file's count is kept inside 0..limit (negative loads nothing, a larger
// count loads what fits). A missing key reads as an all-zero record.
std::vector<MacroRecord> ReadMacroRecords(ini::Snapshot& file, int limit);
// The writes that store `records` as a library: the count, then one key per record.
std::vector<ini::KeyValue> MacroLibraryWrites(std::span<const MacroRecord> records);

// Put records read from a file into a table: slots 0..N-1 (N at most what the
// table holds), the count, and for the user table currentMacro := N-1 (0
// when N is 0). Slots from N upward keep their contents.
void StoreUserMacros(MacroTables& tables, std::span<const MacroRecord> records);
void StoreConstMacros(MacroTables& tables, std::span<const MacroRecord> records);

// Fills the user table from `path`: records 0..N-1, the count, and
// currentMacro := N-1 (0 when N is 0). Records from N upward keep their
// contents. A missing file shows "找不到配置文件" and loads nothing.
void LoadMacroLibrary(MacroTables& tables, const std::string& path, Prompts& prompts);
// The same for the constant table (up to 13 records).
void LoadConstantMacros(MacroTables& tables, const std::string& path, Prompts& prompts);

// Writes "macroNum" and records 0..N-1 of the user table in one replacement
// of the file, so it never holds half a library; keys left over from a
// larger library stay in the file. Returns false when the file could not be
// written (it is then unchanged).
bool SaveMacroLibrary(const MacroTables& tables, const std::string& path);
// Writes any list of records the same way (the data generator uses it).
bool SaveMacroRecords(const std::string& path, std::span<const MacroRecord> records);
// Puts the event editor on the last event line of the current macro.
void PutEditorOnLastLine(MacroTables& tables);
