#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <functional>

#include "ui/MacroControls.h"

// A right-button release on line `line` of the event list, as the user
// gives it; the context menu that opens gets `choose` run on it, then closes.
inline void RightClickEventLine(CEditableListBox& list, int line, const std::function<void(QMenu&)>& choose) {
    list.scrollToItem(list.item(line));
    const QPoint local = list.visualItemRect(list.item(line)).center();
    QTimer::singleShot(50, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "no menu opened";
        choose(*menu);
        menu->close();
    });
    QMouseEvent release(QEvent::MouseButtonRelease, local, list.viewport()->mapToGlobal(local),
                        Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &release);
}

// The menu's action captioned `text`, or null.
inline QAction* ActionNamed(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}
