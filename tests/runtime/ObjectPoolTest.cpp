/*
 * Checks that memory of freed objects is kept in lists by size and handed to the next object that
 * fits. The tests read keptBlocks() before and after an object is made or freed, and compare
 * addresses to see reuse. Blocks that are too big, or too many for a list, are not kept. Container
 * nodes go through the same lists by way of PoolAllocator.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <thread>
#include <vector>

#include "runtime/Object.h"
#include "runtime/ObjectPool.h"
#include "runtime/PoolAllocator.h"

using namespace runtime;

namespace {

// Object whose size follows from N, so a test can choose which list its block belongs to.
template <std::size_t N>
struct Sized : Object {
    std::array<unsigned char, N> bytes{};
    int value = 7;
};

}  // namespace

TEST(ObjectPool, AFreedObjectsBlockServesTheNextObjectOfItsSizeAndNothingOfItCarriesOver) {
    if (!objectpool::kPooled) GTEST_SKIP() << "objects are not pooled in an AddressSanitizer build";
    using Small = Sized<40>;
    void* first = nullptr;
    std::size_t kept = 0;
    {
        Ref<Small> a = make<Small>();
        // Read while a is alive, so that freeing it shows as exactly one block more.
        kept = objectpool::keptBlocks(sizeof(Small));
        first = a.get();
        a->value = 99;
        // Dirties the block, so that anything left over would show in the next object made there.
        a->bytes.fill(0xAB);
    }
    EXPECT_EQ(objectpool::keptBlocks(sizeof(Small)), kept + 1);
    Ref<Small> b = make<Small>();
    // The same address comes back, and taking the block brings the list down to its earlier count.
    EXPECT_EQ(static_cast<void*>(b.get()), first);
    EXPECT_EQ(objectpool::keptBlocks(sizeof(Small)), kept);
    // The new object is its constructor's alone.
    EXPECT_EQ(b->value, 7);
    for (unsigned char c : b->bytes) EXPECT_EQ(c, 0);
    EXPECT_EQ(b->refCount(), 1);

    // A block of another size is not taken for it.
    using Large = Sized<400>;
    { Ref<Large> l = make<Large>(); }
    const std::size_t largeKept = objectpool::keptBlocks(sizeof(Large));
    EXPECT_GE(largeKept, 1u);
    Ref<Small> c = make<Small>();
    EXPECT_EQ(objectpool::keptBlocks(sizeof(Large)), largeKept);
}

TEST(ObjectPool, BigObjectsAndMoreThanAListKeepsGoBackToTheAllocator) {
    if (!objectpool::kPooled) GTEST_SKIP() << "objects are not pooled in an AddressSanitizer build";
    using Big = Sized<objectpool::kLargest + 64>;
    // The object header adds to N, so the sizes are checked here rather than assumed.
    static_assert(sizeof(Big) > objectpool::kLargest);
    { Ref<Big> b = make<Big>(); }
    EXPECT_EQ(objectpool::keptBlocks(sizeof(Big)), 0u);

    using Top = Sized<objectpool::kLargest - 64>;
    static_assert(sizeof(Top) <= objectpool::kLargest);
    // Rounds the object size up to a whole number of grains and divides the bytes a list may keep
    // by that. With a grain of 16, for example, a size of 100 would count as 112.
    const std::size_t limit = objectpool::kKeptBytes / ((sizeof(Top) + objectpool::kGrain - 1) / objectpool::kGrain *
                                                        objectpool::kGrain);
    {
        std::vector<Ref<Top>> many;
        // All of these are freed together when the vector goes. The list fills up to the limit and
        // the ten left over are not kept.
        for (std::size_t i = 0; i < limit + 10; ++i) many.push_back(make<Top>());
    }
    EXPECT_EQ(objectpool::keptBlocks(sizeof(Top)), limit);
}

TEST(ObjectPool, ObjectsMadeOnOneThreadMayBeFreedOnAnother) {
    using Small = Sized<24>;
    std::vector<Ref<Small>> made;
    for (int i = 0; i < 100; ++i) made.push_back(make<Small>());
    std::thread other([&] {
        // Drops the last references here, so objects made on the main thread are freed on this
        // one. The main thread does not touch the vector until join() returns.
        made.clear();
        // The other thread uses its own blocks for its own objects.
        Ref<Small> s = make<Small>();
        EXPECT_EQ(s->value, 7);
    });
    other.join();
    Ref<Small> again = make<Small>();
    EXPECT_EQ(again->value, 7);
}

TEST(ObjectPool, ContainerNodesGoBackToThePoolAndServeTheNextNodes) {
    if (!objectpool::kPooled) GTEST_SKIP() << "objects are not pooled in an AddressSanitizer build";
    struct Node {
        std::array<unsigned char, 72> bytes;
    };
    PoolAllocator<Node> alloc;
    Node* first = alloc.allocate(1);
    // Taken after the allocation, so that giving the node back adds one.
    const std::size_t kept = objectpool::keptBlocks(sizeof(Node));
    alloc.deallocate(first, 1);
    EXPECT_EQ(objectpool::keptBlocks(sizeof(Node)), kept + 1);
    Node* again = alloc.allocate(1);
    EXPECT_EQ(again, first);
    alloc.deallocate(again, 1);

    // Maps over the pool behave as maps.
    std::map<int, int, std::less<int>, PoolAllocator<std::pair<const int, int>>> m;
    // Inserts the keys from 99 down to 0, so key 0 is added last with the value 99 and still comes
    // first in the map.
    for (int i = 0; i < 100; ++i) m[99 - i] = i;
    EXPECT_EQ(m.size(), 100u);
    EXPECT_EQ(m.begin()->first, 0);
    EXPECT_EQ(m.at(0), 99);
}
