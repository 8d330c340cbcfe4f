#pragma once
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The mouse's report descriptor from the fixture file: one entry per
// top-level collection.
// VORNEL_FIXTURE_DIR in the environment overrides the source tree's folder
// (the package check runs the testbed as a user who cannot read the tree).
inline std::vector<std::vector<uint8_t>> MouseDescriptorCollections() {
    const char* dir = std::getenv("VORNEL_FIXTURE_DIR");
    std::ifstream in(std::string(dir ? dir : VORNEL_FIXTURE_DIR) +
                     "/device/mouse_report_descriptor.txt");
    std::vector<std::vector<uint8_t>> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream hex(line);
        std::vector<uint8_t> bytes;
        unsigned v;
        while (hex >> std::hex >> v)
            bytes.push_back(static_cast<uint8_t>(v));
        out.push_back(bytes);
    }
    return out;
}

inline std::vector<uint8_t> Joined(const std::vector<std::vector<uint8_t>>& parts) {
    std::vector<uint8_t> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}
