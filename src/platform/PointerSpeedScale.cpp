/*
 * Converts between speed steps and acceleration in tenths, clamping both ways, so input out of
 * range gives the nearest end.
 */
#include "platform/PointerSpeedScale.h"

#include <algorithm>
#include <cmath>

double AccelForPointerSpeed(int speed) {
    return (std::clamp(speed, kMinPointerSpeed, kMaxPointerSpeed) - kNeutralPointerSpeed) / 10.0;
}

int PointerSpeedForAccel(double accel) {
    if (std::isnan(accel))
        return kNeutralPointerSpeed;
    const double held = std::clamp(accel, -1.0, 1.0);
    // An acceleration of -1 comes to 0 here, which the outer clamp lifts to 1.
    return std::clamp(static_cast<int>(std::lround(held * 10.0)) + kNeutralPointerSpeed,
                      kMinPointerSpeed, kMaxPointerSpeed);
}
