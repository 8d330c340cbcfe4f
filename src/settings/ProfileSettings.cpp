#include "settings/ProfileSettings.h"

ProfileSettings FactoryProfile1(int32_t keepMacroMode) {
    ProfileSettings p;
    for (int i = 0; i < kButtonSlots; ++i)
        p.K[i] = DefaultButtonTable[i];
    p.DPI_LEVEL = 0;
    p.WHEEL_STATUS = 0;
    p.MACRO_MODE2 = keepMacroMode;
    const uint8_t steps[kDpiStages] = {5, 6, 8, 10};
    for (int j = 0; j < kDpiStages; ++j) {
        p.DPI_SET[j] = steps[j];
        p.DPI_SET_EN[j] = 1;
    }
    p.LED_STATUS = 0;
    p.DPI_SPEED = 4;
    p.WHEEL_SPEED = 2;
    p.USB_SPEED = 2;
    p.FIRE_TIME = 50;
    return p;
}

bool HasLeftButton(const ProfileSettings& p) {
    for (const auto& code : p.K)
        if (code == ButtonFunction::LeftButton)
            return true;
    return false;
}

void SetButtonFunction(ProfileSettings& p, int slot, int32_t code) {
    if (slot < 0 || slot >= kButtonSlots)
        return;
    p.K[slot] = code;
    for (int i = kButtonSlots - 1; i >= 0; --i)
        if (p.K[i] == ButtonFunction::LeftButton)
            return;
    // No slot keeps the left button: the next slot gives up its function,
    // or, for the last slot, the choice just made is replaced.
    p.K[slot < kButtonSlots - 1 ? slot + 1 : slot] = ButtonFunction::LeftButton;
}

void ToggleDpiStage(ProfileSettings& p, int stage) {
    if (stage < 0 || stage >= kDpiStages)
        return;
    if (p.DPI_SET_EN[stage] == 0) {
        p.DPI_SET_EN[stage] = 1;
        return;
    }
    p.DPI_SET_EN[stage] = 0;
    if (p.DPI_LEVEL != stage)
        return;
    int level = stage;
    for (int step = 0; step < kDpiStages; ++step) {
        level = level >= kDpiStages - 1 ? 0 : level + 1;
        if (p.DPI_SET_EN[level] != 0) {
            p.DPI_LEVEL = level;
            return;
        }
    }
    // The stage just switched off was the only one: it stays on and active.
    p.DPI_LEVEL = stage;
    p.DPI_SET_EN[stage] = 1;
}

void SelectDpiStage(ProfileSettings& p, int stage) {
    if (stage < 0 || stage >= kDpiStages)
        return;
    if (p.DPI_SET_EN[stage] != 0)
        p.DPI_LEVEL = stage;
}
