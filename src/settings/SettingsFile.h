#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "settings/IniStore.h"

struct ProfileSettings;

// Moves the active profile between memory and a settings or profile file.
// Every call reads or writes the file itself; nothing is cached.
// Loading reads the 22 keys of `section` (a profile or factory section).
void LoadProfile(ProfileSettings& profile, const std::string& file, const std::string& section);
// Loads `section` only when the file holds it; otherwise (no such section,
// or a file that cannot be read) leaves the profile as it was and returns
// false. For files of the user's choosing, where a profile of zeros would
// take every button's function away.
bool LoadProfileIfPresent(ProfileSettings& profile, const std::string& file,
                          const std::string& section);
// Returns false when the file could not be written (it then stays as it was).
bool SaveProfile(const ProfileSettings& profile, const std::string& file, int number);
void SaveDpiLevel(const ProfileSettings& profile, const std::string& file, int number);
void SaveUsbSpeed(const ProfileSettings& profile, const std::string& file, int number);

int32_t ReadProfileNumber(const std::string& file);
void WriteProfileNumber(const std::string& file, int32_t number);
uint8_t ReadLanguage(const std::string& file);
void WriteLanguage(const std::string& file, int language);

// The section of profile `number`: "Config" + number (6 is the applied copy,
// 7 the profile files' section).
std::string ProfileSection(int number);
// The factory section of profile `number`: "CfgReset_EN5" for profile 5 while
// the language is English (exactly 1), otherwise "CfgReset" + number.
std::string FactorySection(int number, int32_t language);
// The 22 keys of a profile section with their texts, in the order they are
// written, taken from one copy of the fields.
std::vector<ini::KeyValue> ProfileEntries(const ProfileSettings& profile);
