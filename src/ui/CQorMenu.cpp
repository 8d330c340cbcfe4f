#include "ui/CQorMenu.h"

#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <vector>

namespace {

// Hosts the owner-drawn items in QMenu: each item is as large as
// MeasureItem says plus the arrow column, is drawn by DrawItem, and the menu
// has no frame or margin of its own around them.
class OwnerDrawnMenuStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        switch (metric) {
        case PM_MenuPanelWidth:
        case PM_MenuHMargin:
        case PM_MenuVMargin:
        case PM_MenuDesktopFrameWidth:
        case PM_MenuTearoffHeight:
            return 0;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        if (type == CT_MenuItem)
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
                // QMenu asks with the item's own text, which is its entry's.
                const QSize measured = CQorMenu::MeasureItem(MenuItemEntry{item->text, -1});
                return {measured.width() + CQorMenu::kArrowColumn, measured.height()};
            }
        if (type == CT_Menu)
            return size;
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_PanelMenu) {
            painter->fillRect(option->rect, CQorMenu::kBackground);
            return;
        }
        if (element == PE_FrameMenu)
            return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_MenuEmptyArea) {
            painter->fillRect(option->rect, CQorMenu::kBackground);
            return;
        }
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        const auto* menu = qobject_cast<const QMenu*>(widget);
        if (element != CE_MenuItem || !item || !menu)
            return QProxyStyle::drawControl(element, option, painter, widget);
        const MenuItemEntry* entry = CQorMenu::EntryOf(menu->actionAt(item->rect.center()));
        CQorMenu::DrawItem(*painter, item->rect, item->state & State_Selected, entry);
        if (entry && item->menuItemType == QStyleOptionMenuItem::SubMenu)
            DrawSubmenuArrow(*painter, item->rect);
    }

private:
    // A small white triangle pointing right, centred in the arrow column.
    static void DrawSubmenuArrow(QPainter& painter, const QRect& rect) {
        const QPointF centre(rect.right() - CQorMenu::kArrowColumn / 2.0 + 1, rect.center().y() + 0.5);
        QPainterPath arrow;
        arrow.moveTo(centre + QPointF(-2, -4));
        arrow.lineTo(centre + QPointF(2, 0));
        arrow.lineTo(centre + QPointF(-2, 4));
        arrow.closeSubpath();
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(CQorMenu::kText);
        painter.drawPath(arrow);
        painter.restore();
    }
};

QMenu* SubmenuOf(QAction* action) {
    return action ? action->menu() : nullptr;
}

} // namespace

CQorMenu::CQorMenu() : style_(std::make_unique<OwnerDrawnMenuStyle>()) {}

CQorMenu::~CQorMenu() {
    // The menus use the style: they go first.
    menu_.reset();
}

void CQorMenu::Load(const MenuResource& resource) {
    menu_ = std::make_unique<QMenu>();
    // The menu as the file describes it: each command carries its number
    // until MakeOwnerDrawn gives every item its entry.
    std::vector<QMenu*> open{menu_.get()};
    for (const MenuResourceItem& item : resource.items) {
        const auto depth = static_cast<std::size_t>(std::max(item.depth, 0));
        if (depth >= open.size())
            continue; // deeper than any open popup: not from the parser
        open.resize(depth + 1);
        QMenu* parent = open.back();
        const QString text = QString::fromStdString(item.text);
        if (item.commandId < 0) {
            auto* submenu = new QMenu(text, parent);
            parent->addMenu(submenu);
            open.push_back(submenu);
        } else {
            parent->addAction(text)->setData(item.commandId);
        }
    }
    itemCount = 0;
    MakeOwnerDrawn(menu_.get());
}

void CQorMenu::MakeOwnerDrawn(QMenu* menu) {
    menu->setStyle(style_.get());
    for (QAction* action : menu->actions()) {
        if (itemCount >= kMaxMenuItems)
            return; // the file reader keeps no more; nothing to point at
        MenuItemEntry& e = items[static_cast<std::size_t>(itemCount)];
        QMenu* submenu = SubmenuOf(action);
        e.text = action->text();
        e.commandId = submenu ? -1 : action->data().toInt();
        action->setData(QVariant::fromValue(static_cast<const MenuItemEntry*>(&e)));
        ++itemCount;
        if (submenu) {
            MakeOwnerDrawn(submenu);
            continue;
        }
        // A chosen item hands its command number to the owner.
        QObject::connect(action, &QAction::triggered, action, [this, &e] {
            if (onCommand_)
                onCommand_(e.commandId);
        });
    }
}

QMenu* CQorMenu::Popup() const {
    if (!menu_ || menu_->actions().isEmpty())
        return nullptr;
    return SubmenuOf(menu_->actions().first());
}

void CQorMenu::SetCommandHandler(std::function<void(int32_t)> handler) {
    onCommand_ = std::move(handler);
}

const MenuItemEntry* CQorMenu::EntryOf(const QAction* action) {
    if (!action)
        return nullptr;
    const QVariant data = action->data();
    return data.metaType() == QMetaType::fromType<const MenuItemEntry*>() ? data.value<const MenuItemEntry*>()
                                                                           : nullptr;
}

QSize CQorMenu::MeasureItem(const MenuItemEntry& entry) {
    return {kCharWidth * static_cast<int>(entry.text.size()), kItemHeight};
}

void CQorMenu::DrawItem(QPainter& painter, const QRect& rect, bool selected, const MenuItemEntry* entry) {
    if (!entry)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (!selected) {
        painter.fillRect(rect, kBackground);
    } else {
        // The desktop's default pen and brush: a black outline, filled white.
        painter.setPen(QPen(Qt::black, 0));
        painter.setBrush(Qt::white);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        const QRect inner = rect.adjusted(1, 1, -1, -1);
        const int lines = inner.height();
        if (lines > 0) {
            // Whole steps per line, as integer colour arithmetic gives them:
            // green runs 0, 14, ... 238 over the 18 lines of an item.
            const int top[3] = {kGradientTop.red(), kGradientTop.green(), kGradientTop.blue()};
            const int target[3] = {kGradientTarget.red(), kGradientTarget.green(), kGradientTarget.blue()};
            int step[3];
            for (int c = 0; c < 3; ++c)
                step[c] = static_cast<int>(static_cast<double>(target[c] - top[c]) / lines);
            for (int y = 0; y < lines; ++y) {
                const QColor colour((top[0] + step[0] * y) & 0xFF, (top[1] + step[1] * y) & 0xFF,
                                    (top[2] + step[2] * y) & 0xFF);
                painter.fillRect(QRect(inner.left(), inner.top() + y, inner.width(), 1), colour);
            }
        }
    }
    painter.setPen(kText);
    painter.setBrush(Qt::NoBrush);
    painter.drawText(rect.adjusted(kTextInset, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     entry->text);
    painter.restore();
}
