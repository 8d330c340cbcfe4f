/*
 * Carries the active profile out to the settings file, the mouse and the desktop in one pass.
 * DeviceState is updated alongside the commands, so it mirrors what was sent. The applied copy is
 * saved before the first command and the profile's own section after the last.
 */
#include "program/ApplyProfile.h"

#include <algorithm>

#include "device/FeatureReport.h"
#include "device/hid/HidServices.h"
#include "platform/PointerSettings.h"
#include "settings/SettingsFile.h"
#include "program/MacroBindings.h"
#include "program/ProgramState.h"

namespace {

// RevertToAppliedProfile reads this section back through its own constant; the two must agree.
constexpr int kAppliedCopy = 6; // section "Config6"

} // namespace

int PointerSpeedFor(uint8_t dpiSpeed) {
    // A value past the table's end takes the last entry.
    return PointerSpeedTable[std::min<std::size_t>(dpiSpeed, PointerSpeedTable.size() - 1)];
}

void ApplyProfile(ProgramState& state, HidServices& hid, PointerSettings& pointer) {
    const ProfileSettings& p = state.profile;
    DeviceState& d = state.device;
    const int32_t number = state.profileNumber;

    WriteProfileNumber(state.configPath, number);
    SaveProfile(InFileNumbering(state), state.configPath, kAppliedCopy);

    for (int i = 0; i < kButtonSlots; ++i) {
        const int32_t f = p.K[i];
        // The slot's flags are settled before its report goes out.
        d.followsDpi[i] = f == ButtonFunction::DpiSwitch || f == ButtonFunction::DpiUp ||
                          f == ButtonFunction::DpiDown;
        d.cyclesReportRate[i] = f == ButtonFunction::ReportRateSwitch;
        SendCommand(state.device, hid, ButtonCommand(i, DeviceFunctionCode(f)));
    }

    SendCommand(state.device, hid, WheelCommand(p.WHEEL_STATUS));

    // One bit per enabled stage: stages 0 and 2 give 1 | 4 = 5. Every stage command carries the
    // whole mask, so it is completed before the sending loop.
    uint8_t mask = 0;
    for (int j = 0; j < kDpiStages; ++j)
        if (p.DPI_SET_EN[j] != 0)
            mask = static_cast<uint8_t>(mask | (1u << j));
    const int32_t level = p.DPI_LEVEL;
    for (int j = 0; j < kDpiStages; ++j) {
        const uint8_t code = DpiDeviceCode(p.DPI_SET[j]);
        d.stageDeviceCode[j] = code;
        SendCommand(state.device, hid, DpiStageCommand(j, level, code, mask));
    }

    const uint8_t led = p.LED_STATUS;
    d.ledShownMode = led;
    SendCommand(state.device, hid, LedCommand(led));

    // An empty reading means the desktop offers no such setting here, and it is left alone.
    if (pointer.PointerSpeed())
        pointer.SetPointerSpeed(PointerSpeedFor(p.DPI_SPEED));
    // The stored value counts from zero: 2 means 3 lines.
    if (pointer.WheelLines())
        pointer.SetWheelLines(static_cast<uint8_t>(p.WHEEL_SPEED + 1));

    SendCommand(state.device, hid, FireTimeCommand(p.FIRE_TIME));

    SaveProfile(InFileNumbering(state), state.configPath, number);
}
