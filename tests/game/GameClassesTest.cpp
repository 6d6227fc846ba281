// The registration table against the generated game data: every behaviour
// class the data names is registered, of the kind the data says, and takes
// each attribute by its field and its display name with a value of the
// attribute's type; and the run's objects are forgotten in one call.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>

#include "engine/data/Attribute.h"
#include "engine/script/Script.h"
#include "engine/data/Scene.h"
#include "game/GameClasses.h"
#include "game/flow/LevelFactory.h"
#include "game/services/Achieve.h"
#include "game/services/Analytics.h"
#include "game/services/BackMusic.h"
#include "game/services/Gamepad.h"
#include "game/services/Steam.h"
#include "runtime/ClassInfo.h"
#include "tests/game/support/ServicesFixture.h"
#include "tests/support/EngineHarness.h"

using runtime::Dynamic;

namespace {

// A value of the attribute's type as the engine converts its text, or null
// for the kinds whose value is a resource or an id of the running scene.
Dynamic sampleOf(const std::string& type) {
    if (type == "scene") return Dynamic(runtime::make<quarvel::Scene>(7, "Sample"));
    const char* text = type == "number" || type == "float" ? "7.5"
                       : type == "int"                      ? "7"
                       : type == "boolean" || type == "bool" ? "true"
                       : type == "text" || type == "control" ? "sample text"
                                                             : nullptr;
    if (!text) return {};
    auto attribute = runtime::make<quarvel::Attribute>(0, "f", "F", Dynamic(text), type, Dynamic(), false);
    return attribute->getRealValue();
}

}  // namespace

TEST(GameClasses, EveryBehaviourTheGameDataNamesResolvesByName) {
    const auto data = testsupport::EngineHarness::gameData();
    if (data.empty()) GTEST_SKIP() << "no generated game data under QUARVEL_BINARY_DIR";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((data / "assets/data/behaviors.xml").c_str()));
    scripts::registerGameClasses();

    int behaviours = 0, attributes = 0;
    for (pugi::xml_node b : doc.child("behaviors").children("behavior")) {
        const std::string cls = b.attribute("class").value(), type = b.attribute("type").value();
        SCOPED_TRACE(std::string(b.attribute("name").value()) + " (" + cls + ")");
        const runtime::ClassInfo* info = runtime::ClassRegistry::find(cls);
        ASSERT_NE(info, nullptr) << "not registered";
        ASSERT_TRUE(type == "actor" || type == "scene") << type;
        const runtime::ClassInfo& base =
            type == "actor" ? quarvel::ActorScript::staticClass() : quarvel::SceneScript::staticClass();
        EXPECT_TRUE(info->isSubclassOf(base)) << "not a " << type << " script";
        // The engine's arguments: (placeholder, owner, engine) or (placeholder, engine).
        const Dynamic args[] = {Dynamic(0), Dynamic(), Dynamic()};
        auto script = runtime::cast<quarvel::Script>(info->create(runtime::Args(args, type == "actor" ? 3 : 2)));
        ASSERT_TRUE(script) << "cannot be created";
        ++behaviours;

        for (pugi::xml_node a : b.children()) {
            // What the engine's reader does not take for an attribute.
            if (std::string n = a.name(); n == "snippets" || n == "blocks" || n == "events") continue;
            const std::string kind = a.name(), field = a.attribute("name").value(),
                              display = a.attribute("fullname").value();
            SCOPED_TRACE(kind + " " + field);
            ++attributes;
            EXPECT_TRUE(runtime::reflect::hasField(script, field)) << "no such field";
            EXPECT_EQ(script->toInternalName(display), field) << "the display name maps elsewhere";
            const Dynamic sample = sampleOf(kind);
            if (sample.isNull()) continue;
            runtime::reflect::setField(script, field, sample);
            EXPECT_EQ(runtime::reflect::getField(script, field), sample) << "a field of another type";
        }
    }
    // The level's two scene behaviours and the player's six at least.
    EXPECT_GE(behaviours, 9);
    EXPECT_GE(attributes, 13);
}

class RunObjects : public gametest::ServicesFixture {};

TEST_F(RunObjects, OneCallForgetsEveryObjectOfTheRun) {
    scripts::Analytics::getInstance();
    scripts::Gamepad::getInstance();
    scripts::BackMusic::getInstance();
    scripts::Achieve::getInstance();
    scripts::Steam::getInstance();
    scripts::LevelFactory::getFactory();
    scripts::resetGameServicesForTesting();
    EXPECT_FALSE(scripts::Analytics::instance);
    EXPECT_FALSE(scripts::Gamepad::instance);
    EXPECT_FALSE(scripts::BackMusic::instance);
    EXPECT_FALSE(scripts::Achieve::instance);
    EXPECT_FALSE(scripts::Steam::instance);
    EXPECT_FALSE(scripts::LevelFactory::instance);
    // The level table is still reached by its name of the registry.
    const runtime::ClassInfo* table = runtime::ClassRegistry::find("scripts.LevelFactory");
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(runtime::reflect::getStatic(*table, "factory").isNull());
    scripts::LevelFactory::getFactory();
    EXPECT_FALSE(runtime::reflect::getStatic(*table, "factory").isNull());
}
