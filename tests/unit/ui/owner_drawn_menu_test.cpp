// The owner-drawn menus: measuring and drawing an item from its entry, the
// shipped menus of both languages, and how QMenu hosts them.
#include <gtest/gtest.h>

#include <QMenu>
#include <QPainter>

#include "QtTestApp.h"
#include "ui/CQorMenu.h"
#include "ui/LanguageMenus.h"
#include "ui/model/MenuResource.h"

namespace {

const std::string kData = VORNEL_DATA_DIR;
const QRgb kBackground = qRgb(0, 120, 153);

struct MeasureCase {
    const char* text;
    int width;
};

class MeasureItemTest : public testing::TestWithParam<MeasureCase> {};

// 8 pixels per character, trailing spaces included; always 20 high.
TEST_P(MeasureItemTest, EightPixelsPerCharacterByTwenty) {
    EXPECT_EQ(CQorMenu::MeasureItem({QString::fromUtf8(GetParam().text), 32801}), QSize(GetParam().width, 20));
}

INSTANTIATE_TEST_SUITE_P(Texts, MeasureItemTest,
                         testing::Values(MeasureCase{"Show Window", 88}, MeasureCase{"显示窗口   ", 56},
                                         MeasureCase{"关闭驱动", 32}, MeasureCase{"Down ", 40},
                                         MeasureCase{"", 0}));

QImage Drawn(const MenuItemEntry* entry, bool selected, QSize size = {88, 20}) {
    TestApp();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    CQorMenu::DrawItem(painter, image.rect(), selected, entry);
    return image;
}

bool IsTextPixel(QRgb p) {
    return qRed(p) > 160 && qGreen(p) > 160 && qBlue(p) > 160;
}

// The item under the pointer: a one-pixel black frame around lines that run
// from (0,0,255) down to (0,238,255), green rising by 14 a line. The item
// is as wide as the menu shows it: its measure and the arrow column.
TEST(DrawItemTest, SelectedItemIsAFramedBlueToCyanGradient) {
    const MenuItemEntry entry{QStringLiteral("Show Window"), 32801};
    const QImage image = Drawn(&entry, true, {100, 20});
    for (int x = 0; x < 100; ++x) {
        EXPECT_EQ(image.pixel(x, 0), qRgb(0, 0, 0)) << x;
        EXPECT_EQ(image.pixel(x, 19), qRgb(0, 0, 0)) << x;
    }
    for (int y = 0; y < 20; ++y) {
        EXPECT_EQ(image.pixel(0, y), qRgb(0, 0, 0)) << y;
        EXPECT_EQ(image.pixel(99, y), qRgb(0, 0, 0)) << y;
    }
    for (int line = 0; line < 18; ++line)
        for (int x : {1, 5, 9, 98}) // left of the text, and the far right
            EXPECT_EQ(image.pixel(x, 1 + line), qRgb(0, 14 * line, 255)) << "line " << line << " x " << x;
    EXPECT_EQ(image.pixel(1, 1), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(1, 18), qRgb(0, 238, 255));
}

// The other items: the flat background with the white text 10 pixels in.
TEST(DrawItemTest, OtherItemsAreFlatWithWhiteTextTenPixelsIn) {
    for (bool selected : {false, true}) {
        const MenuItemEntry entry{QStringLiteral("Show Window"), 32801};
        const QImage image = Drawn(&entry, selected);
        int textPixels = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 88; ++x) {
                if (x < 10 && !selected) {
                    EXPECT_EQ(image.pixel(x, y), kBackground) << x << "," << y;
                }
                if (x < 10) {
                    EXPECT_FALSE(IsTextPixel(image.pixel(x, y))) << x << "," << y;
                }
                textPixels += IsTextPixel(image.pixel(x, y));
            }
        EXPECT_GT(textPixels, 20) << selected;
        // Vertically centred: as much text above the middle as below it, give or take.
        int above = 0, below = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 10; x < 88; ++x)
                (y < 10 ? above : below) += IsTextPixel(image.pixel(x, y));
        EXPECT_GT(above, 0);
        EXPECT_GT(below, 0);
    }
}

TEST(DrawItemTest, ARequestWithoutItemDataDrawsNothing) {
    const QImage image = Drawn(nullptr, true);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 88; ++x)
            ASSERT_EQ(image.pixel(x, y), QColor(Qt::magenta).rgb());
}

// --- The shipped menus -------------------------------------------------------

struct Entry {
    const char* text;
    int32_t commandId;
};

struct ShippedMenuCase {
    int language;
    std::vector<Entry> context;
    std::vector<Entry> tray;
};

using Entries = std::vector<std::pair<std::string, int32_t>>;

Entries EntriesOf(const CQorMenu& menu) {
    Entries out;
    for (int i = 0; i < menu.ItemCount(); ++i)
        out.emplace_back(menu.Item(i).text.toStdString(), menu.Item(i).commandId);
    return out;
}

Entries Expected(const std::vector<Entry>& entries) {
    Entries out;
    for (const Entry& e : entries)
        out.emplace_back(e.text, e.commandId);
    return out;
}

class ShippedMenus : public testing::TestWithParam<ShippedMenuCase> {
protected:
    void SetUp() override { TestApp(); }
    LanguageMenus menus;
};

// The outer popup first, then every item depth first: a submenu's items
// follow its own entry.
TEST_P(ShippedMenus, HoldTheirEntriesInMenuOrder) {
    LoadLanguageMenus(menus, kData, GetParam().language);
    EXPECT_EQ(EntriesOf(menus.contextMenu), Expected(GetParam().context));
    EXPECT_EQ(EntriesOf(menus.trayMenu), Expected(GetParam().tray));
}

// Loading the other language replaces both menus: the shown popups carry
// its texts and are measured from them.
TEST_P(ShippedMenus, AfterLoadingTheOtherLanguageShowAndMeasureItsTexts) {
    LoadLanguageMenus(menus, kData, 1 - GetParam().language);
    LoadLanguageMenus(menus, kData, GetParam().language);
    for (const CQorMenu* menu : {&menus.contextMenu, &menus.trayMenu}) {
        QMenu* popup = menu->Popup();
        ASSERT_TRUE(popup);
        popup->ensurePolished();
        int widest = 0;
        for (QAction* action : popup->actions())
            widest = std::max(widest, 8 * static_cast<int>(action->text().size()));
        const std::vector<Entry>& entries = menu == &menus.trayMenu ? GetParam().tray : GetParam().context;
        const QList<QAction*> actions = popup->actions();
        int i = 0;
        for (QAction* action : actions) {
            // The shown items follow the outer popup's entry, skipping submenus' items.
            const MenuItemEntry* entry = CQorMenu::EntryOf(action);
            ASSERT_TRUE(entry);
            EXPECT_EQ(action->text(), entry->text);
            const QRect r = popup->actionGeometry(action);
            EXPECT_EQ(r, QRect(0, 20 * i, widest + CQorMenu::kArrowColumn, 20)) << action->text().toStdString();
            ++i;
        }
        EXPECT_EQ(popup->sizeHint(), QSize(widest + CQorMenu::kArrowColumn, 20 * i));
        // Every shown text is one of the language's.
        for (QAction* action : actions) {
            const std::string text = action->text().toStdString();
            EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return text == e.text; }))
                << text;
        }
    }
}

const std::vector<Entry> kContextEn = {
    {"MENU_CN", -1},      {"Add Forward", -1},  {"Left Button", -1}, {"Down ", 32802}, {"Up", 32803},
    {"Right Button", -1}, {"Down", 32804},      {"Up", 32805},       {"Mid Button", -1}, {"Down", 32806},
    {"Up", 32807},        {"Add Backward", -1}, {"Left Button", -1}, {"Down ", 32809}, {"Up", 32810},
    {"Right Button", -1}, {"Down", 32811},      {"Up", 32812},       {"Mid Button", -1}, {"Down", 32813},
    {"Up", 32814},        {"Modify Delay", 32780}, {"Delete", 32781}};
const std::vector<Entry> kContextCn = {
    {"插入菜单", -1},     {"项前插入    ", -1}, {"左键    ", -1},    {"向下    ", 32817}, {"向上", 32818},
    {"右键", -1},         {"向下    ", 32820},  {"向上", 32821},     {"中键", -1},         {"向下    ", 32823},
    {"向上", 32824},      {"项后插入", -1},     {"左键   ", -1},     {"向下  ", 32829},    {"向上", 32830},
    {"右键   ", -1},      {"向下   ", 32831},   {"向上", 32832},     {"中键   ", -1},      {"向下   ", 32833},
    {"向上", 32834},      {"修改延迟", 32835},  {"删除", 32836}};

INSTANTIATE_TEST_SUITE_P(
    Languages, ShippedMenus,
    testing::Values(ShippedMenuCase{1, kContextEn, {{"Menu_Tray", -1}, {"Show Window", 32801}, {"Exit Driver", 32800}}},
                    ShippedMenuCase{0, kContextCn, {{"托盘菜单", -1}, {"显示窗口   ", 32837}, {"关闭驱动", 32838}}}),
    [](const auto& info) { return info.param.language ? "English" : "Chinese"; });

// --- Hosted in QMenu -----------------------------------------------------------

QImage Grab(QMenu* menu) {
    menu->ensurePolished();
    menu->resize(menu->sizeHint());
    return menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// What QMenu shows of an item is what DrawItem draws in its rectangle; a
// submenu's item differs only by the arrow in the column right of its text.
TEST(HostedMenuTest, ShowsEachItemExactlyAsDrawItemDrawsIt) {
    TestApp();
    LanguageMenus menus;
    LoadLanguageMenus(menus, kData, 1);
    QMenu* popup = menus.contextMenu.Popup();
    ASSERT_TRUE(popup);
    const QList<QAction*> actions = popup->actions();
    ASSERT_EQ(actions.size(), 4);
    ASSERT_TRUE(actions[0]->menu()); // "Add Forward" opens a submenu
    ASSERT_FALSE(actions[2]->menu()); // "Modify Delay" is a command
    for (QAction* selected : {static_cast<QAction*>(nullptr), actions[0], actions[2]}) {
        popup->setActiveAction(selected);
        const QImage shown = Grab(popup);
        for (QAction* action : actions) {
            const QRect r = popup->actionGeometry(action);
            QImage expected(r.size(), QImage::Format_RGB32);
            expected.fill(Qt::magenta);
            {
                QPainter painter(&expected);
                painter.setFont(popup->font());
                CQorMenu::DrawItem(painter, expected.rect(), action == selected, CQorMenu::EntryOf(action));
            }
            const int compared = action->menu() ? r.width() - CQorMenu::kArrowColumn : r.width();
            for (int y = 0; y < r.height(); ++y)
                for (int x = 0; x < compared; ++x)
                    ASSERT_EQ(shown.pixel(r.x() + x, r.y() + y), expected.pixel(x, y))
                        << action->text().toStdString() << " at " << x << "," << y
                        << (action == selected ? " selected" : "");
            // The arrow: white pixels in the column of a submenu's item only.
            int white = 0;
            for (int y = 0; y < r.height(); ++y)
                for (int x = r.width() - CQorMenu::kArrowColumn; x < r.width(); ++x)
                    white += shown.pixel(r.x() + x, r.y() + y) == qRgb(255, 255, 255);
            EXPECT_EQ(white > 0, action->menu() != nullptr) << action->text().toStdString();
        }
    }
    popup->setActiveAction(nullptr);
}

// A chosen item hands its own command number to the owner, whichever
// language's menu is loaded.
TEST(HostedMenuTest, AChosenItemDeliversItsCommandNumber) {
    TestApp();
    for (auto [language, show, exit] : {std::tuple{1, 32801, 32800}, std::tuple{0, 32837, 32838}}) {
        LanguageMenus menus;
        LoadLanguageMenus(menus, kData, language);
        std::vector<int32_t> chosen;
        menus.trayMenu.SetCommandHandler([&](int32_t id) { chosen.push_back(id); });
        QMenu* popup = menus.trayMenu.Popup();
        ASSERT_TRUE(popup);
        popup->actions()[1]->trigger();
        popup->actions()[0]->trigger();
        EXPECT_EQ(chosen, (std::vector<int32_t>{exit, show}));
    }
}

// A menu file that is not there leaves the menu empty: nothing to show.
TEST(HostedMenuTest, AMissingMenuFileLeavesTheMenusEmpty) {
    TestApp();
    LanguageMenus menus;
    LoadLanguageMenus(menus, kData, 1);
    LoadLanguageMenus(menus, "/nonexistent", 0);
    EXPECT_EQ(menus.trayMenu.ItemCount(), 0);
    EXPECT_EQ(menus.trayMenu.Popup(), nullptr);
    EXPECT_EQ(menus.contextMenu.Popup(), nullptr);
}

} // namespace
