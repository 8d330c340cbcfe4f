#include "program/ProfileFiles.h"

#include "settings/SettingsFile.h"
#include "program/ProgramState.h"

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
    SaveProfile(state.profile, *file, kTransferProfileNumber);
    return true;
}

bool ImportProfile(ProgramState& state, Prompts& prompts) {
    const std::optional<std::string> file = prompts.ChooseFileToOpen(ProfileFileDialog(state, false));
    if (!file)
        return false;
    LoadProfile(state.profile, *file, ProfileSection(kTransferProfileNumber));
    return true;
}
