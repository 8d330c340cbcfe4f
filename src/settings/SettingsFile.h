#pragma once
#include <cstdint>
#include <string>

struct ProfileSettings;
struct ProgramState;

// Moves the active profile between memory and a settings or profile file.
// Every call reads or writes the file itself; nothing is cached.
void LoadProfile(ProgramState& state, const std::string& file, int number, bool fromReset);
void SaveProfile(const ProgramState& state, const std::string& file, int number);
void SaveDpiLevel(const ProgramState& state, const std::string& file, int number);
void SaveUsbSpeed(const ProgramState& state, const std::string& file, int number);

int32_t ReadProfileNumber(const std::string& file);
void WriteProfileNumber(const std::string& file, int32_t number);
uint8_t ReadLanguage(const std::string& file);
void WriteLanguage(const std::string& file, int language);

// Makes profile `number` the active one (nothing is written).
void SelectProfile(ProgramState& state, int number);
// Drops unapplied edits: back to the applied copy, keeping the current DPI stage.
void RevertToAppliedProfile(ProgramState& state);
