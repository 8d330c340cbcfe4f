/*
 * Checks the demo panel, which shows in words what a simulated mouse has been told. A table first
 * pins the text made from raw report bytes, and a small test pins the mapping from device
 * functions back to profile codes. The panel tests then send a profile with ApplyProfile, let the
 * event loop run until the log lines have arrived, and read the panel's widgets by object name.
 * The last test sends reports from another thread to a panel that is then destroyed.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>
#include <thread>

#include "QtTestApp.h"
#include "TempDir.h"
#include "device/Protocol.h"
#include "program/ApplyProfile.h"
#include "device/DeviceDiscovery.h"
#include "device/hid/SimulatedMouse.h"
#include "platform/NullPointerSettings.h"
#include "settings/ProfileSettings.h"
#include "program/ProgramState.h"
#include "ui/DemoPanel.h"
#include "ui/model/MousePanelText.h"

namespace {

struct ReportCase {
    std::vector<uint8_t> bytes;
    const char* text;
};

class DescribeReportTest : public testing::TestWithParam<ReportCase> {};

TEST_P(DescribeReportTest, SaysWhatTheMouseWasTold) {
    EXPECT_EQ(DescribeFeatureReport(GetParam().bytes), GetParam().text);
}

// Multi-byte values come high byte first. The fire time counts in steps of 8 ms: 0x00 0x06 is 6 *
// 8 = 48 ms, and 0x01 0x00 is 256 * 8 = 2048 ms. The last byte of a DPI report is a mask of the
// stages that are on: 0x0D has bits 0, 2 and 3 set, which reads as stages 1 3 4. Unknown commands,
// another report number and an empty report must still give a text.
INSTANTIATE_TEST_SUITE_P(
    Table, DescribeReportTest,
    testing::Values(
        ReportCase{{0x07, 0x09, 0x41, 0xBA, 0x0D}, "DPI stage 3: 2400 DPI, active stage 2, stages on 1 3 4"},
        ReportCase{{0x07, 0x09, 0x40, 0x18, 0x00}, "DPI stage 1: 200 DPI, active stage 1, stages on none"},
        ReportCase{{0x07, 0x10, 0x05, 0x00}, "button 5: device function 0"},
        ReportCase{{0x07, 0x11, 0x01, 0x00}, "wheel setting 1"},
        ReportCase{{0x07, 0x12, 0x00, 0x06}, "fire time 48 ms"},
        ReportCase{{0x07, 0x12, 0x01, 0x00}, "fire time 2048 ms"},
        ReportCase{{0x07, 0x13, 0x7F, 0x16}, "LED mode 3"},
        ReportCase{{0x07, 0x13, 0x7F, 0x12}, "LED mode code 2"},
        ReportCase{{0x07, 0x15, 0xE1, 0x04, 0, 0, 0, 0}, "keys held: LSHIFT, A"},
        ReportCase{{0x07, 0x15, 0, 0, 0, 0, 0, 0}, "keys held: none"},
        ReportCase{{0x07, 0x16, 0x00, 0xFA}, "mouse buttons held: L-KEY, M-KEY"},
        ReportCase{{0x07, 0x17, 0x00, 0xE9}, "consumer key 0x00E9"},
        ReportCase{{0x07, 0x20, 0x00, 0x00}, "exit notice"},
        ReportCase{{0x07, 0x33}, "unknown command 0x33"},
        ReportCase{{0x06, 0xF1, 0x02}, "unknown report"},
        ReportCase{{}, "unknown report"}));

// The values lie on both sides of each edge: 6 still maps to itself, 7 to 13 move up by 4 (7 gives
// 11, 13 gives 17), and 14, past the end, falls back to 0.
TEST(ButtonFunctionOfDeviceFunction, MapsBackToTheProfileCodes) {
    EXPECT_EQ(protocol::ButtonFunctionOfDeviceFunction(0), 0);
    EXPECT_EQ(protocol::ButtonFunctionOfDeviceFunction(6), 6);
    EXPECT_EQ(protocol::ButtonFunctionOfDeviceFunction(7), 11);
    EXPECT_EQ(protocol::ButtonFunctionOfDeviceFunction(13), 17);
    EXPECT_EQ(protocol::ButtonFunctionOfDeviceFunction(14), 0);
}

// A panel over a simulated mouse that has been sent factory profile 1.
class PanelTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy_file(VORNEL_DATA_DIR "/config.ini", dir.File("config.ini"));
        SetProgramPaths(state, dir.path().string());
        state.profileNumber = 1;
        state.profile = FactoryProfile1();
        // The panel already exists when these names are set, so the texts expected below appear
        // only if it reads the state when it writes a line, not when it is built.
        state.skin.functionNames[6] = "DPI switch";
        state.skin.colorLayout[2].caption = "Steady";
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs on a
        // mouse that was not found.
        ASSERT_TRUE(FindMouse(state.device, mouse));
    }

    // A missing label gives a text such as "<no led>", so the comparison fails and names it
    // instead of following a null pointer.
    QString Text(const char* name) const {
        if (auto* label = panel.findChild<QLabel*>(QString::fromLatin1(name)))
            return label->text();
        return QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
    }
    // Qt's list of held buttons describes the state after the event, so it holds the left button
    // for a press and nothing for a release.
    void Mouse(QEvent::Type type, QWidget* w) {
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    // An empty log still splits into one empty line, so the size is never 0 and a count alone does
    // not prove that a report came in.
    QStringList LogLines() const {
        return panel.findChild<QPlainTextEdit*>(QStringLiteral("log"))->toPlainText().split(u'\n');
    }

    // Members are built in this order and destroyed in reverse. The application must exist before
    // the panel, which is a widget, and the panel must go before the mouse and state it was given.
    QApplication& app = TestApp();
    TempDir dir;
    SimulatedMouse mouse;
    ProgramState state;
    NullPointerSettings pointer;
    DemoPanel panel{mouse, state};
};

TEST_F(PanelTest, ShowsWhatAnApplyToldTheMouseAndLogsEachReport) {
    state.profile.K[5] = ButtonFunction::FirstUserMacro; // device button 6 reports to the program
    state.profile.LED_STATUS = 2;
    state.profile.DPI_SET_EN[2] = 0;
    ApplyProfile(state, mouse, pointer);
    // The lines reach the log through the event loop, so they are waited for. The exact count
    // after it also catches extra lines that arrived in the same round.
    ASSERT_TRUE(ProcessEventsUntil([&] { return LogLines().size() >= 13; }));
    EXPECT_EQ(LogLines().size(), 13);
    EXPECT_TRUE(LogLines().last().endsWith(QStringLiteral("fire time 48 ms"))) << LogLines().last().toStdString();
    EXPECT_EQ(Text("stage1"), QStringLiteral("1200 DPI, on  \u25C0 active"));
    EXPECT_EQ(Text("stage3"), QStringLiteral("2400 DPI, off"));
    EXPECT_EQ(Text("function6"), QStringLiteral("0: reports to the program"));
    EXPECT_EQ(Text("led"), QStringLiteral("Steady (mode 3)"));
    EXPECT_EQ(Text("fireTime"), QStringLiteral("48 ms"));
    EXPECT_EQ(Text("held"), QStringLiteral("none"));
}

TEST_F(PanelTest, ItsButtonsPressAndReleaseTheMouseButtons) {
    state.profile.K[5] = ButtonFunction::DpiSwitch; // device button 6
    ApplyProfile(state, mouse, pointer);
    ProcessEventsUntil([&] { return LogLines().size() >= 13; });
    EXPECT_EQ(Text("function6"), QStringLiteral("6: DPI switch"));
    auto* button = panel.findChild<QPushButton*>(QStringLiteral("button6"));
    ASSERT_NE(button, nullptr);
    // The simulated mouse counts stages from 0 and the labels from 1: one press moves currentStage
    // from 0 to 1, which the panel shows as stage 2.
    Mouse(QEvent::MouseButtonPress, button);
    EXPECT_EQ(mouse.State().currentStage, 1);
    EXPECT_TRUE(Text("stage2").endsWith(QStringLiteral("active")));
    Mouse(QEvent::MouseButtonRelease, button);
    EXPECT_TRUE(LogLines().last().endsWith(QStringLiteral("button 6 released")));
}

TEST_F(PanelTest, UnplugAndPlugIn) {
    auto* plug = panel.findChild<QPushButton*>(QStringLiteral("plug"));
    plug->click();
    EXPECT_FALSE(mouse.Plugged());
    EXPECT_EQ(Text("plugState"), QStringLiteral("Mouse unplugged"));
    EXPECT_FALSE(panel.findChild<QPushButton*>(QStringLiteral("button1"))->isEnabled());
    plug->click();
    EXPECT_TRUE(mouse.Plugged());
}

TEST(PanelLifetime, ReportsSentFromAnotherThreadAfterThePanelIsGoneAreDropped) {
    TestApp();
    SimulatedMouse mouse;
    ProgramState state;
    ASSERT_TRUE(FindMouse(state.device, mouse));
    NullPointerSettings pointer;
    state.profile = FactoryProfile1();
    {
        DemoPanel panel(mouse, state);
        // Joined without running the event loop, so the lines are still queued when the panel is
        // destroyed at the end of the block.
        std::thread sender([&] { ApplyProfile(state, mouse, pointer); });
        sender.join();
    } // queued lines for the gone panel must never run
    std::thread sender([&] { ApplyProfile(state, mouse, pointer); });
    sender.join();
    // Delivers whatever is still queued. The test has no value to compare: it passes if nothing
    // here reaches the destroyed panel and crashes.
    QCoreApplication::processEvents();
    SUCCEED();
}

} // namespace
