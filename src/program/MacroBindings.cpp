#include "program/MacroBindings.h"

#include <vector>

#include "macro/MacroTables.h"
#include "settings/IniStore.h"
#include "settings/SettingsFile.h"

namespace {

constexpr int kStoredProfiles = 6; // Config1..Config5 and the applied copy

bool IsUserMacro(int32_t code) {
    return code >= ButtonFunction::FirstUserMacro && code <= ButtonFunction::LastUserMacro;
}

// A user macro's code through `slotFor` (slot -> slot, -1 for none).
template <typename SlotFor> int32_t Renumbered(int32_t code, SlotFor&& slotFor) {
    if (!IsUserMacro(code))
        return code;
    const int slot = slotFor(code - ButtonFunction::FirstUserMacro);
    return slot < 0 ? 0 : ButtonFunction::FirstUserMacro + slot;
}

} // namespace

void FollowDeletedMacro(ProfileSettings& profile, int slot) {
    for (auto& k : profile.K)
        k = Renumbered(k, [slot](int s) { return s == slot ? -1 : s > slot ? s - 1 : s; });
}

ProfileSettings InFileNumbering(const ProfileSettings& profile, const MacroTables& tables) {
    ProfileSettings p = profile;
    if (tables.SlotsMoved())
        for (auto& k : p.K)
            k = Renumbered(k, [&](int s) { return tables.FileSlotOf(s); });
    return p;
}

void FromFileNumbering(ProfileSettings& profile, const MacroTables& tables) {
    if (tables.SlotsMoved())
        for (auto& k : profile.K)
            k = Renumbered(k, [&](int s) { return tables.SlotOfFileSlot(s); });
}

bool RenumberStoredBindings(const std::string& configPath, const MacroTables& tables) {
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
        if (!keys.empty())
            written &= ini::WriteStrings(configPath, section, keys);
    }
    return written;
}
