// The level format's region lines, and the decoration's data: what the
// raven's, the creature's and the signs' behaviours ask of their actor types.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tools/datagen/Canvas.h"
#include "tools/datagen/DataSet.h"
#include "tools/datagen/DecorContent.h"
#include "tools/datagen/Levels.h"

using namespace quarvel::datagen;

namespace {

// Goes from type id to actor type, then from the type's sprite id to the sprite itself. Either
// lookup can miss, and both misses answer null. The result points into the data set's own sprites,
// so nobody frees it.
const SpriteDef* spriteOf(int typeID) {
    const ActorTypeDef* type = gameSet().findActorType(typeID);
    if (!type) return nullptr;
    for (const SpriteDef& s : gameSet().sprites)
        if (s.id == type->sprite) return &s;
    return nullptr;
}

// Keeps the order the sprite holds its animations in, so the comparisons below check order as well
// as names. An unknown type or sprite gives an empty list, which fails the comparison instead of
// being dereferenced.
std::vector<std::string> animationsOf(int typeID) {
    std::vector<std::string> out;
    if (const SpriteDef* s = spriteOf(typeID))
        for (const AnimationDef& a : s->animations) out.push_back(a.name);
    return out;
}

}  // namespace

TEST(LevelFormat, RegionLinesMakeBoxRegionsThatRegionAttributesName) {
    std::string error;
    // "far" is declared first and takes id 0, so "zone" gets id 1. A region attribute left at zero
    // could then not pass for the resolved one.
    const Level level = parseLevel("scene: 6\n"
                                   "region: far = 0,0,1x1\n"
                                   "region: zone = 2,1,3x2\n"
                                   "object: h = H; ShowHint.LabelRegion = zone; ShowHint.ShowCount = 2\n"
                                   "map:\n"
                                   "P....h\n"
                                   "######\n"
                                   "######\n",
                                   "r.level", error);
    ASSERT_EQ(error, "");
    const ScenePlan s = levelScene(gameSet(), level, "template", error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(s.regions.size(), 2u);
    // Ids in the order of the lines; a region's position is its centre.
    EXPECT_EQ(s.regions[1].id, 1);
    EXPECT_EQ(s.regions[1].name, "zone");
    EXPECT_EQ(s.regions[1].type, "box");
    // Cells are 32 pixels. The zone starts at column 2, row 1, so its corner is (64, 32). Half of
    // its 96 x 64 size added to that gives the centre (112, 64).
    EXPECT_EQ(std::make_pair(s.regions[1].x, s.regions[1].y), std::make_pair(2 * 32 + 48.0, 32 + 32.0));
    EXPECT_EQ(std::make_pair(s.regions[1].w, s.regions[1].h), std::make_pair(96.0, 64.0));
    // The region attribute holds the id.
    const auto hint = std::find_if(s.actors.begin(), s.actors.end(),
                                   [](const ActorPlacement& a) { return a.type == decor_types::HINT; });
    // Has to stop the test here, because the loop below reads through the iterator.
    ASSERT_NE(hint, s.actors.end());
    std::vector<std::pair<std::string, std::string>> values;
    // Attribute ids are only unique within one behaviour, so only ShowHint's own values are
    // gathered.
    for (const Snippet& sn : hint->snippets)
        if (sn.id == std::to_string(decor_behaviors::SHOW_HINT))
            for (const Value& v : sn.values) values.push_back({v.id, v.val});
    // LabelRegion is attribute 0 and holds "1", the id of the zone and not its name. ShowCount is
    // attribute 2 and holds the "2" of the object line.
    EXPECT_NE(std::find(values.begin(), values.end(), std::make_pair(std::string("0"), std::string("1"))), values.end());
    EXPECT_NE(std::find(values.begin(), values.end(), std::make_pair(std::string("2"), std::string("2"))), values.end());
}

TEST(LevelFormat, BrokenRegionLinesSayWhereAndWhy) {
    const std::string usage = "expected \"region: <name> = <column>,<row>,<columns>x<rows>\"";
    const std::pair<const char*, std::string> cases[] = {
        {"scene: 6\nregion: r1\nmap:\nP\n", "x.level line 2: " + usage},
        {"scene: 6\nregion: = 1,1,1x1\nmap:\nP\n", "x.level line 2: " + usage},
        {"scene: 6\nregion: r1 = 1,1\nmap:\nP\n", "x.level line 2: " + usage},
        {"scene: 6\nregion: r1 = 1,1,0x2\nmap:\nP\n", "x.level line 2: " + usage},
        {"scene: 6\nregion: r1 = 1,-1,1x2\nmap:\nP\n", "x.level line 2: " + usage},
        {"scene: 6\nregion: r1 = 1,1,1x1\nregion: r1 = 2,2,1x1\nmap:\nP\n", "x.level line 3: region r1 is defined twice"},
    };
    for (const auto& [text, why] : cases) {
        std::string error;
        parseLevel(text, "x.level", error);
        EXPECT_EQ(error, why) << text;
    }
    // A region attribute naming no region, by the object's line.
    std::string error;
    // Parsing accepts the unknown name. Only levelScene looks regions up, and it still reports the
    // object's line because the parsed level keeps it.
    const Level level = parseLevel("scene: 6\nregion: r1 = 0,0,1x1\nobject: h = H; ShowHint.LabelRegion = r2\nmap:\nPh.\n...\n...\n",
                                   "x.level", error);
    ASSERT_EQ(error, "");
    levelScene(gameSet(), level, "template", error);
    EXPECT_EQ(error, "x.level line 3: no region named r2 (nor a box \"<col>,<row>,<cols>,<rows>\")");
}

TEST(GameSet, TheDecorationHasTheAnimationsAndShapesItsBehavioursUse) {
    using Names = std::vector<std::string>;
    EXPECT_EQ(animationsOf(decor_types::RAVEN), (Names{"idle_left", "fly_left", "idle_right", "fly_right", "idle"}));
    EXPECT_EQ(animationsOf(decor_types::CREATURE), (Names{"idle", "fly"}));
    EXPECT_EQ(animationsOf(decor_types::HINT), (Names{"show", "hide"}));
    EXPECT_EQ(animationsOf(decor_types::HINT_SIDES), (Names{"show", "hide"}));
    EXPECT_EQ(animationsOf(decor_types::ARROW), (Names{"l", "r", "u", "d"}));
    // Ravens start at a random frame of several; their sensors are in "bird".
    for (const AnimationDef& a : spriteOf(decor_types::RAVEN)->animations) {
        // A search that may only match at position 0 is a prefix test: it takes idle_left,
        // idle_right and idle, and passes over the fly animations.
        if (a.name.rfind("idle", 0) == 0) {
            EXPECT_GT(a.frames, 1) << a.name;
        }
        // Stops the test before shapes[0] is read from an empty list.
        ASSERT_EQ(a.shapes.size(), 1u) << a.name;
        EXPECT_TRUE(a.shapes[0].sensor);
        EXPECT_EQ(a.shapes[0].gid, 12);
    }
    for (const AnimationDef& a : spriteOf(decor_types::CREATURE)->animations) {
        ASSERT_EQ(a.shapes.size(), 1u) << a.name;
        EXPECT_EQ(a.shapes[0].gid, 12);
    }
    // The labelled sign's group meets the players; so does "bird".
    EXPECT_EQ(gameSet().findActorType(decor_types::LABEL_SIGN)->group, SIGNS_GROUP);
    // Pairs are compared in order, so the set has to store each one with the players' group 0
    // first. A stored {12, 0} would not be found.
    const auto& pairs = gameSet().collidingGroups;
    for (const std::pair<int, int>& p : {std::pair{0, 12}, std::pair{0, SIGNS_GROUP}})
        EXPECT_NE(std::find(pairs.begin(), pairs.end(), p), pairs.end()) << p.second;
    const auto& groups = gameSet().groups;
    EXPECT_TRUE(std::any_of(groups.begin(), groups.end(), [](const GroupDef& g) { return g.id == SIGNS_GROUP && g.name == "Signs"; }));
}

// The two hints draw the keys they teach: W and S, A and D. Their shown
// pictures differ only inside the two key caps, where the letters are.
TEST(GameSet, EachHintDrawsItsTwoKeys) {
    // Takes the last frame of the first animation, which the test above pins to "show". The null
    // check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    const auto shown = [](int type) {
        const SpriteDef* s = spriteOf(type);
        EXPECT_NE(s, nullptr);
        const AnimationDef& a = s->animations.front();
        return gameSet().spriteArt(*s, a, a.frames - 1);
    };
    const Canvas ws = shown(decor_types::HINT), ad = shown(decor_types::HINT_SIDES);
    // Both pictures are read at the same coordinates below, so their sizes have to agree first.
    ASSERT_EQ(ws.width(), ad.width());
    ASSERT_EQ(ws.height(), ad.height());
    int differ = 0;
    for (int y = 0; y < ws.height(); ++y)
        for (int x = 0; x < ws.width(); ++x) {
            if (ws.get(x, y) == ad.get(x, y)) continue;
            ++differ;
            // The bounds are exclusive: y runs from 5 to 20, and x from 25 to 40 or from 55 to 70,
            // so each cap's inside is 16 x 16 pixels.
            const bool inCap = y > 4 && y < 21 && ((x > 24 && x < 41) || (x > 54 && x < 71));
            EXPECT_TRUE(inCap) << x << "," << y;
        }
    // Two identical pictures would pass the loop without a single check, so a minimum number of
    // differing pixels is asked for.
    EXPECT_GT(differ, 20);
    // the hints of the level format: 'H' the first, '_' the second
    EXPECT_EQ(levelLegend().at('H').actorType, decor_types::HINT);
    // at() throws for a character the legend lacks, which fails the test as well.
    EXPECT_EQ(levelLegend().at('_').actorType, decor_types::HINT_SIDES);
}
