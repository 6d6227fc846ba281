/*
 * Checks the event queue, which keeps one list per kind under the keys 1 to 4 of eventTable,
 * through direct calls and by name. Each add method appends to the list of its kind, and clear
 * empties the lists without replacing them.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/event/EventMaster.h"
#include "runtime/IntMap.h"

using namespace quarvel;
using runtime::Array;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

TEST(EventMaster, KeepsOneListPerKindAndClearsThemInPlace) {
    auto q = make<EventMaster>();
    std::vector<Ref<Array>> lists;
    for (int kind : {1, 2, 3, 4}) {
        Ref<Array> l = q->eventTable->get(kind).asArray();
        ASSERT_TRUE(l) << kind;
        EXPECT_EQ(l->length(), 0);
        lists.push_back(l);
    }
    auto a = make<runtime::Object>(), b = make<runtime::Object>(), c = make<runtime::Object>();
    q->addKeyboardEvent(Dynamic(a));
    q->addKeyboardEvent(Dynamic(b));
    q->addAdEvent(Dynamic(c));
    // Index 3 is kind 4, the keyboard list, which keeps the order of adding.
    EXPECT_EQ(lists[3]->get(0), Dynamic(a));
    EXPECT_EQ(lists[3]->get(1), Dynamic(b));
    EXPECT_EQ(lists[0]->length(), 1);
    // By name, as scripts reach it through Engine.events.
    runtime::reflect::callMethod(Ref<runtime::Object>(q), "clear", {});
    for (int kind : {1, 2, 3, 4}) {
        // Compares addresses: a list fetched before clear must still be the one in use.
        EXPECT_EQ(q->eventTable->get(kind).asArray().get(), lists[static_cast<std::size_t>(kind - 1)].get());
        EXPECT_EQ(lists[static_cast<std::size_t>(kind - 1)]->length(), 0);
    }
}

TEST(EventMaster, TheEngineHoldsOneQueueReachableByName) {
    EventMaster::staticClass();
    Engine::staticClass();
    Dynamic q = runtime::reflect::getStatic(Engine::staticClass(), "events");
    ASSERT_TRUE(q.as<EventMaster>());
    EXPECT_EQ(runtime::reflect::getStatic(EventMaster::staticClass(), "TYPE_KEYBOARD"), Dynamic(4));
    // A replaced table missing a kind still takes new records.
    auto table = make<runtime::IntMap>();
    runtime::reflect::setField(q.objectValue(), "eventTable", Dynamic(table));
    // The new table is empty, so adding has to create the list for kind 2 first.
    q.as<EventMaster>()->addPurchaseEvent(Dynamic(1));
    EXPECT_EQ(table->get(2).asArray()->length(), 1);
    q.as<EventMaster>()->clear();
    EXPECT_EQ(table->get(2).asArray()->length(), 0);
    // The queue is shared through a static, so the altered table is replaced before other tests
    // use it.
    Engine::events = make<EventMaster>();
}
