#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "settings/IniStore.h"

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

// The factory section of profile `number`: "CfgReset_EN5" for profile 5 while
// the language is English (exactly 1), otherwise "CfgReset" + number.
std::string FactorySection(int number, int32_t language);
// The 22 keys of a profile section with their texts, in the order they are
// written, taken from one copy of the fields.
std::vector<ini::KeyValue> ProfileEntries(const ProfileSettings& profile);
