// Load and save of a full user library (12 macros of 255 events), and the
// conversion of one record to and from its digit string.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "macro/KeyNames.h"
#include "macro/MacroLibrary.h"
#include "macro/MacroTables.h"
#include "platform/Prompts.h"

namespace {

// Drops both strings, so a message raised during a load cannot hold up the timed loop.
class QuietPrompts : public Prompts {
public:
    void ShowMessage(const std::string&, const std::string&) override {}
};

// The generator comes in by reference, so each call carries on where the last one stopped: the
// records of a library differ, yet the fixed seeds repeat the same data on every run.
MacroRecord FullRecord(std::mt19937& rng) {
    MacroRecord r{};
    SetMacroName(r, "benchmark macro");
    r.SetRepeatCount(1);
    r.eventCount = 255;
    for (int k = 0; k < kMacroEventSlots; ++k) {
        // The key is the low eight bits of one draw; the second value alternates, 1 for slot 0, 2
        // for slot 1, 1 again for slot 2.
        r.events[k] = {VirtualKeyToUsage(static_cast<uint8_t>(rng())),
                       static_cast<uint8_t>(1 + k % 2)};
        r.SetDelayAfter(k, static_cast<uint16_t>(rng()));
    }
    return r;
}

void FillLibrary(MacroTables& t) {
    std::mt19937 rng(1);
    t.EditUserLibrary([&](auto slots) {
        for (auto& m : slots)
            m = FullRecord(rng);
    });
    t.SetUserMacroCount(kUserMacroLimit);
}

std::string LibraryPath() {
    return (std::filesystem::temp_directory_path() / "vornel-macro-bench.dat").string();
}

void BM_SaveLibrary(benchmark::State& state) {
    MacroTables t;
    FillLibrary(t);
    const std::string path = LibraryPath();
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveMacroLibrary(t, path));
    // Read after the loop, once the saves have written the file, and before the removal below.
    state.SetBytesProcessed(state.iterations() * std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveLibrary)->Unit(benchmark::kMillisecond);

void BM_LoadLibrary(benchmark::State& state) {
    MacroTables source;
    FillLibrary(source);
    const std::string path = LibraryPath();
    // Written here, outside the timing, because the save benchmark removes this same path when it
    // ends.
    SaveMacroLibrary(source, path);
    MacroTables t;
    QuietPrompts prompts;
    for (auto _ : state) {
        LoadMacroLibrary(t, path, prompts);
        // Index 11 is the last of the 12 macros.
        benchmark::DoNotOptimize(t.userMacros()[11].eventCount);
    }
    state.SetBytesProcessed(state.iterations() * std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadLibrary)->Unit(benchmark::kMillisecond);

void BM_EncodeRecord(benchmark::State& state) {
    std::mt19937 rng(2);
    const MacroRecord r = FullRecord(rng);
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeMacroValue(r));
}
BENCHMARK(BM_EncodeRecord);

void BM_DecodeRecord(benchmark::State& state) {
    std::mt19937 rng(3);
    // Encoded before the loop, so only decoding is timed, on a string the encoder itself produced.
    const std::string value = EncodeMacroValue(FullRecord(rng));
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeMacroValue(value));
}
BENCHMARK(BM_DecodeRecord);

void BM_SnapshotUserMacro(benchmark::State& state) {
    MacroTables t;
    FillLibrary(t);
    for (auto _ : state)
        benchmark::DoNotOptimize(t.SnapshotUserMacro(5));
}
BENCHMARK(BM_SnapshotUserMacro);

} // namespace

BENCHMARK_MAIN();
