/*
 * Drives the real program window with mouse events sent straight to it and checks what changes in
 * the state, in its child controls and on screen. The fixture fills the state and skin first, then
 * binds the window to them, and only then sizes and shows it. The tests cover the controls of the
 * advanced page, the match between the shown and the composed page, dragging, and closing.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>

#include "QtTestApp.h"
#include "device/hid/NullHidServices.h"
#include "TempDir.h"
#include "app/CQOR_ZIrudaDlg.h"
#include "platform/NullPointerSettings.h"
#include "pointer_grid_skin.h"
#include "settings/ProfileSettings.h"
#include "program/ProgramState.h"
#include "ui/Fonts.h"

namespace {

// The real window over the grid skin (no images: the page is black), driven
// by synthetic pointer events on the offscreen platform.
class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        SetProgramPaths(state, dir.path().string());
        FillGridSkin(state.skin, 200);
        PlaceMacroControls(state.skin);
        state.profile = FactoryProfile1();
        fonts = CreateSkinFonts();
        window.Bind(state, noMouse, pointer, fonts);
        // A fixed size and place keep the geometry known; the lowest control expected below ends
        // at y 410 + 150 = 560, inside the 640.
        window.setFixedSize(640, 640);
        window.move(100, 100);
        window.show();
    }
    void TearDown() override { window.hide(); }

    void Send(QEvent::Type type, Pt p, Qt::MouseButton button, Qt::MouseButtons held) {
        const QPointF local(p.x, p.y);
        QMouseEvent event(type, local, window.mapToGlobal(local), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &event);
    }
    // The move comes first, with no button held, so the window knows what the pointer is on before
    // the press arrives.
    void Click(Pt p) {
        Send(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        Send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    }

    QApplication& app = TestApp(); // before any widget
    TempDir dir;
    ProgramState state;
    NullPointerSettings pointer;
    SkinFonts fonts;
    NullHidServices noMouse; // outlives the window bound to it
    CQOR_ZIrudaDlg window;
};

TEST_F(WindowTest, TheAdvancedPageHasItsFourControlsExactlyWhileItIsShown) {
    Click(Header(10));
    ASSERT_EQ(state.page.CurrentPage(), Page::Advanced);
    const QRect expected[] = {{300, 300, 60, 20}, {300, 330, 120, 20}, {440, 300, 160, 100},
                              {440, 410, 160, 150}};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(window.MacroControl(i), nullptr) << i;
        EXPECT_EQ(window.MacroControl(i)->geometry(), expected[i]) << i;
        EXPECT_EQ(window.MacroControl(i)->parentWidget(), &window);
    }
    EXPECT_NE(qobject_cast<QLineEdit*>(window.MacroControl(1)), nullptr);
    EXPECT_NE(qobject_cast<QListWidget*>(window.MacroControl(3)), nullptr);
    // Counts the children that really exist, so a second set made by mistake would show up even if
    // MacroControl returned the right ones.
    EXPECT_EQ(window.findChildren<QListWidget*>().size(), 2);

    Click(Header(11));
    EXPECT_EQ(state.page.CurrentPage(), Page::Color);
    EXPECT_TRUE(state.playback.ledPreviewRunning);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(window.MacroControl(i), nullptr) << i;
    Click(Header(10));
    Click(Header(10)); // the shown page's tab creates nothing more
    EXPECT_EQ(window.findChildren<QLineEdit*>().size(), 2);
    Click(Header(9));
    // No event loop runs between the click and this check, so the controls must be deleted at
    // once; with deleteLater they would still be found.
    EXPECT_TRUE(window.findChildren<QLineEdit*>().isEmpty());
}

TEST_F(WindowTest, WhatTheWindowShowsIsTheComposedPage) {
    // Set directly instead of by a click on a tab, so no child controls lie over the picture that
    // is grabbed.
    state.page.currentPage = 1;
    state.profile.FIRE_TIME = 150;
    // QImage treats images of different formats as unequal even when their pixels match, so the
    // grab is brought to the format of the composed page.
    const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage composed = window.ComposedPage();
    ASSERT_EQ(shown.size(), composed.size());
    EXPECT_EQ(shown, composed);
}

TEST_F(WindowTest, APressOnAnEmptyAreaDragsTheWindow) {
    const QPoint start = window.pos();
    Send(QEvent::MouseMove, kNowhere, Qt::NoButton, Qt::NoButton);
    Send(QEvent::MouseButtonPress, kNowhere, Qt::LeftButton, Qt::LeftButton);
    // The desktop of the offscreen platform cannot move windows, so the
    // window follows the pointer itself.
    const QPointF to(kNowhere.x + 30, kNowhere.y + 12);
    // A move event names no button of its own; the drag shows only in the held buttons. Local and
    // global positions both advance by (30, 12), so a window at (100, 100) ends at (130, 112).
    QMouseEvent move(QEvent::MouseMove, to, window.mapToGlobal(QPointF(kNowhere.x, kNowhere.y)) +
                                                QPointF(30, 12),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &move);
    EXPECT_EQ(window.pos(), start + QPoint(30, 12));
    Send(QEvent::MouseButtonRelease, kNowhere, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(state.page.pointerPressed);
}

TEST_F(WindowTest, ClosingAndTheCloseEntryOnlyHide) {
    int hides = 0;
    // The handler does the hiding and counts its calls, so the count shows that both ways of
    // closing pass through it exactly once.
    window.SetCloseHandler([&] {
        ++hides;
        window.hide();
    });
    window.close();
    EXPECT_EQ(hides, 1);
    // Shown again, because otherwise the last check would hold from the first close alone.
    window.show();
    Click(Header(13));
    EXPECT_EQ(hides, 2);
    EXPECT_FALSE(window.isVisible());
}

} // namespace
