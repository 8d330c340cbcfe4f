#include "ui/ListWindow.h"

void MakeListWindow(QWidget& list, const QString& title) {
    list.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    list.setWindowTitle(title);
    list.setAttribute(Qt::WA_ShowWithoutActivating);
    list.setAttribute(Qt::WA_OpaquePaintEvent);
    list.setAttribute(Qt::WA_NoSystemBackground);
    list.setMouseTracking(true);
}
