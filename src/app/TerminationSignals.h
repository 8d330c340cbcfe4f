#pragma once
#include <QObject>
#include <functional>
#include <vector>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP (log-out, shutdown, Ctrl+C in a terminal)
// into one call on the window thread, so the program still ends through its
// orderly path: exit notice to the mouse, the user's pointer speed back. A
// SIGHUP ignored at start (nohup) stays ignored.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(std::function<void()> onTerminate);
    ~TerminationSignals() override;

private:
    std::function<void()> onTerminate_;
    QSocketNotifier* notifier_ = nullptr;
    std::vector<int> handled_; // the signals given back to their default at the end
};
