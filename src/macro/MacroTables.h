#pragma once
#include <array>
#include <cstdint>
#include <mutex>
#include <span>

#include "macro/MacroRecord.h"

inline constexpr int kMacroSlots = 13;
inline constexpr int kUserMacroLimit = 12; // slots 0..11 hold the user library
inline constexpr int kBlankMacroSlot = 12; // always all zero: the record a recording starts from
inline constexpr int kConstantMacroLimit = kMacroSlots;

using MacroTable = std::array<MacroRecord, kMacroSlots>;

// The user and constant macro tables and the macro page's line state.
//
// Threads: only the window thread changes the tables, and it does so under
// the lock (EditUserMacro, EditUserLibrary, EditConstMacros); it may read
// them directly, because nobody else writes. The playback thread reads only
// through the Snapshot calls, which copy one record under the same lock, so
// it never sees a record half-changed. A playback pass works on its copy.
class MacroTables {
public:
    // --- window thread: reading -------------------------------------------
    const MacroTable& userMacros() const { return userMacros_; }
    const MacroTable& constMacros() const { return constMacros_; }
    int userMacroCount() const { return userMacroCount_; }   // 0..12
    int constMacroCount() const { return constMacroCount_; } // 0..13

    // --- window thread: changing ------------------------------------------
    // Changes user macro `index` (0..11) under the lock: change(MacroRecord&).
    // Returns false, changing nothing, for any other index (slot 12 included).
    template <typename Change> bool EditUserMacro(int index, Change&& change) {
        if (index < 0 || index >= kUserMacroLimit)
            return false;
        std::lock_guard lock(lock_);
        change(userMacros_[index]);
        return true;
    }
    // Changes slots 0..11 together under the lock (moving records, loading a
    // file): change(std::span<MacroRecord, 12>).
    template <typename Change> void EditUserLibrary(Change&& change) {
        std::lock_guard lock(lock_);
        change(std::span<MacroRecord, kUserMacroLimit>(userMacros_.data(), kUserMacroLimit));
    }
    // Changes the constant table under the lock: change(MacroTable&).
    template <typename Change> void EditConstMacros(Change&& change) {
        std::lock_guard lock(lock_);
        change(constMacros_);
    }
    // Counts are kept inside the tables' ranges whatever is asked.
    void SetUserMacroCount(int count);
    void SetConstMacroCount(int count);

    // --- any thread ---------------------------------------------------------
    // A copy of one record taken under the lock; a blank record for an index
    // outside the table.
    MacroRecord SnapshotUserMacro(int index) const;
    MacroRecord SnapshotConstMacro(int index) const;

    // --- window thread: what the library file holds ------------------------
    // The user library as its file now holds it: called when the library has
    // been read from or written to its file.
    void MarkLibrarySaved();
    // True when the count or any of the macros in use differ from what the
    // library file holds: edits that a reload would lose.
    bool HasUnsavedChanges() const;
    // Drops the unsaved changes: the table is again what the file holds.
    void RevertToSaved();
    // The macros the library file holds.
    std::span<const MacroRecord> SavedMacros() const {
        return std::span(savedMacros_).first(static_cast<std::size_t>(savedMacroCount_));
    }

    // --- window thread: where the macros stood in the library file ----------
    // Buttons name user macros by slot. A deletion moves the later macros
    // down; until the library is saved (or its changes dropped) these say
    // which slot of the file each slot's macro came from.
    // The file's slot of the macro in `slot`; -1 for a macro not in the file.
    int FileSlotOf(int slot) const;
    // The slot that now holds the file's macro `fileSlot`; -1 when deleted.
    int SlotOfFileSlot(int fileSlot) const;
    // True while some macro no longer stands in its file's slot.
    bool SlotsMoved() const;
    // The macro in `slot` was deleted and the later ones moved down.
    void NoteMacroDeleted(int slot);
    // `slot` now holds a macro that is not in the file.
    void NoteMacroAdded(int slot);
    // Every slot stands for the same slot of the file again: a library that
    // replaced the table together with the profiles naming its macros.
    void ResetFileSlots();
    // The file's slot of every slot (-1: none), to keep with unsaved macros
    // and to give back when they are restored.
    using FileSlotMap = std::array<int8_t, kUserMacroLimit>;
    const FileSlotMap& FileSlots() const { return fileSlot_; }
    void SetFileSlots(const FileSlotMap& map) { fileSlot_ = map; }

    // Line state of the macro page (window thread only).
    int32_t currentMacro = 0;  // the user macro selected in the macro list
    int32_t selectedLine = 0;  // the event-list line the editor works on
    int32_t downLineCount = 0; // press lines in the event list
    int32_t upLineCount = 0;   // release lines in the event list
    bool isRecording = false;  // a keyboard recording runs

private:
    mutable std::mutex lock_;
    MacroTable userMacros_{};
    MacroTable constMacros_{};
    int16_t userMacroCount_ = 0;
    int16_t constMacroCount_ = 0;
    std::array<MacroRecord, kUserMacroLimit> savedMacros_{};
    int16_t savedMacroCount_ = 0;
    FileSlotMap fileSlot_{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
};
