#include "program/MacroFiles.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <vector>

#include "macro/MacroLibrary.h"
#include "macro/MacroTables.h"
#include "program/MacroBindings.h"
#include "platform/Prompts.h"
#include "settings/IniStore.h"
#include "program/ProgramState.h"
#include "state/ApplicationName.h"
#include "state/Log.h"
#include "state/Messages.h"

namespace {

// Beside the kept macros: the library file's count when they were kept and
// the file slot each slot's macro came from, so that the buttons, which name
// the file's slots, follow the macros once they are restored and saved.
constexpr std::string_view kKeptFromSection = "KeptFrom";
constexpr std::string_view kLibraryCountKey = "macroNum";
constexpr std::string_view kFileSlotsKey = "fileSlots";
constexpr std::size_t kValueLimit = 255;

std::string FileSlotsText(const MacroTables::FileSlotMap& map) {
    std::string text;
    for (const int8_t fileSlot : map)
        text += (text.empty() ? "" : " ") + std::to_string(fileSlot);
    return text;
}

// The map kept for a library file of `libraryCount` macros; nothing when it
// is missing, malformed, or made for a library file that has changed since.
std::optional<MacroTables::FileSlotMap> KeptFileSlots(const std::string& kept, int libraryCount) {
    ini::Snapshot file = ini::Snapshot::Load(kept);
    if (!file.HasSection(kKeptFromSection) ||
        file.ReadInt(kKeptFromSection, kLibraryCountKey, kValueLimit) != libraryCount)
        return std::nullopt;
    std::istringstream text(file.ReadString(kKeptFromSection, kFileSlotsKey, kValueLimit));
    MacroTables::FileSlotMap map{};
    std::vector<bool> taken(static_cast<std::size_t>(libraryCount), false);
    for (int8_t& fileSlot : map) {
        int value = 0;
        if (!(text >> value) || value < -1 || value >= libraryCount)
            return std::nullopt;
        if (value >= 0) {
            if (taken[static_cast<std::size_t>(value)])
                return std::nullopt; // two slots cannot come from one macro
            taken[static_cast<std::size_t>(value)] = true;
        }
        fileSlot = static_cast<int8_t>(value);
    }
    std::string rest;
    if (text >> rest)
        return std::nullopt;
    return map;
}

// For macros kept without a map: each kept macro stands for the library
// file's macro of the same name when exactly one has it, and for none
// otherwise. A button whose macro is not found plays nothing once the
// library is saved, rather than whichever macro took its slot.
MacroTables::FileSlotMap FileSlotsByName(const MacroTables& restored, std::span<const MacroRecord> library) {
    MacroTables::FileSlotMap map{};
    map.fill(-1);
    for (int slot = 0; slot < restored.userMacroCount(); ++slot) {
        const std::string name = MacroNameUtf8(restored.userMacros()[static_cast<std::size_t>(slot)]);
        const auto sameName = [&](const MacroRecord& r) { return MacroNameUtf8(r) == name; };
        if (std::count_if(library.begin(), library.end(), sameName) == 1)
            map[static_cast<std::size_t>(slot)] =
                static_cast<int8_t>(std::find_if(library.begin(), library.end(), sameName) - library.begin());
    }
    return map;
}

// Restore: the kept macros replace the table as unsaved changes, and the
// buttons of the active profile, which name the library file's slots, are
// put on the restored macros they named.
void RestoreKeptMacros(ProgramState& state, const std::string& kept, Prompts& prompts) {
    const std::vector<MacroRecord> library(state.macros.SavedMacros().begin(), state.macros.SavedMacros().end());
    LoadMacroLibrary(state.macros, kept, prompts);
    const std::optional<MacroTables::FileSlotMap> map = KeptFileSlots(kept, static_cast<int>(library.size()));
    state.macros.SetFileSlots(map ? *map : FileSlotsByName(state.macros, library));
    FromFileNumbering(state);
}

} // namespace

void LoadUserMacroLibrary(ProgramState& state, Prompts& prompts) {
    state.macroLibraryPath = MacroLibraryPathFor(state.userDir, state.language);
    LoadMacroLibrary(state.macros, state.macroLibraryPath, prompts);
    state.macros.MarkLibrarySaved();
    ForgetDeletedMacroBindings(state);
}

void LoadStartupMacros(ProgramState& state, Prompts& prompts) {
    LoadUserMacroLibrary(state, prompts);
    LoadConstantMacros(state.macros, state.programDir + "/constMacro.dat", prompts);
}

bool SaveUserMacroLibrary(ProgramState& state) {
    if (!SaveMacroLibrary(state.macros, state.macroLibraryPath)) {
        LogWarning(LogTopic::Macros, "the macro library could not be written: " + state.macroLibraryPath);
        return false;
    }
    // The stored profiles' buttons follow their macros to their new slots.
    if (!RenumberStoredBindings(state.configPath, state.macros))
        LogWarning(LogTopic::Settings, "the buttons' macros could not be renumbered in " + state.configPath);
    state.macros.MarkLibrarySaved();
    ForgetDeletedMacroBindings(state);
    return true;
}

void DropUnsavedMacros(ProgramState& state) {
    // The buttons in memory go back to the file's numbering with the macros,
    // those of a deleted macro to that macro.
    state.profile = InFileNumbering(state);
    ForgetDeletedMacroBindings(state);
    state.macros.RevertToSaved();
}

std::string KeptMacrosPathFor(const std::string& libraryPath) {
    std::filesystem::path path(libraryPath);
    path.replace_extension();
    return path.string() + ".unsaved.dat";
}

bool KeepUnsavedMacros(const ProgramState& state) {
    if (!state.macros.HasUnsavedChanges())
        return true;
    const std::string kept = KeptMacrosPathFor(state.macroLibraryPath);
    // A fresh file: keys left from an older kept library must not come back.
    std::error_code ec;
    std::filesystem::remove(kept, ec);
    const int libraryCount = static_cast<int>(state.macros.SavedMacros().size());
    const ini::KeyValue keptFrom[] = {{std::string(kLibraryCountKey), std::to_string(libraryCount)},
                                      {std::string(kFileSlotsKey), FileSlotsText(state.macros.FileSlots())}};
    if (SaveMacroLibrary(state.macros, kept)) {
        // Without the map the restore matches the macros by name.
        if (!ini::WriteStrings(kept, kKeptFromSection, keptFrom))
            LogWarning(LogTopic::Macros, "where the unsaved macros stood could not be kept in " + kept);
        return true;
    }
    LogWarning(LogTopic::Macros, "unsaved macros could not be kept in " + kept);
    return false;
}

bool OfferKeptMacros(ProgramState& state, Prompts& prompts) {
    const std::string kept = KeptMacrosPathFor(state.macroLibraryPath);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(kept, ec))
        return false;
    const Question question = KeptMacrosQuestion(state.language);
    const int answer = prompts.Ask(ApplicationName(), question.text, question.answers);
    if (answer != kRestoreKeptMacros && answer != kDiscardKeptMacros)
        return false;
    if (answer == kRestoreKeptMacros)
        RestoreKeptMacros(state, kept, prompts);
    std::filesystem::remove(kept, ec);
    return answer == kRestoreKeptMacros;
}
