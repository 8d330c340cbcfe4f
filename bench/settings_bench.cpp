// Loading and saving a profile on the shipped settings file, copied to a
// temporary folder. Saves include the flush to disk of the replacement file,
// so their figures depend on the file system the temporary folder is on.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "settings/IniStore.h"
#include "settings/SettingsFile.h"
#include "program/ProgramState.h"

namespace {

class ShippedSettings {
public:
    ShippedSettings() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vornel-bench-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data()) ? pattern : std::filesystem::temp_directory_path().string();
        std::filesystem::copy_file(std::string(VORNEL_DATA_DIR) + "/config.ini", dir_ + "/config.ini",
                                   std::filesystem::copy_options::overwrite_existing);
        SetProgramPaths(state, dir_);
        state.language = ReadLanguage(state.configPath);
    }
    ~ShippedSettings() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ProgramState state;

private:
    std::string dir_;
};

void BM_LoadProfile(benchmark::State& st) {
    ShippedSettings s;
    for (auto _ : st)
        LoadProfile(s.state.profile, s.state.configPath, ProfileSection(3));
}
BENCHMARK(BM_LoadProfile);

void BM_LoadFactoryProfile(benchmark::State& st) {
    ShippedSettings s;
    for (auto _ : st)
        LoadProfile(s.state.profile, s.state.configPath, FactorySection(5, s.state.language));
}
BENCHMARK(BM_LoadFactoryProfile);

// Alternating values, so that every save really changes the file.
void BM_SaveProfile(benchmark::State& st) {
    ShippedSettings s;
    LoadProfile(s.state.profile, s.state.configPath, ProfileSection(3));
    int i = 0;
    for (auto _ : st) {
        s.state.profile.FIRE_TIME = 100 + (i++ & 1);
        SaveProfile(s.state.profile, s.state.configPath, 3);
    }
}
BENCHMARK(BM_SaveProfile)->Unit(benchmark::kMicrosecond);

// A save that creates the section (the first apply's "Config6").
void BM_SaveProfileNewSection(benchmark::State& st) {
    ShippedSettings s;
    const std::string original = s.state.configPath + ".orig";
    std::filesystem::copy_file(s.state.configPath, original);
    for (auto _ : st) {
        st.PauseTiming();
        std::filesystem::copy_file(original, s.state.configPath, std::filesystem::copy_options::overwrite_existing);
        st.ResumeTiming();
        SaveProfile(s.state.profile, s.state.configPath, 6);
    }
}
BENCHMARK(BM_SaveProfileNewSection)->Unit(benchmark::kMicrosecond);

void BM_SaveDpiLevel(benchmark::State& st) {
    ShippedSettings s;
    int i = 0;
    for (auto _ : st) {
        s.state.profile.DPI_LEVEL = i++ & 3;
        SaveDpiLevel(s.state.profile, s.state.configPath, 1);
    }
}
BENCHMARK(BM_SaveDpiLevel)->Unit(benchmark::kMicrosecond);

// One key by its own access to the file, as the other loaders do.
void BM_ReadOneKey(benchmark::State& st) {
    ShippedSettings s;
    for (auto _ : st)
        benchmark::DoNotOptimize(ini::ReadInt(s.state.configPath, "CfgReset_EN5", "FIRE_TIME", 4));
}
BENCHMARK(BM_ReadOneKey);

} // namespace

BENCHMARK_MAIN();
