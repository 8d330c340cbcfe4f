#pragma once
#include <array>
#include <cstdint>

class HidServices;
class PointerSettings;
struct ProgramState;

// System pointer speed (1..20, 10 neutral) of each DPI_SPEED step; steps
// above 9 take the last entry.
inline constexpr std::array<int, 10> PointerSpeedTable{1, 2, 4, 6, 8, 10, 12, 14, 16, 18};
int PointerSpeedFor(uint8_t dpiSpeed);

// Makes the mouse and the desktop follow the active profile: writes CurConfig
// and the applied copy ("Config6"), sends the six button reports, the wheel
// report, the four DPI stage reports and the LED report, sets the pointer
// speed and wheel lines where they can be read, sends the fire time and
// writes the active profile's own section. Derives followsDpi,
// cyclesReportRate, stageDeviceCode and ledShownMode on the way. The caller
// repaints the main window afterwards.
void ApplyProfile(ProgramState& state, HidServices& hid, PointerSettings& pointer);
