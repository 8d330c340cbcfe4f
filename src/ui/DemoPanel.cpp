/*
 * Builds a window over a simulated mouse and keeps its labels in step with that mouse. A report is
 * turned to text on the thread that sent it, then posted to the panel's own thread, where it is
 * logged and the labels are refreshed. The panel's buttons take the direct way: they call the
 * mouse, add a log line and refresh. Refresh reads the labels' values anew from the mouse and the
 * skin's names, so the panel keeps no copy of the mouse's state. The observer reaches the panel
 * only through the shared inbox, whose mutex orders posting against destruction.
 */
#include "ui/DemoPanel.h"

#include <QApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>
#include <mutex>

#include "device/Protocol.h"
#include "device/hid/SimulatedMouse.h"
#include "program/ProgramState.h"
#include "ui/model/MousePanelText.h"
#include "ui/model/PaintPlan.h"

// The panel owns this and the observer holds it weakly, locking it for one report at a time.
// `panel` is read and cleared under the mutex.
struct DemoPanel::Inbox {
    std::mutex mutex;
    DemoPanel* panel = nullptr; // null once the panel is gone
};

namespace {

// The log drops its oldest lines beyond this count, so a long session doesn't grow it without end.
constexpr int kLogLines = 500;

// Two upper-case digits per byte with single spaces between: bytes 7 and 160 give "07 A0", and no
// bytes give an empty string.
QString Hex(const std::vector<uint8_t>& bytes) {
    QString out;
    for (uint8_t b : bytes) {
        if (!out.isEmpty())
            out += u' ';
        out += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

} // namespace

// Mouse and state are kept by reference and must outlive the panel; the destructor still calls the
// mouse.
DemoPanel::DemoPanel(SimulatedMouse& mouse, const ProgramState& state,
                     std::function<void(const SimulatedReport&)> alsoNotify, QWidget* parent)
    : QWidget(parent, Qt::Window), mouse_(mouse), state_(state),
      inbox_(std::make_shared<Inbox>()) {
    setWindowTitle(QStringLiteral("Vornel demo mouse"));
    setObjectName(QStringLiteral("demoPanel"));
    auto* layout = new QVBoxLayout(this);

    auto* plugRow = new QHBoxLayout;
    plugState_ = new QLabel(this);
    plugState_->setObjectName(QStringLiteral("plugState"));
    plugButton_ = new QPushButton(this);
    plugButton_->setObjectName(QStringLiteral("plug"));
    connect(plugButton_, &QPushButton::clicked, this, &DemoPanel::TogglePlug);
    plugRow->addWidget(plugState_, 1);
    plugRow->addWidget(plugButton_);
    layout->addLayout(plugRow);

    auto* buttonBox = new QGroupBox(QStringLiteral("Buttons (hold to press)"), this);
    auto* buttonGrid = new QGridLayout(buttonBox);
    for (int i = 0; i < 6; ++i) {
        // The mouse counts its buttons from 1, the arrays here from 0. The handlers capture this
        // number by value, since the loop variable is gone when they run.
        const int deviceButton = i + 1;
        buttons_[i] = new QPushButton(QStringLiteral("Button %1").arg(deviceButton), buttonBox);
        buttons_[i]->setObjectName(QStringLiteral("button%1").arg(deviceButton));
        connect(buttons_[i], &QPushButton::pressed, this, [this, deviceButton] { PressButton(deviceButton); });
        connect(buttons_[i], &QPushButton::released, this, [this, deviceButton] { ReleaseButton(deviceButton); });
        functions_[i] = new QLabel(buttonBox);
        functions_[i]->setObjectName(QStringLiteral("function%1").arg(deviceButton));
        buttonGrid->addWidget(buttons_[i], i, 0);
        buttonGrid->addWidget(functions_[i], i, 1);
    }
    buttonGrid->setColumnStretch(1, 1);
    layout->addWidget(buttonBox);

    auto* stateBox = new QGroupBox(QStringLiteral("What the mouse holds"), this);
    auto* stateGrid = new QGridLayout(stateBox);
    for (int s = 0; s < 4; ++s) {
        stages_[s] = new QLabel(stateBox);
        stages_[s]->setObjectName(QStringLiteral("stage%1").arg(s + 1));
        stateGrid->addWidget(new QLabel(QStringLiteral("DPI stage %1").arg(s + 1), stateBox), s, 0);
        stateGrid->addWidget(stages_[s], s, 1);
    }
    // Appends below the rows already there: after stage rows 0 to 3, the first call gets row 4.
    // The label goes by reference to its pointer, so the call fills in the member.
    auto addRow = [&](const QString& title, const char* name, QLabel*& label) {
        const int row = stateGrid->rowCount();
        label = new QLabel(stateBox);
        label->setObjectName(QString::fromLatin1(name));
        stateGrid->addWidget(new QLabel(title, stateBox), row, 0);
        stateGrid->addWidget(label, row, 1);
    };
    addRow(QStringLiteral("LED mode"), "led", led_);
    addRow(QStringLiteral("Fire time"), "fireTime", fireTime_);
    addRow(QStringLiteral("Wheel setting"), "wheel", wheel_);
    addRow(QStringLiteral("Held now"), "held", held_);
    stateGrid->setColumnStretch(1, 1);
    layout->addWidget(stateBox);

    layout->addWidget(new QLabel(QStringLiteral("Reports received"), this));
    log_ = new QPlainTextEdit(this);
    log_->setObjectName(QStringLiteral("log"));
    log_->setReadOnly(true);
    log_->setMaximumBlockCount(kLogLines);
    log_->setMinimumHeight(160);
    log_->setMinimumWidth(520);
    log_->setLineWrapMode(QPlainTextEdit::NoWrap);
    log_->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 8));
    layout->addWidget(log_, 1);

    // Set before the observer is installed, so the first report already finds its panel.
    inbox_->panel = this;
    std::weak_ptr<Inbox> weak = inbox_;
    // Runs on the sender's thread and so touches no widget. `alsoNotify` is a copy and is called
    // first, whether or not the inbox still exists. The text is made before the lock is taken, to
    // hold it only while posting.
    mouse_.SetReportObserver([weak, alsoNotify](const SimulatedReport& report) {
        if (alsoNotify)
            alsoNotify(report);
        const std::shared_ptr<Inbox> inbox = weak.lock();
        if (!inbox)
            return;
        const QString line = Hex(report.bytes) + QStringLiteral("  ") +
                             QString::fromStdString(DescribeFeatureReport(report.bytes));
        // Held while posting, so the panel cannot go away in between.
        std::lock_guard lock(inbox->mutex);
        // The panel is also the call's context object, so Qt drops a queued call that is still
        // waiting when the panel is destroyed.
        if (DemoPanel* panel = inbox->panel)
            QMetaObject::invokeMethod(
                panel,
                [panel, line] {
                    panel->AddReportLine(line);
                    panel->Refresh();
                },
                Qt::QueuedConnection);
    });
    Refresh();
}

// Removing the observer comes first, then the pointer is cleared. Taking the lock waits for a
// sender that is just posting; one that comes later finds null and posts nothing.
DemoPanel::~DemoPanel() {
    mouse_.SetReportObserver(nullptr);
    std::lock_guard lock(inbox_->mutex);
    inbox_->panel = nullptr;
}

void DemoPanel::PlaceBesideMainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // The main window is known only by its exact title; without a visible match the panel
        // stays where it is.
        if (w != this && w->isVisible() && w->windowTitle() == QStringLiteral("Vornel")) {
            const QRect main = w->frameGeometry();
            move(main.right() + 20, main.top());
            return;
        }
    }
}

void DemoPanel::AddLogLine(const QString& line) {
    log_->appendPlainText(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz  ")) +
                          line);
}

void DemoPanel::AddReportLine(const QString& line) {
    AddLogLine(line);
    if (echo_) {
        // The echoed line carries no time, unlike the log's. Flushing after each one lets a reader
        // on a pipe see it at once.
        std::fputs(("mouse-report " + line.toStdString() + "\n").c_str(), stdout);
        std::fflush(stdout);
    }
}

void DemoPanel::PressButton(int deviceButton) {
    // The mouse is told first, so that the refresh below shows the state after the press.
    mouse_.PressButton(deviceButton);
    AddLogLine(QStringLiteral("button %1 pressed").arg(deviceButton));
    Refresh();
}

void DemoPanel::ReleaseButton(int deviceButton) {
    mouse_.ReleaseButton(deviceButton);
    AddLogLine(QStringLiteral("button %1 released").arg(deviceButton));
    Refresh();
}

void DemoPanel::TogglePlug() {
    if (mouse_.Plugged()) {
        mouse_.Unplug();
        AddLogLine(QStringLiteral("unplugged"));
    } else {
        mouse_.PlugIn();
        AddLogLine(QStringLiteral("plugged in"));
    }
    Refresh();
}

void DemoPanel::Refresh() {
    // One snapshot serves the labels below, apart from the plug state, which is asked for
    // separately.
    const SimulatedMouseState s = mouse_.State();
    const bool plugged = mouse_.Plugged();
    plugState_->setText(plugged ? QStringLiteral("Mouse plugged in") : QStringLiteral("Mouse unplugged"));
    plugButton_->setText(plugged ? QStringLiteral("Unplug") : QStringLiteral("Plug in"));
    for (auto* button : buttons_)
        button->setEnabled(plugged);

    const FunctionNames& names = state_.skin.functionNames;
    for (int i = 0; i < 6; ++i) {
        // Indexed by the mouse's button number, hence the + 1.
        const uint8_t device = s.buttonFunction[i + 1];
        QString text;
        if (device == 0) {
            text = QStringLiteral("0: reports to the program");
        } else {
            // The mouse's code is translated to the program's before the name is looked up. A
            // function without a name in the skin is shown by its number.
            const std::string& name = FunctionNameAt(names, protocol::ButtonFunctionOfDeviceFunction(device));
            text = QStringLiteral("%1: %2").arg(device).arg(
                name.empty() ? QStringLiteral("mouse function %1").arg(device)
                             : QString::fromStdString(name));
        }
        functions_[i]->setText(text);
    }

    for (int st = 0; st < 4; ++st) {
        // Bit 0 stands for stage 1: a mask of 5 shows stages 1 and 3 as on. The active mark is set
        // apart from this, from the zero-based current stage.
        const bool on = (s.stageMask >> st) & 1;
        QString text = QStringLiteral("%1 DPI, %2")
                           .arg(DpiForDeviceCode(s.stageCode[st]))
                           .arg(on ? QStringLiteral("on") : QStringLiteral("off"));
        if (s.currentStage == st)
            text += QStringLiteral("  \u25C0 active");
        stages_[st]->setText(text);
    }

    // Negative for a mode code without a status; the caption table must not be indexed then, and
    // the raw code is shown. A status with an empty caption shows just its number, counted from 1.
    const int ledStatus = protocol::LedStatusOfMode(s.ledMode);
    const std::string caption =
        ledStatus >= 0 ? state_.skin.colorLayout[static_cast<std::size_t>(ledStatus)].caption : "";
    led_->setText(ledStatus < 0 ? QStringLiteral("mode code %1").arg(s.ledMode)
                  : caption.empty()
                      ? QStringLiteral("mode %1").arg(ledStatus + 1)
                      : QStringLiteral("%1 (mode %2)").arg(QString::fromStdString(caption)).arg(ledStatus + 1));
    // One unit counts as 8 ms, so 5 units read "40 ms".
    fireTime_->setText(QStringLiteral("%1 ms").arg(s.fireTimeUnits * 8));
    wheel_->setText(QString::number(s.wheel));
    held_->setText(QString::fromStdString(HeldText(s.keysHeld, s.mouseButtons)));
}
