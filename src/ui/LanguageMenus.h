#pragma once
#include <string>

#include "ui/CQorMenu.h"

// The program's two owner-drawn menus: the event list's context menu and
// the tray icon's menu. Empty until the menus of a language are loaded.
struct LanguageMenus {
    CQorMenu contextMenu;
    CQorMenu trayMenu;
};

// Loads both menus of a language (0 Chinese, else English) from the menus
// folder beside the program. A file that cannot be read leaves its menu
// empty and is logged.
void LoadLanguageMenus(LanguageMenus& menus, const std::string& programDir, int language);
