#include "macro/MacroTables.h"

#include <algorithm>

void MacroTables::SetUserMacroCount(int count) {
    userMacroCount_ = static_cast<int16_t>(std::clamp(count, 0, kUserMacroLimit));
}

void MacroTables::SetConstMacroCount(int count) {
    constMacroCount_ = static_cast<int16_t>(std::clamp(count, 0, kConstantMacroLimit));
}

MacroRecord MacroTables::SnapshotUserMacro(int index) const {
    if (index < 0 || index >= kMacroSlots)
        return MacroRecord{};
    std::lock_guard lock(lock_);
    return userMacros_[index];
}

MacroRecord MacroTables::SnapshotConstMacro(int index) const {
    if (index < 0 || index >= kMacroSlots)
        return MacroRecord{};
    std::lock_guard lock(lock_);
    return constMacros_[index];
}
