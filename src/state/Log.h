#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>

// Diagnostics: failures the user cannot see (a node that cannot be opened, a
// refused report, a file that cannot be written), each said once with its
// reason. The core only hands them to the sink; the program routes them to
// its logging categories, tests record them. Without a sink nothing is
// written. Logging never changes what the program does.
enum class LogTopic { Device, Settings, Playback, Macros };

using LogSink = std::function<void(LogTopic, const std::string& message)>;

// Installs the process's sink (nullptr: none). Safe from any thread.
void SetLogSink(LogSink sink);

// Hands a warning to the sink, from any thread.
void LogWarning(LogTopic topic, const std::string& message);

// "<what>: <the error's description> (errno <error>)".
std::string WithErrno(const std::string& what, int error);

// Bytes as upper-case hex pairs separated by blanks: "07 10 01 01".
std::string HexBytes(std::span<const uint8_t> bytes);
