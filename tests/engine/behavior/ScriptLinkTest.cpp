// The behaviours' link to the scripting interface above them: what the
// interface installs when it registers its classes, and the link answering
// nothing, safely, while nothing is installed.
#include <gtest/gtest.h>

#include "engine/behavior/ScriptLink.h"
#include "tests/engine/behavior/TestScripts.h"

using namespace quarvel;
using namespace behaviortest;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// The hooks and the Script fields used here are static and outlive a test. The member "saved" is
// filled while the fixture is constructed, before SetUp registers anything, and TearDown installs
// that set again.
class ScriptLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerTestScripts();
        engine = make<Engine>();
    }
    // The hooks go back first, so cleanUp already runs with them in place. The Script references
    // are emptied because they would otherwise keep this test's engine and actor alive.
    void TearDown() override {
        ScriptLink::install(saved);
        cleanUp(engine);
        Script::engine = nullptr;
        Script::lastCreatedActor = nullptr;
    }
    // A scene behaviour of a registered class, its script made.
    Ref<Behavior> initialised(const std::string& classname) {
        // The behaviour has to be in the manager before initScripts, which works on what the
        // manager holds. Callers must check the script, as it can be empty when no hooks are
        // installed.
        auto b = liveBehavior(Dynamic(engine), "Board", classname, "scene");
        engine->behaviors->add(b);
        engine->behaviors->initScripts();
        return b;
    }
    const ScriptLink::Hooks saved = ScriptLink::hooks();
    Ref<Engine> engine;
};

}  // namespace

TEST_F(ScriptLinkTest, RegistrationInstallsTheScriptingInterfacesAnswers) {
    EXPECT_EQ(ScriptLink::actorScriptClass(), &ActorScript::staticClass());
    EXPECT_EQ(ScriptLink::sceneScriptClass(), &SceneScript::staticClass());
    const Ref<BehaviorScript> placeholder = ScriptLink::placeholderScript();
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(&placeholder->classInfo(), &SceneScript::staticClass());
    EXPECT_FALSE(ScriptLink::isActorScript(*placeholder));

    const Ref<Actor> actor = newActor();
    const Ref<Plate> plate = make<Plate>(actor);
    EXPECT_TRUE(ScriptLink::isActorScript(*plate));
    EXPECT_EQ(ScriptLink::actorOwner(Dynamic(actor)), Dynamic(actor));
    // The engine is an object too, but not an actor, so the answer is null and not the value
    // passed in.
    EXPECT_TRUE(ScriptLink::actorOwner(Dynamic(engine)).isNull());

    // The test never assigns this field; it was set when SetUp made the engine.
    EXPECT_EQ(Script::engine, engine);
    ScriptLink::mousePressedAt(3, 4);
    ScriptLink::mouseReleasedAt(5, 6);
    // One coordinate of each notice is sampled: x of the press, 3, and y of the release, 6.
    EXPECT_EQ(Script::mpx, 3);
    EXPECT_EQ(Script::mry, 6);
    ScriptLink::actorCreated(actor);
    EXPECT_EQ(Script::lastCreatedActor, actor);
    ScriptLink::sceneEnded();
    EXPECT_EQ(Script::lastCreatedActor, nullptr);

    EXPECT_TRUE(initialised("scripts.Design_2_2_Board")->script);
}

TEST_F(ScriptLinkTest, BeforeInstallationEveryCallIsSafeAndDoesNothing) {
    ScriptLink::install({});
    EXPECT_EQ(ScriptLink::actorScriptClass(), nullptr);
    EXPECT_EQ(ScriptLink::sceneScriptClass(), nullptr);
    EXPECT_FALSE(ScriptLink::placeholderScript());

    const Ref<Actor> actor = newActor();
    const Ref<Plate> plate = make<Plate>(actor);
    EXPECT_FALSE(ScriptLink::isActorScript(*plate));
    EXPECT_TRUE(ScriptLink::actorOwner(Dynamic(actor)).isNull());
    EXPECT_TRUE(ScriptLink::sceneObject(engine, "actor", 0).isNull());
    EXPECT_TRUE(ScriptLink::sceneObject(nullptr, "region", 0).isNull());

    // The notices reach no static.
    Script::engine = nullptr;
    // The field was emptied just before because SetUp's engine had already been recorded there,
    // which would hide whether this call writes to it.
    ScriptLink::setEngine(engine.get());
    EXPECT_EQ(Script::engine, nullptr);
    Script::mpx = Script::mry = 0;
    ScriptLink::mousePressedAt(3, 4);
    ScriptLink::mouseReleasedAt(5, 6);
    EXPECT_EQ(Script::mpx, 0);
    EXPECT_EQ(Script::mry, 0);
    ScriptLink::actorCreated(actor);
    EXPECT_EQ(Script::lastCreatedActor, nullptr);
    // Setting the actor by hand gives sceneEnded something to clear, so an unchanged value proves
    // that the notice did nothing.
    Script::lastCreatedActor = actor;
    ScriptLink::sceneEnded();
    EXPECT_EQ(Script::lastCreatedActor, actor);

    // A behaviour makes no script, of its own class or the placeholder.
    EXPECT_FALSE(initialised("scripts.Design_2_2_Board")->script);
    EXPECT_FALSE(initialised("scripts.Nowhere")->script);
}
