// The program with a simulated mouse instead of the real one. Every time a
// report changes what the mouse holds, its decoded state goes to stdout.
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include <QTimer>

#include "app/CQOR_ZIrudaApp.h"
#include "device/hid/SimulatedMouse.h"
#include "ui/DemoPanel.h"

int main(int argc, char** argv) {
    auto mouse = std::make_unique<SimulatedMouse>();
    SimulatedMouse* m = mouse.get();
    auto printed = std::make_shared<std::pair<std::mutex, std::string>>();
    // Called on whichever thread sent the report, while the mouse exists.
    auto printState = [m, printed](const SimulatedReport&) {
        const std::string text = m->DecodedText();
        std::lock_guard lock(printed->first);
        if (text == printed->second)
            return;
        printed->second = text;
        std::fputs(("---\n" + text).c_str(), stdout);
        std::fflush(stdout);
    };
    // The mouse panel: press the mouse's buttons, unplug it, watch what it
    // is told (each report also goes to stdout as a "mouse-report" line).
    return RunVornel(argc, argv, std::move(mouse),
                     [m, printState](ProgramState& state) -> std::unique_ptr<QObject> {
                         auto panel = std::make_unique<DemoPanel>(*m, state, printState);
                         panel->EchoReportsToStdout(true);
                         panel->show();
                         QTimer::singleShot(0, panel.get(),
                                            [p = panel.get()] { p->PlaceBesideMainWindow(); });
                         return panel;
                     });
}
