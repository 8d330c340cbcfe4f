#pragma once
#include <cstdint>
#include <vector>

#include "skin/Layout.h"

// One rectangle of a region kept without Qt: x, y, width, height.
struct RegionRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const RegionRect&) const = default;
};

// Layout tables, function names and outline data of the skin in use. Filled
// at start-up and refilled by a language switch; read by painting, hit
// testing and the function lists on the window thread only.
struct SkinState {
    MainLayout mainLayout{};
    ColorLayout colorLayout{};
    AdvancedLayout advancedLayout{};
    WarningLayout warningLayout{};
    FunctionNames functionNames{};

    // The four child controls of the advanced page.
    ControlRect repeatFieldRect{};
    ControlRect nameFieldRect{};
    ControlRect macroListRect{};
    ControlRect eventListRect{};

    // Size of the main window's mask: the main window's drawing size.
    int32_t skinWidth = 0;
    int32_t skinHeight = 0;
    // The main window's outline with the name field, event list and macro
    // list toggled: what the advanced page repaints on pointer movement.
    // Disjoint rectangles; built once at start-up.
    std::vector<RegionRect> repaintRegion;
};
