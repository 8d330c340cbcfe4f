#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "device/DeviceDiscovery.h"
#include "device/hid/SimulatedMouse.h"
#include "TestDoubles.h"
#include "platform/PointerSettings.h"
#include "program/ProgramState.h"
#include "state/Log.h"

// Bytes as "07 09 41", the way the report layouts are written down.
inline std::string Hex(const std::vector<uint8_t>& bytes, std::size_t count = SIZE_MAX) {
    return HexBytes(std::span(bytes).first(std::min(count, bytes.size())));
}

// Options of a simulated mouse, changed from the defaults by `edit`.
template <typename Edit> SimulatedMouseOptions Options(Edit edit) {
    SimulatedMouseOptions o;
    edit(o);
    return o;
}

// A program state linked to a simulated mouse.
class MouseFixture : public testing::Test {
protected:
    explicit MouseFixture(SimulatedMouseOptions options = {}) : mouse(std::move(options)) {}
    void SetUp() override { ASSERT_TRUE(FindMouse(state.device, mouse)); }

    std::vector<std::string> SentHex(std::size_t count = SIZE_MAX) const {
        std::vector<std::string> out;
        for (const auto& r : mouse.Reports())
            out.push_back(Hex(r.bytes, count));
        return out;
    }

    SimulatedMouse mouse;
    ProgramState state;
};

