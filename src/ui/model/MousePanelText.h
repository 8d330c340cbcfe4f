#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

struct SimulatedMouseState;

// Texts of the demo's mouse panel, built without a screen.

// One feature report as the mouse understood it, for the panel's log:
// "DPI stage 2: 2400 DPI, active stage 0, stages on 1 2 3 4".
std::string DescribeFeatureReport(std::span<const uint8_t> report);

// The LED mode a mode code stands for (0, 3, 6, 7 are LED_STATUS 0..3);
// -1 for any other code.
int LedStatusOfModeCode(uint8_t modeCode);

// The button function code (as in a profile's K slots) that a device
// function code carries out: 1..6 as they are, 7..13 are codes 11..17.
// 0 and unknown codes give 0 (the button reports to the program).
int32_t ButtonFunctionOfDeviceCode(uint8_t deviceCode);

// The keys and mouse buttons the mouse holds now, by name ("LSHIFT A, L-KEY"),
// or "none".
std::string HeldText(const std::array<uint8_t, 6>& keys, uint8_t mouseButtons);
