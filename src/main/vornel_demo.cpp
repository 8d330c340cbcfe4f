// The program with a simulated mouse instead of the real one. Every time a
// report changes what the mouse holds, its decoded state goes to stdout.
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "app/CQOR_ZIrudaApp.h"
#include "device/hid/SimulatedMouse.h"

int main(int argc, char** argv) {
    auto mouse = std::make_unique<SimulatedMouse>();
    SimulatedMouse* m = mouse.get();
    auto printed = std::make_shared<std::pair<std::mutex, std::string>>();
    // Called on whichever thread sent the report, while the mouse exists.
    m->SetReportObserver([m, printed](const SimulatedReport&) {
        const std::string text = m->DecodedText();
        std::lock_guard lock(printed->first);
        if (text == printed->second)
            return;
        printed->second = text;
        std::fputs(("---\n" + text).c_str(), stdout);
        std::fflush(stdout);
    });
    return RunVornel(argc, argv, std::move(mouse));
}
