/*
 * Checks the limits of MacroTables and its behaviour with two threads. Edits go in through
 * callbacks, and results come out as snapshots or through the table accessors. The last test runs
 * an editing thread against a reading one on the same slot.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "macro/MacroTables.h"

namespace {

TEST(MacroTables, SlotTwelveCannotBeWritten) {
    MacroTables t;
    // Set by the callbacks for the refused slots, so a refusal that still ran the edit would show.
    bool called = false;
    EXPECT_FALSE(t.EditUserMacro(kBlankMacroSlot, [&](MacroRecord&) { called = true; }));
    EXPECT_FALSE(t.EditUserMacro(-1, [&](MacroRecord&) { called = true; }));
    EXPECT_TRUE(t.EditUserMacro(11, [](MacroRecord& m) { m.eventCount = 3; }));
    // The library edit gets the writable slots alone, so filling each name it is handed must leave
    // the blank slot untouched.
    t.EditUserLibrary([](auto slots) {
        static_assert(slots.size() == kUserMacroLimit);
        for (auto& m : slots)
            m.name.fill(0xFF);
    });
    EXPECT_FALSE(called);
    EXPECT_EQ(t.userMacros()[kBlankMacroSlot], MacroRecord{});
    EXPECT_EQ(t.SnapshotUserMacro(kBlankMacroSlot), MacroRecord{});
}

TEST(MacroTables, CountsStayInsideTheTables) {
    MacroTables t;
    // Counts are clamped, not refused: 13 becomes 12 for user macros but stays 13 for constant
    // ones, and -3 becomes 0 for both.
    for (auto [asked, user, constant] :
         {std::tuple{-3, 0, 0}, {5, 5, 5}, {13, 12, 13}, {40000, 12, 13}}) {
        t.SetUserMacroCount(asked);
        t.SetConstMacroCount(asked);
        EXPECT_EQ(t.userMacroCount(), user) << asked;
        EXPECT_EQ(t.constMacroCount(), constant) << asked;
    }
}

TEST(MacroTables, SnapshotsOutsideTheTableAreBlank) {
    MacroTables t;
    t.EditUserMacro(0, [](MacroRecord& m) { m.eventCount = 1; });
    t.EditConstMacros([](MacroTable& c) { c[12].eventCount = 2; });
    EXPECT_EQ(t.SnapshotUserMacro(0).eventCount, 1);
    EXPECT_EQ(t.SnapshotConstMacro(12).eventCount, 2);
    // -1 and 13 lie just outside the valid indexes 0 to 12.
    for (int i : {-1, 13, 1000}) {
        EXPECT_EQ(t.SnapshotUserMacro(i), MacroRecord{});
        EXPECT_EQ(t.SnapshotConstMacro(i), MacroRecord{});
    }
}

// The window thread rewrites a macro over and over, each time with one
// generation number in every byte that matters; the playback side must
// only ever see records of a single generation.
TEST(MacroTables, PlaybackNeverSeesAHalfChangedRecord) {
    MacroTables t;
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::atomic<int> seen{0};
    std::thread playback([&] {
        while (!done.load()) {
            const MacroRecord r = t.SnapshotUserMacro(5);
            // The event count serves as the reference for the whole record. A snapshot taken
            // before the first edit is all zero and so agrees with itself.
            const uint8_t g = r.eventCount;
            for (int k = 0; k < kMacroEventSlots; ++k)
                if (r.events[k].code != g || r.delayAfter[k][1] != g)
                    torn.fetch_add(1);
            seen.fetch_add(1);
        }
    });
    // Goes on past 2000 edits until 50 snapshots were taken, so a playback thread that starts late
    // still overlaps with the writing.
    for (int gen = 0; gen < 2000 || seen.load() < 50; ++gen) {
        t.EditUserMacro(5, [gen](MacroRecord& m) {
            // Wraps at 256, so generation 257 writes 1 again.
            const auto g = static_cast<uint8_t>(gen);
            m.eventCount = g;
            for (int k = 0; k < kMacroEventSlots; ++k) {
                m.events[k].code = g;
                m.SetDelayAfter(k, static_cast<uint16_t>(g << 8 | g));
            }
        });
    }
    // Must come before join, since the playback loop ends only on this flag.
    done = true;
    playback.join();
    EXPECT_EQ(torn.load(), 0);
}

} // namespace
