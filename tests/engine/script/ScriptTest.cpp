// Listener registration, property-change listeners and the scripting statics by name.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/event/ListenerCalls.h"
#include "engine/event/ListenerMap.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "tests/engine/behavior/TestScripts.h"
#include "tests/support/TraceCapture.h"

using namespace quarvel;
using namespace behaviortest;
using runtime::Array;
using runtime::Object;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Each test runs on a fresh Engine held in the engine member, because the scripting statics and
// the listener maps it checks hang off that engine. plateOn() and board() attach a live behaviour
// to an actor or to the scene and hand back its typed script, so the tests can call registration
// methods as a behaviour would.
class ScriptTest : public ::testing::Test {
protected:
    // The test scripts are registered first, since plateOn() and board() name their script classes
    // by text and such a name has to be known by the time initScript() runs.
    void SetUp() override {
        registerTestScripts();
        engine = make<Engine>();
    }
    // The behaviour is added to the actor before initScript(), and the script is read from
    // b->script only after it. The cast yields the Plate type so that tests can reach its listener
    // methods and maps directly.
    Ref<Plate> plateOn(const Ref<Actor>& a) {
        auto b = liveBehavior(Dynamic(a), "Plate", "scripts.Design_1_1_Plate", "actor");
        a->addBehavior(b);
        b->initScript();
        return runtime::cast<Plate>(b->script);
    }
    // The scene counterpart of plateOn(): the owner passed to the behaviour is the engine, and the
    // behaviour is put in engine->behaviors instead of an actor's own set.
    Ref<Board> board() {
        auto b = liveBehavior(Dynamic(engine), "Board", "scripts.Design_2_2_Board", "scene");
        engine->behaviors->add(b);
        b->initScript();
        return runtime::cast<Board>(b->script);
    }
    void TearDown() override { cleanUp(engine); }
    Ref<Engine> engine;
};

// Each call makes a new function object, and functions compare by identity, so two results of
// noop() can be told apart with indexOf() although they do the same nothing.
Dynamic noop() {
    return Dynamic(runtime::fn([](runtime::Args) { return Dynamic(); }));
}

}  // namespace

TEST_F(ScriptTest, UpdateListenersGoToTheOwnActorOrTheEngine) {
    auto a = newActor();
    auto p = plateOn(a);
    auto s = board();
    Dynamic f1 = noop(), f2 = noop();
    // A null target means the script's own owner: the actor for a Plate, the engine for a Board.
    p->addWhenUpdatedListener(nullptr, f1);
    s->addWhenUpdatedListener(nullptr, f2);
    EXPECT_EQ(a->whenUpdatedListeners->indexOf(f1), 0);
    EXPECT_EQ(engine->whenUpdatedListeners->indexOf(f2), 0);
    // A length of one shows that the actor script's listener did not land in the engine's list as
    // well.
    EXPECT_EQ(engine->whenUpdatedListeners->length(), 1);
}

// The listeners sit in lists of another actor and of the engine, but they were registered by a
// script on actor a, and it is a whose removal must take them out.
TEST_F(ScriptTest, ListenersOfAnActorScriptLeaveEveryListWithTheirActor) {
    auto a = newActor();
    auto other = newActor();
    auto p = plateOn(a);
    Dynamic killed = noop(), key = noop(), key2 = noop(), col = noop();
    p->addWhenKilledListener(other, killed);
    p->addKeyStateListener("jump", key);
    p->addKeyStateListener("jump", key2);
    p->addCollisionListener(other, col);
    // The same function is registered twice on purpose: duplicates are kept, so the count below is
    // 2, and the removal has to take out both entries.
    p->addCollisionListener(other, col);
    EXPECT_TRUE(engine->hasKeyPressedListeners);
    // The array itself is held here, so the later check sees whether this very list was emptied,
    // not whether the map got a new one.
    Ref<Array> jump = engine->whenKeyPressedListeners->get("jump").asArray();
    ASSERT_TRUE(jump);
    EXPECT_EQ(jump->length(), 2);
    EXPECT_EQ(other->collisionListenerCount, 2);
    // Only a is cleared. The lists checked next belong to other and to the engine, so this works
    // only if a remembers where its scripts registered.
    a->removeAllListeners();
    EXPECT_EQ(other->whenKilledListeners->length(), 0);
    EXPECT_EQ(jump->length(), 0);
    EXPECT_EQ(other->collisionListeners->length(), 0);
}

TEST_F(ScriptTest, RequiredTargetsAreCheckedAndTraced) {
    testsupport::TraceCapture trace;
    auto p = plateOn(newActor());
    // Unlike the update listeners, these two take no null target as a default. The call must
    // return normally, leaving only a trace that starts with the class name of the script.
    p->addWhenKilledListener(nullptr, noop());
    p->addActorEntersRegionListener(nullptr, noop());
    EXPECT_EQ(trace.messages(),
              (std::vector<std::string>{"Error in scripts.Design_1_1_Plate: Cannot add listener function to null actor.",
                                        "Error in scripts.Design_1_1_Plate: Cannot add listener function to null region."}));
    // The multi-touch calls are accepted without a target, and the start list is still empty
    // afterwards.
    p->addMultiTouchStartListener(noop());
    p->addMultiTouchMoveListener(noop());
    p->addMultiTouchEndListener(noop());
    EXPECT_EQ(engine->whenMTStartListeners->length(), 0);
}

TEST_F(ScriptTest, SceneCollisionListenersAreKeyedByBothIntegers) {
    auto a = newActor();
    auto p = plateOn(a);
    Dynamic f = noop();
    // The second key is cut to an integer, 7.9 becoming 7, so the lookups below use 3 and 7.
    p->addSceneCollisionListener(Dynamic(3), Dynamic(7.9), f);
    Ref<ListenerMap> k3 = engine->collisionListeners->get(Dynamic(3)).as<ListenerMap>();
    // Both numbers get a map of their own in the outer level, but the function is filed one way
    // only, under 3 and then 7. The map for 7 therefore exists and is empty.
    Ref<ListenerMap> k7 = engine->collisionListeners->get(Dynamic(7)).as<ListenerMap>();
    ASSERT_TRUE(k3 && k7);
    EXPECT_EQ(k7->size(), 0);
    Ref<Array> list = k3->get(Dynamic(7)).asArray();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->indexOf(f), 0);
    // The count rises on the actor that owns the script, since a scene collision listener has no
    // target actor.
    EXPECT_EQ(a->collisionListenerCount, 1);
}

TEST_F(ScriptTest, PropertyChangeListenersRemovingThemselvesLeaveBothListsAndSkipNoOne) {
    auto p = plateOn(newActor());
    std::vector<std::string> calls;
    // The variable is declared before the function is assigned, because the lambda captures it by
    // reference and needs it at call time to remove itself.
    Ref<runtime::Function> self;
    self = runtime::fn([&](runtime::Args args) {
        calls.push_back("self:" + args[0].toString());
        // The second argument is the list being walked, so this removal shifts the following
        // listener down by one place during the walk.
        runtime::arg(args, 1).asArray()->remove(Dynamic(self));
        return Dynamic();
    });
    Dynamic next(runtime::fn([&](runtime::Args args) {
        calls.push_back("next:" + args[0].toString());
        return Dynamic();
    }));
    // Nothing is called before the first registration, even with filled lists.
    auto early = make<Array>(std::initializer_list<Dynamic>{next});
    // The list is put in the map directly, bypassing addPropertyChangeListener(), so that a filled
    // list exists while no registration has been made.
    p->propertyChangeListeners->set("_a", Dynamic(early));
    p->propertyChanged("_a", Dynamic(0));
    EXPECT_TRUE(calls.empty());
    // An empty list replaces the early one; otherwise next would be in it already and would run
    // twice once registration has switched the calls on.
    p->propertyChangeListeners->set("_a", Dynamic(make<Array>()));

    // With a second property name, one function listens to both _a and _b, and equalityPairs keeps
    // the link between them. A null second name, as on the next line, means a single property.
    p->addPropertyChangeListener("_a", Dynamic("_b"), Dynamic(self));
    p->addPropertyChangeListener("_a", Dynamic(), next);
    p->propertyChanged("_a", Dynamic(1));
    // Removing self moves next from index 1 to index 0 during the walk. A plain rising index would
    // step over it, so its presence here proves that the walk allows for the shift.
    EXPECT_EQ(calls, (std::vector<std::string>{"self:1", "next:1"}));
    // The listener removed itself from the _a list alone, yet it must be gone from _b and from the
    // pairs too, or a later change of _b would still call it.
    EXPECT_EQ(p->propertyChangeListeners->get("_b").asArray()->length(), 0);
    EXPECT_FALSE(p->equalityPairs->exists(Dynamic(self)));
    calls.clear();
    // The list for _b is empty by now, so this change adds nothing, and only the change of _a to 3
    // is recorded.
    p->propertyChanged("_b", Dynamic(2));
    p->propertyChanged("_a", Dynamic(3));
    EXPECT_EQ(calls, std::vector<std::string>{"next:3"});
    self = nullptr;
}

TEST_F(ScriptTest, AFailingPropertyListenerIsTracedAndTheNextRuns) {
    testsupport::TraceCapture trace;
    auto p = plateOn(newActor());
    int ran = 0;
    // The return type is spelled out because the body only throws; without it the lambda would be
    // deduced as returning void and would not fit a listener.
    p->addPropertyChangeListener("_a", Dynamic(), Dynamic(runtime::fn([](runtime::Args) -> Dynamic {
                                     throw runtime::ScriptError("bad listener");
                                 })));
    p->addPropertyChangeListener("_a", Dynamic(), Dynamic(runtime::fn([&](runtime::Args) {
                                     ++ran;
                                     return Dynamic();
                                 })));
    p->propertyChanged("_a", Dynamic(1));
    // The exception ends only the listener that threw it: the second one still runs, and the
    // message goes to the trace instead of to the caller of propertyChanged().
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(trace.messages(), std::vector<std::string>{"bad listener"});
    p->clearListeners();
    EXPECT_EQ(p->propertyChangeListeners->size(), 0);
    // Clearing empties the map but leaves the flag that the registrations switched on.
    EXPECT_TRUE(p->checkProperties);
}

TEST_F(ScriptTest, DisableThisBehaviorActsOnTheOwnOwner) {
    auto a = newActor();
    auto p = plateOn(a);
    // The scene behaviour gets the name Plate as well, although it runs the Board script. With
    // equal names, only the owner decides which of the two is disabled.
    auto sb = liveBehavior(Dynamic(engine), "Plate", "scripts.Design_2_2_Board", "scene");
    engine->behaviors->add(sb);
    sb->initScript();
    // The actor's Plate goes off while the scene's stays on; three lines further the scene script
    // does the same for its own.
    p->disableThisBehavior();
    EXPECT_FALSE(a->isBehaviorEnabled("Plate"));
    EXPECT_TRUE(Script::isBehaviorEnabledForScene("Plate"));
    runtime::cast<Script>(sb->script)->disableThisBehavior();
    EXPECT_FALSE(Script::isBehaviorEnabledForScene("Plate"));
    Script::enableBehaviorForScene("Plate");
    EXPECT_TRUE(Script::isBehaviorEnabledForScene("Plate"));
}

TEST_F(ScriptTest, StaticsAreReadAndWrittenByName) {
    const runtime::ClassInfo& cls = Script::staticClass();
    EXPECT_EQ(runtime::reflect::getStatic(cls, "FRONT"), Dynamic(0));
    EXPECT_EQ(runtime::reflect::getStatic(cls, "MIDDLE"), Dynamic(1));
    EXPECT_EQ(runtime::reflect::getStatic(cls, "BACK"), Dynamic(2));
    EXPECT_EQ(runtime::reflect::getStatic(cls, "CHANNELS"), Dynamic(32));
    EXPECT_EQ(runtime::reflect::getStatic(cls, "engine"), Dynamic(engine));
    // This static can be read and is null, whereas the next name is not offered at all. The third
    // check shows that names are case-sensitive and that reading an unknown one gives null instead
    // of throwing.
    EXPECT_TRUE(runtime::reflect::getStatic(cls, "BASE_64_PADDING").isNull());
    EXPECT_FALSE(runtime::reflect::hasStatic(cls, "BASE_64_ENCODINGS"));
    EXPECT_TRUE(runtime::reflect::getStatic(cls, "frONT").isNull());

    // The order counts as well as the set, because the names are compared as a vector with the
    // order in which statics() lists them.
    const char* writable[] = {"engine", "FRONT", "MIDDLE", "BACK", "CHANNELS", "lastCreatedActor",
                              "lastCreatedJoint", "lastCreatedRegion", "lastCreatedTerrainRegion", "mpx", "mpy",
                              "mrx", "mry", "dummyVec", "drawData", "ma", "dummyRect", "dummyPoint"};
    std::vector<std::string> found;
    for (const runtime::Static& s : cls.statics()) {
        // A static without a setter is read-only by name, so an entry without one is left out
        // here.
        if (s.set) found.push_back(s.name);
    }
    EXPECT_EQ(found, std::vector<std::string>(std::begin(writable), std::end(writable)));

    runtime::reflect::setStatic(cls, "mpx", Dynamic(12.5));
    EXPECT_EQ(Script::mpx, 12.5);
    // Null written to a numeric static becomes 0, and a fraction written to an integer one is cut,
    // 4.7 giving 4.
    runtime::reflect::setStatic(cls, "mpx", Dynamic());
    EXPECT_EQ(Script::mpx, 0);
    runtime::reflect::setStatic(cls, "FRONT", Dynamic(4.7));
    EXPECT_EQ(Script::FRONT, 4);
    // FRONT is a static that outlives the fixture, so its starting value is put back for the tests
    // that follow.
    runtime::reflect::setStatic(cls, "FRONT", Dynamic(0));
    auto a = newActor();
    runtime::reflect::setStatic(cls, "lastCreatedActor", Dynamic(a));
    EXPECT_EQ(Script::lastCreatedActor, a);
    runtime::reflect::setStatic(cls, "lastCreatedActor", Dynamic());
    // Writing throws both for a read-only value and for a function, unlike reading, which is
    // lenient about names.
    EXPECT_THROW(runtime::reflect::setStatic(cls, "BASE_64_PADDING", Dynamic("x")), runtime::ScriptError);
    EXPECT_THROW(runtime::reflect::setStatic(cls, "sameAs", Dynamic(1)), runtime::ScriptError);

    // Functions by name convert their arguments.
    Dynamic sameAs = runtime::reflect::getStatic(cls, "sameAs");
    ASSERT_TRUE(sameAs.isFunction());
    // Each read by name wraps the function anew, so two reads are never equal; code that registers
    // and later removes such a function must keep the one it got.
    EXPECT_FALSE(sameAs == runtime::reflect::getStatic(cls, "sameAs"));
    EXPECT_EQ(sameAs({Dynamic(3), Dynamic(3.0)}), Dynamic(true));
    EXPECT_EQ(runtime::reflect::getStatic(cls, "getStepSize")({}), Dynamic(10));
    // The number 5 is given where a name is wanted and turns into the text 5, which is the key the
    // typed call then finds.
    runtime::reflect::getStatic(cls, "setGameAttribute")({Dynamic(5), Dynamic("v")});
    EXPECT_EQ(Script::getGameAttribute("5"), Dynamic("v"));
}

// The helpers are checked on the values where script semantics differ from C++: null, mixed number
// types, text against booleans, and bytes outside ASCII.
TEST_F(ScriptTest, ValueHelpers) {
    auto list = make<Array>();
    EXPECT_TRUE(Script::sameAs(Dynamic(), Dynamic()));
    // Null equals only null, not 0, in either order. Numbers compare by value across integer and
    // floating point, while arrays compare by identity, so two empty ones differ.
    EXPECT_FALSE(Script::sameAs(Dynamic(), Dynamic(0)));
    EXPECT_FALSE(Script::sameAs(Dynamic(0), Dynamic()));
    EXPECT_TRUE(Script::sameAs(Dynamic(3), Dynamic(3.0)));
    EXPECT_TRUE(Script::sameAs(Dynamic(std::string("ab")), Dynamic(std::string("ab"))));
    EXPECT_FALSE(Script::sameAs(Dynamic(list), Dynamic(make<Array>())));
    EXPECT_TRUE(Script::sameAsAny(Dynamic(1), Dynamic(1), Dynamic()));
    EXPECT_TRUE(Script::asBoolean(Dynamic("true")));
    // Only the boolean true and the exact lower-case text count as true; the number 1 does not.
    EXPECT_FALSE(Script::asBoolean(Dynamic("TRUE")));
    EXPECT_FALSE(Script::asBoolean(Dynamic(1)));
    EXPECT_TRUE(Script::asBoolean(Dynamic(true)));

    // A negative way asks whether one sorts before two; 0 and 1 both ask whether it sorts after.
    // Equal texts give false each way.
    struct Cmp {
        Dynamic one, two;
        std::int32_t way;
        bool expected;
    };
    const Cmp cmps[] = {
        {"ab", "abc", -1, true}, {"ab", "abc", 0, false}, {"abc", "ab", 0, true}, {"b", "B", 1, true},
        {"x", "x", -1, false},   {"x", "x", 1, false},    {Dynamic(), "", -1, true}, {Dynamic(), Dynamic(), -1, false},
        {"\xc3\xa9", "z", 1, true},  // bytes compare unsigned
    };
    // Null sorts before the empty text but not before another null. In the last row the first
    // byte, 0xC3 or 195, exceeds z at 122; read as a signed char it would be -61 and the answer
    // would flip.
    for (const Cmp& c : cmps) {
        EXPECT_EQ(Script::strCompare(c.one, c.two, c.way), c.expected) << c.one << " " << c.two << " " << c.way;
    }
    EXPECT_TRUE(Script::strCompareBefore(Dynamic(), Dynamic("")));
    EXPECT_TRUE(Script::strCompareAfter(Dynamic("b"), Dynamic("B")));

    testsupport::TraceCapture trace;
    // Text is read up to the first character that does not fit, so a trailing unit is ignored, and
    // text with no leading number gives NaN. Neither case is traced; an array is, and it counts as
    // 0.
    EXPECT_EQ(Script::asNumber(Dynamic("12.5px")), 12.5);
    EXPECT_TRUE(std::isnan(Script::asNumber(Dynamic("px"))));
    EXPECT_EQ(Script::asNumber(Dynamic(true)), 1);
    EXPECT_EQ(Script::asNumber(Dynamic()), 0);
    EXPECT_EQ(Script::asNumber(Dynamic(7)), 7.0);
    EXPECT_TRUE(trace.messages().empty());
    EXPECT_EQ(Script::asNumber(Dynamic(list)), 0);
    EXPECT_EQ(trace.messages(), std::vector<std::string>{"[] is not a number!"});

    EXPECT_TRUE(Script::hasValue(Dynamic(false)));
    // Having a value means not being null, so false and the empty text both qualify.
    EXPECT_TRUE(Script::hasValue(Dynamic("")));
    EXPECT_FALSE(Script::hasValue(Dynamic()));
    EXPECT_FALSE(Script::isPrimitive(Dynamic("5")));
    EXPECT_TRUE(Script::isPrimitive(Dynamic(5)));
    EXPECT_TRUE(Script::getDefaultValue(Dynamic(5)).isNull());
    // Code points, not bytes, are escaped: 0xC3 0xA9 decodes to E9 and is padded to four hex
    // digits. Points above FFFF take as many digits as they need, as 1F600 does below, and ASCII
    // passes unchanged.
    EXPECT_EQ(Script::convertToPseudoUnicode("caf\xc3\xa9"), "caf~x00E9");
    EXPECT_EQ(Script::convertToPseudoUnicode("\xe2\x82\xac!"), "~x20AC!");
    EXPECT_EQ(Script::convertToPseudoUnicode("\xf0\x9f\x98\x80"), "~x1F600");
    EXPECT_EQ(Script::convertToPseudoUnicode("plain"), "plain");
}

TEST_F(ScriptTest, GameAttributesOutliveTheSceneBehaviours) {
    Script::setGameAttribute("lives", Dynamic(3));
    // These three steps throw away the behaviours of the scene and build new listener lists, with
    // the engine itself kept. The attribute must still be there, so it cannot live in anything
    // replaced here.
    engine->behaviors->destroy();
    engine->behaviors = make<BehaviorManager>();
    engine->createListenerLists();
    EXPECT_EQ(Script::getGameAttribute("lives"), Dynamic(3));
    EXPECT_TRUE(Script::getGameAttribute("never").isNull());
}

TEST_F(ScriptTest, ScratchStaticsStartAsTheirObjects) {
    const runtime::ClassInfo& cls = Script::staticClass();
    // The typed read gives null when the static is unset, so each truth check also proves that the
    // object is there. The statics are writable by name, so a test that replaces one has to
    // restore it.
    Ref<platform::Rectangle> r = runtime::reflect::getStatic(cls, "dummyRect").as<platform::Rectangle>();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->width, 1);
    EXPECT_EQ(r->height, 1);
    EXPECT_TRUE(runtime::reflect::getStatic(cls, "dummyPoint").as<platform::Point>());
    EXPECT_TRUE(runtime::reflect::getStatic(cls, "ma").as<platform::Matrix>());
    EXPECT_TRUE(runtime::reflect::getStatic(cls, "drawData").isArray());
}

TEST_F(ScriptTest, InvokedListenersMayRemoveThemselvesAndFailuresAreTraced) {
    testsupport::TraceCapture trace;
    auto list = make<Array>();
    std::vector<std::string> calls;
    Ref<runtime::Function> once;
    once = runtime::fn([&](runtime::Args a) {
        calls.push_back("once:" + a[0].toString());
        // The list being invoked arrives after the caller's own arguments, here at index 1, which
        // lets a listener take itself out during the call.
        runtime::arg(a, 1).asArray()->remove(Dynamic(once));
        return Dynamic();
    });
    list->push(Dynamic(once));
    list->push(Dynamic(runtime::fn([](runtime::Args) -> Dynamic { throw runtime::ScriptError("listener failed"); })));
    list->push(Dynamic(runtime::fn([&](runtime::Args a) {
        calls.push_back("last:" + a[0].toString());
        return Dynamic();
    })));
    // In the first pass once removes itself, and neither the throwing listener nor the last one is
    // skipped. The second pass finds only those two.
    invokeListeners(list, {Dynamic(10.0)});
    invokeListeners(list, {Dynamic(20.0)});
    EXPECT_EQ(calls, (std::vector<std::string>{"once:10", "last:10", "last:20"}));
    // Two messages show that a failing listener stays registered and is called again on the next
    // pass.
    EXPECT_EQ(trace.messages(), (std::vector<std::string>{"listener failed", "listener failed"}));
    once = nullptr;
}

TEST_F(ScriptTest, ScriptsAreCreatedAndRegisterListenersByName) {
    auto a = newActor();
    // The script is created from its registered class name with the actor as constructor argument,
    // without any behaviour around it.
    Ref<Object> s = runtime::ClassRegistry::create("com.quarvel.behavior.ActorScript", std::vector<Dynamic>{Dynamic(a)});
    ASSERT_TRUE(runtime::cast<ActorScript>(s));
    EXPECT_EQ(runtime::reflect::getField(s, "actor"), Dynamic(a));
    // The reflected field names are compared in order, so adding, renaming or moving a field of
    // the script shows up here.
    EXPECT_EQ(runtime::reflect::fields(s),
              (std::vector<std::string>{"actor", "wrapper", "propertyChangeListeners", "equalityPairs",
                                        "checkProperties", "nameMap", "scriptInit"}));
    Dynamic f = noop();
    runtime::reflect::callMethod(s, "addKeyStateListener", std::vector<Dynamic>{Dynamic(37), f});
    Ref<Array> list = engine->whenKeyPressedListeners->get("37").asArray();
    ASSERT_TRUE(list);  // a number given for a control name is its text
    EXPECT_EQ(list->indexOf(f), 0);
    // The listener goes with the actor even though no behaviour was ever attached; the actor given
    // at creation is enough to tie them together.
    a->removeAllListeners();
    EXPECT_EQ(list->length(), 0);
    EXPECT_TRUE(runtime::cast<SceneScript>(
        runtime::ClassRegistry::create("com.quarvel.behavior.SceneScript", std::vector<Dynamic>{Dynamic(1)})));
    EXPECT_TRUE(runtime::ClassRegistry::create("com.quarvel.behavior.Script", {}));
}
