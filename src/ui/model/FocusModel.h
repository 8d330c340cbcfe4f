#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "program/PageState.h"

struct ProgramState;
struct SkinState;

// Where a control the keyboard can reach lives: an entry of one of the
// three page tables, one of the advanced page's four window controls
// (repeat field, name field, macro list, event list), a row of the open
// function list or an item of its sub-list.
enum class FocusArea : uint8_t { Main, Advanced, Color, Control, ListRow, SubItem };

struct FocusItem {
    FocusArea area = FocusArea::Main;
    int32_t index = kNoEntry;
    bool operator==(const FocusItem&) const = default;
};

// One stop of Tab: a single control, or a group (profile tabs, DPI cells of
// a stage, speed steps...) that the arrow keys move inside.
using FocusStop = std::vector<FocusItem>;

// The advanced page's window controls, as FocusArea::Control indexes.
namespace FocusControl {
inline constexpr int32_t RepeatField = 0;
inline constexpr int32_t NameField = 1;
inline constexpr int32_t MacroList = 2;
inline constexpr int32_t EventList = 3;
} // namespace FocusControl

// The stops of `page` in reading order: the header's top line, its second
// line, then the page's columns from left to right. Entries the layout
// leaves without an area are left out, and so are groups left empty.
std::vector<FocusStop> PageFocusStops(const SkinState& skin, Page page);

// The keys the window passes on. Activate is Space and Enter.
enum class NavKey : uint8_t { Tab, BackTab, Left, Right, Up, Down, Activate, Escape };

// What the focus model asks of the window. Every action goes through the
// same model operations as the pointer does; tests record the calls.
class FocusActions {
public:
    virtual ~FocusActions() = default;
    // Acts on a page entry exactly as a click in its middle does.
    virtual void Click(FocusItem item) = 0;
    // Gives one of the advanced page's window controls the keyboard; any
    // other focus gives it back to the window.
    virtual void FocusWindowControl(std::optional<int32_t> control) = 0;
    // The function list and its sub-list are on the screen.
    virtual bool ListShown() = 0;
    virtual bool SubListShown() = 0;
    // The row (item) under the keyboard, as if the pointer rested on it;
    // kNoEntry for none. A category row opens its sub-list, as under the
    // pointer.
    virtual void HoverListRow(int32_t row) = 0;
    virtual void HoverSubItem(int32_t item) = 0;
    // A release on the hovered row (item): the choice is stored.
    virtual void ChooseListRow() = 0;
    virtual void ChooseSubItem() = 0;
    // Both lists go without a change.
    virtual void CloseLists() = 0;
    // The mark moved: repaint what shows it.
    virtual void ShowFocus() = 0;
};

// The keyboard focus of the main window and its function lists: which
// control holds it, how Tab, the arrows, Space, Enter and Escape move it
// and act. It holds no focus until the first key; a pointer command may
// take the focus away from a control that went (a page left, a list
// closed). Window thread only.
class FocusModel {
public:
    FocusModel(const ProgramState& state, FocusActions& actions);

    // Called after every focus move, with the focused control (nothing when
    // none has it); the window paints the mark, others may announce it.
    void SetListener(std::function<void(std::optional<FocusItem>)> listener) {
        listener_ = std::move(listener);
    }

    std::optional<FocusItem> Focused() const { return focused_; }
    // True when the key was used.
    bool Key(NavKey key);
    // Puts the focus on a control (a window control the user clicked into).
    void FocusOn(FocusItem item);
    // Catches up with what a command did meanwhile: a list that went gives
    // the focus back to its slot, a page left takes it from that page's
    // controls. (A list the pointer opened takes the focus at the next key.)
    void Follow();

private:
    bool PageKey(NavKey key);
    bool ListKey(NavKey key);
    bool SubKey(NavKey key);
    void MoveTab(int step);
    void MoveInGroup(int step);
    void EnterList();
    void BackToSlot();
    void Set(std::optional<FocusItem> item);
    // The member of `stop` the focus lands on when Tab enters it: the
    // selected one of a group (the active profile, the stage's level...).
    FocusItem Landing(const FocusStop& stop) const;

    const ProgramState& state_;
    FocusActions& actions_;
    std::optional<FocusItem> focused_;
    // The slot whose list the keyboard opened (main entry).
    int32_t listSlot_ = kNoEntry;
    std::function<void(std::optional<FocusItem>)> listener_;
};

// The row of the function list, and the item of that row's sub-list (or
// kNoEntry), of button function `code` with `userMacroCount` user macros.
struct ListPlace {
    int32_t row = kNoEntry;
    int32_t item = kNoEntry;
    bool operator==(const ListPlace&) const = default;
};
ListPlace ListPlaceOfFunction(int32_t code, int32_t userMacroCount);

// The point in the middle of a page control's area, where a click acts on
// it (window coordinates); the keyboard acts there too.
struct EntryPoint {
    int32_t x = 0;
    int32_t y = 0;
};
EntryPoint ClickPoint(const SkinState& skin, FocusItem item);
