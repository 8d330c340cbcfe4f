/*
 * Turns a plain widget into a list pop-up; mouse tracking delivers pointer moves even while no
 * button is held down.
 */
#include "ui/ListWindow.h"

#include "ui/PopupWindow.h"
#include "ui/ShapedWindow.h"

void MakeListWindow(QWidget& list, const QString& title) {
    list.setWindowFlags(PopupWindowFlags());
    PrepareShapedWindow(list);
    list.setWindowTitle(title);
    list.setAttribute(Qt::WA_ShowWithoutActivating);
    list.setAttribute(Qt::WA_OpaquePaintEvent);
    list.setAttribute(Qt::WA_NoSystemBackground);
    list.setMouseTracking(true);
}
