#include "device/hid/ReportDescriptor.h"

#include <algorithm>
#include <map>

namespace {

// Item tags (prefix byte with the size bits cleared).
enum : uint8_t {
    kInput = 0x80,
    kOutput = 0x90,
    kFeature = 0xB0,
    kCollection = 0xA0,
    kEndCollection = 0xC0,
    kUsagePage = 0x04,
    kReportSize = 0x74,
    kReportId = 0x84,
    kReportCount = 0x94,
    kPush = 0xA4,
    kPop = 0xB4,
    kUsage = 0x08,
    kLongItem = 0xFE,
};

constexpr int kMaxDepth = 64;       // nesting the parser follows
constexpr int kMaxGlobalStack = 64; // Push items the parser keeps
// A report's bits are counted up to here; longer reports are only "too long".
constexpr uint64_t kBitCap = uint64_t{1} << 40;

struct Globals {
    uint32_t usagePage = 0;
    uint32_t reportSize = 0;
    uint32_t reportCount = 0;
    uint8_t reportId = 0;
};

struct ReportBits {
    uint64_t bits[3] = {0, 0, 0}; // input, output, feature
};

int KindOf(uint8_t tag) {
    return tag == kInput ? 0 : tag == kOutput ? 1 : 2;
}

uint32_t Bytes(uint64_t bits, bool used) {
    if (!used)
        return 0;
    const uint64_t bytes = (bits + 7) / 8 + 1; // one byte for the identifier
    return static_cast<uint32_t>(std::min<uint64_t>(bytes, UINT32_MAX));
}

} // namespace

ParsedReportDescriptor ParseReportDescriptor(std::span<const uint8_t> d) {
    ParsedReportDescriptor out;
    Globals g;
    std::vector<Globals> stack;
    std::vector<uint32_t> usages; // local usages since the last main item
    int depth = 0;

    // Per top-level collection: bits per report id and kind.
    struct Building {
        TopLevelCollection tlc;
        std::map<uint8_t, ReportBits> reports;
        bool used[3] = {false, false, false};
    };
    std::vector<Building> building;

    std::size_t i = 0;
    while (i < d.size()) {
        const uint8_t prefix = d[i];
        if (prefix == kLongItem) { // long item: size byte, tag byte, data
            if (i + 2 >= d.size() || i + 3 + d[i + 1] > d.size())
                return {};
            i += 3 + d[i + 1];
            continue;
        }
        const std::size_t size = (prefix & 3) == 3 ? 4 : (prefix & 3);
        if (i + 1 + size > d.size())
            return {}; // truncated
        uint32_t value = 0;
        for (std::size_t k = 0; k < size; ++k)
            value |= uint32_t{d[i + 1 + k]} << (8 * k);
        const uint8_t tag = static_cast<uint8_t>(prefix & 0xFC);
        i += 1 + size;

        switch (tag) {
        case kUsagePage:
            g.usagePage = value;
            break;
        case kReportSize:
            g.reportSize = value;
            break;
        case kReportCount:
            g.reportCount = value;
            break;
        case kReportId:
            if (value == 0 || value > 0xFF)
                return {};
            g.reportId = static_cast<uint8_t>(value);
            out.usesReportIds = true;
            break;
        case kPush:
            if (stack.size() >= kMaxGlobalStack)
                return {};
            stack.push_back(g);
            break;
        case kPop:
            if (stack.empty())
                return {};
            g = stack.back();
            stack.pop_back();
            break;
        case kUsage:
            // A four-byte usage carries its page in the high half.
            usages.push_back(size == 4 ? value : (g.usagePage << 16) | (value & 0xFFFF));
            break;
        case kCollection:
            if (depth == kMaxDepth)
                return {};
            if (depth == 0) {
                Building b;
                const uint32_t u = usages.empty() ? (g.usagePage << 16) : usages.front();
                b.tlc.usagePage = static_cast<uint16_t>(u >> 16);
                b.tlc.usage = static_cast<uint16_t>(u & 0xFFFF);
                building.push_back(std::move(b));
            }
            ++depth;
            break;
        case kEndCollection:
            if (depth == 0)
                return {};
            --depth;
            break;
        case kInput:
        case kOutput:
        case kFeature:
            // Main items outside every collection belong to none.
            if (depth > 0) {
                Building& b = building.back();
                const int kind = KindOf(tag);
                uint64_t& bits = b.reports[g.reportId].bits[kind];
                // Each term is below 2^64 and capped before the sum.
                const uint64_t added = std::min(kBitCap, uint64_t{g.reportSize} * g.reportCount);
                bits = std::min(kBitCap, bits + added);
                b.used[kind] = true;
                if (kind == 0 && std::find(b.tlc.inputReportIds.begin(), b.tlc.inputReportIds.end(),
                                           g.reportId) == b.tlc.inputReportIds.end())
                    b.tlc.inputReportIds.push_back(g.reportId);
            }
            break;
        default:
            break;
        }
        if ((prefix & 0x0C) == 0x00) // a main item ends the local items
            usages.clear();
    }
    if (depth != 0)
        return {}; // a collection left open: the descriptor was cut short

    for (Building& b : building) {
        uint64_t longest[3] = {0, 0, 0};
        for (const auto& [id, r] : b.reports)
            for (int k = 0; k < 3; ++k)
                longest[k] = std::max(longest[k], r.bits[k]);
        b.tlc.inputReportByteLength = Bytes(longest[0], b.used[0]);
        b.tlc.outputReportByteLength = Bytes(longest[1], b.used[1]);
        b.tlc.featureReportByteLength = Bytes(longest[2], b.used[2]);
        out.collections.push_back(std::move(b.tlc));
    }
    return out;
}
