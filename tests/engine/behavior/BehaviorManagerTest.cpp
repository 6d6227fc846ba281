// Creating scripts, initialising them, and messages and attributes by name.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/data/DataHooks.h"
#include "tests/engine/behavior/TestScripts.h"
#include "tests/support/TraceCapture.h"

using namespace quarvel;
using namespace behaviortest;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Registration runs before the engine is made and before each test builds behaviours, because the
// behaviours below name their script classes by text and depend on the registry knowing them.
class BehaviorManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerTestScripts();
        engine = make<Engine>();
    }
    // The definition hook is static and some tests fill it with a lambda that captures their
    // locals by reference. Emptying it here keeps a later test from calling into a finished one.
    void TearDown() override {
        cleanUp(engine);
        DataHooks::behaviorDefinition = nullptr;
    }
    Ref<runtime::Array> args(std::initializer_list<Dynamic> a) { return make<runtime::Array>(a); }
    Ref<Engine> engine;
};

}  // namespace

TEST_F(BehaviorManagerTest, AMissingClassIsReportedAtInitAndLeavesAPlainSceneScript) {
    testsupport::TraceCapture trace;
    auto b = liveBehavior(Dynamic(engine), "Ghost", "scripts.Nowhere", "scene");
    EXPECT_TRUE(trace.messages().empty());
    engine->behaviors->add(b);
    engine->behaviors->initScripts();
    EXPECT_EQ(trace.messages(), std::vector<std::string>{"Could not init Behavior: Ghost with scripts.Nowhere"});
    // Another owner of the same missing class: no second line.
    auto again = liveBehavior(Dynamic(engine), "Ghost 2", "scripts.Nowhere", "scene");
    again->initScript();
    EXPECT_EQ(trace.messages().size(), 1u);
    ASSERT_TRUE(again->script);
    ASSERT_TRUE(b->script);
    EXPECT_EQ(&b->script->classInfo(), &SceneScript::staticClass());
    EXPECT_EQ(b->script->wrapper, nullptr);
    EXPECT_TRUE(engine->behaviors->hasBehavior("Ghost"));
    EXPECT_TRUE(engine->shout("ping", args({1})).isNull());
}

TEST_F(BehaviorManagerTest, AFailingConstructorLeavesTheBehaviourWithoutAScript) {
    testsupport::TraceCapture trace;
    auto b = liveBehavior(Dynamic(engine), "Broken", "scripts.Broken", "scene");
    engine->behaviors->add(b);
    engine->behaviors->initScripts();
    EXPECT_EQ(trace.messages(), (std::vector<std::string>{"Could not init Behavior: Broken with scripts.Broken", "cannot build"}));
    EXPECT_EQ(b->script, nullptr);
    // Messages and attribute access treat it as absent.
    EXPECT_TRUE(engine->say("Broken", "ping", args({})).isNull());
    // Dropping whatever has been traced so far leaves the next comparison with the lines of
    // getValue alone.
    trace.clear();
    EXPECT_TRUE(engine->getValue("Broken", "x").isNull());
    EXPECT_EQ(trace.messages(), std::vector<std::string>{"Warning: Behavior does not exist - Broken"});
}

// FailingInit throws a ScriptError by default and a std::runtime_error when textError is false.
// initScript must catch both, trace the behaviour's name and the error text, and keep the script
// with scriptInit still false.
TEST_F(BehaviorManagerTest, AFailingInitIsTracedAndTheGameGoesOn) {
    testsupport::TraceCapture trace;
    auto text = liveBehavior(Dynamic(engine), "Text", "scripts.FailingInit", "scene");
    text->initScript();
    EXPECT_EQ(trace.messages(), (std::vector<std::string>{"Error in when created for behavior: Text", "init failed"}));
    ASSERT_TRUE(text->script);
    EXPECT_FALSE(text->script->scriptInit);

    // An error of another kind does not end the scene load either.
    trace.clear();
    // Attributes are written into the script's fields before init runs. The text "false" thus
    // turns textError off in time for init to take its other branch, which the traced "not a text"
    // confirms.
    auto other = liveBehavior(Dynamic(engine), "Other", "scripts.FailingInit", "scene",
                              {attr(1, "textError", "boolean", "false")});
    EXPECT_NO_THROW(other->initScript());
    EXPECT_EQ(trace.messages(), (std::vector<std::string>{"Error in when created for behavior: Other", "not a text"}));
    EXPECT_FALSE(other->script->scriptInit);
}

// For a disabled behaviour, initScripts makes the script but holds back init. The first enable
// runs it, taking initCount from 0 to 1, and the second enable must leave it at 1.
TEST_F(BehaviorManagerTest, ADisabledBehaviourRunsItsInitWhenFirstEnabledAndOnlyOnce) {
    auto a = newActor();
    auto b = liveBehavior(Dynamic(a), "Plate", "scripts.Design_1_1_Plate", "actor", {}, /*enabled=*/false);
    a->addBehavior(b);
    a->initScripts();
    // The unchecked cast is valid only because the class name given above is the one Plate is
    // registered under. It also relies on the script existing while the behaviour is still
    // disabled.
    auto& p = static_cast<Plate&>(*b->script);
    EXPECT_EQ(p.initCount, 0);
    EXPECT_FALSE(p.scriptInit);
    a->enableBehavior("Plate");
    a->enableBehavior("Plate");
    EXPECT_EQ(p.initCount, 1);
    EXPECT_TRUE(p.scriptInit);
    EXPECT_TRUE(a->isBehaviorEnabled("Plate"));
    a->disableBehavior("Plate");
    EXPECT_FALSE(a->isBehaviorEnabled("Plate"));
    // An unknown name answers false, just like a disabled behaviour, so this query alone cannot
    // tell the two apart.
    EXPECT_FALSE(a->isBehaviorEnabled("Nope"));
}

// A message that a script has no method for goes to its forwardMessage with the message name. Two
// enabled plates and a disabled one show who takes part: shout reaches the enabled ones, and say
// picks one by name.
TEST_F(BehaviorManagerTest, CallAnswersTheLastResultAndForwardsUnknownMessages) {
    auto a = newActor();
    auto b1 = liveBehavior(Dynamic(a), "First", "scripts.Design_1_1_Plate", "actor");
    auto b2 = liveBehavior(Dynamic(a), "Second", "scripts.Design_1_1_Plate", "actor");
    auto off = liveBehavior(Dynamic(a), "Off", "scripts.Design_1_1_Plate", "actor", {}, false);
    for (auto& b : {b1, b2, off}) a->addBehavior(b);
    a->initScripts();
    auto& p1 = static_cast<Plate&>(*b1->script);
    auto& p2 = static_cast<Plate&>(*b2->script);
    auto& pOff = static_cast<Plate&>(*off->script);

    EXPECT_EQ(a->shout("ping", args({7})), Dynamic("plate:7"));
    EXPECT_TRUE(a->shout("unknown", args({})).isNull());
    EXPECT_EQ(p1.lastForward, "unknown");
    // The count is 1 because only "unknown" was forwarded; the earlier "ping" was answered by a
    // method and so is not counted.
    EXPECT_EQ(p2.forwarded, 1);
    EXPECT_EQ(pOff.forwarded, 0);  // disabled: neither message nor forward
    // A method failing with a text error is forwarded as well.
    EXPECT_TRUE(a->shout("fail", args({})).isNull());
    EXPECT_EQ(p1.lastForward, "fail");
    EXPECT_EQ(a->say("Second", "ping", args({"x"})), Dynamic("plate:x"));
    // Addressing a disabled behaviour by name gives null, the same answer as for a name that does
    // not exist.
    EXPECT_TRUE(a->say("Off", "ping", args({"x"})).isNull());
    EXPECT_TRUE(a->say("Nope", "ping", args({"x"})).isNull());
}

// Plate's constructor maps the name "Text" to the field "_text". Reading goes through that map, so
// both names work. Writing does not, so it needs "_text", and "Text" throws because Plate has no
// such field. The behaviour is disabled throughout, which must not matter to either.
TEST_F(BehaviorManagerTest, AttributesByNameIgnoreEnabledAndTranslateOnlyOnRead) {
    testsupport::TraceCapture trace;
    auto a = newActor();
    auto b = liveBehavior(Dynamic(a), "Plate", "scripts.Design_1_1_Plate", "actor", {attr(1, "Text", "text", "t")}, false);
    a->addBehavior(b);
    a->initScripts();
    EXPECT_EQ(a->getValue("Plate", "Text"), Dynamic("t"));
    a->setValue("Plate", "_text", Dynamic("u"));
    EXPECT_EQ(a->getValue("Plate", "_text"), Dynamic("u"));
    EXPECT_THROW(a->setValue("Plate", "Text", Dynamic("v")), runtime::ScriptError);
    EXPECT_TRUE(a->getValue("Nope", "x").isNull());
    // Writing to an unknown behaviour does not throw; it traces the same warning as reading, which
    // is why the expected line appears twice.
    a->setValue("Nope", "x", Dynamic(1));
    EXPECT_EQ(trace.messages(), (std::vector<std::string>{"Warning: Behavior does not exist - Nope",
                                                          "Warning: Behavior does not exist - Nope"}));
}

// After destroy, lookups by name answer false and messages answer null. This manager does not
// belong to the engine, so cleanUp would not reach it; the test destroys it itself.
TEST_F(BehaviorManagerTest, ADestroyedManagerAnswersEmpty) {
    auto m = make<BehaviorManager>();
    m->add(liveBehavior(Dynamic(engine), "Board", "scripts.Design_2_2_Board", "scene"));
    m->destroy();
    EXPECT_FALSE(m->hasBehavior("Board"));
    EXPECT_FALSE(m->isBehaviorEnabled("Board"));
    // There is nothing to compare here: the call passes by returning without an error.
    m->enableBehavior("Board");
    EXPECT_TRUE(m->call("ping", nullptr).isNull());
    EXPECT_TRUE(m->call2("Board", "ping", nullptr).isNull());
}

// Three instances go in and one live behaviour comes out. Instance "a" fits definition 40, "b"
// asks for 41, which the hook does not know and which is traced, and "c" is disabled and adds
// nothing.
TEST_F(BehaviorManagerTest, InitBehaviorsBuildsLiveBehavioursFromTheData) {
    testsupport::TraceCapture trace;
    auto defAttrs = make<runtime::Map>();
    defAttrs->set("1", Dynamic(attr(1, "owner", "text")));
    defAttrs->set("2", Dynamic(attr(2, "initCount", "int")));
    auto def = make<Behavior>(Dynamic(), nullptr, 40, "Board", "scripts.Design_2_2_Board", true, true, defAttrs,
                              "scene", false);
    DataHooks::behaviorDefinition = [&](std::int32_t id) { return id == 40 ? def : Ref<Behavior>(); };
    auto values = make<runtime::Map>();
    values->set("1", Dynamic("me"));
    // The definition has attributes 1 and 2 only, so the value under "9" has no attribute to go to
    // and must be ignored without a trace line.
    values->set("9", Dynamic("dropped"));
    auto instances = make<runtime::Map>();
    instances->set("a", Dynamic(make<BehaviorInstance>(40, values)));
    instances->set("b", Dynamic(make<BehaviorInstance>(41, make<runtime::Map>())));
    // This instance shares the definition and the values of "a", so the enabled flag is the one
    // thing that can keep it out.
    auto off = make<BehaviorInstance>(40, values);
    off->enabled = false;
    instances->set("c", Dynamic(off));
    Engine::initBehaviors(engine->behaviors, instances, Dynamic(engine), engine, true);
    EXPECT_EQ(trace.messages(), std::vector<std::string>{"Non-Existent Behavior ID (Init): 41"});
    ASSERT_EQ(engine->behaviors->behaviors->length(), 1);
    EXPECT_EQ(Script::getValueForScene("Board", "owner"), Dynamic("me"));
    // Attribute 2 has no value, so the field counts from 0. The test never calls initScripts, so
    // the 1 shows that initBehaviors ran init itself.
    EXPECT_EQ(Script::getValueForScene("Board", "initCount"), Dynamic(1));
    EXPECT_EQ(Script::sayToScene("Board", "ping", args({2})), Dynamic("board:2"));
    EXPECT_EQ(Script::shoutToScene("ping", args({3})), Dynamic("board:3"));
    EXPECT_TRUE(def->script == nullptr);  // the definition is never changed
}

// Each live behaviour gets the class its definition names as the registry
// holds it then: after the name changes, and after a class is registered.
TEST_F(BehaviorManagerTest, InitBehaviorsFindsTheClassTheRegistryHoldsNow) {
    testsupport::TraceCapture trace;
    auto def = make<Behavior>(Dynamic(), nullptr, 40, "Board", "scripts.Design_2_2_Board", true, true,
                              make<runtime::Map>(), "scene", false);
    DataHooks::behaviorDefinition = [&](std::int32_t id) { return id == 40 ? def : Ref<Behavior>(); };
    auto instances = make<runtime::Map>();
    instances->set("a", Dynamic(make<BehaviorInstance>(40, make<runtime::Map>())));
    // Each call fills a new manager from the same instance and definition, so a changed answer can
    // come only from the definition's class name, the registry or the owner passed in. A null
    // result means that no class was found, and the inner expectation rules out a missing
    // behaviour.
    auto classOfLast = [&](const Ref<Engine>& owner) -> const runtime::ClassInfo* {
        auto manager = make<BehaviorManager>();
        Engine::initBehaviors(manager, instances, Dynamic(engine), owner, false);
        Ref<Behavior> b = manager->behaviors->length() == 1 ? manager->behaviors->get(0).as<Behavior>() : nullptr;
        EXPECT_TRUE(b);
        return b ? b->cls : nullptr;
    };
    // The name must be one that nothing else registers, since the next line requires it to be
    // unknown at the start.
    const std::string late = "tests.LateBoardForClassLookUp";
    ASSERT_EQ(runtime::ClassRegistry::find(late), nullptr);
    EXPECT_EQ(classOfLast(engine), runtime::ClassRegistry::find("scripts.Design_2_2_Board"));
    EXPECT_EQ(classOfLast(engine), runtime::ClassRegistry::find("scripts.Design_2_2_Board"));
    // Without an engine no class is kept.
    EXPECT_EQ(classOfLast(nullptr), nullptr);
    // The definition object stays the same and only its class name changes. A class remembered per
    // definition would still answer with Board here.
    def->classname = "scripts.Design_1_1_Plate";
    EXPECT_EQ(classOfLast(engine), runtime::ClassRegistry::find("scripts.Design_1_1_Plate"));
    def->classname = late;
    EXPECT_EQ(classOfLast(engine), nullptr);
    // The line above has just looked this name up and found nothing. Registering it now checks
    // that the failed lookup is not remembered either.
    const runtime::ClassInfo& registered =
        runtime::defineClass(late, &SceneScript::staticClass(), [](runtime::ClassInfo&) {});
    EXPECT_EQ(classOfLast(engine), &registered);
    EXPECT_TRUE(trace.messages().empty());
}

// A behaviour names a registered class that is not a script of its kind: the
// engine itself would load a scene whose behaviour is again an engine.
TEST_F(BehaviorManagerTest, AClassThatIsNotABehaviourOfTheRightKindIsSkippedWithOneLine) {
    struct Case {
        const char* classname;
        const char* type;
    };
    // Each name is registered, so the rejection must come from the kind of class: the engine, a
    // behaviour, an array, an actor script offered to a scene and a scene script offered to an
    // actor.
    const Case cases[] = {{"com.quarvel.Engine", "scene"},
                          {"com.quarvel.Engine", "actor"},
                          {"com.quarvel.behavior.Behavior", "scene"},
                          {"Array", "scene"},
                          {"scripts.Design_1_1_Plate", "scene"},
                          {"scripts.Design_2_2_Board", "actor"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.classname) + " as " + c.type);
        ASSERT_NE(runtime::ClassRegistry::find(c.classname), nullptr);
        // The engine class appears in two cases. Without this reset, its report in the first could
        // silence the line expected in the second.
        Behavior::forgetReportedClasses();
        testsupport::TraceCapture trace;
        // The current engine is noted so that the comparison below can show that trying the class
        // did not replace it.
        Engine* before = Engine::engine.get();
        auto b = liveBehavior(Dynamic(engine), "Level", c.classname, c.type);
        b->initScript();
        auto again = liveBehavior(Dynamic(engine), "Level 2", c.classname, c.type);
        again->initScript();
        EXPECT_EQ(b->script, nullptr);
        EXPECT_EQ(again->script, nullptr);
        EXPECT_EQ(Engine::engine.get(), before) << "an engine was made";
        ASSERT_EQ(trace.messages().size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test that leaves the rest of the line open.
        EXPECT_EQ(trace.messages()[0].rfind(std::string("Could not init Behavior: Level with ") + c.classname, 0), 0u);
    }
}
