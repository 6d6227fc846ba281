// Attribute conversion by type string and the writing of attributes into scripts.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/data/DataHooks.h"
#include "engine/data/GameModel.h"
#include "engine/data/Scene.h"
#include "tests/engine/behavior/TestScripts.h"
#include "tests/support/TraceCapture.h"

using namespace quarvel;
using namespace behaviortest;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Checks the two stages an attribute goes through: getRealValue turns the stored value into a
// typed one according to the type string, and initScript writes such values into the fields of a
// behaviour's script. The first tests convert single attributes. The later ones build live
// behaviours on actors or on the engine and read the script's fields afterwards. Lookups go
// through shared state, namely the resource hook, the game model and the engine's tables of
// actors, regions and groups, which a test fills before converting.
class AttributeTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerTestScripts();
        engine = make<Engine>();
    }
    // The hook and the game model are static and would carry over into the next test. Some hooks
    // also capture a test's locals by reference, so they must not be called after it ends.
    void TearDown() override {
        cleanUp(engine);
        DataHooks::resourceOfKind = nullptr;
        GameModel::reset();
    }
    Ref<Engine> engine;
};

// Builds a new attribute for each call, so a result kept by an earlier conversion cannot influence
// the next.
Dynamic convert(const std::string& type, Dynamic value) { return attr(1, "f", type, std::move(value))->getRealValue(); }

}  // namespace

TEST_F(AttributeTest, EachTypeStringConvertsItsValue) {
    struct Case {
        const char* type;
        Dynamic value;
        Dynamic expected;
    };
    // Numbers are read from the leading part of the text, so "-7px" gives -7, while "abc" gives
    // null for an int. A colour with three parts leaves the top byte at 0, and a fourth part fills
    // it: "10,20,30,255" becomes 0xFF0A141E. Empty or null colours become 0xFF000000, and a part
    // that is no number counts as 0. An unknown type gives null.
    const Case cases[] = {
        {"int", "42", 42},
        {"int", "0x1F", 31},
        {"int", "  -7px", -7},
        {"int", "abc", Dynamic()},
        {"int", 3.9, 3},
        {"float", "2.5", 2.5},
        {"number", "1e2x", 100.0},
        {"bool", "true", true},
        {"boolean", "True", false},
        {"bool", true, false},  // only the text "true"
        {"color", "255,0,0", 0x00FF0000},
        {"color", "10,20,30,255", static_cast<std::int32_t>(0xFF0A141Eu)},
        {"color", "", static_cast<std::int32_t>(0xFF000000u)},
        {"color", Dynamic(), static_cast<std::int32_t>(0xFF000000u)},
        {"color", "1,x,3", 0x00010003},
        {"actorgroup", "3", 3},
        {"control", "jump", "jump"},
        {"effect", 5, 5},
        {"animation", "walk", "walk"},
        {"game-attribute", "score", "score"},
        {"text", "hello", "hello"},
        {"sound", Dynamic(), Dynamic()},
        {"font", "null", Dynamic()},
        {"actortype", "", Dynamic()},
        {"joint", "12", 12},
        {"region", "0x10", 16},
        {"actor", "5", 5},
        {"actor", Dynamic(), Dynamic()},
        {"mystery", "5", Dynamic()},
        {"mystery", Dynamic(), Dynamic()},
    };
    for (const Case& c : cases) {
        Dynamic got = convert(c.type, c.value);
        // Types are compared as well as values, so an int 3 returned where a float is expected
        // cannot pass merely because the numbers agree.
        EXPECT_TRUE(got.type() == c.expected.type() && got == c.expected)
            << c.type << " of " << c.value.toString() << " gave " << got.toString();
    }
    // NaN is not equal to itself, so this case cannot be a row of the table.
    EXPECT_TRUE(std::isnan(convert("float", "px").floatValue()));
}

TEST_F(AttributeTest, ListsAndMapsAreTheStoredObjectsOrNewEmptyOnes) {
    auto list = make<runtime::Array>(std::initializer_list<Dynamic>{1, 2});
    // The conversion hands out the stored list itself. Copying happens later, when initScript
    // writes the field.
    EXPECT_EQ(convert("list", Dynamic(list)), Dynamic(list));
    EXPECT_TRUE(convert("list", "").isArray());
    EXPECT_TRUE(convert("list", Dynamic()).isArray());
    auto map = make<runtime::Map>();
    EXPECT_EQ(convert("map", Dynamic(map)), Dynamic(map));
    EXPECT_TRUE(convert("map", Dynamic()).isMap());
}

TEST_F(AttributeTest, ResourcesComeThroughTheDataLookupAndScenesFromTheGameModel) {
    auto sound = make<runtime::Map>();
    // Answers only for ID 4 with kind "sound", so the checks below can vary the ID and the kind
    // separately.
    DataHooks::resourceOfKind = [&](std::int32_t id, std::string_view kind) -> Dynamic {
        if (id == 4 && kind == "sound") return Dynamic(sound);
        return {};
    };
    // Has to run before the model is installed below: a missing game model must give null and not
    // fail.
    EXPECT_TRUE(convert("scene", Dynamic()).isNull());  // no game model yet
    auto model = make<GameModel>();
    auto scene = make<Scene>(0, "First");
    model->scenes[0] = scene;
    GameModel::instance = model;
    EXPECT_EQ(convert("sound", "4"), Dynamic(sound));
    EXPECT_TRUE(convert("font", "4").isNull());  // wrong kind
    EXPECT_TRUE(convert("sound", "9").isNull());
    EXPECT_EQ(convert("scene", Dynamic()), Dynamic(scene));  // null counts as 0
    // The model has a scene 0 but none with ID 3, so the lookup ends in null.
    EXPECT_TRUE(convert("scene", "3").isNull());
}

TEST_F(AttributeTest, ANonNullResultIsKeptAndANullOneIsRetried) {
    auto a = attr(1, "f", "list", Dynamic());
    // Converting null to a list creates a new array, so getting the same one from the second call
    // shows that the first result was kept.
    Dynamic first = a->getRealValue();
    EXPECT_EQ(a->getRealValue(), first);
    std::int32_t calls = 0;
    DataHooks::resourceOfKind = [&](std::int32_t, std::string_view) -> Dynamic {
        ++calls;
        return {};
    };
    auto s = attr(2, "s", "sound", "3");
    s->getRealValue();
    s->getRealValue();
    // Both calls reached the hook. A null result is not remembered, so a resource that becomes
    // available later can still be found.
    EXPECT_EQ(calls, 2);
}

TEST_F(AttributeTest, InitAttributesWritesEachFieldAndCopiesListsAndMaps) {
    auto stored = make<runtime::Array>(std::initializer_list<Dynamic>{1, 2});
    auto storedMap = make<runtime::Map>();
    storedMap->set("k", Dynamic(1));
    auto listDef = attr(1, "items", "list", Dynamic(stored));
    auto mapDef = attr(2, "table", "map", Dynamic(storedMap));
    auto a1 = newActor();
    auto a2 = newActor();
    // Both behaviours are built over the same stored list and map, as two actors sharing one
    // definition would be. Anything shared after initScript would show up as a change in the other
    // script.
    auto b1 = liveBehavior(Dynamic(a1), "Plate", "scripts.Design_1_1_Plate", "actor",
                           {attr(1, "items", "list", Dynamic(stored)), attr(2, "table", "map", Dynamic(storedMap)),
                            attr(3, "Text", "text", "hi"), attr(4, "count", "int", "12"),
                            attr(5, "speed", "number", "1.5"), attr(6, "flag", "boolean", "true")});
    auto b2 = liveBehavior(Dynamic(a2), "Plate", "scripts.Design_1_1_Plate", "actor",
                           {attr(1, "items", "list", Dynamic(stored)), attr(2, "table", "map", Dynamic(storedMap))});
    b1->initScript();
    b2->initScript();
    // The cast is unchecked and relies on the class name passed to liveBehavior creating a Plate.
    auto& p1 = static_cast<Plate&>(*b1->script);
    auto& p2 = static_cast<Plate&>(*b2->script);
    EXPECT_EQ(p1._text, "hi");  // through the name map
    EXPECT_EQ(p1.count, 12);
    EXPECT_EQ(p1.speed, 1.5);
    EXPECT_TRUE(p1.flag);
    EXPECT_EQ(p1.actor, a1);
    EXPECT_EQ(p1.wrapper, b1);
    // Stops here if a field was not written, since the lines below dereference both lists.
    ASSERT_TRUE(p1.items && p2.items);
    EXPECT_FALSE(p1.items == p2.items);
    EXPECT_FALSE(p1.items == stored);
    // The push gives this script three items. The other script and the stored list must stay at
    // two, which shows that the contents are separate and not just the references.
    p1.items->push(Dynamic(3));
    EXPECT_EQ(p2.items->length(), 2);
    EXPECT_EQ(stored->length(), 2);
    ASSERT_TRUE(p1.table && p2.table);
    EXPECT_FALSE(p1.table == storedMap);
    p1.table->set("x", Dynamic(2));
    EXPECT_FALSE(p2.table->exists("x"));
    EXPECT_FALSE(storedMap->exists("x"));
}

TEST_F(AttributeTest, HiddenJointAndOwnActorAttributesAreNotWritten) {
    auto owner = newActor();
    auto other = newActor();
    other->ID = 5;
    // Actor attributes hold an ID as text, so "5" is resolved through this table.
    engine->allActors[5] = other;
    // The last two attributes have the same type and value and differ in their names: "actor"
    // would overwrite the script's owner and is left out, "target" is written.
    auto b = liveBehavior(Dynamic(owner), "Plate", "scripts.Design_1_1_Plate", "actor",
                          {attr(1, "count", "int", "9", /*hidden=*/true), attr(2, "joint", "joint", "3"),
                           attr(3, "actor", "actor", "5"), attr(4, "target", "actor", "5")});
    b->initScript();
    auto& p = static_cast<Plate&>(*b->script);
    // The stored value is 9, so 0 means that the hidden attribute never reached the field.
    EXPECT_EQ(p.count, 0);
    EXPECT_TRUE(p.joint.isNull());
    EXPECT_EQ(p.actor, owner);   // an actor script keeps its owner
    EXPECT_EQ(p.target, other);  // looked up by ID

    // On a scene script the same "actor" attribute is written.
    auto s = liveBehavior(Dynamic(engine), "Board", "scripts.Design_2_2_Board", "scene", {attr(3, "actor", "actor", "5")});
    s->initScript();
    EXPECT_EQ(static_cast<Board&>(*s->script).actor, other);
}

TEST_F(AttributeTest, ThisActorIsTheOwningActorAndNullForASceneBehaviour) {
    auto owner = newActor();
    auto decoy = newActor();
    // The text "thisactor" is no number. Should it be read as one and fall back to 0, this decoy
    // would turn up in the field.
    engine->allActors[0] = decoy;  // the actor of ID 0 must not be taken
    auto b = liveBehavior(Dynamic(owner), "Plate", "scripts.Design_1_1_Plate", "actor",
                          {attr(1, "target", "actor", "thisactor")});
    b->initScript();
    EXPECT_EQ(static_cast<Plate&>(*b->script).target, owner);

    auto s = liveBehavior(Dynamic(engine), "Board", "scripts.Design_2_2_Board", "scene",
                          {attr(1, "actor", "actor", "thisactor")});
    s->initScript();
    // A scene behaviour has no owning actor, so the result is null even though the table holds an
    // actor at 0.
    EXPECT_EQ(static_cast<Board&>(*s->script).actor, nullptr);
}

TEST_F(AttributeTest, RegionsAndGroupsAreLookedUpByID) {
    auto region = newActor();
    // The tables are keyed by integers while the attributes carry text, so "2" and "3" have to be
    // converted before the lookup.
    engine->state().regions[2] = region;
    auto group = make<runtime::Map>();
    engine->groups[3] = group;
    auto b = liveBehavior(Dynamic(newActor()), "Plate", "scripts.Design_1_1_Plate", "actor",
                          {attr(1, "area", "region", "2"), attr(2, "group", "actorgroup", "3")});
    b->initScript();
    auto& p = static_cast<Plate&>(*b->script);
    EXPECT_EQ(p.area, region);
    // The field holds the very map stored in the engine's table. Unlike an attribute of type map,
    // a group is not copied.
    EXPECT_EQ(p.group, Dynamic(group));
}

TEST_F(AttributeTest, AFailingAttributeIsTracedAndTheOthersAreStillSet) {
    testsupport::TraceCapture trace;
    auto b = liveBehavior(Dynamic(newActor()), "Plate", "scripts.Design_1_1_Plate", "actor",
                          {attr(1, "missing", "text", "x"), attr(2, "count", "int", "4")});
    // The attribute without a matching field comes first, so a count of 4 shows that initScript
    // carried on after the failure.
    b->initScript();
    EXPECT_EQ(static_cast<Plate&>(*b->script).count, 4);
    // Compares the whole list of messages, so the failure must be reported exactly once and the
    // good attribute must add nothing.
    EXPECT_EQ(trace.messages(), std::vector<std::string>{"Could not init attribute: missing - Invalid field:missing"});
}
