#include "state/Log.h"

#include <mutex>
#include <system_error>

namespace {
// The one process-wide facility besides the state record: like stderr, the
// place where diagnostics go is the process's, not a module's.
std::mutex sinkMutex;
LogSink currentSink;
} // namespace

void SetLogSink(LogSink sink) {
    std::lock_guard lock(sinkMutex);
    currentSink = std::move(sink);
}

void LogWarning(LogTopic topic, const std::string& message) {
    std::lock_guard lock(sinkMutex);
    if (currentSink)
        currentSink(topic, message);
}

std::string WithErrno(const std::string& what, int error) {
    return what + ": " + std::generic_category().message(error) + " (errno " +
           std::to_string(error) + ")";
}

std::string HexBytes(std::span<const uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (uint8_t v : bytes) {
        if (!out.empty())
            out += ' ';
        out += kDigits[v >> 4];
        out += kDigits[v & 0xF];
    }
    return out;
}
