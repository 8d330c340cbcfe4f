// Runs a command inside a umockdev testbed that carries the mouse on one
// hidraw node, and writes every feature report the mouse receives, as a
// line of hex, to REPORTS as it arrives. The command's pid goes to
// REPORTS.pid. Run under umockdev-wrapper.
// Usage: device_mouse_testbed REPORTS -- COMMAND [ARGS...]
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>

#include "../integration/HidrawTestbed.h"
#include "../unit/device/DescriptorFixture.h"

int main(int argc, char** argv) {
    if (argc < 4 || std::strcmp(argv[2], "--") != 0) {
        std::fprintf(stderr, "usage: %s REPORTS -- COMMAND [ARGS...]\n", argv[0]);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out)
        return 2;
    std::mutex outMutex;

    HidrawTestbed bed;
    FakeNode* mouse = bed.Add({"0003:18F8:1286.0001", "0003:000018F8:00001286",
                               Joined(MouseDescriptorCollections())});
    mouse->onFeature = [&](const std::vector<uint8_t>& report) {
        std::lock_guard lock(outMutex);
        if (!out)
            return;
        for (std::size_t i = 0; i < report.size(); ++i)
            std::fprintf(out, i ? " %02X" : "%02X", report[i]);
        std::fputc('\n', out);
        std::fflush(out);
    };

    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    if (std::FILE* pid = std::fopen((std::string(argv[1]) + ".pid").c_str(), "w")) {
        std::fprintf(pid, "%d\n", static_cast<int>(child));
        std::fclose(pid);
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::lock_guard lock(outMutex);
    std::fclose(out);
    out = nullptr;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
