/*
 * Checks an integer-keyed table that stores its entries in slots, allows several entries per key
 * and iterates in slot order. A removed entry leaves its slot free for a later insert, so the
 * order can differ from insertion order. Entries may also be removed from inside an iteration.
 */
#include <gtest/gtest.h>

#include "runtime/IntHashTable.h"

using runtime::IntHashTable;

namespace {
// Collects the entries in the order forEach() visits them.
std::vector<std::pair<int, int>> walk(IntHashTable<int>& t) {
    std::vector<std::pair<int, int>> out;
    t.forEach([&](int k, int v) { out.emplace_back(k, v); });
    return out;
}
}  // namespace

TEST(IntHashTable, DuplicateKeysAddEntriesAndFirstIsFound) {
    IntHashTable<int> t;
    t.set(5, 1);
    t.set(5, 2);
    EXPECT_EQ(t.size(), 2u);
    EXPECT_EQ(*t.get(5), 1);
    // Takes out just the entry that get() finds, so the second value for the key comes to light.
    EXPECT_TRUE(t.remove(5));
    EXPECT_EQ(*t.get(5), 2);
    EXPECT_TRUE(t.remove(5));
    EXPECT_FALSE(t.has(5));
    EXPECT_FALSE(t.remove(5));
    EXPECT_EQ(t.get(5), nullptr);
}

TEST(IntHashTable, IterationFollowsSlotsAndReusesTheLastFreedSlot) {
    IntHashTable<int> t;
    for (int k : {10, 20, 30, 40}) t.set(k, k);
    t.remove(20);  // frees slot 1
    t.remove(40);  // frees slot 3
    t.set(50, 50);  // takes slot 3, the most recently freed
    t.set(60, 60);  // takes slot 1
    t.set(70, 70);  // a new slot at the end
    // Slot order is 0 to 4, so 60 stands where 20 was and 50 where 40 was.
    EXPECT_EQ(walk(t), (std::vector<std::pair<int, int>>{{10, 10}, {60, 60}, {30, 30}, {50, 50}, {70, 70}}));
}

TEST(IntHashTable, RemovalDuringIterationSkipsNothingAndVisitsNothingRemoved) {
    IntHashTable<int> t;
    for (int k = 0; k < 6; ++k) t.set(k, k);
    std::vector<int> seen;
    t.forEach([&](int k, int) {
        seen.push_back(k);
        if (k == 1) t.remove(1);  // itself
        if (k == 2) t.remove(4);  // one ahead
        if (k == 3) t.remove(0);  // one behind
    });
    // 4 was removed before its turn and is not visited. 0 was visited before it was removed, and 2
    // still follows the removed 1.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 5}));
    EXPECT_EQ(t.keys(), (std::vector<int>{2, 3, 5}));
}

TEST(IntHashTable, RemoveIfTakesTheMatchingEntryOfAKey) {
    IntHashTable<int> t;
    t.set(1, 100);
    t.set(1, 200);
    // Passes over 100, which get() would find first, and removes 200 behind it. The second call
    // finds no match and changes nothing.
    EXPECT_TRUE(t.removeIf(1, [](int v) { return v == 200; }));
    EXPECT_EQ(*t.get(1), 100);
    EXPECT_FALSE(t.removeIf(1, [](int v) { return v == 200; }));
}
