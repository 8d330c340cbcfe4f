// The main window, its function lists and the warning as Qt's accessibility
// framework presents them to screen readers, on the offscreen platform:
// the tree, childAt, actions that reach the models, and notifications.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QKeyEvent>
#include <QWindow>
#include <vector>

#include "QtTestApp.h"
#include "TempDir.h"
#include "app/CQOR_ZIrudaDlg.h"
#include "device/hid/NullHidServices.h"
#include "platform/NullPointerSettings.h"
#include "pointer_grid_skin.h"
#include "program/ProgramState.h"
#include "settings/ProfileSettings.h"
#include "ui/CMenuDlg.h"
#include "ui/CSubMenuDlg.h"
#include "ui/Fonts.h"
#include "ui/WarningDlg.h"

namespace {

// Row height in pixels. The images below are a few pixels taller than whole rows, yet integer
// division by the row count still gives it: 263 / 10 = 26 and 317 / 12 = 26.
constexpr int kRow = 26;

// Writes flat black pictures, since these tests ask about structure and never about pixels. The
// directory must already exist because QImage::save does not create it. A failed save leaves just
// the lambda, so the remaining images are still written and the test is marked as failed.
void WriteListImages(const std::string& dir) {
    auto write = [&](std::string_view name, QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::black);
        ASSERT_TRUE(image.save(SkinImagePath(dir, name), "JPG", 100)) << name;
    };
    for (auto name : {SkinImage::MenuMask, SkinImage::MenuNormal, SkinImage::MenuOver, SkinImage::MenuDown})
        write(name, {180, 10 * kRow + 3});
    for (auto name : {SkinImage::SubMenuMask, SkinImage::SubMenuNormal, SkinImage::SubMenuOver,
                      SkinImage::SubMenuDown})
        write(name, {180, 12 * kRow + 5});
    // 100 by 60 holds the three warning areas laid out in SetUp, which reach x = 80 and y = 55.
    for (auto name : {SkinImage::WarningMask, SkinImage::WarningNormal, SkinImage::WarningOver})
        write(name, {100, 60});
}

// What the framework was told.
std::vector<std::pair<QAccessible::Event, QString>>& Heard() {
    // The list lives as long as the process, so a test that reads it has to clear it first.
    static std::vector<std::pair<QAccessible::Event, QString>> events;
    return events;
}
// Reads the name while the event is being delivered, so the entry keeps the name as it was then.
// An event without an interface is kept under an empty name.
void Record(QAccessibleEvent* event) {
    QAccessibleInterface* iface = event->accessibleInterface();
    Heard().emplace_back(event->type(), iface ? iface->text(QAccessible::Name) : QString());
}
// Matches type and exact name anywhere since the last clear. It tells nothing about order or how
// often the event came.
bool HeardOf(QAccessible::Event type, const QString& name) {
    return std::find(Heard().begin(), Heard().end(), std::pair(type, name)) != Heard().end();
}

// Shows a real window over a grid skin with factory settings. The tests find controls by
// accessible name and then check the profile and page state behind them.
class AccessibilityWindowTest : public testing::Test {
protected:
    void SetUp() override {
        SetProgramPaths(state, dir.path().string());
        std::filesystem::create_directories(state.skinsDir);
        WriteListImages(state.skinsDir);
        FillGridSkin(state.skin, 200);
        PlaceMacroControls(state.skin);
        // The name carries the code, so "Left button: f1" shows directly that the slot holds code
        // 1.
        for (int code = 1; code <= 54; ++code)
            state.skin.functionNames[code] = "f" + std::to_string(code);
        state.skin.warningLayout = {LayoutEntry{10, 10, 30, 20, "Go"}, LayoutEntry{50, 10, 30, 20, "No"},
                                    LayoutEntry{10, 35, 70, 20, "Sure?"}};
        state.profile = FactoryProfile1();
        state.profile.K[2] = ButtonFunction::LeftButton; // no warning for slot 0
        // 1 gives the English names the tests look up; 0 gives the Chinese ones.
        state.language = 1;
        fonts = CreateSkinFonts();
        window.Bind(state, noMouse, pointer, fonts);
        window.setFixedSize(640, 640);
        window.show();
        ASSERT_TRUE(ProcessEventsUntil([this] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
        // Qt's accessibility cache owns the interface, so the fixture must not delete it.
        iface = QAccessible::queryAccessibleInterface(&window);
        ASSERT_NE(iface, nullptr);
    }
    void TearDown() override {
        // Runs even when a test stopped at a failed assertion, so Record is never left installed
        // for the next test. Unhooking first also keeps the hiding out of the record.
        ListenToAnnouncements(nullptr);
        window.hide();
    }
    // The child of `parent` named `name`.
    static QAccessibleInterface* Named(QAccessibleInterface* parent, const QString& name) {
        // The first match in child order wins. Names change with the state, so tests look a
        // control up again after an action rather than rely on its old name.
        for (int i = 0; i < parent->childCount(); ++i)
            if (QAccessibleInterface* c = parent->child(i); c && c->text(QAccessible::Name) == name)
                return c;
        return nullptr;
    }
    // Insists that the control offers the action before running it. A failed assertion here
    // returns from Press but does not end the calling test.
    static void Press(QAccessibleInterface* control, const QString& action = QAccessibleActionInterface::pressAction()) {
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(control->actionInterface()->actionNames().contains(action));
        control->actionInterface()->doAction(action);
        QCoreApplication::processEvents();
        // processEvents alone may leave deleteLater objects waiting. Flushing them here means a
        // list closed by the action is really gone before the caller's next check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Passes a null widget through, so a list that did not open shows up as a null interface in
    // the test's assertion.
    QAccessibleInterface* Popup(QWidget* w) { return w ? QAccessible::queryAccessibleInterface(w) : nullptr; }

    // Comes first because members are built in order and a QApplication must exist before the
    // window.
    QApplication& app = TestApp();
    TempDir dir;
    ProgramState state;
    NullPointerSettings pointer;
    SkinFonts fonts;
    NullHidServices noMouse;
    // Declared after everything bound to it, so it is destroyed before the state, fonts and
    // services it uses.
    CQOR_ZIrudaDlg window;
    QAccessibleInterface* iface = nullptr;
};

TEST_F(AccessibilityWindowTest, TheWindowsAreasAreItsChildrenWithRolesNamesAndPlaces) {
    struct Case {
        Pt at;
        QAccessible::Role role;
        const char* name;
    };
    // In the last case 66 + 12 + 6 = 84: the stages' cells are taken twelve at a time from 66, so
    // this is offset 6 in the second group.
    const Case cases[] = {
        {Header(3), QAccessible::Button, "h3"},
        {Header(6), QAccessible::PageTab, "Profile 3"},
        {Header(17), QAccessible::RadioButton, "h17"},
        {MainPage(25), QAccessible::Button, "Left button: f1"},
        {MainPage(47), QAccessible::CheckBox, "Stage 2 in use"},
        {MainPage(66 + 12 + 6), QAccessible::RadioButton, "Stage 2, 1600 DPI"},
    };
    for (const Case& c : cases) {
        // childAt expects screen coordinates, while the skin's points are relative to the window.
        QAccessibleInterface* child = iface->childAt(window.mapToGlobal(QPoint(c.at.x, c.at.y)).x(),
                                                     window.mapToGlobal(QPoint(c.at.x, c.at.y)).y());
        ASSERT_NE(child, nullptr) << c.name;
        EXPECT_EQ(child->role(), c.role) << c.name;
        EXPECT_EQ(child->text(QAccessible::Name), QString::fromUtf8(c.name));
        EXPECT_EQ(child->parent(), iface);
        // Compares pointers, so asking by place and asking by index must return the very same
        // interface object.
        EXPECT_EQ(iface->child(iface->indexOfChild(child)), child);
        EXPECT_TRUE(child->rect().contains(window.mapToGlobal(QPoint(c.at.x, c.at.y))));
    }
    // A point on no area must give null rather than the window itself.
    EXPECT_EQ(iface->childAt(window.mapToGlobal(QPoint(kNowhere.x, kNowhere.y)).x(),
                             window.mapToGlobal(QPoint(kNowhere.x, kNowhere.y)).y()),
              nullptr);
    // In Chinese the same cell says so in Chinese.
    state.language = 0;
    EXPECT_EQ(Named(iface, QString::fromUtf8("档位 2，1600 DPI"))->role(), QAccessible::RadioButton);
}

TEST_F(AccessibilityWindowTest, ActionsGoThroughThePointerModel) {
    Press(Named(iface, "Stage 3, 2000 DPI"));
    // Stages count from 1 in names and from 0 in the profile, so stage 3 is index 2; 2000 DPI is
    // stored as 7.
    EXPECT_EQ(state.profile.DPI_SET[2], 7);
    EXPECT_TRUE(Named(iface, "Stage 3, 2000 DPI")->state().checked);
    Press(Named(iface, "Stage 4 in use"), QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(state.profile.DPI_SET_EN[3], 0);
    Press(Named(iface, "h11")); // the colour page's tab
    EXPECT_EQ(state.page.CurrentPage(), Page::Color);
    EXPECT_TRUE(Named(iface, "h11")->state().selected);
    Press(Named(iface, "c2"));
    EXPECT_EQ(state.profile.LED_STATUS, 2);
    // The macro controls and the slider looked up below belong to this page, hence the fatal check
    // after the press.
    Press(Named(iface, "h10"));
    ASSERT_EQ(state.page.CurrentPage(), Page::Advanced);
    // Save acts only on the main page: it says so.
    EXPECT_TRUE(Named(iface, "h0")->state().disabled);
    // The macro page's real controls are children too, named.
    EXPECT_NE(Named(iface, "Macros"), nullptr);
    EXPECT_NE(Named(iface, "Macro events"), nullptr);

    QAccessibleInterface* slider = Named(iface, "Rapid-fire interval");
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(slider->valueInterface(), nullptr);
    // The values go up and then back down. The last one matters: the increase action below starts
    // from 42 and must reach 43, a step of one.
    for (const int target : {0, 151, 300, 42}) {
        slider->valueInterface()->setCurrentValue(target);
        QCoreApplication::processEvents();
        EXPECT_EQ(state.profile.FIRE_TIME, target);
        EXPECT_EQ(slider->valueInterface()->currentValue().toInt(), target);
    }
    Press(slider, QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(state.profile.FIRE_TIME, 43);
}

TEST_F(AccessibilityWindowTest, AFunctionIsChosenFromTheListsRows) {
    Press(Named(iface, "Right button: f2"));
    // The list is a window of its own, so its interface is queried from the widget instead of
    // being searched for under the main window.
    QAccessibleInterface* list = Popup(window.Lists()->FunctionList());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->text(QAccessible::Name), "Right button");
    ASSERT_EQ(list->childCount(), 10);
    EXPECT_EQ(list->child(1)->role(), QAccessible::ListItem);
    // Children count from 0 and rows from 1: child 1 is row 2, and child 7 below is the category
    // row "f8".
    EXPECT_TRUE(list->child(1)->state().selected) << "the slot holds f2";
    EXPECT_TRUE(list->child(7)->state().hasPopup);
    // A category row opens its sub-list; an item there is stored in the slot.
    Press(Named(list, "f8"));
    QAccessibleInterface* sub = Popup(window.Lists()->SubList());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->text(QAccessible::Name), "f8");
    ASSERT_EQ(sub->childCount(), 10);
    Press(Named(sub, "f24"));
    EXPECT_EQ(state.profile.K[1], 24);
    EXPECT_EQ(window.Lists()->FunctionList(), nullptr);
    EXPECT_NE(Named(iface, "Right button: f24"), nullptr);
    // A function row stores at once.
    Press(Named(iface, "Right button: f24"));
    // The choice of f24 closed the earlier list and renamed the button, so the list was reopened
    // under the new name and is queried afresh here.
    Press(Named(Popup(window.Lists()->FunctionList()), "f4"));
    EXPECT_EQ(state.profile.K[1], 4);
}

TEST_F(AccessibilityWindowTest, TheWarningIsADialogAnsweredByItsButtons) {
    // Undoes the second left button that SetUp placed to keep the warning away.
    state.profile.K[2] = 3; // slot 0 holds the only left button
    for (const char* answer : {"No", "Go"}) {
        // Must be set before the press: the warning is modal and holds that press in its own event
        // loop until this callback answers it.
        QTimer::singleShot(50, &window, [answer] {
            auto* dialog = qobject_cast<WarningDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            QAccessibleInterface* warning = QAccessible::queryAccessibleInterface(dialog);
            EXPECT_EQ(warning->role(), QAccessible::Dialog);
            EXPECT_EQ(warning->text(QAccessible::Name), "Sure?");
            // The caption is the dialog's name and not a child, which leaves the two buttons.
            ASSERT_EQ(warning->childCount(), 2);
            EXPECT_EQ(warning->child(0)->role(), QAccessible::Button);
            Press(Named(warning, answer));
        });
        Press(Named(iface, "Left button: f1"));
        ASSERT_TRUE(ProcessEventsUntil([] { return QApplication::activeModalWidget() == nullptr; }));
        // "No" leaves the slot without a list and "Go" opens it. Neither answer changes the
        // profile, so both rounds start alike.
        EXPECT_EQ(window.Lists()->FunctionList() != nullptr, std::string(answer) == "Go");
        window.Lists()->Close();
    }
}

TEST_F(AccessibilityWindowTest, ChangesAndTheFocusAreAnnounced) {
    ListenToAnnouncements(Record);
    window.repaint(); // the first look
    Heard().clear();
    // Pressing stage 1 first makes it the current stage whatever the profile began with, so moving
    // to stage 2 changes the state of both.
    Press(Named(iface, "Stage 1"));
    Press(Named(iface, "Stage 2"));
    window.repaint();
    EXPECT_TRUE(HeardOf(QAccessible::StateChanged, "Stage 2"));
    EXPECT_TRUE(HeardOf(QAccessible::StateChanged, "Stage 1"));

    const int index = iface->indexOfChild(Named(iface, "h3"));
    // Takes a child index, which holds good for the current page; a page change reorders the
    // children.
    window.AnnounceFocus(index);
    EXPECT_TRUE(HeardOf(QAccessible::Focus, "h3"));
    EXPECT_TRUE(Named(iface, "h3")->state().focused);
    EXPECT_EQ(iface->focusChild(), Named(iface, "h3"));

    Press(Named(iface, "h10"));
    window.repaint();
    EXPECT_TRUE(HeardOf(QAccessible::ObjectReorder, "Vornel"));
    // The new page's tab is heard selected, the old one's no longer.
    EXPECT_TRUE(HeardOf(QAccessible::StateChanged, "h10"));
    EXPECT_TRUE(HeardOf(QAccessible::StateChanged, "h9"));
    // h11 was neither the old tab nor the new one, so silence about it shows that unchanged tabs
    // are not announced.
    EXPECT_FALSE(HeardOf(QAccessible::StateChanged, "h11"));
    EXPECT_TRUE(HeardOf(QAccessible::Selection, "h10"));
    // Drops what the page change caused, so the value change must come from the action that
    // follows.
    Heard().clear();
    Press(Named(iface, "Rapid-fire interval"), QAccessibleActionInterface::increaseAction());
    window.repaint();
    EXPECT_TRUE(HeardOf(QAccessible::ValueChanged, "Rapid-fire interval"));
    state.language = 0; // as a switch leaves it; the next paint tells
    window.repaint();
    // Heard under the Chinese name because Record asks for the name after the language has
    // changed.
    EXPECT_TRUE(HeardOf(QAccessible::NameChanged, QString::fromUtf8("连发间隔")));
}

} // namespace
