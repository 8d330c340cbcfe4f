#pragma once
#include <QIcon>
#include <QString>
#include <functional>

class QWidget;

// The About entry's text. X11 gives the window no system menu of ours, so
// the entry is a window command on F1.
inline const QString kAboutEntryText = QStringLiteral("&About QOR_ZIruda...");

// The main window's own commands: F1 opens the About box (when `aboutText`
// is not empty) and Alt+F4 is a close request, which hides the window to
// the tray, also on a desktop whose window manager leaves Alt+F4 alone.
void AddWindowCommands(QWidget& window, const QString& aboutText, std::function<void()> showAbout);

// The About box, modal over `parent`.
void ShowAboutBox(QWidget* parent, const QIcon& icon);
