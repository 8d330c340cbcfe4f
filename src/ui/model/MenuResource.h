#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A popup menu as its file under menus/ describes it. Lines:
//   POPUP "text"        opens a submenu (an item without a command)
//   ITEM "text" number  a command and its number (0..65535)
//   END                 closes the innermost open POPUP
// Texts are quoted and keep their spaces; "" stands for one quote. Blank
// lines and lines starting with ';' or '#' are comments. Keywords ignore case.
//
// The file is hand-editable, so reading never fails: a line that is not one
// of the above is skipped, an END without a POPUP is skipped, popups still
// open at the end are closed, and items past kMaxMenuItems are dropped.

// The menus hold at most this many items, submenus included.
inline constexpr int kMaxMenuItems = 30;

struct MenuResourceItem {
    std::string text;      // UTF-8, as quoted
    int32_t commandId = -1; // -1: the item opens a submenu
    int32_t depth = 0;      // 0 for the outermost items
    bool operator==(const MenuResourceItem&) const = default;
};

// Items in file order: every submenu's items follow its own item and are one
// level deeper.
struct MenuResource {
    std::vector<MenuResourceItem> items;
};

MenuResource ParseMenuResource(std::string_view text);
// The file's menu; nothing when the file cannot be read.
std::optional<MenuResource> ReadMenuResource(const std::string& path);

// The four menus the program shows, per language (0 Chinese, else English).
enum class MenuKind { EventListContext, Tray };
std::string MenuResourcePath(const std::string& programDir, MenuKind kind, int language);
