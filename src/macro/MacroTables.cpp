/*
 * Keeps the macro tables next to a copy of the user library as last saved, so that edits can be
 * detected or dropped. A parallel map records which file slot each macro came from: a deletion
 * shifts it, an addition marks its slot -1, and saving or reverting resets it. The Note calls
 * touch only this map, so the caller moves the records and sets the count itself.
 */
#include "macro/MacroTables.h"

#include <algorithm>

void MacroTables::SetUserMacroCount(int count) {
    // Clamped before narrowing: 70000 becomes 12, where a bare cast to 16 bits would wrap to 4464.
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

void MacroTables::MarkLibrarySaved() {
    std::copy_n(userMacros_.begin(), kUserMacroLimit, savedMacros_.begin());
    savedMacroCount_ = userMacroCount_;
    ResetFileSlots();
}

void MacroTables::ResetFileSlots() {
    for (int i = 0; i < kUserMacroLimit; ++i)
        fileSlot_[static_cast<std::size_t>(i)] = static_cast<int8_t>(i);
}

bool MacroTables::HasUnsavedChanges() const {
    // The file holds the count and the macros in use; slots above the count
    // are not part of the library.
    return userMacroCount_ != savedMacroCount_ ||
           !std::equal(userMacros_.begin(), userMacros_.begin() + userMacroCount_, savedMacros_.begin());
}

void MacroTables::RevertToSaved() {
    std::lock_guard lock(lock_);
    std::copy(savedMacros_.begin(), savedMacros_.end(), userMacros_.begin());
    userMacroCount_ = savedMacroCount_;
    // With 3 macros restored, a selection of 7 becomes 2; an empty library gives 0.
    currentMacro = std::clamp<int32_t>(currentMacro, 0, std::max(userMacroCount_ - 1, 0));
    ResetFileSlots();
}

int MacroTables::FileSlotOf(int slot) const {
    return slot >= 0 && slot < kUserMacroLimit ? fileSlot_[static_cast<std::size_t>(slot)] : -1;
}

int MacroTables::SlotOfFileSlot(int fileSlot) const {
    // -1 marks a macro without a file slot, so searching for it could match an added one.
    if (fileSlot < 0)
        return -1;
    for (int i = 0; i < userMacroCount_; ++i)
        if (fileSlot_[static_cast<std::size_t>(i)] == fileSlot)
            return i;
    return -1;
}

bool MacroTables::SlotsMoved() const {
    for (int i = 0; i < kUserMacroLimit; ++i)
        if (fileSlot_[static_cast<std::size_t>(i)] != i)
            return true;
    return false;
}

void MacroTables::NoteMacroDeleted(int slot) {
    if (slot < 0 || slot >= kUserMacroLimit)
        return;
    // Deleting slot 2 of an unmoved map leaves 0, 1, 3, ..., 11, -1: file slot 3 is now found in
    // slot 2.
    std::move(fileSlot_.begin() + slot + 1, fileSlot_.end(), fileSlot_.begin() + slot);
    fileSlot_.back() = -1;
}

void MacroTables::NoteMacroAdded(int slot) {
    if (slot >= 0 && slot < kUserMacroLimit)
        fileSlot_[static_cast<std::size_t>(slot)] = -1;
}
