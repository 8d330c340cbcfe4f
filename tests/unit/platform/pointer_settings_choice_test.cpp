#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/PointerSettingsChoice.h"
#include "platform/PointerSpeedScale.h"

namespace {

struct ChoiceCase {
    const char* platform;
    const char* session;
    const char* desktop;
    PointerSettingsKind kind;
};

class ChoiceTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ChoiceTest, TheSessionAndTheDesktopPickTheService) {
    const ChoiceCase& c = GetParam();
    EXPECT_EQ(ChoosePointerSettings(c.platform, c.session, c.desktop), c.kind)
        << c.platform << " / " << c.session << " / " << c.desktop;
}

using K = PointerSettingsKind;
INSTANTIATE_TEST_SUITE_P(
    Table, ChoiceTest,
    testing::Values(
        // X11 sessions keep the X11 service whatever the desktop.
        ChoiceCase{"xcb", "x11", "GNOME", K::X11}, ChoiceCase{"xcb", "x11", "KDE", K::X11},
        ChoiceCase{"xcb", "", "", K::X11},
        // Native Wayland, and XWayland through the xcb fallback, go by the desktop.
        ChoiceCase{"wayland", "wayland", "GNOME", K::Gnome},
        ChoiceCase{"wayland-egl", "", "ubuntu:GNOME", K::Gnome},
        ChoiceCase{"xcb", "wayland", "GNOME-Classic:GNOME", K::Gnome},
        ChoiceCase{"wayland", "wayland", "KDE", K::KWin}, ChoiceCase{"xcb", "Wayland", "kde", K::KWin},
        ChoiceCase{"wayland", "wayland", "sway", K::DesktopOwned},
        ChoiceCase{"wayland", "wayland", "", K::DesktopOwned},
        ChoiceCase{"wayland", "wayland", "GNOMEX:", K::DesktopOwned},
        ChoiceCase{"wayland", "wayland", "Budgie:GNOME:KDE", K::Gnome}));

TEST(PointerSpeedScale, MapsBothWaysWithTenNeutralAndHoldsTheRange) {
    struct Case {
        int speed;
        double accel;
    };
    const Case cases[] = {{1, -0.9}, {8, -0.2}, {10, 0.0}, {14, 0.4}, {20, 1.0}};
    for (const Case& c : cases) {
        EXPECT_NEAR(AccelForPointerSpeed(c.speed), c.accel, 1e-12) << c.speed;
        EXPECT_EQ(PointerSpeedForAccel(c.accel), c.speed) << c.speed;
    }
    EXPECT_EQ(AccelForPointerSpeed(-5), -0.9);
    EXPECT_EQ(AccelForPointerSpeed(99), 1.0);
    // The desktop's slowest, -1, is below the scale's 1: held there.
    EXPECT_EQ(PointerSpeedForAccel(-1.0), 1);
    EXPECT_EQ(PointerSpeedForAccel(0.349), 13);
    EXPECT_EQ(PointerSpeedForAccel(1e300), 20);
    EXPECT_EQ(PointerSpeedForAccel(-std::numeric_limits<double>::infinity()), 1);
    EXPECT_EQ(PointerSpeedForAccel(std::nan("")), 10);
}

} // namespace
