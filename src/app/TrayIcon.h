#pragma once
#include <QObject>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>

class CQOR_ZIrudaDlg;
class CQorMenu;
class QMenu;

// The program's icon in the notification area, its menu, and how the main
// window goes there and comes back. With a tray host the closed window
// hides behind the icon; without one (no host on the desktop) closing only
// minimises it, so there is always a way back to it.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> exitDriver;
        // Whether the desktop has a tray host now; the real question by default.
        std::function<bool()> trayAvailable = &QSystemTrayIcon::isSystemTrayAvailable;
    };

    // The tray menu is read each time it opens, so a language switch that
    // reloads it shows at once. The icon is the window's.
    TrayIcon(CQOR_ZIrudaDlg& window, CQorMenu& trayMenu, Hooks hooks);
    ~TrayIcon() override;

    // Shows the icon; changes nothing when it is shown. A desktop without a
    // tray host simply shows nothing.
    void AddTrayIcon();
    // Takes the icon away; harmless when it is not shown.
    void RemoveTrayIcon();
    // The close request: hide the window behind the icon, or minimise it
    // when there is no tray host.
    void HideToTray();
    // Shows the window at its normal size and previous place, in front.
    void ShowMainWindow();

    bool IconShown() const { return icon_ && icon_->isVisible(); }
    // Opens the tray menu with its left edge at `pos`, as a right click on
    // the icon does.
    void OpenTrayMenu(const QPoint& pos);

private:
    // The icon is made when first shown: making it asks the desktop (over
    // D-Bus) which kind of tray it has, which start-up need not wait for.
    QSystemTrayIcon& Icon();
    void OnActivated(QSystemTrayIcon::ActivationReason reason);
    void RunCommand(int32_t commandId);
    // The host's copy of the tray menu's items (Wayland only).
    void FillHostMenu();

    CQOR_ZIrudaDlg& window_;
    CQorMenu& trayMenu_;
    Hooks hooks_;
    std::unique_ptr<QMenu> hostMenu_;
    std::unique_ptr<QSystemTrayIcon> icon_;
};
