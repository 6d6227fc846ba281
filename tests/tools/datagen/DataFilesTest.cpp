// game.xml, resources.xml, behaviors.xml and scenes.xml: they parse, carry what
// the readers require, and every id they name points at something that exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "tests/tools/datagen/AssetFolder.h"

namespace fs = std::filesystem;
using namespace datagentest;

namespace {

// Parses the four files afresh for each test and indexes resources and behaviours by id. The nodes
// in the maps are handles into the documents, so they are valid only as long as the fixture's
// documents are.
class DataFiles : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto [doc, name] : {std::pair{&game, "game.xml"}, std::pair{&resources, "resources.xml"},
                                 std::pair{&behaviors, "behaviors.xml"}, std::pair{&scenes, "scenes.xml"}}) {
            std::string error;
            // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so no test
            // runs on a half-loaded fixture.
            ASSERT_TRUE(parse(assets() / "data" / name, *doc, error)) << error;
        }
        // A repeated id would silently replace the earlier node; uniqueness is therefore checked
        // on the documents themselves, not on these maps.
        for (pugi::xml_node r : resources.document_element().children()) byId[r.attribute("id").as_int()] = r;
        for (pugi::xml_node b : behaviors.document_element().children()) behaviorById[b.attribute("id").as_int()] = b;
    }

    // A missing section gives a null node with no children, so a loop over it checks nothing. The
    // test of the required sections is what catches that case.
    pugi::xml_node gameChild(const char* name) { return game.document_element().child(name); }

    pugi::xml_document game, resources, behaviors, scenes;
    std::map<int, pugi::xml_node> byId, behaviorById;
};

// Points of a "pts" text: "x,y#x,y#...".
std::vector<std::pair<double, double>> points(const std::string& pts) {
    std::vector<std::pair<double, double>> out;
    std::size_t start = 0;
    // For "0,0#1,0" the pieces are 0 to 3 and 4 to 7; start then becomes 8, past the size of 7,
    // and the loop ends. Empty text or a trailing '#' yields an empty piece, on which std::stod
    // throws.
    while (start <= pts.size()) {
        std::size_t end = pts.find('#', start);
        if (end == std::string::npos) end = pts.size();
        const std::string p = pts.substr(start, end - start);
        const auto comma = p.find(',');
        out.push_back({std::stod(p.substr(0, comma)), std::stod(p.substr(comma + 1))});
        start = end + 1;
    }
    return out;
}

// Takes the cross product of each pair of consecutive edges, wrapping round at the end. Turns in
// both directions mean a concave outline: (0,0), (4,0), (1,1), (0,4) gives 4, -8, 4, 16, so the
// result is true.
bool concave(const std::vector<std::pair<double, double>>& v) {
    bool pos = false, neg = false;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const auto& a = v[i];
        const auto& b = v[(i + 1) % v.size()];
        const auto& c = v[(i + 2) % v.size()];
        const double cross = (b.first - a.first) * (c.second - b.second) - (b.second - a.second) * (c.first - b.first);
        // The small margin keeps rounding on straight runs of points from counting as a turn.
        pos |= cross > 1e-12;
        neg |= cross < -1e-12;
    }
    return pos && neg;
}

}  // namespace

TEST_F(DataFiles, EveryXmlFileParses) {
    int count = 0;
    for (const std::string& f : listFiles(assets())) {
        // The .fnt files are held to the same rule, as they are XML too.
        if (f.ends_with(".xml") || f.ends_with(".fnt")) {
            pugi::xml_document doc;
            std::string error;
            EXPECT_TRUE(parse(assets() / f, doc, error)) << error;
            ++count;
        }
    }
    // Guards against an empty or half-written folder, where the loop above would pass without
    // checking much.
    EXPECT_GT(count, 70);
}

TEST_F(DataFiles, GameFileHasTheRequiredAttributesAndSections) {
    pugi::xml_node root = game.document_element();
    for (const char* a : {"name", "width", "height", "awidth", "aheight", "scale", "defaultSceneID"})
        EXPECT_TRUE(root.attribute(a)) << a;
    // The scene table test expects this same id to be LogoScene.
    EXPECT_EQ(root.attribute("defaultSceneID").as_int(), 63);
    for (const char* c : {"collisions", "atlases", "autotileFormats", "groups", "cgroups", "attributes"})
        EXPECT_TRUE(root.child(c)) << c;
}

TEST_F(DataFiles, AutotileFormatsGiveEveryMaskExactlyOnePiece) {
    std::map<int, int> pieces;
    for (pugi::xml_node f : gameChild("autotileFormats").children()) {
        // Counts how many pieces claim each of the 256 masks. Exactly one is required: 0 would be
        // a gap and 2 an overlap.
        std::vector<int> seen(256, 0);
        for (pugi::xml_node c : f.children()) {
            std::string corners = c.attribute("corners").as_string();
            // Three spaces separate four corner entries.
            EXPECT_EQ(std::count(corners.begin(), corners.end(), ' '), 3) << corners;
            std::stringstream ss(c.attribute("flag").as_string());
            for (std::string piece; std::getline(ss, piece, ',');) {
                // A flag is a list of single masks and inclusive ranges: "0-3,7" counts 0, 1, 2, 3
                // and 7.
                const auto dash = piece.find('-');
                const int a = std::stoi(piece.substr(0, dash));
                const int b = dash == std::string::npos ? a : std::stoi(piece.substr(dash + 1));
                // at() throws for a mask outside 0 to 255 instead of writing past the vector.
                for (int m = a; m <= b; ++m) ++seen.at(static_cast<std::size_t>(m));
            }
        }
        for (int m = 0; m < 256; ++m) EXPECT_EQ(seen[static_cast<std::size_t>(m)], 1) << "format " << f.attribute("id").value() << " mask " << m;
        pieces[f.attribute("id").as_int()] = static_cast<int>(std::distance(f.children().begin(), f.children().end()));
    }
    // Pins both the number of formats and the pieces in each, so adding a format means changing
    // this line.
    EXPECT_EQ(pieces, (std::map<int, int>{{1, 47}, {2, 16}}));
}

TEST_F(DataFiles, TileShapesIncludeALargeAndAConcaveOutline) {
    bool large = false, hollow = false;
    std::set<int> ids;
    for (pugi::xml_node s : gameChild("collisions").children()) {
        const auto v = points(s.attribute("pts").as_string());
        EXPECT_GE(v.size(), 3u);
        for (const auto& [x, y] : v) {
            // The reader multiplies by 3.1: half a 32-pixel tile is 1.6 physics units.
            EXPECT_LE(std::abs(x * 3.1), 1.6 + 1e-9);
            EXPECT_LE(std::abs(y * 3.1), 1.6 + 1e-9);
        }
        // One outline with more than eight points and one concave outline must exist somewhere in
        // the set; they need not be the same shape.
        large |= v.size() > 8;
        hollow |= concave(v);
        ids.insert(s.attribute("id").as_int());
    }
    EXPECT_TRUE(large);
    EXPECT_TRUE(hollow);
    // Tiles name shapes that exist.
    for (pugi::xml_node ts : resources.document_element().children("tileset"))
        for (pugi::xml_node t : ts.children()) {
            // -1 stands for no shape. A missing attribute reads as 0 and would then have to be a
            // real shape id.
            const int c = t.attribute("collision").as_int();
            EXPECT_TRUE(c == -1 || ids.count(c)) << "tile " << t.attribute("id").value();
        }
}

TEST_F(DataFiles, AtlasesAndResourcesAgree) {
    // The link is checked both ways: atlas members must be resources, and each resource must be
    // listed by the atlas it names.
    std::map<int, std::set<int>> members;
    for (pugi::xml_node a : gameChild("atlases").children()) {
        const std::string text = a.attribute("members").as_string();
        // Fatal, because back() on an empty string is undefined.
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), ',') << "the reader drops the piece after the last comma";
        EXPECT_TRUE(a.attribute("allScenes") || a.attribute("start"));
        // Drops the final comma, so "3,7," is read as "3,7".
        for (int id : ints(text.substr(0, text.size() - 1))) {
            EXPECT_TRUE(byId.count(id)) << "atlas member " << id;
            members[a.attribute("id").as_int()].insert(id);
        }
    }
    for (const auto& [id, node] : byId) {
        const int atlas = node.attribute("atlasID").as_int();
        // operator[] makes an empty set for an atlas that does not exist, so an unknown atlas
        // fails the expectation like a missing member does.
        EXPECT_TRUE(members[atlas].count(id)) << node.name() << " " << id << " is not in atlas " << atlas;
    }
}

TEST_F(DataFiles, GroupsPairsAndGameAttributes) {
    // These ids are accepted without being listed in the file's groups; the listed ones are added
    // to them. Collision pairs and actors may use either sort.
    std::set<int> known = {-2, 0, 1, 2, 3};
    for (pugi::xml_node g : gameChild("groups").children()) known.insert(g.attribute("id").as_int());
    for (pugi::xml_node p : gameChild("cgroups").children()) {
        EXPECT_TRUE(known.count(p.attribute("g1").as_int()));
        EXPECT_TRUE(known.count(p.attribute("g2").as_int()));
    }
    std::set<std::string> kinds;
    for (pugi::xml_node a : gameChild("attributes").children()) {
        kinds.insert(a.name());
        EXPECT_TRUE(a.attribute("name"));
        // Lists and maps carry their content in child elements, while the other kinds hold it in
        // their own value attribute.
        if (std::string(a.name()) == "list")
            for (pugi::xml_node c : a.children()) EXPECT_TRUE(c.attribute("order") && c.attribute("value"));
        else if (std::string(a.name()) == "map")
            for (pugi::xml_node c : a.children()) EXPECT_TRUE(c.attribute("key") && c.attribute("value"));
        else
            EXPECT_TRUE(a.attribute("value"));
    }
    // Equality works both ways: each of the six kinds must occur, and a new kind fails until it is
    // added here.
    EXPECT_EQ(kinds, (std::set<std::string>{"number", "text", "bool", "boolean", "list", "map"}));
    for (pugi::xml_node a : resources.document_element().children("actor"))
        EXPECT_TRUE(known.count(a.attribute("gid").as_int())) << a.attribute("name").value();
}

TEST_F(DataFiles, ResourceIdsAreUniqueAndEveryKindIsPresent) {
    std::set<int> ids;
    std::set<std::string> kinds;
    for (pugi::xml_node r : resources.document_element().children()) {
        // insert() reports false for an id already seen, whatever kind of resource used it first,
        // since all kinds share one range of ids.
        EXPECT_TRUE(ids.insert(r.attribute("id").as_int()).second) << "duplicate id " << r.attribute("id").value();
        EXPECT_TRUE(r.attribute("name"));
        kinds.insert(r.name());
    }
    // An unexpected kind fails here just as a missing one does.
    EXPECT_EQ(kinds, (std::set<std::string>{"actor", "background", "font", "music", "sound", "sprite", "tileset"}));
}

TEST_F(DataFiles, SpriteAnimationsAreConsistent) {
    for (pugi::xml_node s : resources.document_element().children("sprite")) {
        for (pugi::xml_node a : s.children()) {
            const std::string where = std::string(s.attribute("name").value()) + "/" + a.attribute("name").value();
            const int across = a.attribute("across").as_int(), down = a.attribute("down").as_int();
            const int frames = a.attribute("numframes").as_int();
            // Fatal, because the remainders below would divide by zero.
            ASSERT_GT(across, 0) << where;
            ASSERT_GT(down, 0) << where;
            // The sheet must split into whole frames, with no pixels left over in either
            // direction.
            EXPECT_EQ(a.attribute("width").as_int() % across, 0) << where;
            EXPECT_EQ(a.attribute("height").as_int() % down, 0) << where;
            EXPECT_LE(frames, across * down) << where;
            // With the bound above this fixes the row count: a sheet 4 across and 2 down may hold
            // 5 to 8 frames, since 4 would fit in one row.
            EXPECT_GT(frames, across * (down - 1)) << where << ": a whole empty row of frames";
            // One duration for each frame, no more and no fewer.
            EXPECT_EQ(static_cast<int>(ints(a.attribute("durations").as_string()).size()), frames) << where;
            for (const char* attr : {"originx", "originy", "loop", "sync"}) EXPECT_TRUE(a.attribute(attr)) << where;
            for (pugi::xml_node sh : a.children()) {
                for (const char* attr : {"id", "gid", "sensor", "data", "fric", "density", "rest"})
                    EXPECT_TRUE(sh.attribute(attr)) << where << " " << attr;
                const auto data = ints(sh.attribute("data").as_string());
                // A polygon's data starts with its corner count, then an x and a y for each: 4
                // corners make 1 + 2 * 4 = 9 numbers. The other shapes have three.
                if (std::string(sh.name()) == "poly") EXPECT_EQ(data.size(), 1u + 2u * static_cast<unsigned>(data.at(0))) << where;
                else EXPECT_EQ(data.size(), 3u) << where;
            }
        }
    }
}

TEST_F(DataFiles, ActorTypesNameTheirSpriteBehavioursAndAttributes) {
    for (pugi::xml_node a : resources.document_element().children("actor")) {
        const std::string name = a.attribute("name").value();
        ASSERT_TRUE(byId.count(a.attribute("sprite").as_int())) << name;
        // Being a known id is not enough, as sprites share their ids with the other resources; the
        // node has to be a sprite.
        EXPECT_STREQ(byId[a.attribute("sprite").as_int()].name(), "sprite") << name;
        for (const char* attr : {"fixedrot", "bodytype", "ldamp", "adamp", "fric", "rest", "mass", "inertia", "ignoreg",
                                 "continuous", "physicsMode", "ascale", "pausable", "eventsnippetid"})
            EXPECT_TRUE(a.attribute(attr)) << name << " " << attr;
        // An empty eventsnippetid means none; otherwise it names an event behaviour.
        if (!std::string(a.attribute("eventsnippetid").value()).empty()) {
            // An unknown id makes operator[] insert a null node, which the ASSERT below turns into
            // a failure.
            pugi::xml_node event = behaviorById[a.attribute("eventsnippetid").as_int()];
            ASSERT_TRUE(event) << name;
            EXPECT_STREQ(event.attribute("attachedevent").value(), "true");
        }
        // The element is required even for an actor type with no behaviours.
        ASSERT_TRUE(a.child("snippets")) << name;
        for (pugi::xml_node sn : a.child("snippets").children()) {
            pugi::xml_node b = behaviorById[sn.attribute("id").as_int()];
            ASSERT_TRUE(b) << name << " snippet " << sn.attribute("id").value();
            // Collected anew for each behaviour, so a value must match an attribute of the
            // behaviour it is given to, not one that another behaviour declares.
            std::set<std::string> attrIds;
            for (pugi::xml_node at : b.children()) attrIds.insert(at.attribute("id").value());
            for (pugi::xml_node v : sn.children()) {
                EXPECT_TRUE(attrIds.count(v.attribute("id").value())) << name << " value " << v.attribute("id").value();
                EXPECT_TRUE(v.attribute("val"));
                // Child elements are the items of a list value; a plain value has none and skips
                // this check.
                if (v.first_child()) {
                    EXPECT_TRUE(v.attribute("list")) << "items need the list attribute";
                }
            }
        }
    }
}

TEST_F(DataFiles, TilesetsNameFormatsAndFramesThatExist) {
    std::set<int> formats;
    for (pugi::xml_node f : gameChild("autotileFormats").children()) formats.insert(f.attribute("id").as_int());
    int animated = 0, autotiles = 0;
    for (pugi::xml_node ts : resources.document_element().children("tileset")) {
        const int frames = ts.attribute("across").as_int() * ts.attribute("down").as_int();
        for (pugi::xml_node t : ts.children()) {
            for (const char* attr : {"id", "collision", "data", "frames", "durations"}) EXPECT_TRUE(t.attribute(attr));
            // Frame numbers count from 0, so a sheet of 4 by 2 allows 0 to 7.
            EXPECT_LT(t.attribute("frames").as_int(), frames);
            // The attribute is optional; a tile without it is an ordinary one, and a tile with it
            // must name a format from the game file.
            if (t.attribute("autotile")) {
                EXPECT_TRUE(formats.count(t.attribute("autotile").as_int()));
                ++autotiles;
            }
            // Adds 1 for a tile with more than one duration, which is what counts as animated
            // here.
            animated += ints(t.attribute("durations").as_string()).size() > 1;
        }
    }
    // Minimums, not exact counts: they make sure the set contains both sorts of tile, and it may
    // grow freely.
    EXPECT_GE(animated, 2);
    EXPECT_GE(autotiles, 2);
}

TEST_F(DataFiles, BehavioursAreWellFormed) {
    std::set<int> ids;
    std::set<std::string> types;
    for (pugi::xml_node b : behaviors.document_element().children()) {
        EXPECT_TRUE(ids.insert(b.attribute("id").as_int()).second);
        EXPECT_FALSE(std::string(b.attribute("class").as_string()).empty());
        EXPECT_TRUE(b.attribute("name") && b.attribute("type"));
        const bool event = std::string(b.attribute("attachedevent").value()) == "true";
        for (pugi::xml_node a : b.children()) {
            const std::string kind = a.name();
            // These children are structure, not attributes, so they are allowed on event
            // behaviours and do not need the fields checked below.
            if (kind == "snippets" || kind == "blocks" || kind == "events") continue;
            // Event scripts have no fields: an attribute would fail to be set on them.
            EXPECT_FALSE(event) << b.attribute("name").value() << " has attribute " << kind;
            types.insert(kind);
            for (const char* attr : {"id", "name", "fullname", "hidden"}) EXPECT_TRUE(a.attribute(attr)) << kind;
        }
    }
    // Each of these kinds must be used by at least one behaviour. Others may occur as well, as the
    // set is not compared for equality.
    for (const char* t : {"int", "number", "text", "bool", "boolean", "list", "map", "sound", "actortype", "font",
                          "color", "scene", "actorgroup", "control", "animation", "game-attribute", "effect"})
        EXPECT_TRUE(types.count(t)) << t;
}

TEST_F(DataFiles, SceneListIsTheGamesSceneTable) {
    std::map<int, std::string> table;
    for (pugi::xml_node s : scenes.document_element().children()) table[s.attribute("id").as_int()] = s.attribute("name").value();
    // Checked before the lookups below, because operator[] on a missing id would add an entry.
    // Repeated ids fall together in the map, so this counts distinct ones.
    EXPECT_EQ(table.size(), 67u);
    EXPECT_EQ(table[63], "LogoScene");
    EXPECT_EQ(table[62], "TitleScene");
    EXPECT_EQ(table[28], "MainIos");
    // Names are compared letter for letter, so the spelling here has to stay the one in the data.
    EXPECT_EQ(table[65], "emty_scene");
    EXPECT_EQ(table[71], "GamepadCalibration");
    // These ids are gaps in the table and must stay unused; count() looks them up without
    // inserting.
    for (int missing : {0, 1, 2, 3, 5, 60}) EXPECT_EQ(table.count(missing), 0u) << missing;
}
