// Runs a command inside a umockdev testbed that carries the mouse on one
// hidraw node, and writes every feature report the mouse receives, as a
// line of hex, to REPORTS as it arrives, and the moment it arrived (steady
// clock, microseconds) as the same line of REPORTS.times. The command's pid
// goes to REPORTS.pid; each input report injected goes to REPORTS.inputs as
// its control line and the moment it was written ("press 4 123456"). A second HID device, a keyboard, sits beside the
// mouse. With --control, each line written to the FIFO acts on the devices:
// "press N" or "release N" sends the input report of the mouse's device
// button N (1..6); "remove mouse" or "remove other" unplugs the mouse or the
// keyboard (its node and sysfs device go, then the udev remove event);
// "replug mouse" sends its remove and add events at once, the node staying
// under its name. Run under umockdev-wrapper.
// Usage: device_mouse_testbed REPORTS [--control FIFO] -- COMMAND [ARGS...]
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "../integration/HidrawTestbed.h"
#include "../support/DescriptorFixture.h"

namespace {

// A keyboard's descriptor: usage page 1, usage 6, one input report.
const std::vector<uint8_t> kKeyboardDescriptor = {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x05, 0x07,
                                                  0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00, 0x25, 0x01,
                                                  0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0xC0};

struct Devices {
    FakeNode* mouse;
    FakeNode* other;
    std::FILE* inputs;
};

long long SteadyMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Carries out one control line; false for "stop".
bool Act(HidrawTestbed& bed, const Devices& devices, const std::string& text) {
    std::istringstream line(text);
    std::string action, what;
    line >> action >> what;
    if (action == "stop")
        return false;
    if (what == "mouse" || what == "other") {
        const FakeNode& node = what == "mouse" ? *devices.mouse : *devices.other;
        if (action == "remove") {
            bed.Remove(node);
            return true;
        }
        if (action == "replug") { // gone and back at once, under the same name
            bed.Uevent(node, "remove");
            bed.Uevent(node, "add");
            return true;
        }
    }
    const int button = std::atoi(what.c_str());
    if (button < 1 || button > 6 || (action != "press" && action != "release"))
        return true;
    // One report at a time: a pty is a stream, hidraw keeps boundaries.
    bed.WaitUntilTaken(*devices.mouse);
    // Taken before the write: the answer may come before the write returns.
    const long long injected = SteadyMicroseconds();
    bed.Inject(*devices.mouse, {0x06, static_cast<uint8_t>(0xF0 + button),
                                static_cast<uint8_t>(action == "press" ? 0x00 : 0x80), 0, 0, 0, 0, 0});
    std::fprintf(devices.inputs, "%s %d %lld\n", action.c_str(), button, injected);
    std::fflush(devices.inputs);
    return true;
}

// Reads control lines from the FIFO until a "stop" line. The FIFO is open
// for reading and writing, so its open never blocks (a blocked open would
// hold the testbed's path lock) and it never reaches its end between writers.
void FollowControl(HidrawTestbed& bed, const Devices& devices, int fifo) {
    std::string pending;
    char chunk[256];
    for (;;) {
        const ssize_t n = ::read(fifo, chunk, sizeof chunk);
        if (n <= 0)
            return;
        pending.append(chunk, static_cast<std::size_t>(n));
        for (std::size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, eol);
            pending.erase(0, eol + 1);
            if (!Act(bed, devices, line))
                return;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    int command = 2;
    std::string control;
    if (argc > 4 && std::strcmp(argv[2], "--control") == 0) {
        control = argv[3];
        command = 4;
    }
    if (argc < command + 2 || std::strcmp(argv[command], "--") != 0) {
        std::fprintf(stderr, "usage: %s REPORTS [--control FIFO] -- COMMAND [ARGS...]\n", argv[0]);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    std::FILE* times = std::fopen((std::string(argv[1]) + ".times").c_str(), "w");
    // Left open to the end: a controller that could not be stopped may still write.
    std::FILE* inputs = std::fopen((std::string(argv[1]) + ".inputs").c_str(), "w");
    if (!out || !times || !inputs)
        return 2;
    std::mutex outMutex;

    HidrawTestbed bed;
    FakeNode* other = bed.Add({"0003:1A2C:0E24.0002", "0003:00001A2C:00000E24", kKeyboardDescriptor});
    FakeNode* mouse = bed.Add({"0003:18F8:1286.0001", "0003:000018F8:00001286",
                               Joined(MouseDescriptorCollections())});
    mouse->onFeature = [&](const std::vector<uint8_t>& report) {
        const long long now = SteadyMicroseconds();
        std::lock_guard lock(outMutex);
        if (!out)
            return;
        for (std::size_t i = 0; i < report.size(); ++i)
            std::fprintf(out, i ? " %02X" : "%02X", report[i]);
        std::fputc('\n', out);
        std::fflush(out);
        std::fprintf(times, "%lld\n", now);
        std::fflush(times);
    };
    const int fifo = control.empty() ? -1 : ::open(control.c_str(), O_RDWR | O_CLOEXEC);
    std::thread controller;
    if (fifo >= 0)
        controller = std::thread([&] { FollowControl(bed, {mouse, other, inputs}, fifo); });

    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[command + 1], argv + command + 1);
        _exit(127);
    }
    if (std::FILE* pid = std::fopen((std::string(argv[1]) + ".pid").c_str(), "w")) {
        std::fprintf(pid, "%d\n", static_cast<int>(child));
        std::fclose(pid);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (controller.joinable()) {
        const char stop[] = "stop\n";
        if (::write(fifo, stop, sizeof stop - 1) > 0)
            controller.join();
        else
            controller.detach();
        ::close(fifo);
    }
    std::lock_guard lock(outMutex);
    std::fclose(out);
    std::fclose(times);
    out = nullptr;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
