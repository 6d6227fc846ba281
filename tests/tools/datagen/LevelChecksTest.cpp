// Damaged copies of the first tutorial's map inside the whole level set: each
// is refused with its file, its line and what is wrong, and the rest of the
// set reads; the set as it is passes every check.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/datagen/DataSet.h"
#include "tools/datagen/Levels.h"

using namespace quarvel::datagen;

namespace {

// The key of the tutorial in the map that builtInLevels() returns, and also the file name that
// opens most of the expected messages. setFaults stores the damaged text under it, so it must
// match the key exactly: under another spelling the copy would join the set as one more file, and
// the game's own tutorial would still be read beside it.
const std::string kTutorial = "00-first-tutorial.level";
// The tutorial's file as the cases below were written against (their lines
// and cells), kept here so that the game's tutorial can change.
const std::string kTutorialText = R"(# The first tutorial: a room walked on all four sides. Plates by the start
# name the four gravity keys, arrows show where to turn. The player reaches
# the exit at the right over two bricks that give way, along the ceiling
# over a pair of spikes and down the right wall; a star on the floor, one on
# the ceiling and one on the right wall; a crusher waits on the left wall.
scene: 29
gravity: down
music: normal
object: 1 = N; Plate.text = W: GRAVITY UP
object: 2 = N; Plate.text = S: GRAVITY DOWN
object: 3 = N; Plate.text = A: GRAVITY LEFT
object: 4 = N; Plate.text = D: GRAVITY RIGHT
object: 5 = A; arrow.anim = u
object: 6 = A; arrow.anim = r
object: 7 = A; arrow.anim = d
map:
SSSSSSSSSSSSSSSSSSSSSSSS
S...............*......S
S..................6...S
S......................S
S......................S
SX.....................S
S......................S
S....................7.S
S.....................*S
S...1....4.............S
S...2....3....5........S
S......................S
S.P...*...'....^^....E.S
S###########BB#########S
SSSSSSSSSSSS..SSSSSSSSSS
)";

using Edits = std::vector<std::pair<std::string, std::string>>;

// The tutorial with each `from` replaced by its `to`; empty when one is missing.
std::string edited(const Edits& edits) {
    // The edits run in order on one working copy, so a later `from` is looked for in text that the
    // earlier edits have already changed.
    std::string text = kTutorialText;
    for (const auto& [from, to] : edits) {
        const std::size_t at = text.find(from);
        // The second search starts one character after the first hit, so overlapping repeats are
        // found too. A `from` that occurs twice would leave open which place gets damaged, and the
        // expected line number could be wrong. This is why several cases carry a neighbouring row
        // along: an empty row between two walls occurs many times in the map.
        if (at == std::string::npos || text.find(from, at + 1) != std::string::npos) {
            ADD_FAILURE() << "not once in the tutorial: " << from;
            // ADD_FAILURE marks the test as failed but lets it run on, and a gtest ASSERT cannot
            // stand in a function that returns a value. The empty string is the sign for the
            // caller to stop.
            return {};
        }
        text.replace(at, from.size(), to);
    }
    return text;
}

// An object line (line 9) and its character in row 6 (line 24), cell (5, 6):
// a platform stands at (144, 192), a follower at (160, 192).
Edits placed(const std::string& object) {
    return {{"music: normal\n", "music: normal\nobject: " + object + "\n"},
            {"SX.....................S\nS......................S\n", "SX.....................S\nS....p.................S\n"}};
}

// The whole map replaced by `rows`.
Edits mapOf(const std::string& rows) {
    const std::string text = kTutorialText;
    return {{text.substr(text.find("map:\n")), "map:\n" + rows}};
}

// Builds an open map with the player first and the exit last in its top row, so a map made for its
// size does not also lack either. `cols` must be at least 2, or the length cols - 2 turns into a
// huge unsigned number and std::string throws. The sizes used lie near the limits: 31251 columns
// of 32 pixels are 1000032, just past 1000000. A map 4097 cells wide is only 131104 pixels, so
// there it is the number of cells that is refused.
std::string rowsOf(int cols, int rows) {
    std::string out;
    for (int r = 0; r < rows; ++r) out += (r == 0 ? "P" + std::string(cols - 2, '.') + "E" : std::string(cols, '.')) + "\n";
    return out;
}

// What the generator says of the level set with the tutorial as `text`.
std::vector<std::string> setFaults(const std::string& text) {
    // A copy of the set, so each case starts from undamaged levels and no damage carries over into
    // the next one.
    std::map<std::string, std::string> texts = builtInLevels();
    texts[kTutorial] = text;
    std::vector<std::string> errors;
    // Reading and checking append to the same list, so the result holds the faults of both steps
    // over the whole set, not just the tutorial's. Damage that also upset another level would show
    // up here as an extra entry.
    std::map<int, Level> levels = readGameLevels(texts, errors);
    checkLevels(gameSet(), levels, errors);
    return errors;
}

}  // namespace

TEST(LevelChecks, EachDamagedCopyOfTheTutorialIsRefusedWithItsFileLineAndFault) {
    const std::string at = kTutorial + " line ";
    // Path steps add up from where the actor stands. A platform at (144, 192) with the steps 1,0
    // and 0,-7 goes 32 pixels right to (176, 192), then 224 up to (176, -32), so step 2 is the one
    // named. The platform with the default path is in column 22 and row 11, at (688, 352), and 5
    // tiles of 32 pixels take it to 848. The step of 2147483647 tiles ends at 68719476848, which
    // no 32-bit integer holds, so the sum must not wrap round.
    const struct Case {
        const char* what;
        Edits edits;
        // The complete message, compared letter by letter, so a change of wording in the generator
        // has to be made here too. Its numbers follow from the edit. A plate's left margin counts
        // on both sides: with alignLeft at 20 the room is 96 - 40 = 56 pixels, and the 84 pixels
        // of the other plate case leave a margin of 6 on each side.
        std::string error;
    } cases[] = {
        // Numbers: finite, of their kind, in the range the behaviour takes.
        {"a speed that is no number", placed("p = -; Platform.Default Speed = nan"),
         at + "9: Platform.Default Speed is a finite number, not \"nan\""},
        {"an infinite speed", placed("p = -; Platform.Default Speed = inf"),
         at + "9: Platform.Default Speed is a finite number, not \"inf\""},
        {"a speed of a number and letters", placed("p = -; Platform.Default Speed = 5m"),
         at + "9: Platform.Default Speed is a finite number, not \"5m\""},
        {"a negative speed", placed("p = -; Platform.Default Speed = -3"),
         at + "9: Platform.Default Speed is a speed from 0 to 1000000, not \"-3\""},
        {"a huge speed", placed("p = -; Platform.Default Speed = 1e300"),
         at + "9: Platform.Default Speed is a speed from 0 to 1000000, not \"1e300\""},
        {"a negative pause", placed("p = -; Platform.DefaultPause = -1"),
         at + "9: Platform.DefaultPause is seconds from 0 to 2147483.647, not \"-1\""},
        {"a start pause past the timers", placed("p = -; Platform.StartPause = 1e12"),
         at + "9: Platform.StartPause is seconds from 0 to 2147483.647, not \"1e12\""},
        {"a tile of no width", placed("p = -; Platform.tileWidth = 0"),
         at + "9: Platform.tileWidth is pixels from 1 to 1000000, not \"0\""},
        {"a flag that is neither", placed("p = -; Platform.Loop = maybe"),
         at + "9: Platform.Loop is true or false, not \"maybe\""},
        {"a fraction for a whole number", placed("p = T; Trigger.buttonID = 1.5"),
         at + "9: Trigger.buttonID is a whole number, not \"1.5\""},
        {"a timeout that is no number", placed("p = B; Unbreakable.timeout = nan"),
         at + "9: Unbreakable.timeout is a finite number, not \"nan\""},
        {"a value given twice", placed("p = -; Platform.Default Speed = 5; Platform.Default Speed = 6"),
         at + "9: Platform.Default Speed is set twice"},
        // Every object line is placed somewhere on the map.
        {"an object the map never places", {{"music: normal\n", "music: normal\nobject: q = A; arrow.anim = d\n"}},
         at + "9: the object 'q' is never placed on the map"},
        // A plate's text stays on its board, with a margin on each side as wide as its left one.
        {"a plate's text longer than its plate", placed("p = N; Plate.text = BRICKS GIVE WAY: KEEP WALKING"),
         at + "9: Plate.text \"BRICKS GIVE WAY: KEEP WALKING\" is 119 pixels wide; its plate has room for 84"},
        {"a plate's text pushed off by its margin", placed("p = N; Plate.text = D: GRAVITY RIGHT; Plate.alignLeft = 20"),
         at + "9: Plate.text \"D: GRAVITY RIGHT\" is 63 pixels wide; its plate has room for 56"},
        // Paths: every step read whole, every node inside the room.
        {"a step that is no step", placed("p = -; Platform.CoordinatesTiles = abc"),
         at + "9: Platform.CoordinatesTiles step 1 \"abc\" has 1 field, not 2 to 4 (dx, dy, speed, pause)"},
        {"a step of five fields", placed("p = -; Platform.CoordinatesTiles = 1,0,10,0,45"),
         at + "9: Platform.CoordinatesTiles step 1 \"1,0,10,0,45\" has 5 fields, not 2 to 4 (dx, dy, speed, pause)"},
        {"a step with a letter", placed("p = -; Platform.CoordinatesTiles = 2,0 | 3,x"),
         at + "9: Platform.CoordinatesTiles step 2 \"3,x\" has \"x\", which is no finite number"},
        {"a step's speed that is no number", placed("p = -; Platform.CoordinatesTiles = 1,0,nan"),
         at + "9: Platform.CoordinatesTiles step 1 \"1,0,nan\" has \"nan\", which is no finite number"},
        {"a step's negative speed", placed("p = -; Platform.CoordinatesTiles = 1,0,-5"),
         at + "9: Platform.CoordinatesTiles step 1 \"1,0,-5\" field 3 is a speed from 0 to 1000000, not \"-5\""},
        {"a path of 2147483647 tiles", placed("p = -; Platform.CoordinatesTiles = 2147483647,0"),
         at + "9: Platform.CoordinatesTiles step 1 \"2147483647,0\" takes the actor to (68719476848, 192), outside "
              "the room of 768 x 480 pixels"},
        {"a path through the ceiling", placed("p = -; Platform.CoordinatesTiles = 1,0 | 0,-7"),
         at + "9: Platform.CoordinatesTiles step 2 \"0,-7\" takes the actor to (176, -32), outside the room of 768 x "
              "480 pixels"},
        {"the default path past the right wall",
         {{"S......................S\nS.P", "S.....................-S\nS.P"}},
         at + "28: Platform.CoordinatesTiles step 1 \"5,0\" takes the actor to (848, 352), outside the room of 768 x "
              "480 pixels"},
        {"a list step that is no number", placed("p = -; Platform.xlist = 1,a; Platform.ylist = 0"),
         at + "9: Platform.xlist has \"a\", which is no finite number"},
        {"a list path without its other half", placed("p = -; Platform.xlist = 1,2"),
         at + "9: Platform.xlist and Platform.ylist go together (speedlist and pauselist with them)"},
        {"a list longer than the steps", placed("p = -; Platform.xlist = 1; Platform.ylist = 0,0"),
         at + "9: Platform.ylist has 2 entries, more than the 1 of xlist"},
        {"a list path out of the room", placed("p = -; Platform.xlist = 1,30; Platform.ylist = 0"),
         at + "9: Platform.xlist step 2 takes the actor to (1136, 192), outside the room of 768 x 480 pixels"},
        {"a point out of the room", placed("p = ~; Follow Path.Coordinates = 10,10 | 99999,10"),
         at + "9: Follow Path.Coordinates point 2 \"99999,10\" puts the actor at (99999, 10), outside the room of "
              "768 x 480 pixels"},
        {"a point with a word", placed("p = ~; Follow Path.Coordinates = 10,10,fast"),
         at + "9: Follow Path.Coordinates point 1 \"10,10,fast\" has \"fast\", which is no finite number"},
        // Fixed actor ids once each.
        {"two objects of one actor id",
         {{"music: normal\n", "music: normal\nobject: p = -; id = 500\nobject: q = -; id = 500\n"},
          {"SX.....................S\nS......................S\n", "SX.....................S\nS....p.q...............S\n"}},
         at + "10: the actor id 500 is given twice (first on line 9)"},
        {"an object of a fixed id placed twice",
         {{"music: normal\n", "music: normal\nobject: p = -; id = 500\n"},
          {"SX.....................S\nS......................S\nS....................7.S\n",
           "SX.....................S\nS....p.................S\nS....p...............7.S\n"}},
         at + "25: the actor id 500 is given twice: 'p' is placed again (first on line 24)"},
        // One player; an exit.
        {"two players", {{"S......................S\nS.P", "S.P....................S\nS.P"}},
         at + "29: a second player start (the first on line 28)"},
        {"no player", {{"S.P...*", "S.....*"}}, at + "16: the map has no player start 'P'"},
        {"no exit", {{"....E.S", "......S"}}, at + "16: the map has no exit 'E'"},
        // Each header key once.
        {"gravity given twice", {{"gravity: down\n", "gravity: down\ngravity: up\n"}},
         at + "8: gravity is given twice (first on line 7)"},
        {"the scene given twice", {{"scene: 29\n", "scene: 29\nscene: 30\n"}},
         at + "7: scene is given twice (first on line 6)"},
        {"the music given twice", {{"music: normal\n", "music: normal\nmusic: none\n"}},
         at + "9: music is given twice (first on line 8)"},
        {"an attribute set twice",
         {{"music: normal\n", "music: normal\nattribute: Level.nextScene = 30\nattribute: Level.nextScene = 31\n"}},
         at + "10: Level.nextScene is set twice (first on line 9)"},
        {"an unknown path rule", {{"music: normal\n", "music: normal\npaths: loose\n"}},
         at + "9: paths is checked or unchecked, not loose"},
        {"the scene of another map", {{"scene: 29\n", "scene: 30\n"}},
         "01-second-tutorial.level line 5: a second level for scene 30 (the first is 00-first-tutorial.level)"},
        // A map the engine loads: a room, within its cells and positions.
        {"a one-cell map", mapOf("P\n"), at + "16: a map of 1 x 1 cells is less than the smallest room of 3 x 3"},
        {"a 20000-wide row", mapOf(rowsOf(20000, 1)),
         at + "16: a map of 20000 x 1 cells is less than the smallest room of 3 x 3"},
        {"a map past the engine's positions", mapOf(rowsOf(31251, 3)),
         at + "16: a map of 31251 x 3 cells reaches past the 1000000 pixels a scene's actors may lie in"},
        {"a map past the engine's cells", mapOf(rowsOf(4097, 4096)),
         at + "16: a map of 4097 x 4096 cells is more than a scene of the game can hold"},
        {"a ragged row", {{"S.....................*S\n", "S.....................*SS\n"}}, at + "25: 25 cells, not 24"},
        {"a character of no legend", {{"SX....", "SZ...."}}, at + "22: no legend entry for 'Z'"},
    };
    for (const Case& c : cases) {
        // Names the case in any failure below, since all cases share the same lines of code.
        SCOPED_TRACE(c.what);
        const std::string text = edited(c.edits);
        // edited has already reported the reason. Going on with an empty tutorial would only add
        // misleading faults. The ASSERT leaves the whole test, so the cases after this one do not
        // run.
        ASSERT_FALSE(text.empty());
        // Comparing with a list of exactly one entry checks two things: the damage is found, and
        // it sets off no second fault in the tutorial or in any other level.
        EXPECT_EQ(setFaults(text), std::vector<std::string>{c.error});
    }
}

// The level set as it is reads whole: every map is one scene the data keeps.
TEST(LevelChecks, TheLevelSetAsItIsPassesEveryCheck) {
    std::vector<std::string> errors;
    std::map<int, Level> levels = readGameLevels(builtInLevels(), errors);
    checkLevels(gameSet(), levels, errors);
    EXPECT_EQ(errors, std::vector<std::string>{});
    // The levels are keyed by scene and the texts by file name. Equal sizes therefore mean that no
    // file was dropped and no two files ended up under one scene.
    EXPECT_EQ(levels.size(), builtInLevels().size());
    // gameSet() keeps a fault list of its own, apart from `errors`. gtest evaluates the streamed
    // part only when the check fails, so front() is never called on an empty list.
    EXPECT_TRUE(gameSet().errors.empty()) << gameSet().errors.front();
    // The levels of the level table end at an exit; the hub, the pan and the
    // rooms need none.
    for (int scene : {29, 30, 16}) EXPECT_TRUE(levels.at(scene).needsExit) << scene;
    // at() throws when a scene is absent, which gtest reports as a failure, so these two loops
    // also require all seven scenes to exist.
    for (int scene : {28, 32, 34, 35}) EXPECT_FALSE(levels.at(scene).needsExit) << scene;
}
