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

// The keys and mouse buttons the mouse holds now, by name ("LSHIFT A, L-KEY"),
// or "none".
std::string HeldText(const std::array<uint8_t, 6>& keys, uint8_t mouseButtons);
