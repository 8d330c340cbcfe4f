#include "program/ActiveProfile.h"

#include "program/MacroBindings.h"
#include "program/ProgramState.h"
#include "settings/SettingsFile.h"

void SelectProfile(ProgramState& state, int number) {
    state.profileNumber = number;
    LoadProfile(state.profile, state.configPath, ProfileSection(number));
    FromFileNumbering(state);
}

void RevertToAppliedProfile(ProgramState& state) {
    // The applied copy takes over the current stage (the mouse may have
    // switched it since the last apply), then becomes the active profile.
    constexpr int kAppliedCopy = 6;
    SaveDpiLevel(state.profile, state.configPath, kAppliedCopy);
    LoadProfile(state.profile, state.configPath, ProfileSection(kAppliedCopy));
    FromFileNumbering(state);
}
