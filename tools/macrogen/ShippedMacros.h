#pragma once
// The macro libraries that ship with the program, written through the
// program's own library writer. Shared by the generator and by the test that
// checks the committed files against it.
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "macro/MacroLibrary.h"
#include "macro/MacroRecord.h"

namespace shipped {

// Key codes (HID keyboard usages) used below.
inline constexpr uint8_t A = 4, C = 6, D = 7, E = 8, H = 11, L = 15, O = 18, S = 22, V = 25, X = 27,
                         Z = 29;
inline constexpr uint8_t Tab = 43, Home = 74, End = 77;
inline constexpr uint8_t LCtrl = 224, LShift = 225, LAlt = 226, LSuper = 227;

inline constexpr uint16_t kGap = 30; // ms after each event, the editor's default

struct Builder {
    MacroRecord record{};

    explicit Builder(std::string_view name) {
        SetMacroName(record, name);
        record.SetRepeatCount(1);
    }
    Builder& Event(uint8_t code, uint8_t action) {
        const int k = record.eventCount++;
        record.events[k] = {code, action};
        record.SetDelayAfter(k, kGap);
        return *this;
    }
    // Holds the keys down in order and lets them go in reverse order.
    Builder& Chord(std::initializer_list<uint8_t> keys) {
        for (uint8_t k : keys)
            Event(k, kActionPress);
        for (auto it = std::rbegin(keys); it != std::rend(keys); ++it)
            Event(*it, kActionRelease);
        return *this;
    }
    Builder& Click(uint8_t button) {
        return Event(button, kActionPress).Event(button, kActionRelease);
    }
    Builder& Repeat(uint16_t times) {
        record.repeatEnabled = 1;
        record.SetRepeatCount(times);
        return *this;
    }
    operator MacroRecord() const { return record; }
};

// Reached by the button functions 31..38, in this order. Shortcuts as the
// common Linux desktops use them.
inline std::vector<MacroRecord> ConstantMacros() {
    return {
        Builder("Copy").Chord({LCtrl, C}),
        Builder("Paste").Chord({LCtrl, V}),
        Builder("Cut").Chord({LCtrl, X}),
        Builder("Undo").Chord({LCtrl, Z}),
        Builder("Redo").Chord({LCtrl, LShift, Z}),
        Builder("Select All").Chord({LCtrl, A}),
        Builder("Switch Window").Chord({LAlt, Tab}),
        Builder("Show Desktop").Chord({LSuper, D}),
    };
}

// The sample user library, with names in the interface language.
inline std::vector<MacroRecord> SampleMacros(bool english) {
    const auto name = [english](std::string_view en, std::string_view cn) {
        return english ? en : cn;
    };
    return {
        Builder(name("Double Click", "双击")).Click(kLeftButtonCode).Click(kLeftButtonCode),
        Builder(name("Rapid Click x10", "连击十次")).Click(kLeftButtonCode).Repeat(10),
        Builder(name("Save", "保存")).Chord({LCtrl, S}),
        Builder(name("Copy All", "全部复制")).Chord({LCtrl, A}).Chord({LCtrl, C}),
        Builder(name("Select Line", "选中整行")).Click(Home).Chord({LShift, End}),
        Builder(name("Type Hello", "输入Hello"))
            .Chord({LShift, H})
            .Click(E)
            .Click(L)
            .Click(L)
            .Click(O),
    };
}

struct ShippedFile {
    std::string path; // relative to the data folder
    std::vector<MacroRecord> records;
};

inline std::vector<ShippedFile> ShippedFiles() {
    return {
        {"constMacro.dat", ConstantMacros()},
        {"skins/INI_EN/defMacro.dat", SampleMacros(true)},
        {"skins/INI_CN/defMacro.dat", SampleMacros(false)},
        // The user libraries start as copies of the defaults.
        {"Macro_EN.dat", SampleMacros(true)},
        {"Macro_CN.dat", SampleMacros(false)},
    };
}

// Writes every shipped library under `dataDir`, each into a fresh file.
// Returns false when one could not be written.
inline bool WriteShippedFiles(const std::filesystem::path& dataDir) {
    bool ok = true;
    for (const ShippedFile& f : ShippedFiles()) {
        const std::filesystem::path target = dataDir / f.path;
        std::error_code ec;
        std::filesystem::create_directories(target.parent_path(), ec);
        std::filesystem::remove(target, ec);
        ok = SaveMacroRecords(target.string(), f.records) && ok;
    }
    return ok;
}

} // namespace shipped
