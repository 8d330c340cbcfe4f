#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "skin/Layout.h"

struct ProgramState;

// The main window's controls as assistive technologies see them: every
// owner-drawn area the pointer model acts on, with what a screen reader
// says of it. Built from the same layout tables and hit tests as the
// pointer, so a control is where a click on it lands.

enum class ControlTable : uint8_t { Main, Advanced, Color };

// A control: an entry of one of the main window's layout tables.
struct ControlKey {
    ControlTable table = ControlTable::Main;
    int32_t entry = 0;
    bool operator==(const ControlKey&) const = default;
};

// Label: text the page shows that is no control (read, never pressed).
enum class ControlRole : uint8_t { PageTab, PushButton, RadioButton, CheckBox, Slider, Label };

struct AccessibleControl {
    ControlKey key;
    ControlRole role = ControlRole::PushButton;
    std::string name; // in the current language
    bool selected = false;    // the page or profile shown
    bool checked = false;     // radio buttons and check boxes that are on
    bool pressed = false;     // the left button is held on it
    bool unavailable = false; // shown but a press does nothing on this page
    bool opensList = false;   // a press opens the function list
    // The slider's value and range.
    int32_t value = 0;
    int32_t minimum = 0;
    int32_t maximum = 0;
    bool operator==(const AccessibleControl&) const = default;
};

// The controls of the page shown, header first, in reading order.
std::vector<AccessibleControl> MainWindowControls(const ProgramState& state);

// The control a press at (x, y) acts on, as the pointer model decides it on
// the page shown; nothing where a press acts on no control.
std::optional<ControlKey> ControlAtPoint(const ProgramState& state, int64_t x, int64_t y);

// The control's area in window pixels.
const LayoutEntry& ControlArea(const ProgramState& state, ControlKey key);

struct ControlPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const ControlPoint&) const = default;
};
// A point of the control's area where a press reaches it: its middle when
// nothing overlaps it there, else the first such point. Nothing when the
// control is covered whole, or not on the page shown.
std::optional<ControlPoint> PointOnControl(const ProgramState& state, ControlKey key);

// The clicks that bring the rapid-fire slider to `target` (0..300) as the
// pointer would: one press on the slider, then steps up or down to the exact
// value. `slider` is the slider's area; `at` a point on it.
struct SliderClicks {
    ControlPoint onSlider;
    int steps = 0; // > 0: presses on the step up, < 0: on the step down
};
SliderClicks ClicksForFireTime(const LayoutEntry& slider, ControlPoint at, int32_t target);
