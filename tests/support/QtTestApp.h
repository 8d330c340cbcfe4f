#pragma once
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>

// The one QApplication of a test program (offscreen platform, set by CTest).
inline QApplication& TestApp() {
    static int argc = 1;
    static char arg0[] = "vornel-test";
    static char* argv[] = {arg0, nullptr};
    // Never destroyed: Qt's thread storage must outlive the test program's statics.
    static QApplication* app = new QApplication(argc, argv);
    // A test that ended the program (ExitDriver asks the application to quit)
    // leaves that request standing, and every later event loop, a modal
    // dialog's included, would return at once. A run of the application's
    // own loop, ended at once, takes the request back.
    QTimer::singleShot(0, app, [] { QCoreApplication::exit(0); });
    QApplication::exec();
    return *app;
}

// Runs the event loop until `done` holds or `timeoutMs` has passed.
inline bool ProcessEventsUntil(const std::function<bool()>& done, int timeoutMs = 2000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}
