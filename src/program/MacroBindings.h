#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "settings/ProfileSettings.h"

class MacroTables;
struct ProgramState;

// Buttons bound to user macros name them by slot (codes 41..52). The profile
// in memory numbers them as the macro table stands; the profiles in the
// settings file number them as the library file stands. The two differ
// while a deletion is not saved, and these keep every binding on the macro
// it named, in memory and in the file.

// The buttons of the active profile whose macro was deleted and the deletion
// not saved: for each, the library file's slot of that macro (-1 for the
// others). Such a button plays nothing meanwhile; the settings file, which
// numbers the library file's macros, still names the macro, and dropping the
// deletion gives it back.
using DeletedMacroBindings = std::array<int8_t, kButtonSlots>;
inline constexpr DeletedMacroBindings kNoDeletedMacroBindings{-1, -1, -1, -1, -1, -1};

// The macro in `slot` was just deleted from the table: the table notes where
// its macros came from, the deleted macro's buttons play nothing (and
// remember it), those of the macros after it move down one.
void FollowDeletedMacro(ProgramState& state, int slot);
// The active profile in the numbering of the library file, for writing into
// the settings file.
ProfileSettings InFileNumbering(const ProgramState& state);
// The active profile was just read from the settings file: it is put into
// the table's numbering.
void FromFileNumbering(ProgramState& state);
// The table and the library file number the macros alike again, or the
// active profile was replaced from elsewhere: no button remembers a deleted
// macro any more.
void ForgetDeletedMacroBindings(ProgramState& state);
// The library file was just written from the table: the bindings of the
// stored profiles ("Config1" to "Config6") follow into the table's
// numbering. Nothing is written while no macro moved. False when the file
// could not be written.
bool RenumberStoredBindings(const std::string& configPath, const MacroTables& tables);
