#include "app/TrayIcon.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>

#include "app/CQOR_ZIrudaDlg.h"
#include "ui/CQorMenu.h"
#include "ui/PopupWindow.h"
#include "ui/model/MenuCommands.h"

TrayIcon::TrayIcon(CQOR_ZIrudaDlg& window, CQorMenu& trayMenu, Hooks hooks)
    : window_(window), trayMenu_(trayMenu), hooks_(std::move(hooks)) {
    trayMenu_.SetCommandHandler([this](int32_t commandId) { RunCommand(commandId); });
}

TrayIcon::~TrayIcon() {
    trayMenu_.SetCommandHandler(nullptr);
}

namespace {
// On Wayland the program cannot open its own menu at the icon: a pop-up
// needs a mapped window to attach to (the window hidden behind the icon is
// not), and where the pointer is on the desktop is not known. The host
// draws a menu of the same items instead.
bool HostDrawsMenu() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
} // namespace

QSystemTrayIcon& TrayIcon::Icon() {
    if (!icon_) {
        icon_ = std::make_unique<QSystemTrayIcon>();
        // No context menu is handed to the tray: the host would draw it (a
        // StatusNotifierItem host does). The program opens its own on a right click.
        connect(icon_.get(), &QSystemTrayIcon::activated, this, &TrayIcon::OnActivated);
        if (HostDrawsMenu()) {
            // Owned here and kept for the icon's life (the host holds on
            // to it); its items are read again each time the host opens it,
            // so a language switch shows at once.
            hostMenu_ = std::make_unique<QMenu>();
            connect(hostMenu_.get(), &QMenu::aboutToShow, this, &TrayIcon::FillHostMenu);
            FillHostMenu();
            icon_->setContextMenu(hostMenu_.get());
        }
    }
    return *icon_;
}

void TrayIcon::FillHostMenu() {
    hostMenu_->clear();
    QMenu* popup = trayMenu_.Popup();
    if (!popup)
        return;
    for (QAction* action : popup->actions()) {
        const MenuItemEntry* entry = CQorMenu::EntryOf(action);
        if (!entry || entry->commandId < 0)
            continue; // the tray menu has no submenus
        const int32_t commandId = entry->commandId;
        hostMenu_->addAction(entry->text.trimmed(), this, [this, commandId] { RunCommand(commandId); });
    }
}

void TrayIcon::AddTrayIcon() {
    QSystemTrayIcon& icon = Icon();
    if (icon.isVisible())
        return;
    // The window's caption and icon, both set by start-up.
    icon.setIcon(window_.windowIcon());
    icon.setToolTip(window_.windowTitle());
    icon.show();
}

void TrayIcon::RemoveTrayIcon() {
    if (icon_)
        icon_->hide();
}

void TrayIcon::HideToTray() {
    if (!hooks_.trayAvailable || !hooks_.trayAvailable()) {
        // Hidden without an icon the window could never be reached again.
        window_.showMinimized();
        return;
    }
    // Only hidden, not minimised first: a window minimised on its way out
    // would come back minimised under some window managers.
    window_.hide();
    AddTrayIcon();
}

void TrayIcon::ShowMainWindow() {
    window_.ShowRestored();
}

void TrayIcon::OpenTrayMenu(const QPoint& pos) {
    if (QMenu* menu = trayMenu_.Popup()) {
        AttachPopup(*menu, window_);
        menu->popup(pos);
    }
}

void TrayIcon::OnActivated(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
    case QSystemTrayIcon::DoubleClick:
        ShowMainWindow();
        break;
    case QSystemTrayIcon::Context:
        OpenTrayMenu(QCursor::pos());
        break;
    default:
        break;
    }
}

void TrayIcon::RunCommand(int32_t commandId) {
    switch (MenuCommandFor(commandId).command) {
    case MenuCommand::ShowWindow:
        ShowMainWindow();
        break;
    case MenuCommand::ExitDriver:
        if (hooks_.exitDriver)
            hooks_.exitDriver();
        break;
    default:
        break;
    }
}
