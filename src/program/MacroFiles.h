#pragma once
#include <string>

class Prompts;
struct ProgramState;

// Makes the user library of state.language the library file (the one place
// that sets macroLibraryPath) and loads it; edits not yet saved are lost.
void LoadUserMacroLibrary(ProgramState& state, Prompts& prompts);
// Start-up: the user library of the language and the constant macros.
void LoadStartupMacros(ProgramState& state, Prompts& prompts);

// Writes the user table to the library file; it then holds no unsaved
// changes. False when the file could not be written (it is unchanged).
bool SaveUserMacroLibrary(ProgramState& state);
// Drops the unsaved changes: the user table is again what the library file
// holds, and the buttons of the active profile name its macros again.
void DropUnsavedMacros(ProgramState& state);

// Unsaved macros are kept here when the program ends with nobody to ask
// (unplug, SIGTERM, logout): beside the library, "Macro_EN.unsaved.dat"
// for "Macro_EN.dat".
std::string KeptMacrosPathFor(const std::string& libraryPath);
// Writes the user table, in the library's own format, to the kept file of
// the library when it has unsaved changes; nothing otherwise. Beside the
// macros goes the library file's slot each came from. False when it had to
// be written and could not be.
bool KeepUnsavedMacros(const ProgramState& state);
// When the library of the language has a kept file: asks whether to restore
// it. Restore puts its macros in the user table as unsaved changes (only Set
// or the unsaved-changes question writes them to the library); Discard
// forgets them. Either way the kept file goes, so it is offered once; a
// question closed without an answer leaves it for the next time. True when
// the table changed. A restore puts the active profile's buttons on the
// restored macros they named, and Set moves the stored profiles' buttons
// with them, as after the same edits without the end; a file kept without
// the slots (or for a library file that changed since) matches the macros
// by name, and a button whose macro is not found plays nothing.
bool OfferKeptMacros(ProgramState& state, Prompts& prompts);
