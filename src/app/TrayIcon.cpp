#include "app/TrayIcon.h"

#include <QCursor>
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

QSystemTrayIcon& TrayIcon::Icon() {
    if (!icon_) {
        icon_ = std::make_unique<QSystemTrayIcon>();
        // No context menu is handed to the tray: the host would draw it (a
        // StatusNotifierItem host does). The program opens its own on a right click.
        connect(icon_.get(), &QSystemTrayIcon::activated, this, &TrayIcon::OnActivated);
    }
    return *icon_;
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
