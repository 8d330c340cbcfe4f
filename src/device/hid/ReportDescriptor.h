#pragma once
#include <cstdint>
#include <span>
#include <vector>

// One top-level collection of a HID report descriptor with the longest
// report of each kind it holds. Lengths are in bytes with the report
// identifier byte included; a descriptor without report identifiers still
// counts one byte, the way the host presents such reports. 0: no report of
// that kind.
struct TopLevelCollection {
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    uint32_t inputReportByteLength = 0;
    uint32_t outputReportByteLength = 0;
    uint32_t featureReportByteLength = 0;
    std::vector<uint8_t> inputReportIds; // identifiers of its input reports
};

struct ParsedReportDescriptor {
    bool usesReportIds = false;
    std::vector<TopLevelCollection> collections;
};

// Parses a report descriptor. A descriptor that is truncated, closes a
// collection it never opened, leaves one open, uses report identifier 0 or
// nests deeper than the parser follows yields no collections at all.
ParsedReportDescriptor ParseReportDescriptor(std::span<const uint8_t> descriptor);
