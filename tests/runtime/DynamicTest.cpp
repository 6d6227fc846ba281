/*
 * Pins down how Dynamic values compare, print and convert, how Map orders and finds its keys, and
 * how reference counting frees objects. A Dynamic holds null, a number, a bool, a text or a
 * reference to a list, map, function or object. Holding a reference counts as one owner, so the
 * lifetime tests watch both the count and a tally of living objects. The map tests compare the key
 * order after each kind of change, because scripts see that order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/Dynamic.h"

using namespace runtime;

TEST(Dynamic, VariantComparison) {
    auto list = make<Array>();
    auto f = fn([](Args) { return Dynamic(); });
    struct Case {
        Dynamic a, b;
        bool equal;
    };
    // Numbers compare by value across integer and float, and texts by content. A bool or a text
    // never equals a number in this table, and null equals only null. Lists and functions compare
    // by identity, so two empty lists differ, and NaN differs from itself.
    const Case cases[] = {
        {Dynamic(), Dynamic(), true},
        {Dynamic(), Dynamic(0), false},
        {Dynamic(0), Dynamic(), false},
        {Dynamic(3), Dynamic(3.0), true},
        {Dynamic(3), Dynamic(3.5), false},
        {Dynamic(std::string("ab")), Dynamic("ab"), true},
        {Dynamic("1"), Dynamic(1), false},
        {Dynamic(true), Dynamic(true), true},
        {Dynamic(true), Dynamic(1), false},
        {Dynamic(list), Dynamic(list), true},
        {Dynamic(list), Dynamic(make<Array>()), false},
        {Dynamic(f), Dynamic(f), true},
        {Dynamic(f), Dynamic(fn([](Args) { return Dynamic(); })), false},
        {Dynamic(std::nan("")), Dynamic(std::nan("")), false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.a == c.b, c.equal) << c.a.toString() << " vs " << c.b.toString();
}

TEST(Dynamic, TextForms) {
    // Elements print in their own text form: texts without quotes and null as a word.
    auto list = make<Array>(std::initializer_list<Dynamic>{Dynamic(1), Dynamic(2.5), Dynamic("x"), Dynamic()});
    auto map = make<Map>();
    map->set("a", Dynamic(1));
    map->set("b", Dynamic(true));
    EXPECT_EQ(Dynamic().toString(), "null");
    EXPECT_EQ(Dynamic(false).toString(), "false");
    EXPECT_EQ(Dynamic(list).toString(), "[1,2.5,x,null]");
    EXPECT_EQ(Dynamic(map).toString(), "{a => 1, b => true}");
}

TEST(Dynamic, ConversionsAreTotal) {
    // Conversions give a result for any input instead of failing: NaN becomes 0 and a value out of
    // range stops at the nearest integer limit.
    EXPECT_EQ(Dynamic(std::nan("")).toInt(), 0);
    EXPECT_EQ(Dynamic(-1e300).toInt(), INT32_MIN);
    EXPECT_EQ(Dynamic("12").toInt(), 0);  // texts are not numbers without a parse
    EXPECT_EQ(Dynamic(7).toFloat(), 7.0);
    // Only the kind of value counts, not what a text says, so the text "true" is not true.
    EXPECT_FALSE(Dynamic("true").toBool());
    EXPECT_TRUE(Dynamic(2).toBool());
}

TEST(Dynamic, MapsKeepInsertionOrderAcrossReplaceAndRemove) {
    Map m;
    m.set("z", Dynamic(1));
    m.set("a", Dynamic(2));
    m.set("m", Dynamic(3));
    // Replacing changes the value in place, so z stays first. Removing a closes the gap and b goes
    // to the end, which gives z, m, b.
    m.set("z", Dynamic(4));  // keeps its place
    m.remove("a");
    m.set("b", Dynamic(5));
    std::vector<std::string> keys;
    for (const auto& [k, v] : m.entries) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"z", "m", "b"}));
    EXPECT_EQ(m.get("z"), Dynamic(4));
    EXPECT_TRUE(m.get("a").isNull());
}

TEST(Dynamic, MapsFindTheirKeysBelowAndAboveTheSizeTheyStartHashingAt) {
    // From kIndexed keys on a map keeps a hash index; below it looks through
    // its keys. Both give the same answers, in the same order, across replace
    // and remove, and after the map shrinks below the size again.
    using Index = OrderedMap<Dynamic>;
    // The sizes lie below the indexing threshold, one short of it, exactly on it and well past it,
    // so each lookup method and the switch between them is used.
    for (std::size_t count : {std::size_t{3}, Index::kIndexed - 1, Index::kIndexed, 3 * Index::kIndexed}) {
        SCOPED_TRACE(count);
        Map m;
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < count; ++i) {
            // Long keys too: they do not fit a string's own buffer.
            const std::string key = (i % 2 ? "a key long enough to be kept apart " : "k") + std::to_string(i);
            m.set(key, Dynamic(static_cast<std::int32_t>(i)));
            expected.push_back(key);
        }
        m.set(expected[0], Dynamic(100));  // keeps its place
        EXPECT_EQ(m.size(), static_cast<std::int32_t>(count));
        for (std::size_t i = 1; i < count; ++i)
            EXPECT_EQ(m.get(expected[i]), Dynamic(static_cast<std::int32_t>(i))) << expected[i];
        EXPECT_EQ(m.get(expected[0]), Dynamic(100));
        EXPECT_FALSE(m.exists("missing"));
        EXPECT_FALSE(m.remove("missing"));
        // Every other key removed: the rest keep their order and their values.
        for (std::size_t i = 1; i < count; i += 2) EXPECT_TRUE(m.remove(expected[i]));
        std::vector<std::string> kept, keys;
        for (std::size_t i = 0; i < count; i += 2) kept.push_back(expected[i]);
        for (const auto& [k, v] : m.entries) keys.push_back(k);
        EXPECT_EQ(keys, kept);
        for (std::size_t i = 2; i < count; i += 2) EXPECT_EQ(m.get(expected[i]), Dynamic(static_cast<std::int32_t>(i)));
        for (std::size_t i = 1; i < count; i += 2) EXPECT_FALSE(m.exists(expected[i]));
        // A key put back goes to the end.
        if (count > 1) {
            // The key's old position is not remembered, so it counts as new.
            m.set(expected[1], Dynamic(7));
            EXPECT_EQ(m.entries.keys().back(), expected[1]);
            EXPECT_EQ(m.get(expected[1]), Dynamic(7));
        }
        // Clearing must drop the index along with the entries; a leftover index would still find
        // old keys or misplace the new one.
        m.entries.clear();
        EXPECT_TRUE(m.get(expected[0]).isNull());
        m.set("again", Dynamic(1));
        EXPECT_EQ(m.get("again"), Dynamic(1));
        EXPECT_EQ(m.size(), 1);
    }
}

TEST(Dynamic, ReferencesAreCountedAndFreed) {
    // A local class cannot use the function's ordinary local variables, so the counter is static.
    static int alive = 0;
    struct Probe : Object {
        Probe() { ++alive; }
        ~Probe() override { --alive; }
    };
    {
        Ref<Probe> a = make<Probe>();
        Dynamic d(a);
        auto list = make<Array>();
        list->push(d);
        // The three owners are a, d and the element in the list.
        EXPECT_EQ(a->refCount(), 3);
    }
    EXPECT_EQ(alive, 0);
}

TEST(Object, ConstructorMayShareItselfWithoutBeingFreed) {
    static int alive = 0;
    static Ref<Object> kept;
    struct Registers : Object {
        Registers() {
            ++alive;
            { Ref<Object> self(this); }  // a reference taken and dropped inside the constructor
            kept = Ref<Object>(this);
        }
        ~Registers() override { --alive; }
    };
    {
        Ref<Registers> r = make<Registers>();
        EXPECT_EQ(alive, 1);
        // The owners are r and the static kept. The reference taken inside the constructor
        // survives, and make() adds its own without starting the count again.
        EXPECT_EQ(r->refCount(), 2);
        // kept is static and would otherwise hold the object past the end of the block.
        kept.reset();
        EXPECT_EQ(r->refCount(), 1);
    }
    EXPECT_EQ(alive, 0);
}
