/*
 * Carries out a language change; state.language is set first because LoadUserMacroLibrary derives
 * the library's path from it, and a failed layout load stops before the macros.
 */
#include "program/LanguageSwitch.h"

#include "macro/MacroLibrary.h"
#include "program/MacroFiles.h"
#include "settings/SettingsFile.h"
#include "program/ProgramState.h"

bool SwitchLanguage(ProgramState& state, int newLanguage, const LayoutReporter& reporter) {
    const int language = newLanguage != 0 ? 1 : 0;
    state.language = language;
    WriteLanguage(state.configPath, language);
    if (!LoadSkinLayouts(state.skin, state.skinsDir, state.language, reporter))
        return false;
    LoadUserMacroLibrary(state, reporter.prompts);
    return true;
}
