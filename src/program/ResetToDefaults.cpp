/*
 * Rebuilds the stored profiles and the macro library from factory data, using the active profile
 * in memory as the work buffer. Everything is written to disk before the mouse is involved, so
 * ApplyProfile comes last.
 */
#include "program/ResetToDefaults.h"

#include "program/ApplyProfile.h"
#include "macro/MacroLibrary.h"
#include "program/MacroBindings.h"
#include "program/MacroFiles.h"
#include "settings/ProfileSettings.h"
#include "settings/SettingsFile.h"
#include "program/ProgramState.h"

std::string DefaultMacroLibraryPath(const std::string& skinsDir, int language) {
    return skinsDir + (language != 0 ? "/INI_EN/defMacro.dat" : "/INI_CN/defMacro.dat");
}

void ResetToDefaults(ProgramState& state, HidServices& hid, PointerSettings& pointer,
                     Prompts& prompts, const std::function<void()>& rebuildMacroListIfShown,
                     const std::function<bool()>& confirmWithoutLeftButton) {
    state.profile = FactoryProfile1(state.profile.MACRO_MODE2);
    SaveProfile(state.profile, state.configPath, 1);
    for (int n = 5; n >= 2; --n) {
        LoadProfile(state.profile, state.configPath, FactorySection(n, state.language));
        SaveProfile(state.profile, state.configPath, n);
    }
    // The loop ends with profile 2 in memory; with profile number 4, this brings section 4 back.
    LoadProfile(state.profile, state.configPath, ProfileSection(state.profileNumber));

    LoadMacroLibrary(state.macros, DefaultMacroLibraryPath(state.skinsDir, state.language), prompts);
    // The factory profiles name the default library's macros by their slots.
    state.macros.ResetFileSlots();
    ForgetDeletedMacroBindings(state);
    if (rebuildMacroListIfShown)
        rebuildMacroListIfShown();
    (void)SaveUserMacroLibrary(state);

    // The hook is asked only when no button holds the left click. On a refusal the reset profile
    // stays in memory and on disk.
    if (!HasLeftButton(state.profile) && !(confirmWithoutLeftButton && confirmWithoutLeftButton()))
        return;
    ApplyProfile(state, hid, pointer);
}
