// Runs a command inside a umockdev testbed that carries the mouse on one
// hidraw node, and writes every feature report the mouse receives, as a
// line of hex, to REPORTS as it arrives, and the moment it arrived (steady
// clock, microseconds) as the same line of REPORTS.times. The command's pid
// goes to REPORTS.pid. With --buttons, each line written to the FIFO plays
// the mouse's buttons: "press N" or "release N" sends the input report of
// device button N (1..6). Run under umockdev-wrapper.
// Usage: device_mouse_testbed REPORTS [--buttons FIFO] -- COMMAND [ARGS...]
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "../integration/HidrawTestbed.h"
#include "../unit/device/DescriptorFixture.h"

namespace {

// Reads "press N" / "release N" lines from the FIFO until a "stop" line.
// The FIFO is open for reading and writing, so its open never blocks (a
// blocked open would hold the testbed's path lock) and it never reaches its
// end between writers.
void PlayButtons(HidrawTestbed& bed, FakeNode& mouse, int fifo) {
    std::string pending;
    char chunk[256];
    for (;;) {
        const ssize_t n = ::read(fifo, chunk, sizeof chunk);
        if (n <= 0)
            return;
        pending.append(chunk, static_cast<std::size_t>(n));
        for (std::size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
            std::istringstream line(pending.substr(0, eol));
            pending.erase(0, eol + 1);
            std::string action;
            int button = 0;
            line >> action >> button;
            if (action == "stop")
                return;
            if (button < 1 || button > 6 || (action != "press" && action != "release"))
                continue;
            // One report at a time: a pty is a stream, hidraw keeps boundaries.
            bed.WaitUntilTaken(mouse);
            bed.Inject(mouse, {0x06, static_cast<uint8_t>(0xF0 + button),
                               static_cast<uint8_t>(action == "press" ? 0x00 : 0x80), 0, 0, 0,
                               0, 0});
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    int command = 2;
    std::string buttons;
    if (argc > 4 && std::strcmp(argv[2], "--buttons") == 0) {
        buttons = argv[3];
        command = 4;
    }
    if (argc < command + 2 || std::strcmp(argv[command], "--") != 0) {
        std::fprintf(stderr, "usage: %s REPORTS [--buttons FIFO] -- COMMAND [ARGS...]\n", argv[0]);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    std::FILE* times = std::fopen((std::string(argv[1]) + ".times").c_str(), "w");
    if (!out || !times)
        return 2;
    std::mutex outMutex;

    HidrawTestbed bed;
    FakeNode* mouse = bed.Add({"0003:18F8:1286.0001", "0003:000018F8:00001286",
                               Joined(MouseDescriptorCollections())});
    mouse->onFeature = [&](const std::vector<uint8_t>& report) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::lock_guard lock(outMutex);
        if (!out)
            return;
        for (std::size_t i = 0; i < report.size(); ++i)
            std::fprintf(out, i ? " %02X" : "%02X", report[i]);
        std::fputc('\n', out);
        std::fflush(out);
        std::fprintf(times, "%lld\n",
                     static_cast<long long>(
                         std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
        std::fflush(times);
    };
    const int fifo = buttons.empty() ? -1 : ::open(buttons.c_str(), O_RDWR | O_CLOEXEC);
    std::thread buttonPlayer;
    if (fifo >= 0)
        buttonPlayer = std::thread([&] { PlayButtons(bed, *mouse, fifo); });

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
    if (buttonPlayer.joinable()) {
        const char stop[] = "stop\n";
        if (::write(fifo, stop, sizeof stop - 1) > 0)
            buttonPlayer.join();
        else
            buttonPlayer.detach();
        ::close(fifo);
    }
    std::lock_guard lock(outMutex);
    std::fclose(out);
    std::fclose(times);
    out = nullptr;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
