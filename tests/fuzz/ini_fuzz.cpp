// The fuzz input is the content of a settings file. It is read through the
// store, one key is written, and the result must keep every byte the write
// was not about: the only old bytes that may go are those of one value.
// The reads parse the bytes in memory, as a read of the file does after
// opening it; the write and one read go through a real file, so each input
// costs a few system calls rather than dozens.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "settings/IniStore.h"

namespace {

const std::string& FilePath() {
    static const std::string path = [] {
        // A memory file system where there is one: the store flushes every write.
        const std::filesystem::path base =
            std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        const auto dir = base / ("vornel-ini-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        static const std::filesystem::path made = dir;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(made, ec);
        });
        return (dir / "config.ini").string();
    }();
    return path;
}

std::string Slurp(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Check(bool ok) {
    if (!ok)
        std::abort();
}

struct Probe {
    const char* section;
    const char* key;
};
constexpr Probe kProbes[] = {{"Init", "CurConfig"}, {"Init", "VER_SEL"}, {"Config1", "K0"},
                             {"config1", "dpi_set0"}, {"A", "x"}, {"Config1", "FIRE_TIME"}}; // the last one is written

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string before(reinterpret_cast<const char*>(data), size);
    const std::string& file = FilePath();
    {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << before;
    }

    std::string seen[std::size(kProbes)];
    ini::Snapshot snapshot = ini::Snapshot::FromBytes(before);
    for (std::size_t i = 0; i < std::size(kProbes); ++i) {
        seen[i] = snapshot.ReadString(kProbes[i].section, kProbes[i].key, 64);
        (void)ini::ParseInt(seen[i]);
        Check(seen[i].starts_with(snapshot.ReadString(kProbes[i].section, kProbes[i].key, 4)));
    }

    // Write FIRE_TIME of Config1 and read it back; a file in an encoding the
    // store never writes must be refused and stay as it was.
    const bool written = ini::WriteString(file, "Config1", "FIRE_TIME", "123");
    const std::string after = Slurp(file);
    const ini::KeyValue entry{"FIRE_TIME", "123"};
    const auto expected = ini::ApplyWrites(before, "Config1", std::span<const ini::KeyValue>(&entry, 1));
    if (!expected) {
        Check(!written && after == before);
        return 0;
    }
    Check(written && after == *expected);
    Check(ini::ReadInt(file, "Config1", "FIRE_TIME", 4) == 123);

    // Every other probe reads as before.
    ini::Snapshot rewritten = ini::Snapshot::FromBytes(after);
    for (std::size_t i = 0; i + 1 < std::size(kProbes); ++i)
        Check(rewritten.ReadString(kProbes[i].section, kProbes[i].key, 64) == seen[i]);

    // Old bytes between the common prefix and suffix are those of one value:
    // in a UTF-8 file they hold no line feed.
    const bool utf16 = size >= 2 && data[0] == 0xFF && data[1] == 0xFE;
    std::size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const std::string_view removed = std::string_view(before).substr(prefix, before.size() - prefix - suffix);
    Check(utf16 || removed.find('\n') == std::string_view::npos);
    Check(after.size() + removed.size() >= before.size());
    return 0;
}
