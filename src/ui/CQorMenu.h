#pragma once
#include <QColor>
#include <QMenu>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "ui/model/MenuResource.h"

class QPainter;
class QProxyStyle;

// One item of a loaded menu: what measuring and drawing it needs.
struct MenuItemEntry {
    QString text;           // as the menu file gives it, trailing spaces included
    int32_t commandId = -1; // -1: the item opens a submenu
};

// A popup menu drawn in the skin's colours instead of the desktop's: white
// text on blue-green, and a framed blue-to-cyan gradient behind the item
// under the pointer. It holds one menu loaded from a menu file; every item,
// submenus included, gets an entry, and each item is measured and drawn from
// its entry alone, so the same rules serve every menu.
//
// The items are hosted in QMenu: a style of our own measures and draws each
// item through MeasureItem and DrawItem, and adds only what the desktop's
// menu adds around owner-drawn items, the column for the submenu arrow.
class CQorMenu {
public:
    static constexpr QColor kBackground{0, 120, 153};
    static constexpr QColor kGradientTop{0, 0, 255};
    static constexpr QColor kGradientTarget{0, 255, 255};
    static constexpr QColor kText{255, 255, 255};
    static constexpr int kCharWidth = 8;
    static constexpr int kItemHeight = 20;
    static constexpr int kTextInset = 10;
    // Kept at the right of every item for the submenu arrow, as the
    // desktop's menus keep room for it beside owner-drawn items.
    static constexpr int kArrowColumn = 12;

    CQorMenu();
    ~CQorMenu();
    CQorMenu(const CQorMenu&) = delete;
    CQorMenu& operator=(const CQorMenu&) = delete;

    // Gives up the menu held and takes the one described; every item
    // becomes owner-drawn.
    void Load(const MenuResource& resource);

    // The menu that is shown: the first popup of the loaded menu (its own
    // item is an entry too, never shown). Null when there is none.
    QMenu* Popup() const;

    // Called with the command number of the item the user chose.
    void SetCommandHandler(std::function<void(int32_t commandId)> handler);

    int ItemCount() const { return itemCount; }
    const MenuItemEntry& Item(int index) const { return items[static_cast<std::size_t>(index)]; }

    // The item's size: 8 pixels per character of its text, 20 high.
    static QSize MeasureItem(const MenuItemEntry& entry);
    // Draws one item into `rect`; nothing without an entry.
    static void DrawItem(QPainter& painter, const QRect& rect, bool selected, const MenuItemEntry* entry);

    // The entry an item of a loaded menu carries; null for another action.
    static const MenuItemEntry* EntryOf(const QAction* action);

private:
    void MakeOwnerDrawn(QMenu* menu);

    std::unique_ptr<QProxyStyle> style_;
    std::array<MenuItemEntry, kMaxMenuItems> items{};
    int itemCount = 0;
    std::unique_ptr<QMenu> menu_;
    std::function<void(int32_t)> onCommand_;
};
