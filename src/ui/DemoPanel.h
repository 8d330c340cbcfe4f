#pragma once
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class SimulatedMouse;
struct ProgramState;
struct SimulatedReport;

// The demo's stand-in for the mouse on the desk: a small window that shows
// what the simulated mouse holds (each button's function, the four DPI
// stages, the LED mode, the fire time, the keys and buttons it holds now),
// logs every report it receives, and lets the user press its six buttons and
// unplug it. Names come from the program's skin tables, so the panel speaks
// the program's language.
class DemoPanel : public QWidget {
    Q_OBJECT
public:
    // The panel takes the mouse's report observer; `alsoNotify`, when given,
    // still hears every report, on the sender's thread.
    DemoPanel(SimulatedMouse& mouse, const ProgramState& state,
              std::function<void(const SimulatedReport&)> alsoNotify = {},
              QWidget* parent = nullptr);
    ~DemoPanel() override;

    // Also writes every report line to standard output, so scripts can
    // follow what the mouse was told.
    void EchoReportsToStdout(bool on) { echo_ = on; }

    // Moves the panel beside the program's main window when that is shown.
    void PlaceBesideMainWindow();

    // Shows the mouse's state now.
    void Refresh();

private:
    struct Inbox;
    void AddLogLine(const QString& line);
    void AddReportLine(const QString& line);
    void PressButton(int deviceButton);
    void ReleaseButton(int deviceButton);
    void TogglePlug();

    SimulatedMouse& mouse_;
    const ProgramState& state_;
    // Reports arrive on the sender's thread; they reach the panel through
    // this, which outlives the panel while a sender still holds it.
    std::shared_ptr<Inbox> inbox_;

    QLabel* plugState_ = nullptr;
    QPushButton* plugButton_ = nullptr;
    std::array<QPushButton*, 6> buttons_{};
    std::array<QLabel*, 6> functions_{};
    std::array<QLabel*, 4> stages_{};
    QLabel* led_ = nullptr;
    QLabel* fireTime_ = nullptr;
    QLabel* wheel_ = nullptr;
    QLabel* held_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    bool echo_ = false;
};
