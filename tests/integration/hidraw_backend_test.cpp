/*
 * Exercises the hidraw implementation of HidServices, and the device search and feature-report
 * code above it, against fake nodes instead of hardware. A test adds nodes with an identifier and
 * a report descriptor to the testbed, lets FindMouse fill state.device, then checks the handles,
 * paths and lengths found there or what a node recorded. Where a test searches, its nodes must be
 * added first. A top-level collection counts as one interface, numbered from #col01 within its
 * node. Blocking reads run on a second thread, and a node's recorded reports and open count are
 * read under its mutex.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <future>

#include "../support/DescriptorFixture.h"
#include "HidrawTestbed.h"
#include "device/DeviceDiscovery.h"
#include "device/FeatureReport.h"
#include "device/hid/HidServices.h"
#include "program/ProgramState.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Bus, vendor and product as the kernel prints them in sysfs: bus 0003 is USB, and the other two
// are padded to 32 bits.
constexpr const char* kMouseId = "0003:000018F8:00001286";
constexpr const char* kOtherId = "0003:0000046D:0000C077";
// Indexes into MouseDescriptorCollections(). They count from 0 while paths count from 1, so
// VendorFeature, 4, is #col05 on a shared node.
enum { Pointer, Keyboard, Consumer, VendorInput, VendorFeature };

std::string Hex(const Bytes& b) {
    std::string s;
    // Room for a space, two digits and the terminating zero; the first byte goes without the
    // space.
    char t[4];
    for (std::size_t i = 0; i < b.size(); ++i) {
        std::snprintf(t, sizeof t, i ? " %02X" : "%02X", b[i]);
        s += t;
    }
    return s;
}

// A descriptor with `count` top-level pointer collections.
Bytes ManyCollections(int count) {
    // Seven bytes a collection: usage page, usage, collection, end collection. There are no
    // reports inside, so these only take up places in the enumeration.
    Bytes b;
    for (int i = 0; i < count; ++i)
        b.insert(b.end(), {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0xC0});
    return b;
}

class HidrawTest : public testing::Test {
protected:
    // The mouse's collections in enumeration order.
    std::vector<Bytes> MouseCollections(bool featureFirst) {
        auto parts = MouseDescriptorCollections();
        // After the swap the constants name positions, not contents: parts[VendorInput] then holds
        // the feature collection.
        if (featureFirst)
            std::swap(parts[VendorInput], parts[VendorFeature]);
        return parts;
    }

    // The mouse on one node: the node, whatever its collections.
    FakeNode* AddMouseOneNode(bool featureFirst = false,
                              const std::string& name = "0003:18F8:1286.0100") {
        return bed.Add({name, kMouseId, Joined(MouseCollections(featureFirst))});
    }

    // The mouse with a node per collection: the input and feature nodes.
    std::pair<FakeNode*, FakeNode*> AddMouseNodePerCollection(bool featureFirst = false) {
        const auto parts = MouseCollections(featureFirst);
        std::vector<FakeNode*> nodes;
        for (std::size_t i = 0; i < parts.size(); ++i)
            nodes.push_back(
                bed.Add({"0003:18F8:1286.010" + std::to_string(i), kMouseId, parts[i]}));
        // The swap is undone here, so callers get the input node first in either order.
        return featureFirst ? std::pair{nodes[VendorFeature], nodes[VendorInput]}
                            : std::pair{nodes[VendorInput], nodes[VendorFeature]};
    }

    std::string ReadOne() {
        // The span below is cut to inputReportLength, which must not exceed kReportBufferSize.
        std::array<uint8_t, kReportBufferSize> buf{};
        const int n = hid->ReadInputReport(state.device.readHandle,
                                           std::span(buf.data(), state.device.inputReportLength));
        return n < 0 ? "failed" : Hex(Bytes(buf.begin(), buf.begin() + n));
    }

    // Declaration order matters: bed is constructed before hid and destroyed after it, so the
    // services never outlive the testbed.
    HidrawTestbed bed;
    std::unique_ptr<HidServices> hid = CreateHidrawServices(MouseHidrawTarget(false));
    ProgramState state;
};

// --- Both node layouts, either order of the vendor collections. -----------

struct LayoutCase {
    const char* what;
    bool oneNode;
    bool featureFirst;
};

class HidrawLayoutTest : public HidrawTest, public testing::WithParamInterface<LayoutCase> {};

TEST_P(HidrawLayoutTest, FindsSendsAndReads) {
    const auto& c = GetParam();
    FakeNode* input;
    FakeNode* feature;
    // With one node both pointers are the same, so the checks below hold for either layout.
    if (c.oneNode)
        input = feature = AddMouseOneNode(c.featureFirst);
    else
        std::tie(input, feature) = AddMouseNodePerCollection(c.featureFirst);

    ASSERT_TRUE(FindMouse(state.device, *hid)) << c.what;
    ASSERT_NE(state.device.readHandle, kNoHandle);
    ASSERT_NE(state.device.writeHandle, kNoHandle);
    EXPECT_EQ(state.device.inputReportLength, 8u);
    EXPECT_EQ(state.device.featureReportLength, 8u);
    // The loop stops at the second vendor collection, which is devicePath.
    const std::string lastNode = c.featureFirst ? input->devnode : feature->devnode;
    // On the shared node the second vendor collection is the fifth. With a node per collection,
    // each node has a single one, hence #col01.
    EXPECT_EQ(state.device.devicePath, lastNode + (c.oneNode ? "#col05" : "#col01"));

    SendCommand(state.device, *hid, KeysCommand({4, 5, 6, 7, 8, 9}));
    SendExitNotice(state.device, *hid);
    {
        // The inner scope gives the mutex back before the bed is used again, which may be for this
        // same node.
        std::lock_guard lock(feature->mutex);
        ASSERT_EQ(feature->features.size(), 2u);
        // The last four bytes, 06 07 08 09, are the last four values given to KeysCommand, so the
        // check also covers what the earlier command leaves in the report sent at exit.
        EXPECT_EQ(Hex(feature->features[1]), "07 20 00 00 06 07 08 09");
    }

    // On the shared node the pointer's report comes first; it is not the
    // vendor collection's and is skipped.
    if (c.oneNode) {
        bed.Inject(*input, {0x01, 0x01, 0x05, 0xFB, 0x00});
        bed.WaitUntilWaiting(*input, 5);
    }
    // The read blocks until a vendor report arrives, so it needs its own thread. The report is
    // injected only after the wait below, and get() joins the reader.
    auto reader = std::async(std::launch::async, [&] { return ReadOne(); });
    bed.WaitUntilTaken(*input);
    bed.Inject(*input, {0x06, 0xF1, 0x00, 0, 0, 0, 0, 0});
    EXPECT_EQ(reader.get(), "06 F1 00 00 00 00 00 00");
}

INSTANTIATE_TEST_SUITE_P(Layouts, HidrawLayoutTest,
                         testing::Values(LayoutCase{"one node", true, false},
                                         LayoutCase{"one node, feature first", true, true},
                                         LayoutCase{"node per collection", false, false},
                                         LayoutCase{"node per collection, feature first", false,
                                                    true}));

// --- What is found among other devices. -----------------------------------

// Devices with the mouse's collections, enumerated before it, whose
// identifiers are not the mouse's; the kernel keeps 32 bits of each, so an
// identifier whose low 16 bits are the mouse's is a decoy too.
struct DecoyCase {
    const char* what;
    const char* hidId;
    // When false, the descriptor can be had only from the node itself, which would mean opening
    // it.
    bool descriptorInSysfs;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const DecoyCase& c, std::ostream* os) { *os << c.what; }

class HidrawDecoyTest : public HidrawTest, public testing::WithParamInterface<DecoyCase> {};

TEST_P(HidrawDecoyTest, IsNeverOpened) {
    const DecoyCase& c = GetParam();
    // Added before the mouse, so the search meets it first. Its collections are the mouse's own,
    // which leaves the identifier as the only difference: 0x000118F8 cut to 16 bits would be
    // 0x18F8 and match.
    FakeNode* decoy = bed.Add({"0003:0001:0001.0001", c.hidId, Joined(MouseDescriptorCollections()),
                               true, c.descriptorInSysfs});
    FakeNode* mouse = AddMouseOneNode();
    ASSERT_TRUE(FindMouse(state.device, *hid));
    EXPECT_EQ(state.device.devicePath, mouse->devnode + "#col05");
    std::lock_guard lock(decoy->mutex);
    // Zero opens means the identifier was judged without touching the node, even where the
    // descriptor is not in sysfs.
    EXPECT_EQ(decoy->opens, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Decoys, HidrawDecoyTest,
    testing::Values(DecoyCase{"another vendor", kOtherId, true},
                    DecoyCase{"vendor 0x000118F8", "0003:000118F8:00001286", true},
                    DecoyCase{"product 0x00011286", "0003:000018F8:00011286", true},
                    DecoyCase{"vendor 0x000118F8, descriptor only from the node",
                              "0003:000118F8:00001286", false}));

TEST_F(HidrawTest, AGapInTheListDoesNotEndTheSearch) {
    // This entry is listed but has no node to open; the search has to go on to the mouse behind
    // it.
    bed.Add({"0003:046D:C077.0001", kOtherId, ManyCollections(1), /*hasNode=*/false});
    AddMouseOneNode();
    EXPECT_TRUE(FindMouse(state.device, *hid));
    EXPECT_NE(state.device.writeHandle, kNoHandle);
}

struct CapCase {
    int before; // interfaces enumerated before the mouse's five
    // `present` is the result of FindMouse; the other two tell which handles it managed to open.
    bool present, readOpen, writeOpen;
};

class HidrawCapTest : public HidrawTest, public testing::WithParamInterface<CapCase> {};

TEST_P(HidrawCapTest, OnlyTheFirstHundredInterfacesAreExamined) {
    const auto& c = GetParam();
    // A single node supplies all the preceding interfaces, so the limit is shown to count
    // collections and not nodes.
    bed.Add({"0003:046D:C077.0001", kOtherId, ManyCollections(c.before)});
    AddMouseOneNode();
    EXPECT_EQ(FindMouse(state.device, *hid), c.present);
    EXPECT_EQ(state.device.readHandle != kNoHandle, c.readOpen);
    EXPECT_EQ(state.device.writeHandle != kNoHandle, c.writeOpen);
}

// With 95 before it, the mouse takes places 96 to 100 and both vendor collections fit. With 96 it
// takes 97 to 101: the input collection is the hundredth and opens, the feature collection falls
// outside. From 100 on, none of the mouse is seen.
INSTANTIATE_TEST_SUITE_P(Cap, HidrawCapTest,
                         testing::Values(CapCase{95, true, true, true},
                                         CapCase{96, true, true, false},
                                         CapCase{100, false, false, false},
                                         CapCase{150, false, false, false}));

// --- Notices. ---------------------------------------------------------------

class Notices {
public:
    HidNoticeHandler Handler() {
        // Stores under the mutex and then wakes WaitFor, so notices may come in on a thread other
        // than the test's.
        return [this](HidNoticeKind k, const std::string& path) {
            std::lock_guard lock(mutex_);
            seen_.emplace_back(k, path);
            cv_.notify_all();
        };
    }
    // The count is cumulative since the object was made, not since the last call. After ten
    // seconds it returns whatever has arrived, so callers must check the size before indexing.
    std::vector<std::pair<HidNoticeKind, std::string>> WaitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        cv_.wait_for(lock, std::chrono::seconds(10), [&] { return seen_.size() >= count; });
        return seen_;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<std::pair<HidNoticeKind, std::string>> seen_;
};

TEST_F(HidrawTest, RemovalOfTheMouseReachesTheHandlerWithItsPath) {
    Notices notices;
    hid->SetNoticeHandler(notices.Handler());
    FakeNode* other = bed.Add({"0003:046D:C077.0001", kOtherId, ManyCollections(1)});
    FakeNode* mouse = AddMouseOneNode();
    ASSERT_TRUE(FindMouse(state.device, *hid));

    bed.Uevent(*other, "remove");
    const auto first = notices.WaitFor(1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_FALSE(IsMouseInterfacePath(state.device, first[0].second)) << first[0].second;

    bed.Uevent(*mouse, "remove");
    const auto all = notices.WaitFor(6); // one per collection of the node
    ASSERT_EQ(all.size(), 6u);
    int matching = 0;
    // Entry 0 is the other device's notice, already checked above; the mouse's five follow it.
    for (std::size_t i = 1; i < all.size(); ++i) {
        EXPECT_EQ(all[i].first, HidNoticeKind::Removal);
        matching += IsMouseInterfacePath(state.device, all[i].second);
    }
    // state.device keeps the path of one collection, so just one of the five notices matches and a
    // removal is not taken for five.
    EXPECT_EQ(matching, 1);
}

TEST_F(HidrawTest, ArrivalOfTheMouseNamesItsCollections) {
    Notices notices;
    hid->SetNoticeHandler(notices.Handler());
    // Registered before the node appears, and without any FindMouse: the notices alone must name
    // the collections.
    hid->RegisterForNotices();
    FakeNode* mouse = AddMouseOneNode();
    bed.Uevent(*mouse, "add");
    const auto seen = notices.WaitFor(5);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[4].first, HidNoticeKind::Arrival);
    EXPECT_EQ(seen[4].second, mouse->devnode + "#col05");
}

// --- Descriptors and failing devices. ---------------------------------------

TEST_F(HidrawTest, DescriptorFromTheMouseWhenSysfsHasNone) {
    bed.Add({"0003:18F8:1286.0100", kMouseId, Joined(MouseDescriptorCollections()), true,
             /*descriptorInSysfs=*/false});
    EXPECT_TRUE(FindMouse(state.device, *hid));
    EXPECT_NE(state.device.writeHandle, kNoHandle);
}

TEST_F(HidrawTest, AMouseWhoseIoctlsAllFailIsFoundButNeverUsed) {
    // Both sources of the descriptor are closed: it is not in sysfs, and asking the node for it
    // fails.
    bed.Add({"0003:18F8:1286.0100", kMouseId, Joined(MouseDescriptorCollections()), true, false,
             /*ioctlsFail=*/true});
    EXPECT_TRUE(FindMouse(state.device, *hid)) << "its identifiers are in sysfs";
    EXPECT_EQ(state.device.writeHandle, kNoHandle) << "no descriptor, no collections";
    SendExitNotice(state.device, *hid); // skipped, no crash
}

TEST_F(HidrawTest, RefusedFeatureReportsAreIgnored) {
    // Here sysfs does have the descriptor, so the handles open and only the sending fails.
    FakeNode* mouse =
        bed.Add({"0003:18F8:1286.0100", kMouseId, Joined(MouseDescriptorCollections()), true, true,
                 /*ioctlsFail=*/true});
    ASSERT_TRUE(FindMouse(state.device, *hid));
    SendExitNotice(state.device, *hid);
    std::lock_guard lock(mouse->mutex);
    EXPECT_TRUE(mouse->features.empty());
}

struct BadDescriptorCase {
    const char* what;
    Bytes descriptor;
};

class HidrawBadDescriptorTest : public HidrawTest,
                                public testing::WithParamInterface<BadDescriptorCase> {};

TEST_P(HidrawBadDescriptorTest, LeavesTheMouseUnusable) {
    bed.Add({"0003:18F8:1286.0100", kMouseId, GetParam().descriptor});
    // The result is left unchecked because a mouse can be found by its identifiers alone; what
    // counts is that neither handle opens.
    FindMouse(state.device, *hid);
    EXPECT_EQ(state.device.readHandle, kNoHandle) << GetParam().what;
    EXPECT_EQ(state.device.writeHandle, kNoHandle) << GetParam().what;
}

Bytes Truncated() {
    const Bytes whole = Joined(MouseDescriptorCollections());
    // The last item loses its data bytes.
    return Bytes(whole.begin(), whole.end() - 3);
}

Bytes HundredDeep() {
    // Every collection opened is closed again and the feature report has an ordinary size, so the
    // nesting depth is the only thing to object to.
    Bytes b{0x06, 0x01, 0xFF, 0x09, 0x01};
    for (int i = 0; i < 100; ++i)
        b.insert(b.end(), {0xA1, 0x01});
    b.insert(b.end(), {0x75, 0x08, 0x95, 0x07, 0xB1, 0x02});
    b.insert(b.end(), 100, 0xC0);
    return b;
}

// In the last case the report count is 0x012B, low byte first, or 299 fields of 8 bits; the report
// ID byte makes it 300.
INSTANTIATE_TEST_SUITE_P(
    Bad, HidrawBadDescriptorTest,
    testing::Values(BadDescriptorCase{"truncated", Truncated()},
                    BadDescriptorCase{"a hundred deep", HundredDeep()},
                    BadDescriptorCase{"no collection", {0x75, 0x08, 0x95, 0x07, 0xB1, 0x02}},
                    BadDescriptorCase{"feature report of 300 bytes",
                                      {0x06, 0x01, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x07, 0x75,
                                       0x08, 0x96, 0x2B, 0x01, 0xB1, 0x02, 0xC0}}));

// --- Shutdown. ---------------------------------------------------------------

TEST_F(HidrawTest, CancelWakesABlockedRead) {
    AddMouseOneNode();
    ASSERT_TRUE(FindMouse(state.device, *hid));
    auto reader = std::async(std::launch::async, [&] { return ReadOne(); });
    // The reader may not have reached its read yet. That does not matter, since a cancel also
    // fails reads that start later, as the second ReadOne shows.
    hid->CancelReads();
    EXPECT_EQ(reader.get(), "failed");
    EXPECT_EQ(ReadOne(), "failed");
}

TEST_F(HidrawTest, CloseWakesABlockedRead) {
    AddMouseOneNode();
    ASSERT_TRUE(FindMouse(state.device, *hid));
    auto reader = std::async(std::launch::async, [&] { return ReadOne(); });
    // Nothing waits for the reader to block first, so a read that starts on the closed handle must
    // fail as well.
    hid->Close(state.device.readHandle);
    EXPECT_EQ(reader.get(), "failed");
}

} // namespace
