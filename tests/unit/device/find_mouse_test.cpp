/*
 * Checks how FindMouse picks the mouse's input and feature collections out of the enumerated HID
 * interfaces, and what it leaves in the device state. Each test lays out a SimulatedMouse through
 * its options, runs the search on a new ProgramState, then reads the handles, lengths and path
 * stored there. The simulated mouse also records what was opened, which shows that other devices
 * were left alone. Later sends and IsMouseInterfacePath use the state that the search filled in.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "DeviceTestSupport.h"
#include "device/FeatureReport.h"

namespace {

// The default ids are not the mouse's, so an entry made with a vendor page tests that the page
// alone is not enough for a match.
HidInterface OtherDevice(const std::string& path, uint16_t page, uint16_t vendor = 0x046D,
                         uint16_t product = 0xC077) {
    return HidInterface{path, HidAttributes{vendor, product}, HidCaps{page, 1, 8, 0, 8}};
}

// The list is kept in a local so that begin, end and the result of find all belong to the same
// container.
bool Opened(const SimulatedMouse& m, const std::string& path) {
    const auto p = m.OpenedPaths();
    return std::find(p.begin(), p.end(), path) != p.end();
}

struct FindCase {
    const char* what;
    SimulatedMouseOptions options;
    // True as soon as one of the two collections is found, even if it was not opened; it does not
    // promise that both handles are usable.
    bool present;
    bool readOpen;
    bool writeOpen;
};

// Builds its own mouse in the test body, because the layout has to be set from the case's options
// before the search runs.
class FindMouseTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindMouseTest, FindsTheVendorCollections) {
    const auto& c = GetParam();
    SimulatedMouse mouse(c.options);
    ProgramState state;
    EXPECT_EQ(FindMouse(state.device, mouse), c.present) << c.what;
    EXPECT_EQ(state.device.devicePresent, c.present) << c.what;
    EXPECT_EQ(state.device.readHandle != kNoHandle, c.readOpen) << c.what;
    EXPECT_EQ(state.device.writeHandle != kNoHandle, c.writeOpen) << c.what;
    // Nothing but the mouse's two vendor collections is ever opened.
    for (const auto& p : mouse.OpenedPaths())
        EXPECT_TRUE(p == mouse.InputPath() || p == mouse.FeaturePath()) << c.what << ": " << p;
}

// Entries with an ordinary usage page and distinct paths, used to push the mouse's collections to
// higher indices.
std::vector<std::optional<HidInterface>> Leading(int count) {
    std::vector<std::optional<HidInterface>> v;
    for (int i = 0; i < count; ++i)
        v.push_back(OtherDevice("other" + std::to_string(i), 0x0001));
    return v;
}

// The search covers indices 0 to 99. The feature collection comes four places after the first
// entry that follows the leading ones, so 95 leading entries put it at 99, just inside, and 96 put
// it at 100, just outside, while the input collection is still reached. A report length over 256
// keeps only that one collection closed; the other is still opened and the mouse still counts as
// present.
INSTANTIATE_TEST_SUITE_P(
    Layouts, FindMouseTest,
    testing::Values(FindCase{"mouse alone", {}, true, true, true},
                    FindCase{"feature collection enumerated first",
                             Options([](SimulatedMouseOptions& o) { o.featureBeforeInput = true; }),
                             true, true, true},
                    FindCase{"gaps and decoys with the vendor pages before the mouse",
                             Options([](SimulatedMouseOptions& o) {
                                 // An empty index must not end the search, and an interface that
                                 // gives neither ids nor capabilities must be passed over.
                                 o.leading = {std::nullopt, OtherDevice("decoy-in", 0xFF00),
                                              std::nullopt, OtherDevice("decoy-feature", 0xFF01),
                                              HidInterface{"no-ids", std::nullopt, std::nullopt}};
                             }),
                             true, true, true},
                    FindCase{"mouse within the first 100 indices",
                             Options([](SimulatedMouseOptions& o) { o.leading = Leading(95); }),
                             true, true, true},
                    FindCase{"mouse past index 99 is never examined",
                             Options([](SimulatedMouseOptions& o) { o.leading = Leading(100); }),
                             false, false, false},
                    FindCase{"mouse straddling index 99: read collection found, feature not",
                             Options([](SimulatedMouseOptions& o) { o.leading = Leading(96); }),
                             true, true, false},
                    FindCase{"input report longer than the buffer: collection not used",
                             Options([](SimulatedMouseOptions& o) { o.inputReportLength = 257; }),
                             true, false, true},
                    FindCase{"feature report longer than the buffer: collection not used",
                             Options([](SimulatedMouseOptions& o) { o.featureReportLength = 300; }),
                             true, true, false},
                    FindCase{"reports of exactly 256 bytes are used",
                             Options([](SimulatedMouseOptions& o) {
                                 // The largest length that still fits; the case with 257 above is
                                 // the first that does not.
                                 o.inputReportLength = 256;
                                 o.featureReportLength = 256;
                             }),
                             true, true, true}));

TEST(FindMouse, AbsentMouseLeavesEverythingClosed) {
    SimulatedMouse mouse(Options([](SimulatedMouseOptions& o) {
        // Has a vendor page and ids given explicitly, yet is not the mouse, so it must be neither
        // reported nor opened.
        o.leading = {OtherDevice("decoy", 0xFF01, 0x18F8, 0x1287)};
    }));
    mouse.Unplug();
    ProgramState state;
    EXPECT_FALSE(FindMouse(state.device, mouse));
    EXPECT_EQ(state.device.readHandle, kNoHandle);
    EXPECT_EQ(state.device.writeHandle, kNoHandle);
    // The path stays empty, which IsMouseInterfacePath treats as matching nothing.
    EXPECT_TRUE(state.device.devicePath.empty());
    EXPECT_TRUE(mouse.OpenedPaths().empty());
}

TEST(FindMouse, StopsRightAfterTheSecondVendorCollection) {
    // Input first: the loop stops at the feature collection, the last one.
    SimulatedMouse mouse;
    ProgramState state;
    ASSERT_TRUE(FindMouse(state.device, mouse));
    // The stored path is that of the collection found last, so it depends on the enumeration
    // order; the swapped mouse below ends with the input path instead.
    EXPECT_EQ(state.device.devicePath, mouse.FeaturePath());

    SimulatedMouse swapped(Options([](SimulatedMouseOptions& o) { o.featureBeforeInput = true; }));
    ProgramState s2;
    ASSERT_TRUE(FindMouse(s2.device, swapped));
    EXPECT_EQ(s2.device.devicePath, swapped.InputPath());
}

TEST(FindMouse, KeepsTheLengthsOfTheCollections) {
    SimulatedMouse mouse(Options([](SimulatedMouseOptions& o) {
        // Two different lengths, so that a mix-up between the collections would show.
        o.inputReportLength = 9;
        o.featureReportLength = 65;
    }));
    ProgramState state;
    ASSERT_TRUE(FindMouse(state.device, mouse));
    EXPECT_EQ(state.device.inputReportLength, 9u);
    EXPECT_EQ(state.device.featureReportLength, 65u);
    EXPECT_EQ(state.device.inputCaps.usagePage, kInputUsagePage);
    EXPECT_EQ(state.device.featureCaps.usagePage, kFeatureUsagePage);
}

TEST(FindMouse, ADecoyIsNeverOpened) {
    SimulatedMouse mouse(Options([](SimulatedMouseOptions& o) {
        // Both decoys stand before the mouse, so the search meets them before it can stop at the
        // second real collection.
        o.leading = {OtherDevice("decoy-in", 0xFF00), OtherDevice("decoy-feature", 0xFF01)};
    }));
    ProgramState state;
    ASSERT_TRUE(FindMouse(state.device, mouse));
    EXPECT_FALSE(Opened(mouse, "decoy-in"));
    EXPECT_FALSE(Opened(mouse, "decoy-feature"));
}

TEST(FindMouse, SearchingAgainReplacesTheHandles) {
    SimulatedMouse mouse;
    ProgramState state;
    ASSERT_TRUE(FindMouse(state.device, mouse));
    // Unplugging and plugging in again makes the handles from the first search stale, while the
    // state still holds them.
    mouse.Unplug();
    mouse.PlugIn();
    ASSERT_TRUE(FindMouse(state.device, mouse));
    // Sending needs the write handle, so the count of one shows that the second search stored a
    // fresh one.
    SendExitNotice(state.device, mouse);
    EXPECT_EQ(mouse.State().exitNotices, 1); // the new handle works
}

TEST(IsMouseInterfacePath, ComparesWithoutRegardToCase) {
    ProgramState state;
    // Both strings are empty here, so a plain comparison would call them equal; the rule needs its
    // own check.
    EXPECT_FALSE(IsMouseInterfacePath(state.device, "")) << "empty devicePath matches nothing";
    state.device.devicePath = "/dev/hidraw3#Col02";
    EXPECT_TRUE(IsMouseInterfacePath(state.device, "/DEV/HIDRAW3#col02"));
    EXPECT_FALSE(IsMouseInterfacePath(state.device, "/dev/hidraw3#col01"));
    // One character short and, below, one too many: the whole path must match, not just a common
    // beginning.
    EXPECT_FALSE(IsMouseInterfacePath(state.device, "/dev/hidraw3#col0"));
    EXPECT_FALSE(IsMouseInterfacePath(state.device, "/dev/hidraw3#col021"));
}

} // namespace
