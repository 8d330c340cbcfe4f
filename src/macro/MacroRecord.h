#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// One key or mouse-button event of a macro.
struct MacroEvent {
    uint8_t code;   // HID keyboard usage, or 240/241/242 for the left/right/middle button
    uint8_t action; // 1 press, 2 release; other values come only from files

    friend bool operator==(MacroEvent, MacroEvent) = default;
};

inline constexpr uint8_t kActionPress = 1;
inline constexpr uint8_t kActionRelease = 2;
inline constexpr uint8_t kLeftButtonCode = 240;
inline constexpr uint8_t kRightButtonCode = 241;
inline constexpr uint8_t kMiddleButtonCode = 242;

inline constexpr int kMacroEventSlots = 255;
inline constexpr int kMacroNameBytes = 40;
inline constexpr int kMacroNameUnits = 19; // UTF-16 code units before the terminating zero

// One macro exactly as the library files and the playback engine see it:
// 1064 bytes, byte-packed. The 16-bit fields are kept as two bytes, low byte
// first, so the layout never depends on the compiler's alignment rules.
struct MacroRecord {
    std::array<uint8_t, kMacroNameBytes> name; // UTF-16LE, zero-terminated, zero-filled
    uint8_t repeatEnabled;                     // 1: play repeatCount times; 0: once
    std::array<uint8_t, 2> repeatCount;        // low byte first
    uint8_t eventCount;                        // events in use, 0..255
    std::array<MacroEvent, kMacroEventSlots> events;
    std::array<std::array<uint8_t, 2>, kMacroEventSlots> delayAfter; // ms after event k

    uint16_t RepeatCount() const {
        return static_cast<uint16_t>(repeatCount[0] | repeatCount[1] << 8);
    }
    void SetRepeatCount(uint16_t v) {
        repeatCount = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    }
    uint16_t DelayAfter(int k) const {
        return static_cast<uint16_t>(delayAfter[k][0] | delayAfter[k][1] << 8);
    }
    void SetDelayAfter(int k, uint16_t v) {
        delayAfter[k] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    }

    friend bool operator==(const MacroRecord&, const MacroRecord&) = default;
};

inline constexpr std::size_t kMacroRecordSize = 1064;
static_assert(sizeof(MacroEvent) == 2);
static_assert(sizeof(MacroRecord) == kMacroRecordSize);
static_assert(offsetof(MacroRecord, name) == 0);
static_assert(offsetof(MacroRecord, repeatEnabled) == 40);
static_assert(offsetof(MacroRecord, repeatCount) == 41);
static_assert(offsetof(MacroRecord, eventCount) == 43);
static_assert(offsetof(MacroRecord, events) == 44);
static_assert(offsetof(MacroRecord, delayAfter) == 554);

using MacroBytes = std::array<uint8_t, kMacroRecordSize>;
MacroBytes ToBytes(const MacroRecord& r);
MacroRecord FromBytes(const MacroBytes& b);

// The name as UTF-16 code units, up to the terminating zero. A name that a
// file filled to the last byte without a zero stops at the end of the field.
std::u16string MacroNameUnits(const MacroRecord& r);
// The name as UTF-8; units that are not valid UTF-16 show as U+FFFD.
std::string MacroNameUtf8(const MacroRecord& r);
// Stores a UTF-8 name: at most 19 code units (a character is never cut in
// half), a terminating zero, the rest of the field zero. Invalid UTF-8 bytes
// become U+FFFD.
void SetMacroName(MacroRecord& r, std::string_view utf8);
