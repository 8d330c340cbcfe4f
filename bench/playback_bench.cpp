// Host-side playback figures against the simulated mouse:
//  - InputToFirstReport: from an input report becoming readable to the first
//    feature report of the macro it starts (median, p99);
//  - EventSchedule: each event's error against its schedule over a 200-event
//    macro with 15 ms delays (median, p99, drift at the last event). The
//    schedule measures each gap from the previous report's actual send, so an
//    event's error is how much later than that it came. In the same run, a
//    bare absolute-deadline sleep loop (no program code) gives the timer's
//    own error, the floor; p99_vs_floor is the program's p99 over the floor's.
//    The same walk done by plain sleeps is a second reference;
//  - IdleProgram: the listener and playback started, no requests, for 10 s:
//    CPU time and wake-ups per second of those threads.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "device/DeviceDiscovery.h"
#include "device/FeatureReport.h"
#include "device/PlaybackWorkers.h"
#include "device/hid/SimulatedMouse.h"
#include "platform/ProgramLauncher.h"
#include "program/ProgramState.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

class NoLauncher : public ProgramLauncher {
public:
    void Start(LaunchedProgram) override {}
};

double Micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// A simulated mouse found by the program, with macro 0 on device button 1
// and the worker threads running.
struct Rig {
    explicit Rig(const MacroRecord& macro) {
        FindMouse(state.device, mouse);
        state.profile.K[0] = ButtonFunction::FirstUserMacro;
        state.macros.EditUserMacro(0, [&](MacroRecord& m) { m = macro; });
        workers.Start();
        workers.HandlesChanged();
    }
    SimulatedMouse mouse;
    ProgramState state;
    NoLauncher launcher;
    PlaybackWorkers workers{PlaybackPartsOf(state), mouse, launcher, {}};
};

MacroRecord KeyMacro(int events, uint16_t delayMs) {
    MacroRecord m{};
    m.eventCount = static_cast<uint8_t>(events);
    for (int k = 0; k < events; ++k) {
        m.events[static_cast<std::size_t>(k)] = {0x04, static_cast<uint8_t>(k % 2 ? kActionRelease : kActionPress)};
        m.SetDelayAfter(k, delayMs);
    }
    return m;
}

void BM_InputToFirstReport(benchmark::State& st) {
    Rig rig(KeyMacro(1, 0));
    std::mutex mutex;
    std::condition_variable arrived;
    std::optional<Clock::time_point> first;
    bool armed = false;
    rig.mouse.SetReportObserver([&](const SimulatedReport& r) {
        std::lock_guard lock(mutex);
        if (armed && !first) {
            first = r.at;
            arrived.notify_all();
        }
    });

    std::vector<double> samples;
    uint64_t served = 0;
    for (auto _ : st) {
        {
            std::lock_guard lock(mutex);
            armed = true;
            first.reset();
        }
        const auto readable = Clock::now();
        rig.mouse.InjectInputReport({0x06, 0xF1, 0x00});
        Clock::time_point at;
        {
            std::unique_lock lock(mutex);
            arrived.wait(lock, [&] { return first.has_value(); });
            at = *first;
            armed = false;
        }
        samples.push_back(Micros(at - readable));
        st.SetIterationTime(samples.back() / 1e6);
        rig.workers.playback().WaitUntilServed(++served, 5s); // the pass ends before the next press
    }
    rig.mouse.SetReportObserver({});
    st.counters["median_us"] = Percentile(samples, 0.5);
    st.counters["p99_us"] = Percentile(samples, 0.99);
    st.counters["max_us"] = Percentile(samples, 1.0);
}
BENCHMARK(BM_InputToFirstReport)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

constexpr int kScheduleEvents = 200;
constexpr auto kScheduleGap = 15ms;

// Errors of the event reports (the first kScheduleEvents reports): how much
// more than 15 ms after the report before each came. The drift is the last
// event's lateness against first report + k * 15 ms.
void Errors(const std::vector<SimulatedReport>& reports, std::vector<double>& errors, double& drift) {
    for (int k = 1; k < kScheduleEvents; ++k) {
        const auto i = static_cast<std::size_t>(k);
        errors.push_back(Micros(reports.at(i).at - reports.at(i - 1).at - kScheduleGap));
    }
    drift = Micros(reports.at(kScheduleEvents - 1).at - reports.at(0).at -
                   (kScheduleEvents - 1) * kScheduleGap);
}

void ReportScheduleCounters(benchmark::State& st, const std::vector<double>& errors,
                            const std::vector<double>& drifts) {
    st.counters["median_error_us"] = Percentile(errors, 0.5);
    st.counters["p99_error_us"] = Percentile(errors, 0.99);
    st.counters["max_error_us"] = Percentile(errors, 1.0);
    st.counters["last_event_drift_us"] = Percentile(drifts, 0.5);
    st.counters["worst_drift_us"] = Percentile(drifts, 1.0);
}

// The timer's floor: sleep until each absolute deadline, 15 ms apart, on a
// thread with the same timer slack as playback, and note how late it woke.
std::vector<double> AbsoluteSleepErrors() {
    std::vector<double> errors;
    std::thread([&] {
        prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        auto deadline = Clock::now();
        for (int k = 1; k < kScheduleEvents; ++k) {
            deadline += kScheduleGap;
            std::this_thread::sleep_until(deadline);
            errors.push_back(Micros(Clock::now() - deadline));
        }
    }).join();
    return errors;
}

void BM_EventSchedule(benchmark::State& st) {
    Rig rig(KeyMacro(kScheduleEvents, static_cast<uint16_t>(kScheduleGap.count())));
    std::vector<double> errors, drifts, floor;
    uint64_t served = 0;
    for (auto _ : st) {
        rig.mouse.ClearReports();
        rig.mouse.InjectInputReport({0x06, 0xF1, 0x00});
        rig.workers.playback().WaitUntilServed(++served, 60s);
        double drift = 0;
        Errors(rig.mouse.Reports(), errors, drift);
        drifts.push_back(drift);
        const std::vector<double> bare = AbsoluteSleepErrors();
        floor.insert(floor.end(), bare.begin(), bare.end());
    }
    ReportScheduleCounters(st, errors, drifts);
    st.counters["floor_median_us"] = Percentile(floor, 0.5);
    st.counters["floor_p99_us"] = Percentile(floor, 0.99);
    st.counters["p99_vs_floor"] = Percentile(errors, 0.99) / std::max(Percentile(floor, 0.99), 1.0);
}
BENCHMARK(BM_EventSchedule)->Iterations(3)->Unit(benchmark::kMillisecond);

// The same walk with a plain sleep after every report, for comparison.
void BM_EventSchedulePlainSleeps(benchmark::State& st) {
    SimulatedMouse mouse;
    ProgramState state;
    FindMouse(state.device, mouse);
    std::vector<double> errors, drifts;
    for (auto _ : st) {
        mouse.ClearReports();
        for (int k = 0; k < kScheduleEvents; ++k) {
            SendMacroEvent(state.device, mouse, 0x04, k % 2 ? kActionRelease : kActionPress);
            std::this_thread::sleep_for(kScheduleGap);
        }
        double drift = 0;
        Errors(mouse.Reports(), errors, drift);
        drifts.push_back(drift);
    }
    ReportScheduleCounters(st, errors, drifts);
}
BENCHMARK(BM_EventSchedulePlainSleeps)->Iterations(1)->Unit(benchmark::kMillisecond);

// Per-thread counters from /proc/self/task.
struct ThreadUse {
    long long switches = 0; // voluntary + involuntary context switches
    long long ticks = 0;    // user + system CPU in clock ticks
};

ThreadUse UseOf(const std::vector<std::string>& names) {
    ThreadUse total;
    DIR* dir = opendir("/proc/self/task");
    if (!dir)
        return total;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        const std::string base = std::string("/proc/self/task/") + e->d_name;
        std::string comm;
        std::getline(std::ifstream(base + "/comm"), comm);
        if (std::find(names.begin(), names.end(), comm) == names.end())
            continue;
        std::ifstream status(base + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                total.switches += std::stoll(line.substr(line.find(':') + 1));
        }
        std::string stat;
        std::getline(std::ifstream(base + "/stat"), stat);
        // Fields after the command's closing parenthesis: state is field 3,
        // utime field 14, stime field 15.
        std::istringstream rest(stat.substr(stat.rfind(')') + 2));
        std::string field;
        for (int i = 3; i <= 15 && rest >> field; ++i)
            if (i == 14 || i == 15)
                total.ticks += std::stoll(field);
    }
    closedir(dir);
    return total;
}

double ProcessCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

void BM_IdleProgram(benchmark::State& st) {
    Rig rig(KeyMacro(1, 0));
    std::this_thread::sleep_for(100ms); // both threads in their waits
    const std::vector<std::string> ours{"vornel-listen", "vornel-play"};
    constexpr auto kIdle = 10s;
    ThreadUse before, after;
    double cpuBefore = 0, cpuAfter = 0;
    for (auto _ : st) {
        before = UseOf(ours);
        cpuBefore = ProcessCpuMs();
        std::this_thread::sleep_for(kIdle);
        after = UseOf(ours);
        cpuAfter = ProcessCpuMs();
    }
    const double seconds = std::chrono::duration<double>(kIdle).count();
    st.counters["our_wakeups_per_s"] = static_cast<double>(after.switches - before.switches) / seconds;
    st.counters["our_cpu_ms"] = static_cast<double>(after.ticks - before.ticks) * 1e3 /
                                static_cast<double>(sysconf(_SC_CLK_TCK));
    st.counters["process_cpu_ms"] = cpuAfter - cpuBefore;
}
BENCHMARK(BM_IdleProgram)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
