#pragma once
#include <array>
#include <cstdint>

#include "state/Relaxed.h"

// Button function codes stored in a profile's K slots. Codes 1..6 and 11..17
// are carried out by the mouse; 21..52 by this program; everything else does nothing.
namespace ButtonFunction {
inline constexpr int32_t None = 0;
inline constexpr int32_t LeftButton = 1;
inline constexpr int32_t DpiSwitch = 6;       // mouse reports its new stage
inline constexpr int32_t FirstCategory = 7;   // 7..10 are the category rows of the function list
inline constexpr int32_t LastCategory = 10;
inline constexpr int32_t ReportRateSwitch = 14;
inline constexpr int32_t DpiUp = 15;          // mouse reports its new stage
inline constexpr int32_t DpiDown = 16;        // mouse reports its new stage
inline constexpr int32_t FirstConsumerKey = 21;
inline constexpr int32_t LastConsumerKey = 30;
inline constexpr int32_t FirstConstantMacro = 31;
inline constexpr int32_t LastConstantMacro = 38;
inline constexpr int32_t StartCalculator = 39;
inline constexpr int32_t StartTerminal = 40;
inline constexpr int32_t FirstUserMacro = 41;
inline constexpr int32_t LastUserMacro = 52;
} // namespace ButtonFunction

inline constexpr int kButtonSlots = 6;
inline constexpr int kDpiStages = 4;
inline constexpr int kDpiSteps = 12;

// Factory function of button slots 0..5.
inline constexpr std::array<int32_t, kButtonSlots> DefaultButtonTable{1, 2, 3, 5, 4, 6};
// DPI step index -> device DPI code sent to the mouse.
inline constexpr std::array<uint8_t, kDpiSteps> DpiCodeTable{0x01, 0x02, 0x03, 0x04, 0x05, 0x06,
                                                             0x07, 0x09, 0x0B, 0x0D, 0x0E, 0x0F};
// DPI step index -> DPI shown to the user.
inline constexpr std::array<int, kDpiSteps> DpiValueTable{200,  400,  600,  800,  1000, 1200,
                                                          1600, 2000, 2400, 3200, 4000, 4800};

// The active profile. Field names are the settings file's key names. Every
// field is accessed whole (Relaxed), as three threads meet here:
//
// | fields         | written by                          | read by                      |
// |----------------|-------------------------------------|------------------------------|
// | all            | window: load, edit, reset, import   | window: apply, save, paint   |
// | K, MACRO_MODE2 | window                              | playback, listener           |
// | DPI_LEVEL      | window; playback (the mouse's stage) | LED preview, painting       |
// | USB_SPEED      | window; playback (step, by update()) | painting                    |
struct ProfileSettings {
    std::array<Relaxed<int32_t>, kButtonSlots> K{};
    Relaxed<int32_t> DPI_LEVEL{0};
    Relaxed<int32_t> WHEEL_STATUS{0};
    Relaxed<int32_t> MACRO_MODE2{0};
    std::array<Relaxed<uint8_t>, kDpiStages> DPI_SET{};
    std::array<Relaxed<uint8_t>, kDpiStages> DPI_SET_EN{};
    Relaxed<uint8_t> LED_STATUS{0};
    Relaxed<uint8_t> DPI_SPEED{0};
    Relaxed<uint8_t> WHEEL_SPEED{0};
    Relaxed<uint8_t> USB_SPEED{0};
    Relaxed<int32_t> FIRE_TIME{0};
};

// Profile 1 as it leaves the factory; MACRO_MODE2 is taken from `keepMacroMode`
// because a reset keeps the hold mode in memory.
ProfileSettings FactoryProfile1(int32_t keepMacroMode = 0);

// Some slot holds the left button: without it, a profile sent to the mouse
// leaves the user no click.
bool HasLeftButton(const ProfileSettings& p);
// Stores `code` in `slot` and makes sure some slot still holds the left button.
void SetButtonFunction(ProfileSettings& p, int slot, int32_t code);
// Switches a DPI stage on or off, keeping one stage on and DPI_LEVEL on an enabled stage.
void ToggleDpiStage(ProfileSettings& p, int stage);
// Makes `stage` the active one if it is enabled.
void SelectDpiStage(ProfileSettings& p, int stage);
