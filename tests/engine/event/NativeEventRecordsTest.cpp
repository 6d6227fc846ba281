// Native-event records by name, and the listener's pass over the queue.
#include <gtest/gtest.h>

#include "engine/event/EventMaster.h"
#include "engine/event/NativeListener.h"
#include "engine/event/QuarvelEvent.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Error.h"
#include "tests/support/TraceCapture.h"

using namespace quarvel;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

TEST(NativeEventRecords, EventsAndTheirConstantsByName) {
    // Called before the lookup so that the class is registered when find searches by name.
    QuarvelEvent::staticClass();
    const runtime::ClassInfo* cls = runtime::ClassRegistry::find("com.quarvel.event.QuarvelEvent");
    ASSERT_TRUE(cls);
    // Only the type is passed, which leaves data1 at its default.
    std::vector<Dynamic> args{Dynamic(401)};
    Ref<runtime::Object> e = cls->create(args);
    EXPECT_EQ(runtime::reflect::getField(e, "type").toInt(), 401);
    EXPECT_EQ(runtime::reflect::getField(e, "data1"), Dynamic(""));  // empty text, not null

    struct Constant {
        const char* name;
        std::int32_t value;
    };
    const Constant constants[] = {{"AD_USER_OPEN", 100}, {"FULL_AD_FAILED", 107}, {"GAME_CENTER_READY", 300},
                                  {"GAME_CENTER_ACHIEVEMENT_RESET_FAIL", 307}, {"KEYBOARD_EVENT", 400},
                                  {"KEYBOARD_HIDE", 403}};
    for (const Constant& c : constants) {
        const runtime::Static* s = cls->findStatic(c.name);
        ASSERT_TRUE(s && s->get) << c.name;
        EXPECT_EQ(s->get(), Dynamic(c.value)) << c.name;
    }
}

TEST(NativeEventRecords, CheckEventsCallsPerFamilyAndGoesOnAfterAFailure) {
    std::vector<std::string> got;
    // The text is recorded before the throw, so a failed call still shows up in got.
    Ref<runtime::Function> fn = runtime::fn([&got](runtime::Args a) -> Dynamic {
        const std::string d = runtime::arg(a, 0).toString();
        got.push_back(d);
        if (d == "bad") throw runtime::ScriptError("listener failed");
        return Dynamic();
    });
    // The listener is bound to one family and to one event type within it; both must match for the
    // function to be called.
    auto l = make<NativeListener>(EventMaster::TYPE_GAMECENTER, QuarvelEvent::GAME_CENTER_SCORE, Dynamic(fn));
    l->checkEvents(nullptr);  // no queue: nothing
    auto events = make<EventMaster>();
    l->checkEvents(events);   // an empty family: nothing
    EXPECT_TRUE(got.empty());

    // The failing event goes first, so that "12" arriving later proves the pass went on. The
    // second event is of the same family but another type, and the last is not an event at all;
    // both are passed over.
    events->addGameCenterEvent(Dynamic(make<QuarvelEvent>(QuarvelEvent::GAME_CENTER_SCORE, "bad")));
    events->addGameCenterEvent(Dynamic(make<QuarvelEvent>(QuarvelEvent::GAME_CENTER_SCORE_FAIL, "other")));
    events->addGameCenterEvent(Dynamic(make<QuarvelEvent>(QuarvelEvent::GAME_CENTER_SCORE, "12")));
    events->addGameCenterEvent(Dynamic("not an event"));
    // Has to exist before the pass to catch the message of the thrown error, which is traced and
    // does not reach the caller.
    testsupport::TraceCapture trace;
    l->checkEvents(events);
    EXPECT_EQ(got, (std::vector<std::string>{"bad", "12"}));
    EXPECT_TRUE(trace.contains("listener failed"));

    // A family the table lacks.
    events->eventTable = make<runtime::IntMap>();
    // Empties the earlier results, so that any call made in this pass would show.
    got.clear();
    l->checkEvents(events);
    EXPECT_TRUE(got.empty());
}
