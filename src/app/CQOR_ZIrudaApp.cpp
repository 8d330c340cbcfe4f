#include "app/CQOR_ZIrudaApp.h"

#include <QApplication>

int RunVornel(int argc, char** argv) {
    QApplication app(argc, argv);
    return 0;
}
