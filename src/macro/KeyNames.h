#pragma once
#include <cstdint>
#include <string>

// Key codes are USB HID keyboard usages (page 0x07), except that the grave
// accent/tilde key is 50 (the firmware's choice), and 240/241/242 are the
// left, right and middle mouse buttons. Library files store Windows
// virtual-key codes instead; the two conversions below map the keys the
// program knows and pass every other value through unchanged, so a value
// outside the table can come back changed after a save and a load.

// The display name of a key code; "NON-AVAILABLE" for codes without a key.
std::string KeyName(uint8_t code);
uint8_t UsageToVirtualKey(uint8_t code);
uint8_t VirtualKeyToUsage(uint8_t virtualKey);
