/*
 * Reads the context menu and tray menu files of one language and loads each into its menu
 * independently.
 */
#include "ui/LanguageMenus.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcMenus, "vornel.menus")

void LoadMenu(CQorMenu& menu, const std::string& path) {
    std::optional<MenuResource> resource = ReadMenuResource(path);
    if (!resource)
        qCWarning(lcMenus, "cannot read the menu file %s", path.c_str());
    // Load runs after a failed read too, with a default resource in place of the file's.
    menu.Load(resource.value_or(MenuResource{}));
}

} // namespace

void LoadLanguageMenus(LanguageMenus& menus, const std::string& programDir, int language) {
    LoadMenu(menus.contextMenu, MenuResourcePath(programDir, MenuKind::EventListContext, language));
    LoadMenu(menus.trayMenu, MenuResourcePath(programDir, MenuKind::Tray, language));
}
