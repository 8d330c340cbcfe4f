#pragma once
#include <string>

#include "ui/model/PointerModel.h"
#include "skin/SkinState.h"

// A skin laid out on a grid the tests can compute: header entry i at
// (20i, 0); main-page entry k (20..123) in rows of ten from y 40; advanced
// entry j (0..51) in rows of ten from y 300, but the slider (30) alone at
// (0, 400, sliderWidth x 10); colour entry j (0..12) at (20j, 500) in rows
// of ten. Nothing lies at y >= 560. Every entry is 20 x 20 and captioned
// with its table and number.
inline void FillGridSkin(SkinState& skin, int sliderWidth) {
    for (int i = 0; i <= 19; ++i)
        skin.mainLayout[i] = {20 * i, 0, 20, 20, "h" + std::to_string(i)};
    for (int k = 20; k < kMainLayoutSize; ++k)
        skin.mainLayout[k] = {((k - 20) % 10) * 20, 40 + ((k - 20) / 10) * 20, 20, 20,
                              "m" + std::to_string(k)};
    for (int j = 0; j < kAdvancedLayoutSize; ++j)
        skin.advancedLayout[j] = {(j % 10) * 20, 300 + (j / 10) * 20, 20, 20,
                                  "a" + std::to_string(j)};
    skin.advancedLayout[AdvancedEntry::Slider] = {0, 420, sliderWidth, 10, ""};
    for (int j = 0; j < kColorLayoutSize; ++j)
        skin.colorLayout[j] = {20 * (j % 10), 500 + 20 * (j / 10), 20, 20, "c" + std::to_string(j)};
    skin.skinWidth = 640;
    skin.skinHeight = 640;
}

// The advanced page's four controls, clear of the window's right edge.
inline void PlaceMacroControls(SkinState& skin) {
    skin.repeatFieldRect = {300, 300, 360, 320};
    skin.nameFieldRect = {300, 330, 420, 350};
    skin.macroListRect = {440, 300, 600, 400};
    skin.eventListRect = {440, 410, 600, 560};
}

struct Pt {
    int32_t x, y;
};

inline Pt Header(int i) { return {20 * i + 5, 5}; }
inline Pt MainPage(int k) { return {((k - 20) % 10) * 20 + 5, 40 + ((k - 20) / 10) * 20 + 5}; }
inline Pt Advanced(int j) { return {(j % 10) * 20 + 5, 300 + (j / 10) * 20 + 5}; }
inline Pt Color(int j) { return {20 * (j % 10) + 5, 500 + 20 * (j / 10) + 5}; }
inline constexpr Pt kNowhere{620, 620};
