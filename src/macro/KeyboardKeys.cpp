#include "macro/KeyboardKeys.h"

#include <array>
#include <utility>

namespace {

// evdev code -> virtual-key code, for every key the key-name table knows.
constexpr std::pair<uint16_t, uint8_t> kKeys[] = {
    {1, 27},    // Esc
    {2, '1'},   {3, '2'},   {4, '3'},   {5, '4'},   {6, '5'},
    {7, '6'},   {8, '7'},   {9, '8'},   {10, '9'},  {11, '0'},
    {12, 189},  // -
    {13, 187},  // =
    {14, 8},    // Backspace
    {15, 9},    // Tab
    {16, 'Q'},  {17, 'W'},  {18, 'E'},  {19, 'R'},  {20, 'T'},
    {21, 'Y'},  {22, 'U'},  {23, 'I'},  {24, 'O'},  {25, 'P'},
    {26, 219},  // [
    {27, 221},  // ]
    {28, 13},   // Enter
    {29, 162},  // left Ctrl
    {30, 'A'},  {31, 'S'},  {32, 'D'},  {33, 'F'},  {34, 'G'},
    {35, 'H'},  {36, 'J'},  {37, 'K'},  {38, 'L'},
    {39, 186},  // ;
    {40, 222},  // '
    {41, 192},  // `
    {42, 160},  // left Shift
    {43, 220},  // backslash
    {44, 'Z'},  {45, 'X'},  {46, 'C'},  {47, 'V'},  {48, 'B'},
    {49, 'N'},  {50, 'M'},
    {51, 188},  // ,
    {52, 190},  // .
    {53, 191},  // /
    {54, 161},  // right Shift
    {55, 106},  // keypad *
    {56, 164},  // left Alt
    {57, 32},   // Space
    {58, 20},   // Caps Lock
    {59, 112},  {60, 113},  {61, 114},  {62, 115},  {63, 116}, // F1..F5
    {64, 117},  {65, 118},  {66, 119},  {67, 120},  {68, 121}, // F6..F10
    {69, 144},  // Num Lock
    {70, 145},  // Scroll Lock
    {71, 103},  {72, 104},  {73, 105},  // keypad 7 8 9
    {74, 109},  // keypad -
    {75, 100},  {76, 101},  {77, 102},  // keypad 4 5 6
    {78, 107},  // keypad +
    {79, 97},   {80, 98},   {81, 99},   // keypad 1 2 3
    {82, 96},   // keypad 0
    {83, 110},  // keypad .
    {87, 122},  {88, 123},  // F11, F12
    {96, 13},   // keypad Enter
    {97, 163},  // right Ctrl
    {98, 111},  // keypad /
    {99, 44},   // Print Screen
    {100, 165}, // right Alt
    {102, 36},  // Home
    {103, 38},  // Up
    {104, 33},  // Page Up
    {105, 37},  // Left
    {106, 39},  // Right
    {107, 35},  // End
    {108, 40},  // Down
    {109, 34},  // Page Down
    {110, 45},  // Insert
    {111, 46},  // Delete
    {119, 19},  // Pause
    {125, 91},  // left Super
    {126, 92},  // right Super
    {127, 93},  // Menu (compose)
    {138, 47},  // Help
    {183, 124}, {184, 125}, {185, 126}, {186, 127}, {187, 128}, {188, 129}, // F13..F18
    {189, 130}, {190, 131}, {191, 132}, {192, 133}, {193, 134}, {194, 135}, // F19..F24
};

constexpr std::size_t kTableSize = 256;

constexpr std::array<uint8_t, kTableSize> BuildTable() {
    std::array<uint8_t, kTableSize> table{};
    for (auto [code, vk] : kKeys)
        table[code] = vk;
    return table;
}

constexpr std::array<uint8_t, kTableSize> kTable = BuildTable();

} // namespace

uint8_t VirtualKeyOfEvdevCode(uint32_t evdevCode) {
    return evdevCode < kTableSize ? kTable[evdevCode] : 0;
}

uint8_t VirtualKeyOfX11Keycode(uint32_t x11Keycode) {
    return x11Keycode >= 8 ? VirtualKeyOfEvdevCode(x11Keycode - 8) : 0;
}

int32_t KeyMessageKind(bool press, uint8_t virtualKey, bool altHeld) {
    const bool isAlt = virtualKey == VirtualKey::LeftAlt || virtualKey == VirtualKey::RightAlt;
    const bool sys = altHeld || virtualKey == VirtualKey::F10 || (press && isAlt);
    if (press)
        return sys ? KeyMessage::SysKeyDown : KeyMessage::KeyDown;
    return sys ? KeyMessage::SysKeyUp : KeyMessage::KeyUp;
}

CapturedKeys::Message CapturedKeys::Next(bool press, uint32_t x11Keycode) {
    const uint8_t vk = VirtualKeyOfX11Keycode(x11Keycode);
    const int32_t kind = KeyMessageKind(press, vk, leftAlt_ || rightAlt_);
    if (vk == VirtualKey::LeftAlt)
        leftAlt_ = press;
    else if (vk == VirtualKey::RightAlt)
        rightAlt_ = press;
    return {kind, vk};
}
