/*
 * Gives a window its keyboard commands as QActions and runs the About box. Each action is a child
 * of the window, which deletes it.
 */
#include "app/WindowCommands.h"

#include <QAction>
#include <QWidget>

#include "ui/CAboutDlg.h"

void AddWindowCommands(QWidget& window, const QString& aboutText, std::function<void()> showAbout) {
    if (!aboutText.isEmpty()) {
        auto* about = new QAction(aboutText, &window);
        about->setObjectName(QStringLiteral("about"));
        about->setShortcut(Qt::Key_F1);
        QObject::connect(about, &QAction::triggered, &window, std::move(showAbout));
        // Adding the action to the window is what makes its shortcut work; being its child is not
        // enough.
        window.addAction(about);
    }
    auto* close = new QAction(QStringLiteral("Close"), &window);
    close->setObjectName(QStringLiteral("close"));
    close->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    QObject::connect(close, &QAction::triggered, &window, [&window] { window.close(); });
    window.addAction(close);
}

void ShowAboutBox(QWidget* parent, const QIcon& icon) {
    CAboutDlg about(icon, parent);
    // exec() returns only once the box is closed, so the local dialog lives long enough.
    about.exec();
}
