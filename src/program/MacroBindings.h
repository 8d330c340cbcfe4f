#pragma once
#include <string>

#include "settings/ProfileSettings.h"

class MacroTables;

// Buttons bound to user macros name them by slot (codes 41..52). The profile
// in memory numbers them as the macro table stands; the profiles in the
// settings file number them as the library file stands. The two differ
// while a deletion is not saved, and these keep every binding on the macro
// it named, in memory and in the file.

// After the macro in `slot` was deleted from the table: its bindings become
// no function (0), those of the macros after it move down one.
void FollowDeletedMacro(ProfileSettings& profile, int slot);
// The profile in the numbering of the library file, for writing into the
// settings file; a binding of a macro the file does not hold becomes 0.
ProfileSettings InFileNumbering(const ProfileSettings& profile, const MacroTables& tables);
// A profile read from the settings file, put into the table's numbering.
void FromFileNumbering(ProfileSettings& profile, const MacroTables& tables);
// The library file was just written from the table: the bindings of the
// stored profiles ("Config1" to "Config6") follow into the table's
// numbering. Nothing is written while no macro moved. False when the file
// could not be written.
bool RenumberStoredBindings(const std::string& configPath, const MacroTables& tables);
