#pragma once
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/PointerSettings.h"
#include "platform/ProgramLauncher.h"

// Pointer settings that remember what they were told. A value that is not
// set cannot be read.
class RecordingPointer : public PointerSettings {
public:
    std::optional<int> speed;
    std::optional<int> lines;
    std::vector<std::string> calls;

    std::optional<int> PointerSpeed() override { return speed; }
    void SetPointerSpeed(int s) override {
        speed = s;
        calls.push_back("speed " + std::to_string(s));
    }
    std::optional<int> WheelLines() override { return lines; }
    void SetWheelLines(int l) override {
        lines = l;
        calls.push_back("lines " + std::to_string(l));
    }
    // The desktop's own values are the speed and the lines themselves.
    DesktopValues ReadDesktopValues(PointerSetting setting) override {
        const std::optional<int>& value = setting == PointerSetting::Speed ? speed : lines;
        if (!value)
            return {};
        return {{setting == PointerSetting::Speed ? "speed" : "lines", *value}};
    }
    void WriteDesktopValues(const DesktopValues& values) override {
        for (const auto& [key, value] : values) {
            (key == "speed" ? speed : lines) = static_cast<int>(value);
            calls.push_back(key + " " + std::to_string(static_cast<int>(value)));
        }
    }
};

// A launcher that only notes which programs it was asked to start; the
// playback thread calls it while the test reads.
class RecordingLauncher : public ProgramLauncher {
public:
    void Start(LaunchedProgram program) override {
        std::lock_guard lock(mutex_);
        started_.push_back(NameOf(program));
    }
    std::vector<std::string> Started() const {
        std::lock_guard lock(mutex_);
        return started_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> started_;
};
