// Feeds arbitrary bytes to the report-descriptor parser: descriptors come
// from sysfs or the device and can hold anything.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "device/hid/ReportDescriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto parsed = ParseReportDescriptor(std::span<const uint8_t>(data, size));
    for (const auto& c : parsed.collections) {
        // A collection with input reports has a length and knows their ids.
        if ((c.inputReportByteLength > 0) == c.inputReportIds.empty())
            std::abort();
        if (!parsed.usesReportIds && c.inputReportIds.size() > 1)
            std::abort();
    }
    return 0;
}
