#include "app/CQOR_ZIrudaDlg.h"

#include <QCloseEvent>

CQOR_ZIrudaDlg::CQOR_ZIrudaDlg(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setWindowTitle(QStringLiteral("Vornel"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CQOR_ZIrudaDlg::ShowRestored() {
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void CQOR_ZIrudaDlg::closeEvent(QCloseEvent* event) {
    // The program ends only through ExitDriver; closing hides to the tray.
    event->ignore();
    if (onClose_)
        onClose_();
    else
        hide();
}
