/*
 * The new language is stored in memory and on disk before anything is reloaded, so it stays chosen
 * even when a layout fails to load.
 */
#include "settings/LanguageSwitch.h"

#include "macro/MacroLibrary.h"
#include "settings/SettingsFile.h"
#include "state/ProgramState.h"

bool SwitchLanguage(ProgramState& state, int newLanguage, const LayoutReporter& reporter) {
    const int language = newLanguage != 0 ? 1 : 0;
    state.language = language;
    WriteLanguage(state.configPath, language);
    if (!LoadSkinLayouts(state, reporter))
        return false;
    LoadUserMacroLibrary(state, reporter.prompts);
    return true;
}
