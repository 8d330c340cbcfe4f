#pragma once
#include <cstdint>
#include <string>

#include "settings/VendorSite.h"
#include "state/Relaxed.h"

// The pages of the main window.
enum class Page : uint8_t { Main = 0, Advanced = 1, Color = 2 };

// In every hover and hit-test result: no entry is meant.
inline constexpr int32_t kNoEntry = 255;

// Which page the main window shows and where the pointer is. Painting reads
// it; the pointer model writes it. Window thread only, except currentPage,
// which the LED preview thread polls to know when to stop.
struct PageState {
    Relaxed<uint8_t> currentPage{static_cast<uint8_t>(Page::Main)};
    int32_t mainHover = kNoEntry;     // entry of mainLayout under the pointer
    int32_t advancedHover = kNoEntry; // entry of advancedLayout under the pointer
    int32_t colorHover = kNoEntry;    // entry of colorLayout under the pointer
    // The left button went down while a hover field named an entry and has
    // not been released yet.
    bool pointerPressed = false;
    // The main entry under the pointer when the left button went down
    // (kNoEntry when up). Reset, which cannot be undone, acts only on a
    // release that follows a press on it.
    int32_t pressedMainEntry = kNoEntry;

    // A function list is open beside a button slot.
    bool functionListOpen = false;

    // The desktop keeps these settings to itself: the advanced page's
    // pointer and wheel speed controls say its own setting applies.
    bool desktopKeepsPointerSpeed = false;
    bool desktopKeepsWheelLines = false;

    // Header entry 19 opens this address; only http and https are opened.
    std::string vendorSiteAddress = kDefaultVendorSiteAddress;

    Page CurrentPage() const { return static_cast<Page>(currentPage.load()); }
};
