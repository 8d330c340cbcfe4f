#include "program/ProfileFiles.h"

#include "program/MacroBindings.h"
#include "program/ProgramState.h"
#include "settings/SettingsFile.h"
#include "state/ApplicationName.h"
#include "state/Messages.h"

FileDialogOptions ProfileFileDialog(const ProgramState& state, bool saving) {
    // The user's own folder: installed system-wide, the program's data
    // folder may not be written.
    return {.filter = "All Files(*.ini)",
            .defaultSuffix = saving ? "ini" : "",
            .startDir = state.userDir};
}

bool ExportProfile(const ProgramState& state, Prompts& prompts) {
    const std::optional<std::string> file = prompts.ChooseFileToSave(ProfileFileDialog(state, true));
    if (!file)
        return false;
    if (SaveProfile(state.profile, *file, kTransferProfileNumber))
        return true;
    prompts.ShowMessage(ApplicationName(), ProfileNotWrittenMessage(state.language, *file));
    return false;
}

bool ImportProfile(ProgramState& state, Prompts& prompts) {
    const std::optional<std::string> file = prompts.ChooseFileToOpen(ProfileFileDialog(state, false));
    if (!file)
        return false;
    if (LoadProfileIfPresent(state.profile, *file, ProfileSection(kTransferProfileNumber))) {
        // The file's buttons are taken as they are: none remembers a deleted macro.
        ForgetDeletedMacroBindings(state);
        return true;
    }
    prompts.ShowMessage(ApplicationName(), ProfileNotImportedMessage(state.language, *file));
    return false;
}
