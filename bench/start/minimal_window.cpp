// The floor for start time and memory: an empty 820 x 580 Qt widget window,
// the size of the program's main window, and nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("minimal"));
    window.resize(820, 580);
    window.show();
    return QApplication::exec();
}
