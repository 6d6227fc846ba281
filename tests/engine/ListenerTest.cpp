// The listener calling convention (lists that change while they are called,
// failing listeners, arguments) and walks of the actor table while actors
// leave and come back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/world/IdTable.h"
#include "engine/world/Actor.h"
#include "runtime/Error.h"
#include "runtime/IntMap.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/TraceCapture.h"

using namespace quarvel;
using coretest::EngineFixture;
using runtime::Array;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Listeners named by letter that record their calls; each may do something to
// the list it is called with.
class Listeners : public ::testing::Test {
public:
    using Action = std::function<void(Array& list)>;
    // Puts a recording listener at the end of the list and remembers it under its name, so that an
    // action can later find it for removal. The name is recorded before the action runs, so calls
    // shows the order of the calls whatever the action does to the list.
    Dynamic add(const std::string& name, Action action = {}) {
        // name and action are copied into the function because it runs long after add() has
        // returned.
        Dynamic f(runtime::fn([this, name, action](runtime::Args a) {
            calls.push_back(name);
            // The list is the last argument however many values come before it, so this works with
            // each of the invokeListeners variants.
            if (action) action(*runtime::arg(a, a.size() - 1).asArray());
            return Dynamic();
        }));
        byName[name] = f;
        list->push(f);
        return f;
    }
    Ref<Array> list = make<Array>();
    std::map<std::string, Dynamic> byName;
    std::vector<std::string> calls;
};

}  // namespace

TEST_F(Listeners, ChangesToTheListDuringThePass) {
    struct Case {
        const char* what;
        // Receives the fixture and registers the listeners of the case on its current list.
        std::function<void(Listeners&)> build;
        std::vector<std::string> calls;
        std::int32_t lengthAfter;
    };
    const Case cases[] = {
        {"A removes itself",
         [](Listeners& t) {
             // B moves into index 0 when A leaves. A loop that simply went on to index 1 would
             // skip B.
             t.add("A", [&t](Array& l) { l.remove(t.byName["A"]); });
             t.add("B");
             t.add("C");
         },
         {"A", "B", "C"},
         2},
        {"B removes A, which was called already",
         [](Listeners& t) {
             t.add("A");
             // B slides from index 1 to 0 while it runs, so the next index is 1 again. Going on to
             // 2 would end the pass before C.
             t.add("B", [&t](Array& l) { l.remove(t.byName["A"]); });
             t.add("C");
         },
         {"A", "B", "C"},
         2},
        {"A removes C, which is not called",
         [](Listeners& t) {
             // The pass must notice removals ahead of it; walking over a copy made at the start
             // would still call C.
             t.add("A", [&t](Array& l) { l.remove(t.byName["C"]); });
             t.add("B");
             t.add("C");
         },
         {"A", "B"},
         2},
        {"A appends D, called in the same pass",
         [](Listeners& t) {
             t.add("A", [&t](Array& l) {
                 // Keeps A from appending a second D if it were called again.
                 if (!t.byName.count("D")) {
                     // add() pushes to the fixture's list, which is the same array the pass is
                     // walking.
                     t.add("D");
                     (void)l;
                 }
             });
             t.add("B");
         },
         {"A", "B", "D"},
         3},
        {"A puts E in front of itself, not called again",
         [](Listeners& t) {
             t.add("A", [&t](Array& l) {
                 if (t.byName.count("E")) return;
                 // Built by hand because add() would append it, and E has to go in front.
                 Dynamic e(runtime::fn([&t](runtime::Args) {
                     t.calls.push_back("E");
                     return Dynamic();
                 }));
                 t.byName["E"] = e;
                 // Everything moves up by one and A is now at index 1. A plain index loop would
                 // call A a second time there.
                 l.unshift(e);
             });
             t.add("B");
         },
         {"A", "B"},
         3},
        {"B removes A and itself",
         [](Listeners& t) {
             t.add("A");
             // Two entries vanish at or before the current position, so C drops from index 2 to 0
             // and must still be called.
             t.add("B", [&t](Array& l) {
                 l.remove(t.byName["A"]);
                 l.remove(t.byName["B"]);
             });
             t.add("C");
         },
         {"A", "B", "C"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list = make<Array>();
        // Needed for each case: the actions test byName to see whether D or E was added already.
        byName.clear();
        calls.clear();
        c.build(*this);
        Engine::invokeListeners(Dynamic(list));
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(list->length(), c.lengthAfter);
    }
}

TEST_F(Listeners, AListenerThatMovesItselfToTheEndDoesNotHideTheOthers) {
    // The list goes from A, B, C to B, C, A. Its length is the same as before, so a pass that only
    // compared lengths would miss the change and skip B.
    add("A", [this](Array& l) {
        l.remove(byName["A"]);
        l.push(byName["A"]);
    });
    add("B");
    add("C");
    Engine::invokeListeners(Dynamic(list));
    // B and C must each run exactly once. How often A runs is left open.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "B"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "C"), 1);
    EXPECT_EQ(calls.front(), "A");
}

TEST_F(Listeners, WhateverAListenerThrowsIsTracedAndTheNextOneRuns) {
    struct Case {
        const char* what;
        std::function<void()> thrower;
        // A ScriptError is traced with its bare text; the other two kinds get the prefix "Error in
        // listener: ".
        std::string traced;
    };
    const Case cases[] = {
        {"a text", [] { throw runtime::ScriptError("listener gave up"); }, "listener gave up"},
        {"a standard error", [] { throw std::runtime_error("out of range"); }, "Error in listener: out of range"},
        {"a value that is no error", [] { throw 42; }, "Error in listener: a value that is not an error was thrown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list = make<Array>();
        calls.clear();
        // Copied so that the listener owns its own function object.
        auto thrower = c.thrower;
        list->push(Dynamic(runtime::fn([thrower](runtime::Args) -> Dynamic {
            thrower();
            return Dynamic();
        })));
        // Stands behind the failing listener and shows that the pass goes on.
        add("after");
        testsupport::TraceCapture trace;
        Engine::invokeListeners2(Dynamic(list), Dynamic(1));
        // Has to be an ASSERT, because the lines below read element 0.
        ASSERT_EQ(trace.lines().size(), 1u);
        EXPECT_EQ(trace.messages()[0], c.traced);
        // rfind with position 0 is a test for a prefix: lines() keeps the source in front of the
        // text, while messages() gives the text alone.
        EXPECT_EQ(trace.lines()[0].rfind("EngineListeners:", 0), 0u) << trace.lines()[0];
        EXPECT_EQ(calls, (std::vector<std::string>{"after"}));
    }
}

TEST_F(Listeners, ANullElementIsReportedAndSkipped) {
    // An empty Dynamic in the place of a function.
    list->push(Dynamic());
    add("B");
    testsupport::TraceCapture trace;
    Engine::invokeListeners(Dynamic(list));
    EXPECT_EQ(trace.messages(), (std::vector<std::string>{"Null Function Pointer"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"B"}));
}

TEST_F(Listeners, SomethingThatIsNotAListCallsNothing) {
    testsupport::TraceCapture trace;
    // A missing list and a number are both passed over silently, unlike a null element inside a
    // list, which is traced.
    Engine::invokeListeners(Dynamic());
    Engine::invokeListeners(Dynamic(5));
    EXPECT_TRUE(trace.lines().empty());
}

TEST_F(Listeners, EachListenerGetsTheValuesAndThenItsList) {
    std::vector<std::vector<Dynamic>> got;
    list->push(Dynamic(runtime::fn([&](runtime::Args a) {
        // The arguments are copied out because they are examined after the calls have ended.
        got.emplace_back(a.begin(), a.end());
        return Dynamic();
    })));
    Dynamic l(list);
    Engine::invokeListeners(l);
    // The number in the name counts the list as well: invokeListeners2 passes one value and then
    // the list, invokeListeners6 five values and then the list.
    Engine::invokeListeners2(l, Dynamic(1));
    Engine::invokeListeners3(l, Dynamic(1), Dynamic(2));
    Engine::invokeListeners4(l, Dynamic(1), Dynamic(2), Dynamic(3));
    Engine::invokeListeners5(l, Dynamic(1), Dynamic(2), Dynamic(3), Dynamic(4));
    Engine::invokeListeners6(l, Dynamic(1), Dynamic(2), Dynamic(3), Dynamic(4), Dynamic(5));
    ASSERT_EQ(got.size(), 6u);
    // Entry k comes from the call with k values. For k = 2 it holds 1, 2 and the list, so its size
    // is 3.
    for (std::size_t k = 0; k < got.size(); ++k) {
        ASSERT_EQ(got[k].size(), k + 1);
        for (std::size_t v = 0; v < k; ++v) EXPECT_EQ(got[k][v].toInt(), static_cast<std::int32_t>(v + 1));
        // The very same array must arrive, not a copy, or listeners could not change the list they
        // are called from.
        EXPECT_EQ(got[k].back().asArray(), list);
    }
}

TEST(IdTableWalk, VisitsEachEntryOnceAndNoneAfterItsRemoval) {
    IdTable<Ref<runtime::Object>> table;
    std::vector<Ref<runtime::Object>> objects;
    for (int i = 0; i < 5; ++i) {
        // Kept outside the table too, so the objects can still be compared once their entries are
        // gone.
        objects.push_back(make<runtime::Object>());
        table.set(i, objects.back());
    }
    std::vector<std::int32_t> visited;
    // o is used again after its own entry is removed, so walk() has to hand out a reference that
    // stays valid across the removal.
    table.walk([&](std::int32_t key, const Ref<runtime::Object>& o) {
        visited.push_back(key);
        if (key == 0) {
            // Itself out and back in, into the slot freed ahead of the walk.
            table.remove(0);
            table.remove(3);  // ahead: never visited
            table.set(0, o);
            table.set(9, make<runtime::Object>());  // new: waits for the next walk
        }
    });
    // Key 0 appears once although it was set again, 3 is gone, and 9 was added during the walk.
    EXPECT_EQ(visited, (std::vector<std::int32_t>{0, 1, 2, 4}));
    // holds() checks key and object together: 0 has its old object back, while 3 has no entry.
    EXPECT_TRUE(table.holds(0, objects[0]));
    EXPECT_FALSE(table.holds(3, objects[3]));
    EXPECT_EQ(table[9] != nullptr, true);
    table.removeAll();
    EXPECT_TRUE(table.empty());
}

// A table assigned over during its walk (a scene load from a listener): the
// old entries still due are skipped, the new ones wait; a nested walk sees
// the table as it is; the next walk sees only the new entries.
TEST(IdTableWalk, SkipsTheOldEntriesWhenTheTableIsReplaced) {
    IdTable<Ref<runtime::Object>> table;
    for (int i = 0; i < 4; ++i) table.set(i, make<runtime::Object>());
    std::vector<std::int32_t> visited, nested;
    table.walk([&](std::int32_t key, const Ref<runtime::Object>&) {
        visited.push_back(key);
        // The table is replaced while key 1 is visited, with 2 and 3 still due.
        if (key != 1) return;
        IdTable<Ref<runtime::Object>> fresh;
        fresh.set(7, make<runtime::Object>());
        fresh.set(8, make<runtime::Object>());
        table = std::move(fresh);
        // Starts after the assignment, so the new entries are not new to this walk and it visits
        // both, even though the outer walk is still running.
        table.walk([&](std::int32_t k, const Ref<runtime::Object>&) { nested.push_back(k); });
    });
    EXPECT_EQ(visited, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(nested, (std::vector<std::int32_t>{7, 8}));
    visited.clear();
    // The outer walk has ended, so nothing holds back 7 and 8 any more.
    table.walk([&](std::int32_t key, const Ref<runtime::Object>&) { visited.push_back(key); });
    EXPECT_EQ(visited, (std::vector<std::int32_t>{7, 8}));
}

TEST_F(EngineFixture, ActorsRecycledOrRemovedByOthersAreNotUpdatedAfterwards) {
    boot();
    auto first = addActor(1);
    auto second = addActor(2);
    auto third = addActor(3);
    std::vector<std::int32_t> updated;
    auto track = [&](const Ref<Actor>& a) {
        // The listener keeps the id and not the actor, so an actor is not kept alive by its own
        // listener list.
        a->whenUpdatedListeners->push(Dynamic(runtime::fn([&updated, id = a->ID](runtime::Args) {
            updated.push_back(id);
            return Dynamic();
        })));
    };
    track(first);
    track(second);
    track(third);
    // Pushed after the tracking listener, so actor 1 records its own update before it takes the
    // other two away.
    first->whenUpdatedListeners->push(Dynamic(runtime::fn([&](runtime::Args) {
        engine->actors().recycleActor(second);
        engine->actors().removeActor(third);
        return Dynamic();
    })));
    // With the accumulator at zero the frame below amounts to one update, which is why actor 1 is
    // expected once and not several times.
    engine->stepClock.acc = 0;
    frame(11);
    // Actors 2 and 3 were still due in this update when actor 1 removed them.
    EXPECT_EQ(updated, (std::vector<std::int32_t>{1}));
    EXPECT_TRUE(second->recycled);
    EXPECT_TRUE(third->destroyed);
    // The recycled actor's listeners were dropped with it.
    EXPECT_EQ(second->whenUpdatedListeners->length(), 0);
    EXPECT_EQ(engine->actors().getActor(2), nullptr);
    EXPECT_EQ(engine->actors().getActor(3), nullptr);
}

TEST_F(EngineFixture, RecyclingRunsTheDieListenersOnce) {
    boot();
    auto a = addActor(1);
    int killed = 0;
    a->whenKilledListeners->push(counter(killed));
    engine->actors().recycleActor(a);
    // The second call meets an actor that is already recycled and must not run the listeners or
    // pool it again.
    engine->actors().recycleActor(a);
    EXPECT_EQ(killed, 1);
    EXPECT_TRUE(a->recycled);
    EXPECT_EQ(engine->actors().getActor(1), nullptr);
    // Pooled actors stay in their type's list and pool.
    EXPECT_EQ(engine->actorsOfType->get(0).asArray()->indexOf(Dynamic(a)), 0);
    EXPECT_EQ(engine->recycledActorsOfType->get(0).asArray()->indexOf(Dynamic(a)), 0);
}

TEST_F(EngineFixture, AutomaticActorIdsCountOnFromTheLargestPlacedOne) {
    boot();
    auto placed = addActor(7);
    auto automatic = addActor(100000000);
    // The large number asks for an automatic id and is not kept: the actor gets 8, one past the 7
    // placed before.
    EXPECT_EQ(automatic->ID, 8);
    // The table entry is under the assigned id.
    EXPECT_EQ(engine->actors().getActor(8), automatic);
    EXPECT_EQ(engine->actors().getActor(7), placed);
}
