// The game's own data set: the level map format, the ids and names the
// game's behaviours name, the registration list made from its resource list,
// and its art (players facing their gravity, sharp at 2x).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <string>

#include "platform/assets/Assets.h"
#include "tests/support/TempDir.h"
#include "tests/tools/datagen/AssetFolder.h"
#include "tools/datagen/Backdrops.h"
#include "tools/datagen/DataSet.h"
#include "tools/datagen/GameArt.h"
#include "tools/datagen/Generator.h"
#include "tools/datagen/Levels.h"
#include "tools/datagen/Registration.h"

namespace fs = std::filesystem;
using namespace quarvel::datagen;

namespace {

// Six columns by four rows, with open cells above the floor so that both kinds of ground appear.
// The backdrop test inserts a line before the first "map:", so that text must not turn up earlier,
// not even in the comment line.
const char* const kSmallLevel =
    "# two rows of floor\n"
    "scene: 34\n"
    "gravity: left\n"
    "music: hardcore\n"
    "map:\n"
    "......\n"
    ".P*.E.\n"
    "######\n"
    "######\n";

// The game set written once per test process.
const fs::path& gameFolder() {
    // Static, so that every test asking for the folder shares it and it outlives the test that
    // asked first.
    static testsupport::TempDir dir;
    // The initialiser runs on the first call only. Generator errors are therefore reported as
    // failures of whichever test calls first, and later callers just get the path.
    static const bool written = [] {
        const auto errors = generate(dir.path() / "assets", gameSet());
        for (const auto& e : errors) ADD_FAILURE() << e;
        return errors.empty();
    }();
    static const fs::path path = dir.path() / "assets";
    (void)written;
    return path;
}

// Answers a blank entry for an id the table lacks, so a missing scene shows up as an empty name.
// The blank one is static because a reference to it is returned.
const SceneEntry& entry(int id) {
    for (const SceneEntry& e : gameSet().scenes)
        if (e.id == id) return e;
    static const SceneEntry none;
    return none;
}

}  // namespace

TEST(LevelFormat, ASmallLevelBecomesItsScene) {
    std::string error;
    const Level level = parseLevel(kSmallLevel, "small.level", error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(level.header.scene, 34);
    // Left is stored as 2, the same number heroFrame takes for a player whose gravity pulls left.
    EXPECT_EQ(level.header.gravity, 2);
    EXPECT_EQ(level.header.music, "hardcore");
    ASSERT_EQ(level.rows.size(), 4u);

    // The level text carries no name, so the scene's name is handed in here and has to come back
    // in the plan.
    const ScenePlan s = levelScene(gameSet(), level, "test1", error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(s.id, 34);
    EXPECT_EQ(s.name, "test1");
    // One cell is 32 pixels, so six columns make 192 and four rows make 128.
    EXPECT_EQ(s.width, 6 * 32);
    EXPECT_EQ(s.height, 4 * 32);
    // The start direction is turned into a pull: left is negative x, with nothing along y.
    EXPECT_EQ(s.gravityX, -85);
    EXPECT_EQ(s.gravityY, 0);
    ASSERT_EQ(s.tileLayers.size(), 1u);
    // Ground open above is grass, ground under ground is dirt.
    EXPECT_EQ(s.tileLayers[0].rows[2], "######");
    EXPECT_EQ(s.tileLayers[0].rows[3], "%%%%%%");
    // Row 1 held 'P', '*' and 'E' in the text. Actors leave open cells behind in the tile layer.
    EXPECT_EQ(s.tileLayers[0].rows[1], "......");
    ASSERT_EQ(s.actors.size(), 3u);
    // Placed actors stand on the bottom of their cell, centred across it; the
    // player comes last, drawn in front of the others.
    EXPECT_EQ(s.actors[2].type, 2);
    EXPECT_EQ(s.actors[2].aid, 2);
    // The player is one cell high. Its cell is column 1, row 1, whose bottom is at 64, so the top
    // left corner lies at (32, 64 - 32).
    EXPECT_EQ(s.actors[2].x, 32);
    EXPECT_EQ(s.actors[2].y, 32);
    EXPECT_EQ(s.actors[0].type, 14);
    EXPECT_EQ(s.actors[1].type, 26);
    EXPECT_EQ(s.actors[1].y, 64 - 64);  // the door is two cells high
    // Cell 4 starts at 128 and its middle is 144. Half of the door's 64 pixels to the left of that
    // is 112.
    EXPECT_EQ(s.actors[1].x, 4 * 32 - 16);  // and two wide, centred on its cell
    // Every level carries "GravityControl" with the header's start direction
    // and "Level", each with every attribute's value written out, and the pause.
    ASSERT_EQ(s.snippets.size(), 3u);
    EXPECT_EQ(s.snippets[2].id, std::to_string(PAUSE));
    EXPECT_EQ(s.snippets[0].id, std::to_string(GRAVITY_CONTROL));
    // The count is asserted first because the next lines index into the values.
    ASSERT_EQ(s.snippets[0].values.size(), 3u);
    // The header's "left" arrives here as its number, written as text like every value.
    EXPECT_EQ(s.snippets[0].values[0].val, "2");
    EXPECT_EQ(s.snippets[1].id, std::to_string(LEVEL));
    EXPECT_EQ(s.snippets[1].values.size(), 2u);  // the next scene only when the header names it
    // The two floor rows are one terrain outline.
    ASSERT_EQ(s.wireframes.size(), 1u);
    EXPECT_EQ(s.wireframes[0].x, 0);
    EXPECT_EQ(s.wireframes[0].y, 64);
    // Points are relative to the outline's own position (0, 64) and go round from the top left
    // corner. One box 192 wide and 64 high shows that the two rows were merged; separate rows
    // would give two outlines of 32.
    EXPECT_EQ(s.wireframes[0].points, (std::vector<std::pair<int, int>>{{0, 0}, {192, 0}, {192, 64}, {0, 64}}));
}

TEST(LevelFormat, TheBackdropGivesTheScenesLayersAndColour) {
    std::string error;
    for (const Backdrop& b : backdrops()) {
        SCOPED_TRACE(b.name);
        // Header keys have to stand before the map, so the line goes in just ahead of "map:". The
        // position found in one copy of the text holds for the other, as both are equal.
        const std::string text = std::string(kSmallLevel).insert(std::string(kSmallLevel).find("map:"),
                                                                 "backdrop: " + b.name + "\n");
        const Level level = parseLevel(text, "small.level", error);
        ASSERT_EQ(error, "");
        const ScenePlan s = levelScene(gameSet(), level, "test1", error);
        ASSERT_EQ(error, "");
        EXPECT_EQ(s.color, b.color);
        // Equal sizes make it valid to index both lists with the same counter below.
        ASSERT_EQ(s.backgroundLayers.size(), b.layers.size());
        // Far to near behind the tiles (order 0), the sky the farthest with id 0.
        for (std::size_t i = 0; i < b.layers.size(); ++i) {
            EXPECT_EQ(s.backgroundLayers[i].resource, b.layers[i].background);
            // A higher order is farther back. With three layers the first gets 3 and the last gets
            // 1, so none of them reaches the tiles' 0.
            EXPECT_EQ(s.backgroundLayers[i].order, static_cast<int>(b.layers.size() - i));
            // Background and tile layers must not share an id within a scene.
            EXPECT_NE(s.backgroundLayers[i].id, s.tileLayers[0].id);
            // A layer only names its picture by id, so that id must exist among the set's
            // backgrounds.
            bool inSet = false;
            for (const BackgroundDef& d : gameSet().backgrounds) inSet = inSet || d.id == b.layers[i].background;
            EXPECT_TRUE(inSet);
        }
        EXPECT_EQ(s.backgroundLayers[0].id, 0);
    }
    // Without the key: the night sky, the one layer it always was.
    const ScenePlan night = levelScene(gameSet(), parseLevel(kSmallLevel, "small.level", error), "test1", error);
    // Asserted before element 0 is read.
    ASSERT_EQ(night.backgroundLayers.size(), 1u);
    EXPECT_EQ(night.backgroundLayers[0].resource, 129);
    EXPECT_EQ(night.color, (std::array<int, 3>{41, 54, 111}));
    // Also keeps the loop above from passing because there was nothing to loop over.
    EXPECT_GE(backdrops().size(), 6u);
}

TEST(LevelFormat, CrushersShowABracketOnEachSideAWallHoldsThem) {
    // A closed room with one crusher against the ceiling, one against each side wall and one with
    // open cells on all four sides. The '#' touches the free crusher only at a corner, which does
    // not count as holding it.
    const char* text =
        "scene: 34\n"
        "map:\n"
        "SSSSSSS\n"
        "S.X...S\n"
        "SX...XS\n"
        "S..X..S\n"
        "S.P.#ES\n"
        "SSSSSSS\n";
    std::string error;
    const ScenePlan s = levelScene(gameSet(), parseLevel(text, "crushers.level", error), "test1", error);
    ASSERT_EQ(error, "");
    // Group 9 picks the crushers out from the player and the door. They come in reading order, row
    // by row and left to right, so the list can be matched against the map.
    std::vector<int> types;
    for (const ActorPlacement& a : s.actors)
        if (gameSet().typeGroup(a.type) == 9) types.push_back(a.type);
    // under the ceiling, on the left wall, on the right wall, free
    EXPECT_EQ(types, (std::vector<int>{CRUSHER_TYPE, crusherType(4), crusherType(8), crusherType(0)}));
    // A mounting is a mask of four side bits, hence sixteen. Each must lead to a type whose sprite
    // gives the same mask back; on the map above, 4 was the left wall and 8 the right one.
    for (int m = 0; m < 16; ++m) {
        const ActorTypeDef* t = gameSet().findActorType(crusherType(m));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(crusherMounting(t->sprite), m);
    }
    // Teeth (silver tips) on the free sides, none where it is held.
    const Canvas hanging = crusherFrame(CRUSHER_TOP), free = crusherFrame(0);
    // Counts white pixels along one line of the 32 x 32 frame: a row when rows is true, otherwise
    // a column. White stands for the silver tips, so zero means no teeth on that edge.
    const auto tipsAlong = [](const Canvas& c, bool rows, int at) {
        int n = 0;
        for (int k = 0; k < 32; ++k) n += (rows ? c.get(k, at) : c.get(at, k)) == palette::WHITE;
        return n;
    };
    EXPECT_EQ(tipsAlong(hanging, true, 0), 0);
    // Row 31 is the bottom edge, columns 0 and 31 are the left and right ones. These are free on
    // both crushers; the top edge is checked apart because only there do the two differ.
    for (auto [rows, at] : {std::pair{true, 31}, {false, 0}, {false, 31}}) {
        EXPECT_GT(tipsAlong(hanging, rows, at), 0);
        EXPECT_GT(tipsAlong(free, rows, at), 0);
    }
    EXPECT_GT(tipsAlong(free, true, 0), 0);
    // Each has its iron body, a bracket on a held side drawn over it.
    for (int m = 0; m < 16; ++m) {
        EXPECT_NE(crusherFrame(m).get(16, 16) >> 24, 0u) << m;
        // Only the masks with the left bit are looked at here. Pixel (1, 16) is halfway down the
        // left edge, where the ink of the bracket has to cover the body.
        if (m & CRUSHER_LEFT) {
            EXPECT_EQ(crusherFrame(m).get(1, 16), palette::INK) << m;
        }
    }
}

TEST(LevelFormat, BrokenLevelsSayWhereAndWhy) {
    // Lines are counted from 1 and header lines count too. A null text stands for the huge map,
    // which is built at run time instead of being written out.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"scene: 34\nmap:\n.P.\n..\n", "x.level line 4: 2 cells, not 3"},
        {"scene: 34\nmap:\n.P.\n.x.\n", "x.level line 4: no legend entry for 'x'"},
        {"scene: 34\ncolour: red\nmap:\n.P.\n", "x.level line 2: unknown key colour"},
        {"scene: 34\ngravity: sideways\nmap:\n.P.\n", "x.level line 2: gravity is down, up, left or right, not sideways"},
        {"scene: 34\nmusic: loud\nmap:\n.P.\n", "x.level line 2: music is normal, hardcore, main, menu, comix or none, not loud"},
        {"scene: three\nmap:\n.P.\n", "x.level line 1: scene is not a whole number: three"},
        {"scene: 34\nbackdrop: fog\nmap:\n.P.\n",
         "x.level line 2: backdrop is night, dawn, cave, dusk, snow, sea, not fog"},
        {"scene: 34\nbackdrop: dawn\nkind: hub\nmap:\n.P.\n", "x.level line 2: a hub keeps its own backdrop"},
        {"map:\n.P.\n", "x.level line 2: no scene id"},
        {"scene: 34\n", "x.level line 1: no map"},
        {"scene: 34\nno colon here\n", "x.level line 2: expected \"key: value\""},
        {"scene: 34\nattribute: Level\nmap:\n.P.\n", "x.level line 2: expected \"attribute: Behaviour.name = value\""},
        {nullptr, "x.level line 2: a map of 4200 x 4000 cells is more than a scene of the game can hold"},
    };
    // The map the game would refuse: 4200 x 4000 cells.
    std::string huge = "scene: 34\nmap:\n";
    // Each of the 4000 rows takes 4200 cells and a newline, 4201 characters. Reserving one row
    // more than that up front saves copying some sixteen megabytes again and again as the text
    // grows.
    huge.reserve(huge.size() + 4001u * 4201u);
    // The first row swaps one dot for the player start and stays 4200 wide. Start and row widths
    // are then in order, so size is all there is to refuse.
    for (int r = 0; r < 4000; ++r) huge += (r == 0 ? "P" + std::string(4199, '.') : std::string(4200, '.')) + "\n";
    for (const auto& c : cases) {
        std::string error;
        parseLevel(c.text ? c.text : huge, "x.level", error);
        EXPECT_EQ(error, c.error) << (c.text ? c.text : "the huge map");
    }
    // The largest map the game takes is taken.
    EXPECT_LE(mapCost(4000, 4000), MAX_SCENE_CELLS);
    // Readable but not a scene: no start, or a behaviour the data has not.
    for (const auto& [text, why] : {std::pair{"scene: 34\nmap:\n.*.\n...\n...\n",
                                              "x.level line 2: the map has no player start 'P'"},
                                    {"scene: 34\nattribute: Nobody.next = 28\nmap:\n.P.\n...\n...\n",
                                     "x.level line 2: no scene behaviour named Nobody"},
                                    {"scene: 34\nattribute: Level.next = 28\nmap:\n.P.\n...\n...\n",
                                     "x.level line 2: Level has no attribute next"},
                                    {"scene: 34\nattribute: Level.nextScene = abc\nmap:\n.P.\n...\n...\n",
                                     "x.level line 2: Level.nextScene is a scene id, not \"abc\""},
                                    {"scene: 34\nmusic: none\nattribute: Level.nextScene = 99999\nmap:\n.P.\n...\n...\n",
                                     "x.level line 3: Level.nextScene names scene 99999, which is not in the scene table"},
                                    {"scene: 34\nattribute: Level.goOnMainMenu = maybe\nmap:\n.P.\n...\n...\n",
                                     "x.level line 2: Level.goOnMainMenu is true or false, not \"maybe\""}}) {
        std::string error;
        // These texts must parse without an error, as their faults show only against the data set
        // or in the scene as a whole. The level has to carry file and line along for levelScene to
        // name them.
        const Level level = parseLevel(text, "x.level", error);
        ASSERT_EQ(error, "");
        levelScene(gameSet(), level, "test1", error);
        EXPECT_EQ(error, why);
    }
}

TEST(LevelFormat, ObjectLinesGiveTheirPlacementsTheirOwnValues) {
    std::string error;
    // '1' and '2' are characters of this level alone, each defined as a brick with its own values.
    // The second line is spaced unevenly on purpose of the check: blanks around ';' and '=' are
    // dropped, while the one inside "Camera Follow" belongs to the name.
    const Level level = parseLevel("scene: 34\n"
                                   "object: 1 = B; Unbreakable.timeout = 2.5\n"
                                   "object: 2 = B;Camera Follow.Scroll Speed=2 ;Unbreakable.timeout = 3\n"
                                   "map:\n"
                                   "P1B2\n"
                                   "....\n"
                                   "....\n",
                                   "o.level", error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(level.header.objects.size(), 2u);
    // Each object keeps the line it was written on, so that errors found later, in levelScene, can
    // still point to it.
    EXPECT_EQ(level.header.objects[1].line, 3);
    const ScenePlan s = levelScene(gameSet(), level, "test1", error);
    ASSERT_EQ(error, "");
    // The bricks keep their order on the map, so 0 is '1', 1 is the plain 'B' and 2 is '2'. The
    // player stands first in the row but comes last in the list.
    ASSERT_EQ(s.actors.size(), 4u);
    // Every object is a brick; a plain 'B' keeps the type's values.
    for (int i : {0, 1, 2}) EXPECT_EQ(s.actors[i].type, 36);
    EXPECT_FALSE(s.actors[1].customised);
    EXPECT_TRUE(s.actors[1].snippets.empty());
    using Values = std::vector<std::pair<std::string, std::string>>;
    // Returns attribute id and text for one behaviour, "Unbreakable" unless told otherwise. An
    // empty result means that the placement carries no values for that behaviour.
    const auto valuesOf = [&](const ActorPlacement& a, int behavior = UNBREAKABLE) {
        Values out;
        for (const Snippet& sn : a.snippets)
            if (sn.id == std::to_string(behavior))
                for (const Value& v : sn.values) out.push_back({v.id, v.val});
        return out;
    };
    EXPECT_TRUE(s.actors[0].customised);
    EXPECT_EQ(s.actors[0].x, 32);
    // The number stays the text written in the level; it is not read and printed again.
    EXPECT_EQ(valuesOf(s.actors[0]), (Values{{"0", "2.5"}}));
    EXPECT_EQ(valuesOf(s.actors[2]), (Values{{"0", "3"}}));
    // A behaviour the type does not carry comes with its defaults, changed.
    EXPECT_EQ(valuesOf(s.actors[2], CAMERA_FOLLOW), (Values{{"0", "2"}}));
    EXPECT_TRUE(valuesOf(s.actors[0], CAMERA_FOLLOW).empty());
    // The type's event script stays with the placement.
    const auto& sn = s.actors[0].snippets;
    EXPECT_TRUE(std::any_of(sn.begin(), sn.end(),
                            [](const Snippet& x) { return x.id == std::to_string(actorEventBehavior(36)); }));
}

TEST(LevelFormat, ListValuesAreTheirItemsSplitAtBars) {
    // The 7 is the attribute's id, which the value must carry as text.
    const AttributeDef list{"list", 7, "_CoordinatesTiles", "CoordinatesTiles", false, true, ""};
    // Bars alone separate items. Commas stay inside an item, and the blanks at its ends are cut
    // off.
    const Value v = attributeValue(list, " 2,0 | 0,-3|1,1,20,0.5 ");
    EXPECT_EQ(v.id, "7");
    // A list keeps its content in the items and leaves the plain value empty.
    EXPECT_EQ(v.val, "");
    EXPECT_EQ(v.list, 1);
    ASSERT_EQ(v.items.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(v.items[i].kind, "text");
        // The order is the item's position in the text, counted from 0.
        EXPECT_EQ(v.items[i].order, i);
    }
    EXPECT_EQ(v.items[0].value, "2,0");
    EXPECT_EQ(v.items[1].value, "0,-3");
    EXPECT_EQ(v.items[2].value, "1,1,20,0.5");
    // Blank text is a list without items, not a list holding one empty item.
    EXPECT_TRUE(attributeValue(list, " ").items.empty());
    // Other attributes keep the text whole, bars and all.
    const Value text = attributeValue({"text", 3, "behavior", "behavior", false, true, ""}, "a | b");
    // Here the blanks around the bar stay too, since nothing is split.
    EXPECT_EQ(text.val, "a | b");
    EXPECT_TRUE(text.items.empty());
}

TEST(LevelFormat, BrokenObjectLinesSayWhereAndWhy) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"scene: 34\nobject: 1\nmap:\nP\n",
         "x.level line 2: expected \"object: <char> = <legend char>; <Behaviour>.<attribute> = <value>; ...\""},
        {"scene: 34\nobject: 12 = B\nmap:\nP\n",
         "x.level line 2: expected \"object: <char> = <legend char>; <Behaviour>.<attribute> = <value>; ...\""},
        {"scene: 34\nobject: 1 = B; timeout 2\nmap:\nP\n",
         "x.level line 2: expected \"<Behaviour>.<attribute> = <value>\", not \"timeout 2\""},
        {"scene: 34\nobject: 1 = #\nmap:\nP\n", "x.level line 2: '#' is no actor of the legend"},
        {"scene: 34\nobject: 1 = z\nmap:\nP\n", "x.level line 2: 'z' is no actor of the legend"},
        {"scene: 34\nobject: B = B\nmap:\nP\n", "x.level line 2: 'B' is a legend character"},
        {"scene: 34\nobject: . = B\nmap:\nP\n", "x.level line 2: '.' is a legend character"},
        {"scene: 34\nobject: 1 = B\n\nobject: 1 = *\nmap:\nP\n", "x.level line 4: '1' is defined twice"},
        {"scene: 34\nmap:\nP2\n", "x.level line 3: no legend entry for '2'"},
    };
    for (const auto& c : cases) {
        std::string error;
        parseLevel(c.text, "x.level", error);
        EXPECT_EQ(error, c.error) << c.text;
    }
    // Names checked against the data set, still by file and line.
    for (const auto& [text, why] :
         {std::pair{"scene: 34\n# a comment\nobject: 1 = B; Nobody.timeout = 1\nmap:\nP1.\n...\n...\n",
                    "x.level line 3: no actor behaviour named Nobody"},
          {"scene: 34\nobject: 1 = B; Unbreakable.time = 1\nmap:\nP1.\n...\n...\n", "x.level line 2: Unbreakable has no attribute time"},
          {"scene: 34\nobject: 1 = B; Level.stars = 1\nmap:\nP1.\n...\n...\n", "x.level line 2: no actor behaviour named Level"}}) {
        std::string error;
        const Level level = parseLevel(text, "x.level", error);
        ASSERT_EQ(error, "") << text;
        levelScene(gameSet(), level, "test1", error);
        EXPECT_EQ(error, why);
    }
}

// A level whose scene id the scene table does not hold stops the generator
// with its file and line instead of being dropped.
TEST(LevelFormat, ASceneIdOutsideTheSceneTableSaysWhere) {
    std::string error;
    const Level level = parseLevel("# a level\nscene: 4242\nmap:\n.P.\n...\n...\n", "lost.level", error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(sceneTableFault(level, sceneTable()), "lost.level line 2: scene 4242 is not in the scene table");
    const Level known = parseLevel("scene: 34\nmap:\n.P.\n...\n...\n", "ok.level", error);
    EXPECT_EQ(sceneTableFault(known, sceneTable()), "");
}

TEST(LevelFormat, TheBuiltInLevelsReadAndMakeTheirScenes) {
    ASSERT_FALSE(builtInLevels().empty());
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(gameSet().errors.empty()) << gameSet().errors.front();
    ASSERT_TRUE(builtInLevels().count("test.level"));
    const ScenePlan test = gameSet().scene(entry(33));
    EXPECT_EQ(test.error, "");
    EXPECT_EQ(test.name, "test");
    // Type 2 is the player, and a scene must start with exactly one.
    EXPECT_EQ(std::count_if(test.actors.begin(), test.actors.end(), [](const ActorPlacement& a) { return a.type == 2; }), 1);
}

TEST(GameSet, HasTheIdsAndNamesTheGameNames) {
    const DataSet& set = gameSet();
    std::set<int> groups;
    std::set<std::string> groupNames;
    // Ids and names are gathered separately, so the checks below ask that each is present, not
    // which name belongs to which id.
    for (const GroupDef& g : set.groups) groups.insert(g.id), groupNames.insert(g.name);
    for (int id : {4, 5, 6, 8, 9, 10, 11, 13}) EXPECT_TRUE(groups.count(id)) << "group " << id;
    for (const char* name : {"bird", "Button", "Button_Off"}) EXPECT_TRUE(groupNames.count(name)) << name;

    for (int id : {2, 70, 72, 106, 272, 337}) EXPECT_TRUE(set.findActorType(id)) << "actor type " << id;
    EXPECT_TRUE(std::any_of(set.actorTypes.begin(), set.actorTypes.end(),
                            [](const ActorTypeDef& t) { return t.name == "hero_dog"; }));

    std::set<int> sounds;
    std::set<std::string> soundNames, music;
    for (const SoundDef& s : set.sounds) {
        sounds.insert(s.id);
        soundNames.insert(s.name);
        // Only looping music is gathered. The set is compared as a whole further down, so an extra
        // looping track fails just like a missing one.
        if (s.music && s.loop) music.insert(s.name);
    }
    for (int id = 95; id <= 105; ++id) EXPECT_TRUE(sounds.count(id)) << "sound " << id;
    for (const char* name : {"push_button", "release_button"}) EXPECT_TRUE(soundNames.count(name)) << name;
    EXPECT_EQ(music, (std::set<std::string>{"menu_loop", "normal_fast_loop", "hardcore_fast_loop", "comix_loop"}));

    std::set<int> fonts;
    for (const FontDef& f : set.fonts) fonts.insert(f.id);
    // The font ids must match exactly, unlike the groups and actor types above, where others may
    // exist.
    EXPECT_EQ(fonts, (std::set<int>{133, 144, 269, 270, 271}));

    // The scene table less the levels of the level table that have no map:
    // every map's scene and the ten scenes that need none.
    std::set<int> mapped;
    for (const auto& [file, text] : builtInLevels()) {
        std::string error;
        // Only the scene id is wanted, so the parse error is not looked at here.
        mapped.insert(parseLevel(text, file, error).header.scene);
    }
    std::size_t withMap = 0;
    // count() on a set is 0 or 1, so this adds one for each table entry that has a map.
    for (const SceneEntry& e : set.scenes) withMap += mapped.count(e.id);
    // A map whose scene is not in the table would leave the count short.
    EXPECT_EQ(withMap, mapped.size());
    // Cannot wrap below zero, because withMap counts entries of this same table.
    ASSERT_EQ(set.scenes.size() - withMap, 10u);
    EXPECT_EQ(entry(29).name, "first tutorial");
    EXPECT_EQ(entry(30).name, "second tutorial");
    for (const auto& [id, name] : {std::pair{28, "MainIos"}, {62, "TitleScene"}, {63, "LogoScene"}, {64, "comix0"},
                                   {66, "comix1"}, {71, "GamepadCalibration"}, {65, "emty_scene"}})
        EXPECT_EQ(entry(id).name, name);
    // entry() also answers an empty name for an id the table does not hold.
    EXPECT_EQ(entry(5).name, "");
    EXPECT_EQ(entry(60).name, "");
}

TEST(GameSet, ThePlayerHasEveryAnimationItsBehavioursAskFor) {
    const DataSet& set = gameSet();
    const ActorTypeDef* player = set.findActorType(2);
    ASSERT_TRUE(player);
    const SpriteDef* sprite = nullptr;
    for (const SpriteDef& s : set.sprites)
        if (s.id == player->sprite) sprite = &s;
    ASSERT_TRUE(sprite);
    std::set<std::string> names;
    for (const AnimationDef& a : sprite->animations) names.insert(a.name);
    std::set<std::string> expected = {"exit", "bulk"};
    // Six states in four gravity directions make 24 names, from "idle_0" to "die_3". With "exit"
    // and "bulk" that is 26.
    for (const char* state : {"idle", "walk_left", "walk_right", "fall", "land", "die"})
        for (int d = 0; d < 4; ++d) expected.insert(std::string(state) + "_" + std::to_string(d));
    EXPECT_EQ(names, expected);
    // The set of names hides repeats, so the plain count shows that no animation is there twice.
    EXPECT_EQ(sprite->animations.size(), 26u);

    // The other actors' animations that the behaviours switch to.
    const auto animations = [&set](int spriteID) {
        std::set<std::string> out;
        for (const SpriteDef& s : set.sprites)
            if (s.id == spriteID)
                for (const AnimationDef& a : s.animations) out.insert(a.name);
        return out;
    };
    EXPECT_TRUE(animations(set.findActorType(14)->sprite).count("pickup"));
    EXPECT_TRUE(animations(set.findActorType(26)->sprite).count("opened"));
    EXPECT_TRUE(animations(set.findActorType(26)->sprite).count("closing"));
    EXPECT_TRUE(animations(set.findActorType(36)->sprite).count("stay"));
    EXPECT_TRUE(animations(set.findActorType(36)->sprite).count("break"));
    // Compared as a whole: this sprite may have these four animations and no others.
    EXPECT_EQ(animations(set.findActorType(70)->sprite), (std::set<std::string>{"0", "1", "2", "3"}));
    const auto digits = animations(set.findActorType(72)->sprite);
    // Every digit is needed in both series, "e0" to "e9" and "d0" to "d9".
    for (int n = 0; n <= 9; ++n) {
        EXPECT_TRUE(digits.count("e" + std::to_string(n))) << n;
        EXPECT_TRUE(digits.count("d" + std::to_string(n))) << n;
    }
}

TEST(GameSet, TheRegistrationListIsTheImageFolder) {
    std::vector<std::string> listed;
    int previous = -1;
    for (const auto& [id, files] : registrationFiles(gameSet())) {
        // Starting from -1, each id must be greater than the one before, which rules out repeated
        // ids as well as a wrong order.
        EXPECT_GT(id, previous);
        previous = id;
        listed.insert(listed.end(), files.begin(), files.end());
    }
    // The names were gathered by resource id, while the folder's list is compared by name. A file
    // listed twice would still fail, since the folder holds it once.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, datagentest::listFiles(gameFolder() / "graphics" / "1x"));
    const std::string source = registrationSource(gameSet());
    // Only the start of this entry is compared, so more files may follow the third. The font's
    // entry below is checked up to its closing braces.
    EXPECT_NE(source.find("{3, {\"sprite-3-0.png\", \"sprite-3-2.png\", \"sprite-3-9.png\""), std::string::npos);
    EXPECT_NE(source.find("{133, {\"font-133.fnt\", \"font-133.png\"}}"), std::string::npos);
}

TEST(GameArt, ThePlayerFacesItsGravity) {
    // Up is the picture for down mirrored top to bottom; left and right are it
    // turned a quarter, the feet toward the side gravity pulls to.
    for (const char* state : {"idle", "walk_left", "fall", "die"}) {
        SCOPED_TRACE(state);
        // The second argument is the gravity direction: 0 down, 1 up, 2 left, 3 right. The rest
        // stays the same, so the four pictures differ by direction only.
        const Canvas down = heroFrame(state, 0, 1, 4);
        const Canvas up = heroFrame(state, 1, 1, 4), left = heroFrame(state, 2, 1, 4), right = heroFrame(state, 3, 1, 4);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // Mirroring flips the row and keeps the column. For the turns, the pixel at (5,
                // 30) near the feet goes to (1, 5) on the left and to (30, 26) on the right.
                // ASSERT stops at the first wrong pixel instead of reporting up to 1024 of them.
                ASSERT_EQ(up.get(x, 31 - y), down.get(x, y));
                ASSERT_EQ(left.get(31 - y, x), down.get(x, y));
                ASSERT_EQ(right.get(y, 31 - x), down.get(x, y));
            }
    }
    // The feet (the bottom rows of the upright picture) are drawn.
    const Canvas idle = heroFrame("idle", 0, 0, 2);
    int feet = 0;
    // Counts the drawn pixels of row 30, one above the lowest row.
    for (int x = 0; x < 32; ++x) feet += idle.get(x, 30) != TRANSPARENT;
    EXPECT_GT(feet, 4);
    // Walking left and right look different, and each differs from standing.
    EXPECT_NE(heroFrame("walk_left", 0, 1, 4).pixels(), heroFrame("walk_right", 0, 1, 4).pixels());
    EXPECT_NE(heroFrame("walk_left", 0, 1, 4).pixels(), idle.pixels());
}

TEST(GameArt, EveryImageIsSharpAtTwiceTheSize) {
    // Every 2x pixel is the 1x pixel it covers: nothing is smoothed.
    int images = 0;
    // The 1x folder gives the names, and each image is looked for under the same name in the 2x
    // folder.
    for (const std::string& name : datagentest::listFiles(gameFolder() / "graphics" / "1x")) {
        // Font pictures are not held to this rule, and the .fnt files are no images.
        if (!name.ends_with(".png") || name.starts_with("font-")) continue;
        const auto one = platform::decodeImage(datagentest::readBytes(gameFolder() / "graphics" / "1x" / name));
        const auto two = platform::decodeImage(datagentest::readBytes(gameFolder() / "graphics" / "2x" / name));
        // Both images must have been decoded before their sizes are read.
        ASSERT_TRUE(one && two) << name;
        // The sizes are settled first, because the loop works out its indexes in both pixel arrays
        // from them.
        ASSERT_EQ(two->width, one->width * 2) << name;
        ASSERT_EQ(two->height, one->height * 2) << name;
        // Halving drops the remainder, so each 1x pixel covers a block of 2 x 2. The 2x pixel (5,
        // 3), for example, is compared with the 1x pixel (2, 1).
        for (int y = 0; y < two->height; ++y)
            for (int x = 0; x < two->width; ++x)
                ASSERT_EQ(two->pixels[y * two->width + x], one->pixels[(y / 2) * one->width + x / 2]) << name;
        ++images;
    }
    // An empty folder would pass the loop unnoticed, so a fair number of images must have been
    // compared.
    EXPECT_GT(images, 50);
}
