// The function list, its sub-lists and the left-button warning as real
// windows on the offscreen platform, opened from the main window and driven
// with synthetic pointer and key events.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "QtTestApp.h"
#include "device/hid/NullHidServices.h"
#include "TempDir.h"
#include "app/CQOR_ZIrudaDlg.h"
#include "platform/NullPointerSettings.h"
#include "pointer_grid_skin.h"
#include "settings/ProfileSettings.h"
#include "program/ProgramState.h"
#include "ui/CMenuDlg.h"
#include "ui/CSubMenuDlg.h"
#include "ui/Fonts.h"
#include "ui/WarningDlg.h"
#include "ui/model/PaintPlan.h"

namespace {

constexpr int kRow = 26;         // both masks hold rows of 26 pixels
constexpr int kListWidth = 180;  // and are 180 wide
const QColor kNormal(30, 30, 30);
const QColor kOver(0, 150, 0);
const QColor kDown(0, 0, 170);
const QColor kWarningNormal(70, 70, 70);

// Flat images, so every pixel tells where it came from. The warning's mask
// is dark but for a light top-left corner.
void WriteSkin(const std::string& dir) {
    auto write = [&](std::string_view name, QSize size, QColor colour) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        if (name == SkinImage::WarningMask)
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 10; ++x)
                    image.setPixel(x, y, qRgb(255, 255, 255));
        ASSERT_TRUE(image.save(SkinImagePath(dir, name), "JPG", 100)) << name;
    };
    write(SkinImage::MenuMask, {kListWidth, 10 * kRow + 3}, Qt::black); // 263 / 10 = 26
    write(SkinImage::SubMenuMask, {kListWidth, 12 * kRow + 5}, Qt::black);
    write(SkinImage::MenuNormal, {kListWidth, 10 * kRow + 3}, kNormal);
    write(SkinImage::MenuOver, {kListWidth, 10 * kRow + 3}, kOver);
    write(SkinImage::MenuDown, {kListWidth, 10 * kRow + 3}, kDown);
    write(SkinImage::SubMenuNormal, {kListWidth, 12 * kRow + 5}, kNormal);
    write(SkinImage::SubMenuOver, {kListWidth, 12 * kRow + 5}, kOver);
    write(SkinImage::SubMenuDown, {kListWidth, 12 * kRow + 5}, kDown);
    write(SkinImage::WarningMask, {100, 60}, Qt::black);
    write(SkinImage::WarningNormal, {100, 60}, kWarningNormal);
    write(SkinImage::WarningOver, {100, 60}, kOver);
}

bool Near(QRgb pixel, QColor colour) {
    return std::abs(qRed(pixel) - colour.red()) < 12 && std::abs(qGreen(pixel) - colour.green()) < 12 &&
           std::abs(qBlue(pixel) - colour.blue()) < 12;
}

// Whether some pixel of `area` is clearly red, or clearly white (text).
bool HasPixel(const QImage& image, const QRect& area, bool red) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (red ? qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60
                    : qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200)
                return true;
        }
    return false;
}

void SendMouse(QWidget* to, QEvent::Type type, QPoint p, Qt::MouseButton button,
               Qt::MouseButtons held) {
    ASSERT_NE(to, nullptr);
    const QPointF local(p);
    QMouseEvent event(type, local, to->mapToGlobal(local), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &event);
}
void MoveTo(QWidget* to, QPoint p) { SendMouse(to, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); }
void PressAt(QWidget* to, QPoint p) {
    MoveTo(to, p);
    SendMouse(to, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
}
void ClickAt(QWidget* to, QPoint p) {
    PressAt(to, p);
    SendMouse(to, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}
void Key(QWidget* to, int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &event);
}

QPoint Row(int row) { return {kListWidth / 2, (row - 1) * kRow + kRow / 2}; }

// The main window over the grid skin with the list images above; function
// names "f1".."f54", twelve user macros named "m0".."m11" of which
// `userMacroCount` are in use, and the factory button functions.
class ListWindowTest : public testing::Test {
protected:
    void SetUp() override {
        SetProgramPaths(state, dir.path().string());
        std::filesystem::create_directories(state.skinsDir);
        WriteSkin(state.skinsDir);
        FillGridSkin(state.skin, 200);
        for (int code = 1; code <= 54; ++code)
            state.skin.functionNames[code] = "f" + std::to_string(code);
        state.skin.warningLayout = {LayoutEntry{10, 10, 30, 20, "Go"}, LayoutEntry{50, 10, 30, 20, "No"},
                                    LayoutEntry{10, 35, 70, 20, "Sure?"}};
        state.macros.EditUserLibrary([](auto macros) {
            for (int i = 0; i < 12; ++i)
                SetMacroName(macros[i], "m" + std::to_string(i));
        });
        SetUserMacros(3);
        state.profile = FactoryProfile1();
        state.language = 1;
        fonts = CreateSkinFonts();
        window.Bind(state, noMouse, pointer, fonts);
        window.setFixedSize(640, 640);
        window.move(100, 100);
        window.show();
        // Painting at once needs a window the platform has exposed.
        ASSERT_TRUE(ProcessEventsUntil(
            [this] { return window.windowHandle() && window.windowHandle()->isExposed(); }));

        // Answers each warning as the test says, while the press that
        // opened it waits in the dialog's event loop.
        QObject::connect(&warningWatch, &QTimer::timeout, &window, [this] {
            WarningDlg* dialog = window.findChild<WarningDlg*>();
            if (!dialog || !dialog->isVisible() || dialog->property("answered").toBool())
                return;
            dialog->setProperty("answered", true);
            ++warningsShown;
            answer(*dialog);
        });
        warningWatch.start(5);
    }
    void TearDown() override {
        warningWatch.stop();
        window.hide();
    }

    void SetUserMacros(int count) { state.macros.SetUserMacroCount(count); }
    // A click on slot `slot`'s area of the main page.
    void ClickSlot(int slot) {
        const Pt p = MainPage(25 + slot);
        ClickAt(&window, QPoint(p.x, p.y));
    }
    // A press on slot `slot`'s area, the button kept down.
    void PressSlot(int slot) {
        const Pt p = MainPage(25 + slot);
        PressAt(&window, QPoint(p.x, p.y));
    }
    // While the button is held the main window keeps the pointer, as the
    // desktop's implicit grab does: moves and the release over a list come
    // to the main window, at a point on the screen.
    void HeldMoveTo(QPoint global) {
        SendMouse(&window, QEvent::MouseMove, window.mapFromGlobal(global), Qt::NoButton,
                  Qt::LeftButton);
    }
    void HeldReleaseAt(QPoint global) {
        SendMouse(&window, QEvent::MouseButtonRelease, window.mapFromGlobal(global), Qt::LeftButton,
                  Qt::NoButton);
    }
    CMenuDlg* List() const { return window.Lists()->FunctionList(); }
    CSubMenuDlg* Sub() const { return window.Lists()->SubList(); }
    // Deletes the windows whose deletion waits for the event loop.
    static void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // The main window's origin plus (x, y).
    QPoint OnScreen(int x, int y) const { return window.mapToGlobal(QPoint(x, y)); }
    // Where slot's list opens: under its area.
    QPoint ListPlace(int slot) const {
        const LayoutEntry& e = state.skin.mainLayout[25 + slot];
        return OnScreen(e.x, e.y + e.height);
    }
    std::string SlotText(int slot) const {
        for (const PaintOp& op : PlanMainWindow(state).ops)
            if (op.kind == PaintOp::Kind::Text && op.leftAligned &&
                op.x == state.skin.mainLayout[25 + slot].x && op.y == state.skin.mainLayout[25 + slot].y)
                return op.text;
        return "(none)";
    }

    QApplication& app = TestApp(); // before any widget
    TempDir dir;
    ProgramState state;
    NullPointerSettings pointer;
    SkinFonts fonts;
    NullHidServices noMouse; // outlives the window bound to it
    CQOR_ZIrudaDlg window;
    QTimer warningWatch;
    std::function<void(WarningDlg&)> answer = [](WarningDlg& d) { Key(&d, Qt::Key_Escape); };
    int warningsShown = 0;
};

TEST_F(ListWindowTest, TheListOpensUnderTheSlotCutToItsTenRows) {
    ClickSlot(2);
    ASSERT_NE(List(), nullptr);
    EXPECT_TRUE(List()->isVisible());
    EXPECT_EQ(List()->windowTitle(), "MainMenuDlg");
    EXPECT_EQ(List()->geometry(), QRect(ListPlace(2), QSize(300, 300)));
    EXPECT_EQ(List()->mask(), QRegion(0, 0, kListWidth, 10 * kRow + 1));
    EXPECT_EQ(warningsShown, 0); // slot 0 keeps the left button
}

TEST_F(ListWindowTest, AReleaseOnRowsOneToSixStoresTheCodeAndCloses) {
    for (int row = 1; row <= 6; ++row) {
        ClickSlot(1);
        ASSERT_NE(List(), nullptr) << row;
        ClickAt(List(), Row(row));
        EXPECT_EQ(state.profile.K[1], row);
        EXPECT_EQ(List(), nullptr) << row;
        Flush();
        EXPECT_TRUE(window.findChildren<CMenuDlg*>().isEmpty()) << row;
        EXPECT_EQ(SlotText(1), "f" + std::to_string(row));
    }
    EXPECT_EQ(state.profile.K[0], 1);
}

TEST_F(ListWindowTest, ACategoryRowOpensItsSubListLevelWithTheRow) {
    struct Case {
        int row, userMacros, items, rowsDown;
        const char* first;
    } cases[] = {{7, 3, 6, 1, "f11"}, {8, 3, 10, -2, "f21"}, {9, 12, 12, -3, "m0"}, {10, 3, 8, 2, "f31"}};
    for (const Case& c : cases) {
        SetUserMacros(c.userMacros);
        ClickSlot(1);
        ASSERT_NE(List(), nullptr);
        MoveTo(List(), Row(c.row));
        ASSERT_NE(Sub(), nullptr) << c.row;
        EXPECT_TRUE(Sub()->isVisible());
        EXPECT_EQ(Sub()->parentWidget(), List());
        const QPoint listAt = List()->geometry().topLeft();
        EXPECT_EQ(Sub()->geometry(),
                  QRect(listAt + QPoint(kListWidth, c.rowsDown * kRow), QSize(300, 400)))
            << c.row;
        EXPECT_EQ(Sub()->mask(), QRegion(0, 0, kListWidth, c.items * kRow + 1)) << c.row;
        // The last item is level with the category row.
        EXPECT_EQ(Sub()->geometry().top() + c.items * kRow, listAt.y() + c.row * kRow) << c.row;
        EXPECT_EQ(state.lists.subItemCount, c.items);
        EXPECT_EQ(state.lists.listHover, c.row);
        ClickSlot(1); // a press on the main page closes both
        Flush();
        EXPECT_TRUE(window.findChildren<CSubMenuDlg*>().isEmpty()) << c.row;
    }
}

TEST_F(ListWindowTest, ItemsOfTheSubListsStoreTheirCodes) {
    struct Case {
        int row, item, code;
        const char* shown;
    } cases[] = {{10, 4, 34, "f34"}, {9, 2, 42, "m1"}, {7, 6, 16, "f16"}, {8, 1, 21, "f21"}};
    for (const Case& c : cases) {
        ClickSlot(3);
        ASSERT_NE(List(), nullptr);
        MoveTo(List(), Row(c.row));
        QPointer<CMenuDlg> list = List();
        QPointer<CSubMenuDlg> sub = Sub();
        ASSERT_NE(sub, nullptr);
        ClickAt(sub, Row(c.item));
        EXPECT_EQ(state.profile.K[3], c.code) << c.row << "/" << c.item;
        // The main window has painted: the choice shows on the button and
        // the list is closed.
        EXPECT_FALSE(state.page.functionListOpen);
        EXPECT_EQ(SlotText(3), c.shown);
        EXPECT_FALSE(list->isVisible());
        EXPECT_FALSE(sub->isVisible());
        Flush();
        EXPECT_TRUE(list.isNull());
        EXPECT_TRUE(sub.isNull());
    }
}

// The drop-down gesture: press on a slot, drag into the list (on into a
// sub-list) and let go on a row.
TEST_F(ListWindowTest, ADragFromTheSlotChoosesTheRowItIsReleasedOn) {
    struct Case {
        const char* what;
        int slot, row, item; // item 0: released on the row itself
        int32_t code;        // 0: the slot keeps its function
        const char* shown;
    } cases[] = {
        {"a function row", 1, 3, 0, 3, "f3"},
        {"the first row", 4, 1, 0, 1, "f1"},
        {"an item of category 10", 2, 10, 4, 34, "f34"},
        {"an item of category 7", 1, 7, 6, 16, "f16"},
        {"a user macro", 3, 9, 2, 42, "m1"},
        {"a category row", 1, 8, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t before = state.profile.K[c.slot];
        PressSlot(c.slot);
        ASSERT_NE(List(), nullptr);
        QPointer<CMenuDlg> list = List();
        HeldMoveTo(list->mapToGlobal(Row(2)));
        EXPECT_EQ(state.lists.listHover, 2);
        EXPECT_EQ(state.page.mainHover, kNoEntry) << "the window under the list lights up";
        QPoint releaseAt = list->mapToGlobal(Row(c.row));
        HeldMoveTo(releaseAt);
        EXPECT_EQ(state.lists.listHover, c.row);
        if (c.item > 0) {
            ASSERT_NE(Sub(), nullptr);
            releaseAt = Sub()->mapToGlobal(Row(c.item));
            HeldMoveTo(releaseAt);
            EXPECT_EQ(state.lists.subHover, c.item);
        }
        HeldReleaseAt(releaseAt);
        EXPECT_FALSE(state.page.pointerPressed);
        if (c.code == 0) {
            EXPECT_EQ(state.profile.K[c.slot], before);
            EXPECT_EQ(List(), list.data()); // open, its sub-list too
            EXPECT_NE(Sub(), nullptr);
            ClickAt(&window, QPoint(kNowhere.x, kNowhere.y));
        } else {
            EXPECT_EQ(state.profile.K[c.slot], c.code);
            EXPECT_EQ(SlotText(c.slot), c.shown);
            EXPECT_EQ(List(), nullptr);
            EXPECT_FALSE(list->isVisible());
        }
        Flush();
        EXPECT_TRUE(window.findChildren<CMenuDlg*>().isEmpty());
    }
}

// Only the held press passes the pointer on, and only over a list: a click
// opens the list as before, and a drag that ends beside the list leaves it.
TEST_F(ListWindowTest, ClickingTheSlotOrReleasingBesideTheListChoosesNothing) {
    ClickSlot(1);
    ASSERT_NE(List(), nullptr);
    SendMouse(&window, QEvent::MouseMove, window.mapFromGlobal(List()->mapToGlobal(Row(3))),
              Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(state.lists.listHover, kNoEntry);
    ClickAt(List(), Row(4));
    EXPECT_EQ(state.profile.K[1], 4);

    PressSlot(1);
    ASSERT_NE(List(), nullptr);
    HeldMoveTo(List()->mapToGlobal(Row(3)));
    // Off the list's outline, inside its window, then onto the main page.
    HeldMoveTo(List()->mapToGlobal(QPoint(kListWidth + 20, 20)));
    HeldMoveTo(window.mapToGlobal(QPoint(kNowhere.x, kNowhere.y)));
    HeldReleaseAt(window.mapToGlobal(QPoint(kNowhere.x, kNowhere.y)));
    EXPECT_EQ(state.profile.K[1], 4);
    ASSERT_NE(List(), nullptr);
    EXPECT_TRUE(List()->isVisible());
    EXPECT_FALSE(state.page.pointerPressed);
}

// After the warning the press is over: the list is then chosen from by its
// own clicks only.
TEST_F(ListWindowTest, AfterTheWarningTheListOpensForClicksAsBefore) {
    answer = [](WarningDlg& d) { ClickAt(&d, QPoint(15, 15)); }; // proceed
    PressSlot(0);
    EXPECT_EQ(warningsShown, 1);
    ASSERT_NE(List(), nullptr);
    SendMouse(&window, QEvent::MouseButtonRelease,
              window.mapFromGlobal(List()->mapToGlobal(Row(3))), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(state.profile.K[0], 1);
    ClickAt(List(), Row(5));
    EXPECT_EQ(state.profile.K[0], 5);
    EXPECT_EQ(state.profile.K[1], 1); // the left button moved on
}

TEST_F(ListWindowTest, TheLinesBelowTheLastRowsChooseNothing) {
    ClickSlot(1);
    MoveTo(List(), Row(8));
    ASSERT_NE(Sub(), nullptr);
    QPointer<CSubMenuDlg> sub = Sub();
    // The sub-list's closing line under its tenth item.
    ClickAt(sub, QPoint(20, 10 * kRow));
    EXPECT_EQ(state.profile.K[1], 2);
    EXPECT_TRUE(sub->isVisible());
    EXPECT_TRUE(List()->isVisible());
    EXPECT_EQ(state.lists.subHover, kNoEntry);
    // The function list's own closing line is row 11: nothing stored, the
    // list stays, and the pointer has left the category row.
    ClickAt(List(), QPoint(20, 10 * kRow));
    EXPECT_EQ(state.profile.K[1], 2);
    ASSERT_NE(List(), nullptr);
    EXPECT_TRUE(List()->isVisible());
    EXPECT_EQ(state.lists.listHover, 11);
    EXPECT_EQ(Sub(), nullptr);
}

TEST_F(ListWindowTest, WithoutUserMacrosTheMacroSubListIsInvisible) {
    SetUserMacros(0);
    ClickSlot(1);
    MoveTo(List(), Row(9));
    ASSERT_NE(Sub(), nullptr);
    EXPECT_FALSE(Sub()->isVisible());
    EXPECT_EQ(state.lists.subItemCount, 0);
    EXPECT_TRUE(state.lists.subListOpen);
    ClickAt(Sub(), QPoint(20, 5));
    EXPECT_EQ(state.profile.K[1], 2);
}

TEST_F(ListWindowTest, AnotherRowClosesTheSubListAndLeavingKeepsIt) {
    ClickSlot(1);
    MoveTo(List(), Row(8));
    QPointer<CSubMenuDlg> first = Sub();
    ASSERT_NE(first, nullptr);
    // Leaving the list for its sub-list changes nothing.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(List(), &leave);
    MoveTo(first, Row(3));
    EXPECT_EQ(Sub(), first.data());
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(state.lists.listHover, 8);

    MoveTo(List(), Row(10)); // another category: a fresh sub-list
    EXPECT_FALSE(first->isVisible());
    ASSERT_NE(Sub(), nullptr);
    EXPECT_NE(Sub(), first.data());
    EXPECT_EQ(state.lists.subItemCount, 8);
    MoveTo(List(), Row(2));
    EXPECT_EQ(Sub(), nullptr);
    Flush();
    EXPECT_TRUE(List()->findChildren<CSubMenuDlg*>().isEmpty());
    EXPECT_TRUE(List()->isVisible());
}

TEST_F(ListWindowTest, APressOnTheMainPageClosesTheListAndAnotherSlotOpensItsOwn) {
    ClickSlot(1);
    QPointer<CMenuDlg> first = List();
    ClickSlot(4);
    EXPECT_FALSE(first->isVisible());
    ASSERT_NE(List(), nullptr);
    EXPECT_NE(List(), first.data());
    EXPECT_EQ(List()->geometry().topLeft(), ListPlace(4));
    EXPECT_EQ(state.lists.editedSlot, 4);
}

TEST_F(ListWindowTest, TheLastLeftButtonStaysWhereItIs) {
    // Slot 5 holds the only left button: after the warning, any choice for
    // it is replaced by the left button again.
    state.profile.K[0] = 2;
    state.profile.K[5] = 1;
    answer = [](WarningDlg& d) { Key(&d, Qt::Key_Return); };
    ClickSlot(5);
    EXPECT_EQ(warningsShown, 1);
    ASSERT_NE(List(), nullptr);
    ClickAt(List(), Row(3));
    EXPECT_EQ(state.profile.K[5], 1);
    // Slot 0 with the only left button passes it on to slot 1.
    state.profile.K[0] = 1;
    state.profile.K[5] = 6;
    ClickSlot(0);
    ASSERT_NE(List(), nullptr);
    MoveTo(List(), Row(8));
    ClickAt(Sub(), Row(2));
    EXPECT_EQ(state.profile.K[0], 22);
    EXPECT_EQ(state.profile.K[1], 1);
}

TEST_F(ListWindowTest, TheWarningShowsExactlyWhenNoOtherSlotHoldsTheLeftButton) {
    struct Case {
        std::array<int32_t, 6> k;
        int slot;
        bool warns;
    } cases[] = {
        {{1, 2, 3, 5, 4, 6}, 0, true},  {{1, 2, 3, 5, 4, 6}, 1, false},
        {{2, 2, 1, 5, 4, 6}, 0, false}, {{2, 2, 1, 5, 4, 6}, 2, true},
        {{1, 1, 3, 5, 4, 6}, 0, false}, {{2, 2, 3, 5, 4, 6}, 3, true}, // a file without any
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 6; ++i)
            state.profile.K[i] = c.k[i];
        const int before = warningsShown;
        ClickSlot(c.slot);
        EXPECT_EQ(warningsShown - before, c.warns ? 1 : 0) << "slot " << c.slot;
        // Escape answers cancel: no list then.
        EXPECT_EQ(List() != nullptr, !c.warns) << "slot " << c.slot;
        ClickAt(&window, QPoint(kNowhere.x, kNowhere.y)); // closes an open list
    }
}

TEST_F(ListWindowTest, TheWarningOpensAtTheListsPlaceAndItsAnswerDecides) {
    QRect shownAt;
    answer = [&](WarningDlg& d) {
        shownAt = d.geometry();
        EXPECT_TRUE(d.isModal());
        EXPECT_FALSE(d.mask().contains(QPoint(2, 2))); // the light corner is cut away
        EXPECT_TRUE(d.mask().contains(QPoint(50, 30)));
        ClickAt(&d, QPoint(60, 15)); // cancel
    };
    ClickSlot(0);
    EXPECT_EQ(shownAt, QRect(ListPlace(0), QSize(100, 60)));
    EXPECT_EQ(List(), nullptr);
    EXPECT_EQ(state.lists.warningWidth, 100);
    EXPECT_EQ(state.lists.warningHeight, 60);

    answer = [](WarningDlg& d) { ClickAt(&d, QPoint(15, 15)); }; // proceed
    ClickSlot(0);
    EXPECT_EQ(warningsShown, 2);
    ASSERT_NE(List(), nullptr);
    EXPECT_EQ(List()->geometry().topLeft(), ListPlace(0));
}

TEST_F(ListWindowTest, AfterTheWarningAPressWithoutAMoveOpensItAgain) {
    ClickSlot(0); // answered with Escape
    // The dialog took the pointer away; it comes back without moving.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&window, &leave);
    const Pt p = MainPage(25);
    SendMouse(&window, QEvent::MouseButtonPress, QPoint(p.x, p.y), Qt::LeftButton, Qt::LeftButton);
    SendMouse(&window, QEvent::MouseButtonRelease, QPoint(p.x, p.y), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(warningsShown, 2);
}

// The dialog by itself: what each sequence of events answers (0: still open).
TEST_F(ListWindowTest, TheWarningEndsOnlyOnItsTwoAreasAndItsKeys) {
    struct Case {
        const char* name;
        std::function<void(WarningDlg&)> act;
        int result;
    } cases[] = {
        {"release on proceed", [](WarningDlg& d) { ClickAt(&d, {15, 15}); }, 1},
        {"release on cancel", [](WarningDlg& d) { ClickAt(&d, {75, 25}); }, 2},
        {"release on the caption", [](WarningDlg& d) { ClickAt(&d, {45, 45}); }, 0},
        {"release outside both", [](WarningDlg& d) { ClickAt(&d, {45, 15}); }, 0},
        {"press on proceed, release on cancel",
         [](WarningDlg& d) {
             PressAt(&d, {15, 15});
             SendMouse(&d, QEvent::MouseMove, {60, 15}, Qt::NoButton, Qt::LeftButton);
             SendMouse(&d, QEvent::MouseButtonRelease, {60, 15}, Qt::LeftButton, Qt::NoButton);
         },
         2},
        {"a right click on proceed", [](WarningDlg& d) {
             MoveTo(&d, {15, 15});
             SendMouse(&d, QEvent::MouseButtonRelease, {15, 15}, Qt::RightButton, Qt::NoButton);
         }, 0},
        {"Enter", [](WarningDlg& d) { Key(&d, Qt::Key_Return); }, 1},
        {"Enter on the keypad", [](WarningDlg& d) { Key(&d, Qt::Key_Enter); }, 1},
        {"Escape", [](WarningDlg& d) { Key(&d, Qt::Key_Escape); }, 2},
        {"a close request", [](WarningDlg& d) { d.close(); }, 2},
    };
    warningWatch.stop();
    for (const Case& c : cases) {
        WarningDlg dialog(&window, state, fonts);
        dialog.show();
        c.act(dialog);
        EXPECT_EQ(dialog.isVisible(), c.result == 0) << c.name;
        if (c.result != 0) {
            EXPECT_EQ(dialog.result(), c.result) << c.name;
        }
    }
}

TEST_F(ListWindowTest, TheWarningDrawsTheHoveredAreaAndRedCaptions) {
    warningWatch.stop();
    WarningDlg dialog(&window, state, fonts);
    dialog.show();
    // Before any showing nothing is highlighted.
    QImage face = dialog.Composed();
    EXPECT_TRUE(Near(face.pixel(12, 12), kWarningNormal));
    MoveTo(&dialog, {60, 15});
    face = dialog.Composed();
    EXPECT_TRUE(Near(face.pixel(52, 12), kOver));
    EXPECT_TRUE(Near(face.pixel(12, 12), kWarningNormal));
    for (const LayoutEntry& e : state.skin.warningLayout)
        EXPECT_TRUE(HasPixel(face, QRect(e.x, e.y, e.width, e.height), true)) << e.caption;
    EXPECT_FALSE(HasPixel(face, QRect(0, 0, 100, 60), false)); // nothing white
    Key(&dialog, Qt::Key_Escape);

    // The next showing starts with the area the last one ended on.
    WarningDlg again(&window, state, fonts);
    again.show();
    EXPECT_TRUE(Near(again.Composed().pixel(52, 12), kOver));
    Key(&again, Qt::Key_Escape);
}

TEST_F(ListWindowTest, TheListsDrawTheRowUnderThePointerAndTheirTexts) {
    SetUserMacros(2);
    ClickSlot(1);
    MoveTo(List(), Row(3));
    QImage list = List()->Composed();
    ASSERT_EQ(list.size(), QSize(kListWidth, 10 * kRow + 1));
    EXPECT_TRUE(Near(list.pixel(2, 2 * kRow + 2), kOver));
    EXPECT_TRUE(Near(list.pixel(2, 3 * kRow + 2), kNormal));
    EXPECT_TRUE(HasPixel(list, QRect(0, 2 * kRow, kListWidth, kRow), true));
    EXPECT_FALSE(HasPixel(list, QRect(0, 2 * kRow, kListWidth, kRow), false));
    for (int row : {1, 2, 4, 5, 6, 7, 8, 9, 10})
        EXPECT_TRUE(HasPixel(list, QRect(0, (row - 1) * kRow, kListWidth, kRow), false)) << row;
    PressAt(List(), Row(9));
    list = List()->Composed();
    EXPECT_TRUE(Near(list.pixel(2, 8 * kRow + 2), kDown));
    EXPECT_TRUE(Near(list.pixel(2, 2 * kRow + 2), kNormal));

    // The macro sub-list: two rows, the second under the pointer.
    ASSERT_NE(Sub(), nullptr);
    MoveTo(Sub(), Row(2));
    const QImage sub = Sub()->Composed();
    ASSERT_EQ(sub.size(), QSize(kListWidth, 2 * kRow + 1));
    EXPECT_TRUE(Near(sub.pixel(2, kRow + 2), kOver));
    EXPECT_TRUE(HasPixel(sub, QRect(0, kRow, kListWidth, kRow), true));
    EXPECT_TRUE(HasPixel(sub, QRect(0, 0, kListWidth, kRow), false));
}

} // namespace
