// The generated event scripts by name: which names resolve, what they create,
// and that an empty one does nothing a plain scene or actor script would not.
#include <gtest/gtest.h>

#include <algorithm>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "engine/script/Script.h"
#include "engine/world/Actor.h"
#include "game/GameClasses.h"
#include "game/events/EventScripts.h"
#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"
#include "tests/support/EngineHarness.h"

using runtime::Dynamic;

namespace {

const runtime::ClassInfo* eventClass(const std::string& family, int id) {
    scripts::registerGameClasses();
    return runtime::ClassRegistry::find("scripts." + family + "_" + std::to_string(id));
}

}  // namespace

// The scene list is the game's scene table, the data's scenes among them; every actor type of the data
// that has an event script is on the actor list, which is the longer list of
// every actor type the game's editor made (183, from 2 to 508).
TEST(EventScripts, TheIdListsAreThoseOfTheGameData) {
    EXPECT_EQ(scripts::actorEventIds().size(), 183u);
    EXPECT_EQ(scripts::actorEventIds().front(), 2);
    EXPECT_EQ(scripts::actorEventIds().back(), 508);
    const auto data = testsupport::EngineHarness::gameData();
    if (data.empty()) GTEST_SKIP() << "no generated game data under QUARVEL_BINARY_DIR";
    pugi::xml_document scenes, resources;
    ASSERT_TRUE(scenes.load_file((data / "assets/data/scenes.xml").c_str()));
    ASSERT_TRUE(resources.load_file((data / "assets/data/resources.xml").c_str()));
    std::vector<std::int32_t> sceneIds;
    for (pugi::xml_node s : scenes.child("scenes").children("scene")) sceneIds.push_back(s.attribute("id").as_int());
    std::sort(sceneIds.begin(), sceneIds.end());
    // Every scene of the data has its class (levels without a map have no scene yet).
    ASSERT_FALSE(sceneIds.empty());
    for (std::int32_t id : sceneIds)
        EXPECT_TRUE(std::binary_search(scripts::sceneEventIds().begin(), scripts::sceneEventIds().end(), id)) << id;
    int typesWithScripts = 0;
    for (pugi::xml_node a : resources.child("data").children("actor")) {
        if (std::string(a.attribute("eventsnippetid").value()).empty()) continue;
        ++typesWithScripts;
        const std::int32_t id = a.attribute("id").as_int();
        const auto& ids = scripts::actorEventIds();
        EXPECT_TRUE(std::binary_search(ids.begin(), ids.end(), id)) << "actor type " << id;
    }
    EXPECT_GT(typesWithScripts, 0);
}

TEST(EventScripts, EveryListedNameResolvesToItsOwnClass) {
    for (const char* family : {"SceneEvents", "ActorEvents"}) {
        const bool scene = std::string(family) == "SceneEvents";
        const auto& ids = scene ? scripts::sceneEventIds() : scripts::actorEventIds();
        const runtime::ClassInfo& base =
            scene ? quarvel::SceneScript::staticClass() : quarvel::ActorScript::staticClass();
        for (int id : ids) {
            const runtime::ClassInfo* cls = eventClass(family, id);
            ASSERT_NE(cls, nullptr) << family << " " << id;
            EXPECT_EQ(cls->name(), "scripts." + std::string(family) + "_" + std::to_string(id));
            EXPECT_EQ(cls->base(), &base) << cls->name();
            EXPECT_TRUE(cls->canCreate()) << cls->name();
            EXPECT_NE(cls->member("init"), nullptr) << cls->name();
            EXPECT_NE(cls->member("forwardMessage"), nullptr) << cls->name();
            EXPECT_TRUE(cls->statics().empty()) << cls->name();
        }
    }
}

TEST(EventScripts, NamesOutsideTheListsResolveToNothing) {
    const struct {
        const char* family;
        int id;
    } cases[] = {{"SceneEvents", 5}, {"SceneEvents", 60}, {"SceneEvents", 0}, {"SceneEvents", 73},
                 {"ActorEvents", 198}, {"ActorEvents", 1}, {"ActorEvents", 509}};
    for (const auto& c : cases) EXPECT_EQ(eventClass(c.family, c.id), nullptr) << c.family << " " << c.id;
    // No leading zeros.
    scripts::registerGameClasses();
    EXPECT_EQ(runtime::ClassRegistry::find("scripts.SceneEvents_09"), nullptr);
    EXPECT_NE(runtime::ClassRegistry::find("scripts.SceneEvents_9"), nullptr);
    EXPECT_NE(runtime::ClassRegistry::find("scripts.ActorEvents_8"), nullptr);
}

TEST(EventScripts, ASceneScriptMadeByNameIsAnEmptySceneScript) {
    const runtime::ClassInfo* cls = eventClass("SceneEvents", 9);
    ASSERT_NE(cls, nullptr);
    const Dynamic args[] = {Dynamic(0), Dynamic()};
    auto made = runtime::cast<quarvel::SceneScript>(cls->create(runtime::Args(args, 2)));
    ASSERT_TRUE(made);
    EXPECT_EQ(&made->classInfo(), cls);
    // Its own init, found by name, runs and registers nothing.
    auto init = runtime::reflect::boundMethod(made, "init");
    ASSERT_TRUE(init);
    init->call({});
    EXPECT_TRUE(!made->propertyChangeListeners || made->propertyChangeListeners->size() == 0);
    // A message it has no member for goes to the empty forwardMessage.
    const Dynamic message[] = {Dynamic("noSuchMessage")};
    EXPECT_TRUE(runtime::reflect::callMethod(made, "forwardMessage", runtime::Args(message, 1)).isNull());
}

TEST(EventScripts, AnActorScriptMadeByNameActsOnTheActorItWasMadeFor) {
    struct Case {
        int type;
        double spin;  // the actor's turn after init
    };
    const Case cases[] = {{8, 0}, {337, scripts::ActorEvents337::SPIN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const runtime::ClassInfo* cls = eventClass("ActorEvents", c.type);
        ASSERT_NE(cls, nullptr);
        // An actor moved without the physics world, so its turn is its own.
        auto actor = runtime::make<quarvel::Actor>();
        actor->physicsMode = 1;
        const Dynamic args[] = {Dynamic(0), Dynamic(actor), Dynamic()};
        auto made = runtime::cast<quarvel::ActorScript>(cls->create(runtime::Args(args, 3)));
        ASSERT_TRUE(made);
        EXPECT_EQ(made->actor.get(), actor.get());
        EXPECT_EQ(&made->classInfo(), cls);
        runtime::reflect::callMethod(made, "init", {});
        EXPECT_NEAR(actor->getAngularVelocity(), c.spin, 1e-9);
        // Made without an actor, init touches nothing.
        const Dynamic bare[] = {Dynamic(0), Dynamic(), Dynamic()};
        auto alone = runtime::cast<quarvel::ActorScript>(cls->create(runtime::Args(bare, 3)));
        ASSERT_TRUE(alone);
        EXPECT_FALSE(alone->actor);
        alone->init();
    }
}
