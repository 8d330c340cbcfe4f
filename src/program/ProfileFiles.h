#pragma once
#include "platform/Prompts.h"

struct ProgramState;

// Profile files of the user's choosing: INI text whose section "Config7"
// holds one profile, written and read like a profile section of the
// settings file. Nothing else in such a file is read, and an export keeps
// every other line of it.
inline constexpr int kTransferProfileNumber = 7;

// The dialogs of both: INI files, starting in the folder of the user's
// settings; when saving, a typed name without a suffix gets ".ini".
FileDialogOptions ProfileFileDialog(const ProgramState& state, bool saving);

// Asks for a file and writes the active profile (as held in memory) into
// its section "Config7". Returns true when it was written; false when the
// user cancelled, or when the file could not be written: then the user is
// told so, naming the file.
bool ExportProfile(const ProgramState& state, Prompts& prompts);
// Asks for a file and makes its section "Config7" the active profile in
// memory; keys it lacks read as 0. Nothing is saved or sent, the profile
// number stays. A file without that section, or one that cannot be read,
// is refused with a message: an all-zero profile would take the left click
// away. Returns true when the profile was imported; otherwise nothing
// changed.
bool ImportProfile(ProgramState& state, Prompts& prompts);
