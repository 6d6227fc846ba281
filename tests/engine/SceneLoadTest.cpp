// Scene loading on small scene files written by the test: the atlas set of a
// scene switch, and the steps that place actors and joints when the scene
// model holds something the loader cannot use.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/script/Script.h"
#include "engine/world/Actor.h"
#include "engine/data/Sprite.h"
#include "engine/data/ActorInstance.h"
#include "engine/data/JointDefinition.h"
#include "engine/physics/PhysicsWorld.h"
#include "runtime/IntMap.h"
#include "tests/engine/io/SceneFixture.h"
#include "tests/support/TraceCapture.h"

using quarvel::Engine;
using quarvel::Scene;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Loads a small scene, written to disk as XML by each test, into a bare engine and checks what the
// loader keeps, skips or reports. The fixture registers one Scene object in the game model, and
// the loader fills that same object, so tests can edit its actors or joints after a load and run a
// single loading step again. That is how definitions the file reader would refuse reach the
// loader. Requests that must survive into the load, such as atlas changes or queued actors, are
// made on the engine before loadScene.
class SceneLoad : public scenetest::SceneTest {
protected:
    // The base SetUp has to run first, since it provides the data and the model that are filled in
    // here.
    void SetUp() override {
        SceneTest::SetUp();
        engine = make<Engine>();
        // The sprite of the fixture's actor type.
        data->resources[3] = make<quarvel::Sprite>(3, 0, "Player", 32, 32, 0);
        // The game model's one scene, which reads the files the test writes.
        current = make<Scene>(kScene, "Loaded");
        // The model and the test share this object, so what loadScene reads from the file shows up
        // in current.
        model->scenes[kScene] = current;
    }
    // The engine is cleaned up while its statics and the fixture's model still exist; only then
    // are the statics reset and the base torn down. The null check covers a SetUp that ended
    // before the engine was made.
    void TearDown() override {
        if (engine) engine->cleanup();
        Engine::resetStatics();
        engine = nullptr;
        SceneTest::TearDown();
    }

    // Writes the scene with an atlases element (none when `atlases` is empty).
    void writeScene(const std::string& atlases, const std::string& body = sections()) {
        // The path depends only on kScene, so each call targets the same file and one scene id can
        // be loaded with different contents.
        write("assets/data/scene-" + std::to_string(kScene) + ".xml", sceneXml(body + atlases));
    }
    // Only the keys count as the set of loaded atlases; the stored values are not looked at.
    std::set<std::int32_t> loaded() const {
        std::set<std::int32_t> out;
        for (const auto& [id, v] : engine->loadedAtlases->entries) out.insert(id);
        return out;
    }
    // Builds the engine's form of a set, a map in which each id is stored under itself.
    static Ref<runtime::IntMap> setOf(const std::set<std::int32_t>& ids) {
        auto m = make<runtime::IntMap>();
        for (std::int32_t id : ids) m->set(id, Dynamic(id));
        return m;
    }

    static constexpr std::int32_t kScene = 12;
    Ref<Engine> engine;
    Ref<Scene> current;
};

// Atlases of the game model here: 1 for every scene, 3 and 5 for some.
TEST_F(SceneLoad, TheAtlasSetOfASceneSwitch) {
    // One switch: the atlases loaded before it, the scene's own element, the requests made by
    // scripts, and the set expected afterwards.
    struct Case {
        const char* what;
        std::set<std::int32_t> before;
        std::string element;  // the scene's atlases element
        std::set<std::int32_t> toLoad, toUnload;
        std::set<std::int32_t> after;
    };
    // The set starts from the loaded atlases when they are retained, otherwise from the
    // every-scene atlas alone. Members and requested loads are added, then unloads are taken away.
    // In the first case {1, 3} shrinks to {1} and 5 joins, giving {1, 5}; in the fifth, 5 is added
    // twice and still removed, leaving {1}. Without an element {3, 5} stays as it is, and atlas 1
    // is not added.
    const std::vector<Case> cases = {
        {"keeps the every-scene atlas, adds its own", {1, 3}, R"(<atlases retainAtlases="false" members="5,"/>)", {}, {}, {1, 5}},
        {"retains all it had", {1, 3}, R"(<atlases retainAtlases="true" members=""/>)", {}, {}, {1, 3}},
        {"no atlases element retains", {3, 5}, "", {}, {}, {3, 5}},
        {"requested ones join", {1}, R"(<atlases retainAtlases="false" members=""/>)", {3}, {}, {1, 3}},
        {"removals come after all additions", {1}, R"(<atlases retainAtlases="false" members="5,"/>)", {5}, {5}, {1}},
        {"even the every-scene atlas can go", {1, 3}, R"(<atlases retainAtlases="true" members=""/>)", {}, {1}, {3}},
        {"an id that names no atlas is left out", {1}, R"(<atlases retainAtlases="false" members=""/>)", {99}, {}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeScene(c.element);
        // The flags live in the model, which all cases share, so they are set to match this case's
        // starting set and nothing is left from the case before.
        for (auto& [id, atlas] : model->atlases) atlas->active = c.before.count(id) != 0;
        engine->loadedAtlases = setOf(c.before);
        engine->atlasesToLoad = setOf(c.toLoad);
        engine->atlasesToUnload = setOf(c.toUnload);
        testsupport::TraceCapture trace;
        engine->loadScene(kScene);
        EXPECT_EQ(loaded(), c.after);
        // Goes through the model's atlases and not the loaded ones, so an atlas that was dropped
        // but kept its flag is caught too.
        for (auto& [id, atlas] : model->atlases) EXPECT_EQ(atlas->active, c.after.count(id) != 0) << id;
        // Requests are used up by one load; left in place they would apply again at the next
        // switch.
        EXPECT_TRUE(engine->atlasesToLoad->entries.empty());
        EXPECT_TRUE(engine->atlasesToUnload->entries.empty());
        if (c.toLoad.count(99)) {
            EXPECT_TRUE(trace.contains("Atlas 99 asked for is not in the game model; left out"));
        }
        // Takes the scene down so that the next case loads into an empty engine.
        engine->cleanup();
    }
}

TEST_F(SceneLoad, PlacedActorsWithoutAnActorTypeAreLeftOut) {
    writeScene("", sections(R"(<actor aid="0" x="10" y="10" z="0" a="0" group="0" id="4" c="false"/>)", "", "", "",
                            "", layer(0, 0)));
    engine->loadScene(kScene);
    ASSERT_TRUE(current);
    EXPECT_EQ(engine->allActors.size(), 1u);
    // An instance whose type is gone (a resource of another kind is refused by the reader).
    current->actors[5] = make<quarvel::ActorInstance>(5, 0, 0, 1, 1, 0, 0, 0, 777, nullptr, false);
    testsupport::TraceCapture trace;
    // Runs this one step again on the edited scene. It only queues actors, so the good actor 0 is
    // in actorsToCreate and actor 5 is not.
    engine->actors().loadActors();
    EXPECT_TRUE(trace.contains("Actor 5 of scene 12 has no actor type; left out"));
    EXPECT_EQ(engine->actorsToCreate->length(), 1);
}

TEST_F(SceneLoad, JointsOfUnknownTypesOrNamingMissingActorsAreSkipped) {
    writeScene("", sections(R"(<actor aid="0" x="10" y="10" z="0" a="0" group="0" id="4" c="false"/>)", "", "", "",
                            "", layer(0, 0)));
    engine->loadScene(kScene);
    ASSERT_TRUE(current);
    ASSERT_TRUE(engine->world);
    // A baseline, so that the checks below count only joints made by the calls in this test.
    const std::int32_t before = engine->world->world().GetJointCount();
    // Fields not set here, the motor's among them, keep the defaults of JointDefinition.
    auto joint = [](std::int32_t type, std::int32_t id, std::int32_t a1, std::int32_t a2) {
        auto j = make<quarvel::JointDefinition>();
        j->type = type;
        j->ID = id;
        j->actor1 = a1;
        j->actor2 = a2;
        return j;
    };
    current->joints.clear();
    // Actor 0 exists, so the type is the only reason for this one to be skipped. In the next two
    // one actor is missing, once as the first and once as the second.
    current->joints[0] = joint(e_pulleyJoint, 0, 0, -1);
    current->joints[1] = joint(e_revoluteJoint, 1, 77, -1);
    current->joints[2] = joint(e_distanceJoint, 2, 0, 78);
    current->joints[3] = joint(e_distanceJoint, 3, 0, -1);  // a stick needs a second actor
    testsupport::TraceCapture trace;
    engine->joints().loadJoints(engine->actors());
    EXPECT_EQ(engine->world->world().GetJointCount(), before);
    EXPECT_TRUE(trace.contains("Joint 1 names actor 77, which does not exist; the joint is left out"));
    EXPECT_TRUE(trace.contains("Joint 2 names actor 78, which does not exist; the joint is left out"));
    EXPECT_TRUE(trace.contains("Joint 3 names actor -1, which does not exist; the joint is left out"));
    // Three lines for four definitions: each of the others was named above, so none is left for
    // the pulley.
    EXPECT_EQ(trace.lines().size(), 3u);  // the pulley is ignored without a word

    // A hinge on the world's ground gets its motor speed negated.
    current->joints.clear();
    // For a hinge or a slide -1 as the second actor means the ground, while the stick above was
    // refused for the same value.
    auto hinge = joint(e_revoluteJoint, 4, 0, -1);
    hinge->enableMotor = true;
    hinge->motorSpeed = 2;
    current->joints[4] = hinge;
    // LINE_JOINT is the engine's own type value; the Box2D joint made from it is a prismatic one,
    // as checked below.
    auto slide = joint(quarvel::JointDefinition::LINE_JOINT, 5, 0, -1);
    slide->enableMotor = true;
    slide->motorSpeed = 2;
    current->joints[5] = slide;
    engine->joints().loadJoints(engine->actors());
    ASSERT_EQ(engine->world->world().GetJointCount(), before + 2);
    // Joints are found by the ID of their definition, 4 and 5 here, not by their position in the
    // world's list.
    b2Joint* h = engine->joints().getJoint(4);
    ASSERT_TRUE(h);
    ASSERT_EQ(h->GetType(), e_revoluteJoint);
    EXPECT_FLOAT_EQ(static_cast<b2RevoluteJoint*>(h)->GetMotorSpeed(), -2);
    b2Joint* s = engine->joints().getJoint(5);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->GetType(), e_prismaticJoint);
    // The sliding speed keeps its sign (pixels per second, physics units inside).
    EXPECT_FLOAT_EQ(static_cast<b2PrismaticJoint*>(s)->GetMotorSpeed(), static_cast<float>(2 / Engine::physicsScale));
}

TEST_F(SceneLoad, QueuedActorsAreCreatedAfterThePlacedOnes) {
    writeScene("", sections(R"(<actor aid="0" x="10" y="10" z="0" a="0" group="0" id="4" c="false"/>)", "", "", "",
                            "", layer(0, 0)));
    // Asked for before any scene is loaded, so the request has to wait in
    // actorsToCreateInNextScene until loadScene takes it up.
    engine->createActorInNextScene(Dynamic(data->resources[kActorType]), 40, 50, 0);
    engine->loadScene(kScene);
    // One actor from the file and one from the queue.
    EXPECT_EQ(engine->allActors.size(), 2u);
    ASSERT_TRUE(quarvel::Script::lastCreatedActor);
    EXPECT_EQ(quarvel::Script::lastCreatedActor->typeID, kActorType);
    // The queue is emptied by the load, so a later scene does not create the same actor again.
    EXPECT_EQ(engine->actorsToCreateInNextScene->length(), 0);
    EXPECT_EQ(engine->actorsToCreate, nullptr);
}

}  // namespace
