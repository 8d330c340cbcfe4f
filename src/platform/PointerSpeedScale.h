#pragma once

// The classic pointer speed scale 1..20 (10 neutral) against the -1..1
// acceleration the desktops keep: libinput's "Accel Speed" on X11, GNOME's
// mouse speed and KWin's per-device acceleration alike. Speed s is
// (s - 10) / 10; an acceleration reads back rounded, kept within 1..20.
inline constexpr int kMinPointerSpeed = 1;
inline constexpr int kMaxPointerSpeed = 20;
inline constexpr int kNeutralPointerSpeed = 10;

double AccelForPointerSpeed(int speed);
// A value that is not a number reads as neutral.
int PointerSpeedForAccel(double accel);
