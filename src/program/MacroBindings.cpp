/*
 * Keeps button bindings on the macros they name while the macro table and the library file number
 * them differently. FollowDeletedMacro adjusts the profile in memory after a deletion,
 * InFileNumbering and FromFileNumbering convert it on its way to and from the settings file, and
 * RenumberStoredBindings moves the stored profiles once the library is written. They share the
 * table's slot map and state.deletedBindings, which remembers the file slot behind a button
 * silenced by a deletion.
 */
#include "program/MacroBindings.h"

#include <vector>

#include "macro/MacroTables.h"
#include "program/ProgramState.h"
#include "settings/IniStore.h"
#include "settings/SettingsFile.h"

namespace {

constexpr int kStoredProfiles = 6; // Config1..Config5 and the applied copy

bool IsUserMacro(int32_t code) {
    return code >= ButtonFunction::FirstUserMacro && code <= ButtonFunction::LastUserMacro;
}

// A user macro's code through `slotFor` (slot -> slot, -1 for none).
template <typename SlotFor> int32_t Renumbered(int32_t code, SlotFor&& slotFor) {
    // Codes outside the user macro range name other functions and pass through unchanged.
    if (!IsUserMacro(code))
        return code;
    const int slot = slotFor(code - ButtonFunction::FirstUserMacro);
    return slot < 0 ? 0 : ButtonFunction::FirstUserMacro + slot;
}

} // namespace

void FollowDeletedMacro(ProgramState& state, int slot) {
    // Read before NoteMacroDeleted updates the table's record of where its macros came from, since
    // afterwards this slot can stand for the macro that moved into it.
    const int fileSlot = state.macros.FileSlotOf(slot);
    state.macros.NoteMacroDeleted(slot);
    for (int i = 0; i < kButtonSlots; ++i) {
        auto& k = state.profile.K[static_cast<std::size_t>(i)];
        const int32_t code = k;
        if (IsUserMacro(code) && code - ButtonFunction::FirstUserMacro == slot)
            state.deletedBindings[static_cast<std::size_t>(i)] = static_cast<int8_t>(fileSlot);
        // With slot 2 deleted, code 43 becomes 0, 44 becomes 43 and 42 stays.
        k = Renumbered(code, [slot](int s) { return s == slot ? -1 : s > slot ? s - 1 : s; });
    }
}

ProfileSettings InFileNumbering(const ProgramState& state) {
    ProfileSettings p = state.profile;
    const MacroTables& tables = state.macros;
    for (int i = 0; i < kButtonSlots; ++i) {
        auto& k = p.K[static_cast<std::size_t>(i)];
        const int32_t code = k;
        // A remembered slot counts only while the button has no function; a function chosen since
        // then is kept.
        const int deleted = state.deletedBindings[static_cast<std::size_t>(i)];
        // No function is never chosen in the lists: a button still without
        // one plays nothing only because its macro is deleted.
        if (code == ButtonFunction::None && deleted >= 0)
            k = ButtonFunction::FirstUserMacro + deleted;
        else if (tables.SlotsMoved())
            k = Renumbered(code, [&](int s) { return tables.FileSlotOf(s); });
    }
    return p;
}

void FromFileNumbering(ProgramState& state) {
    // Comes before the early return, because remembered slots belong to the profile just replaced
    // even when no macro has moved.
    ForgetDeletedMacroBindings(state);
    const MacroTables& tables = state.macros;
    if (!tables.SlotsMoved())
        return;
    for (int i = 0; i < kButtonSlots; ++i) {
        auto& k = state.profile.K[static_cast<std::size_t>(i)];
        const int32_t code = k;
        if (!IsUserMacro(code))
            continue;
        const int fileSlot = code - ButtonFunction::FirstUserMacro;
        const int slot = tables.SlotOfFileSlot(fileSlot);
        if (slot < 0)
            state.deletedBindings[static_cast<std::size_t>(i)] = static_cast<int8_t>(fileSlot);
        // If file slot 1 was deleted, stored code 42 becomes None with slot 1 remembered, and 43
        // becomes 42. InFileNumbering turns these back into 42 and 43.
        k = slot < 0 ? ButtonFunction::None : ButtonFunction::FirstUserMacro + slot;
    }
}

void ForgetDeletedMacroBindings(ProgramState& state) { state.deletedBindings = kNoDeletedMacroBindings; }

bool RenumberStoredBindings(const std::string& configPath, const MacroTables& tables) {
    // Has to run before the table is marked as saved, while its slot map still describes the old
    // file. A second run with the same map would shift the codes again.
    if (!tables.SlotsMoved())
        return true;
    bool written = true;
    for (int n = 1; n <= kStoredProfiles; ++n) {
        const std::string section = ProfileSection(n);
        ProfileSettings stored;
        LoadProfile(stored, configPath, section);
        // Only the button keys change: the rest of the section stays as written.
        std::vector<ini::KeyValue> keys;
        for (int i = 0; i < kButtonSlots; ++i) {
            const int32_t code = stored.K[static_cast<std::size_t>(i)];
            const int32_t renumbered = Renumbered(code, [&](int s) { return tables.SlotOfFileSlot(s); });
            if (renumbered != code)
                keys.push_back({"K" + std::to_string(i), std::to_string(renumbered)});
        }
        // A failed write does not end the loop: the remaining profiles are still tried, and the
        // result stays false.
        if (!keys.empty())
            written &= ini::WriteStrings(configPath, section, keys);
    }
    return written;
}
