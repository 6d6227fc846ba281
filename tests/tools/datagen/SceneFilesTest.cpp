// The scene files: every scene of scenes.xml has both files, the tile file's
// blocks are well formed and name tiles that exist, placements name types,
// layers, actors and resources that exist, and the test scene holds every kind
// of element.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "tests/tools/datagen/AssetFolder.h"

using namespace datagentest;

namespace {

struct Grid {
    int cols = 0, rows = 0;
    std::vector<CellRun> cells;  // one entry per cell (run 1)
};

// Fixture for the scene tests. gtest builds a new one for each test, so the four documents are
// parsed afresh and the lookups start empty. The tests resolve ids from the scene files through
// byId, behaviorIds and atlasIds, and use tileExists and tileNode to reach single tiles inside a
// tileset.
class SceneFiles : public ::testing::Test {
protected:
    // The ASSERTs end SetUp early when a file fails to parse, and gtest then skips the test body,
    // so no test runs on half-filled lookups. The documents must be parsed before the loops that
    // index them.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(parse(assets() / "data" / "resources.xml", resources, error)) << error;
        ASSERT_TRUE(parse(assets() / "data" / "behaviors.xml", behaviors, error)) << error;
        ASSERT_TRUE(parse(assets() / "data" / "scenes.xml", sceneList, error)) << error;
        ASSERT_TRUE(parse(assets() / "data" / "game.xml", game, error)) << error;
        // Resources of all kinds share one id space here. Were an id to repeat, the later element
        // would replace the earlier one.
        for (pugi::xml_node r : resources.document_element().children()) byId[r.attribute("id").as_int()] = r;
        for (pugi::xml_node b : behaviors.document_element().children()) behaviorIds.insert(b.attribute("id").as_int());
        for (pugi::xml_node a : game.document_element().child("atlases").children()) atlasIds.insert(a.attribute("id").as_int());
    }

    // The tiles a tileset element defines.
    bool tileExists(int tileset, int tile) {
        // Uses find rather than [], so asking about an unknown id adds no entry to the map. An id
        // that belongs to another kind of resource also yields false.
        auto it = byId.find(tileset);
        if (it == byId.end() || std::string(it->second.name()) != "tileset") return false;
        for (pugi::xml_node t : it->second.children())
            if (t.attribute("id").as_int() == tile) return true;
        return false;
    }
    // Returns a null node when the tileset or tile is unknown: byId[] then creates an empty handle
    // whose children are an empty range. Attributes of a null node read as absent, so callers can
    // query the result without a check.
    pugi::xml_node tileNode(int tileset, int tile) {
        for (pugi::xml_node t : byId[tileset].children())
            if (t.attribute("id").as_int() == tile) return t;
        return {};
    }

    pugi::xml_document resources, behaviors, sceneList, game;
    // The nodes are handles into the resources document, not copies, so they stay valid only while
    // that document lives and is not parsed again.
    std::map<int, pugi::xml_node> byId;
    std::set<int> behaviorIds, atlasIds;
};

// Reads a point list whose first number is the point count, followed by two numbers per point.
// Seven numbers starting with 3 give 7 - 1 = 2 * 3, so the result is 3. An empty list or a count
// that disagrees with the length gives -1, which fails every minimum the callers ask for.
int pointCount(const std::string& pts) {
    const auto v = ints(pts);
    return v.empty() ? -1 : (static_cast<int>(v.size()) - 1 == 2 * v[0] ? v[0] : -1);
}

}  // namespace

// Walks each scene listed in scenes.xml and checks its references in dependency order: layers
// first, since tile blocks and actors point to them, then actors, since joints point to them.
TEST_F(SceneFiles, EverySceneIsComplete) {
    for (pugi::xml_node entry : sceneList.document_element().children()) {
        const int id = entry.attribute("id").as_int();
        SCOPED_TRACE("scene " + std::to_string(id));
        pugi::xml_document doc;
        std::string error;
        ASSERT_TRUE(parse(assets() / "data" / ("scene-" + std::to_string(id) + ".xml"), doc, error)) << error;
        pugi::xml_node root = doc.document_element();
        // Tests presence alone: an attribute with an empty value passes, and so does a container
        // element with no children.
        for (const char* a : {"depth", "width", "height", "tilew", "tileh", "gravx", "gravy"}) EXPECT_TRUE(root.attribute(a)) << a;
        for (const char* c : {"actors", "snippets", "joints", "regions", "terrainRegions", "terrain", "layers"})
            EXPECT_TRUE(root.child(c)) << c;
        EXPECT_TRUE(behaviorIds.count(root.attribute("eventsnippetid").as_int()));

        const int cols = root.attribute("width").as_int() / root.attribute("tilew").as_int();
        const int rows = root.attribute("height").as_int() / root.attribute("tileh").as_int();
        std::vector<TileBlock> blocks;
        ASSERT_TRUE(readTileFile(readBytes(assets() / "data" / ("scene-" + std::to_string(id) + ".scn")),
                                 root.attribute("depth").as_int(), blocks, error))
            << error;

        std::set<int> tileLayers, allLayers;
        for (pugi::xml_node l : root.child("layers").children()) {
            const std::string kind = l.name();
            // Plain and gradient backdrops are left out before the id is read, so they need
            // neither an id nor the scroll and blend attributes, and cannot clash with a layer's
            // id.
            if (kind == "color-bg" || kind == "grad-bg") continue;
            for (const char* a : {"id", "name", "order", "scrollFactorX", "scrollFactorY", "opacity", "blendMode"})
                EXPECT_TRUE(l.attribute(a)) << kind << " " << a;
            EXPECT_TRUE(allLayers.insert(l.attribute("id").as_int()).second) << "layer ids repeat";
            if (kind == "layer") tileLayers.insert(l.attribute("id").as_int());
            if (kind == "background") {
                // An unknown rid yields a null node, whose name is an empty string, so the
                // comparison below fails instead of crashing.
                pugi::xml_node bg = byId[l.attribute("rid").as_int()];
                EXPECT_STREQ(bg.name(), "background");
            }
        }
        EXPECT_FALSE(tileLayers.empty());
        for (const TileBlock& b : blocks) {
            // The check goes one way: a block needs a layer element, but a layer may have no
            // block, a case the test scene contains on purpose.
            EXPECT_TRUE(tileLayers.count(b.id)) << "block " << b.id << " has no layer element";
            long cells = 0;
            for (const CellRun& r : b.runs) {
                EXPECT_GT(r.run, 0);
                cells += r.run;
                // A cell counts as empty only with tileset -1 and a negative tile together. If
                // just one of the two is set, the cell is looked up and must name a real tile.
                if (r.tileset != -1 || r.tile >= 0) {
                    EXPECT_TRUE(tileExists(r.tileset, r.tile)) << r.tileset << "/" << r.tile;
                }
                // A negative value v stands for piece index -v - 1, so -47 is index 46, the lowest
                // accepted. The autotile test below compares the exact index.
                EXPECT_GE(r.autotile, -47);
            }
            // The runs may cover less than the grid but never more. The cast comes before the
            // multiplication so that the product is computed as long.
            EXPECT_LE(cells, static_cast<long>(cols) * rows);
        }

        std::set<int> aids;
        for (pugi::xml_node a : root.child("actors").children()) {
            EXPECT_TRUE(aids.insert(a.attribute("aid").as_int()).second);
            EXPECT_STREQ(byId[a.attribute("id").as_int()].name(), "actor");
            // An actor's z is the id of a layer element that holds tiles; the id of a background
            // is not accepted.
            EXPECT_TRUE(tileLayers.count(a.attribute("z").as_int())) << "actor " << a.attribute("aid").value();
            for (const char* at : {"x", "y", "a", "group", "c"}) EXPECT_TRUE(a.attribute(at)) << at;
            if (std::string(a.attribute("c").value()) == "true") {
                EXPECT_TRUE(a.child("snippets"));
            }
        }
        for (pugi::xml_node j : root.child("joints").children()) {
            EXPECT_TRUE(aids.count(j.attribute("a1").as_int()));
            // A hinge or sliding joint may hold on to the world's ground (-1).
            const bool ground = std::string(j.name()) != "STICK_JOINT" && j.attribute("a2").as_int() == -1;
            EXPECT_TRUE(ground || aids.count(j.attribute("a2").as_int()));
        }
        for (pugi::xml_node r : root.child("regions").children()) {
            const std::string type = r.attribute("type").value();
            // Any type other than box and poly lands in the last branch and must carry a radius.
            if (type == "box") EXPECT_TRUE(r.attribute("w") && r.attribute("h"));
            else if (type == "poly") EXPECT_GE(pointCount(r.attribute("pts").value()), 3);
            else EXPECT_TRUE(r.attribute("rad"));
        }
        for (pugi::xml_node t : root.child("terrainRegions").children()) {
            for (const char* at : {"type", "id", "name", "group", "x", "y", "r", "g", "b"}) EXPECT_TRUE(t.attribute(at)) << at;
            if (std::string(t.attribute("type").value()) == "poly") {
                EXPECT_GE(pointCount(t.attribute("pts").value()), 3);
            }
        }
        // Two points are enough here, whereas the polygons above need three.
        for (pugi::xml_node w : root.child("terrain").children()) EXPECT_GE(pointCount(w.attribute("pts").value()), 2);
        if (pugi::xml_node at = root.child("atlases")) {
            const std::string members = at.attribute("members").value();
            // Cuts trailing commas before parsing: in "1,2," the last other character is at index
            // 2, so three characters remain, "1,2". With nothing but commas, or an empty value,
            // npos + 1 wraps to 0 and the list is empty.
            for (int a : ints(members.substr(0, members.find_last_not_of(',') + 1))) EXPECT_TRUE(atlasIds.count(a)) << a;
        }
    }
}

// Recomputes the piece index of each autotile cell from its neighbours and compares it with the
// stored value. First it turns each format into a table from the 256 neighbour masks to piece
// indices, then it expands the tile blocks of each scene into full grids.
TEST_F(SceneFiles, AutotileValuesMatchTheFormatsOfTheGameFile) {
    // Piece index of every mask, numbered by the first mask that uses a piece.
    std::map<int, std::vector<int>> pieceOf;
    for (pugi::xml_node f : game.document_element().child("autotileFormats").children()) {
        // -1 marks a mask that no piece claims. When two pieces claim the same mask, the later one
        // wins.
        std::vector<int> owner(256, -1);
        int child = 0;
        for (pugi::xml_node c : f.children()) {
            ++child;
            std::stringstream ss(c.attribute("flag").value());
            for (std::string piece; std::getline(ss, piece, ',');) {
                // A piece is a single mask or an inclusive range: "4-6" claims 4, 5 and 6, while
                // "9" gives a = b = 9. Masks have to stay within 0 to 255, the size of owner.
                const auto dash = piece.find('-');
                const int a = std::stoi(piece.substr(0, dash));
                const int b = dash == std::string::npos ? a : std::stoi(piece.substr(dash + 1));
                for (int m = a; m <= b; ++m) owner[static_cast<std::size_t>(m)] = child;
            }
        }
        std::map<int, int> number;
        std::vector<int> index(256);
        for (int m = 0; m < 256; ++m) {
            const int o = owner[static_cast<std::size_t>(m)];
            // Numbers follow first appearance, not the order of the elements: owners 5, 5, 2, 5
            // for masks 0 to 3 give 0, 0, 1, 0. The size is read before the new entry is inserted,
            // so numbering starts at 0. Unclaimed masks share one number.
            if (!number.count(o)) number[o] = static_cast<int>(number.size());
            index[static_cast<std::size_t>(m)] = number[o];
        }
        pieceOf[f.attribute("id").as_int()] = index;
    }

    int checked = 0, negative = 0;
    for (pugi::xml_node entry : sceneList.document_element().children()) {
        const int id = entry.attribute("id").as_int();
        pugi::xml_document doc;
        std::string error;
        ASSERT_TRUE(parse(assets() / "data" / ("scene-" + std::to_string(id) + ".xml"), doc, error));
        pugi::xml_node root = doc.document_element();
        const int cols = root.attribute("width").as_int() / root.attribute("tilew").as_int();
        const int rows = root.attribute("height").as_int() / root.attribute("tileh").as_int();
        std::vector<TileBlock> blocks;
        ASSERT_TRUE(readTileFile(readBytes(assets() / "data" / ("scene-" + std::to_string(id) + ".scn")),
                                 root.attribute("depth").as_int(), blocks, error));
        for (const TileBlock& b : blocks) {
            // Runs are unrolled row by row, so a cell sits at r * cols + c. Cells after the last
            // run keep a default CellRun, and the bound on k stops runs that are too long from
            // writing past the grid.
            std::vector<CellRun> cells(static_cast<std::size_t>(cols) * rows);
            std::size_t k = 0;
            for (const CellRun& r : b.runs)
                for (int n = 0; n < r.run && k < cells.size(); ++n) cells[k++] = r;
            // Compares tileset and tile but not the autotile value, since equal tiles normally
            // differ in that.
            auto same = [&](int r, int c, const CellRun& centre) {
                const CellRun& o = cells[static_cast<std::size_t>(r) * cols + c];
                return o.tile >= 0 && o.tileset == centre.tileset && o.tile == centre.tile;
            };
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < cols; ++c) {
                    const CellRun& cell = cells[static_cast<std::size_t>(r) * cols + c];
                    if (cell.tile < 0) continue;
                    pugi::xml_node t = tileNode(cell.tileset, cell.tile);
                    if (!t.attribute("autotile")) continue;
                    // Diagonals take the low four bits and direct neighbours the high four. The
                    // order of bits must agree with the masks in the game file's formats.
                    const struct {
                        int bit, dc, dr;
                    } dirs[] = {{1, -1, -1}, {2, 1, -1}, {4, 1, 1}, {8, -1, 1}, {16, -1, 0}, {32, 0, -1}, {64, 1, 0}, {128, 0, 1}};
                    int mask = 0;
                    for (const auto& d : dirs) {
                        const int rr = r + d.dr, cc = c + d.dc;
                        // A neighbour outside the grid sets no bit, as if it were the same tile. A
                        // cell whose three neighbours in the next column differ, with all others
                        // equal, gets 2 + 4 + 64 = 70; a fully surrounded one gets 0, which is
                        // index 0.
                        if (rr < 0 || cc < 0 || rr >= rows || cc >= cols) continue;
                        if (!same(rr, cc, cell)) mask |= d.bit;
                    }
                    // Undoes the negative form: -1 becomes 0 and -5 becomes 4. Either form must
                    // lead to the same piece index.
                    const int stored = cell.autotile < 0 ? -cell.autotile - 1 : cell.autotile;
                    negative += cell.autotile < 0;
                    EXPECT_EQ(stored, pieceOf[t.attribute("autotile").as_int()][static_cast<std::size_t>(mask)])
                        << "scene " << id << " layer " << b.id << " row " << r << " col " << c;
                    ++checked;
                }
            }
        }
    }
    // Guards against passing without work: if no autotile cells were found, the comparisons above
    // would never run. The second check makes sure the negative form occurs as well.
    EXPECT_GT(checked, 100);
    EXPECT_GT(negative, 0);
}

TEST_F(SceneFiles, TestSceneUsesEveryKindOfElement) {
    pugi::xml_document doc;
    std::string error;
    ASSERT_TRUE(parse(assets() / "data" / "scene-33.xml", doc, error)) << error;
    pugi::xml_node root = doc.document_element();

    std::vector<TileBlock> blocks;
    ASSERT_TRUE(readTileFile(readBytes(assets() / "data" / "scene-33.scn"), root.attribute("depth").as_int(), blocks, error));
    EXPECT_GE(blocks.size(), 3u);
    std::set<std::string> tileKinds;
    for (const TileBlock& b : blocks)
        for (const CellRun& r : b.runs) {
            if (r.tile < 0) continue;
            pugi::xml_node t = tileNode(r.tileset, r.tile);
            if (ints(t.attribute("durations").value()).size() > 1) tileKinds.insert("animated");
            if (t.attribute("autotile")) tileKinds.insert("autotile " + std::string(t.attribute("autotile").value()));
            // One tile can add several kinds. A missing collision attribute reads as 0 and so
            // counts as solid; passable needs a negative value.
            if (t.attribute("collision").as_int() >= 0) tileKinds.insert("solid");
            else tileKinds.insert("passable");
        }
    // Compares whole sets, so a kind that is new to the scene fails the test just as a lost one
    // does.
    EXPECT_EQ(tileKinds, (std::set<std::string>{"animated", "autotile 1", "autotile 2", "solid", "passable"}));

    std::set<std::string> layerKinds, blends, backgroundKinds;
    bool translucent = false, layerWithoutTiles = false;
    std::set<int> blockIds;
    for (const TileBlock& b : blocks) blockIds.insert(b.id);
    for (pugi::xml_node l : root.child("layers").children()) {
        layerKinds.insert(l.name());
        if (l.attribute("blendMode")) blends.insert(l.attribute("blendMode").value());
        // The presence check is needed because a missing opacity would read as 0 and make the
        // layer count as translucent.
        translucent |= l.attribute("opacity") && l.attribute("opacity").as_int() < 100;
        if (std::string(l.name()) == "layer" && !blockIds.count(l.attribute("id").as_int())) layerWithoutTiles = true;
        if (std::string(l.name()) == "background") {
            pugi::xml_node bg = byId[l.attribute("rid").as_int()];
            // Missing numbers read as 0, so an absent attribute adds no kind. One background may
            // add several, and the set comparison below needs all five across the scene.
            if (bg.attribute("dx").as_double() != 0 || bg.attribute("dy").as_double() != 0) backgroundKinds.insert("scrolling");
            if (bg.attribute("xpf").as_double() != 0 || bg.attribute("ypf").as_double() != 0) backgroundKinds.insert("parallax");
            if (bg.attribute("numframes").as_int() > 1) backgroundKinds.insert("animated");
            if (std::string(bg.attribute("repeats").value()) == "false") backgroundKinds.insert("single");
            if (std::string(l.attribute("customScrollFactor").value()) == "true") backgroundKinds.insert("custom scroll");
        }
    }
    EXPECT_TRUE(layerKinds.count("grad-bg"));
    EXPECT_TRUE(layerKinds.count("layer") && layerKinds.count("background"));
    EXPECT_TRUE(blends.count("add") && blends.count("multiply") && blends.count("normal"));
    EXPECT_TRUE(translucent);
    EXPECT_TRUE(layerWithoutTiles);
    EXPECT_EQ(backgroundKinds, (std::set<std::string>{"scrolling", "parallax", "animated", "single", "custom scroll"}));

    std::set<int> types;
    bool customised = false, scaled = false, rotated = false;
    for (pugi::xml_node a : root.child("actors").children()) {
        types.insert(a.attribute("id").as_int());
        customised |= std::string(a.attribute("c").value()) == "true";
        // A missing sx would read as 0, which differs from 1, so only actors that state a scale
        // are considered.
        scaled |= a.attribute("sx") && a.attribute("sx").as_double() != 1;
        rotated |= a.attribute("a").as_int() != 0;
    }
    EXPECT_GE(types.size(), 6u);
    EXPECT_TRUE(customised && scaled && rotated);

    std::set<std::string> joints, regions, terrain;
    for (pugi::xml_node j : root.child("joints").children()) joints.insert(j.name());
    for (pugi::xml_node r : root.child("regions").children()) regions.insert(r.attribute("type").value());
    for (pugi::xml_node t : root.child("terrainRegions").children()) terrain.insert(t.attribute("type").value());
    EXPECT_EQ(joints, (std::set<std::string>{"STICK_JOINT", "HINGE_JOINT", "SLIDING_JOINT"}));
    EXPECT_EQ(regions, (std::set<std::string>{"box", "poly", "circle"}));
    EXPECT_EQ(terrain, (std::set<std::string>{"box", "poly", "circle"}));
    EXPECT_GE(std::distance(root.child("terrain").children().begin(), root.child("terrain").children().end()), 1);
    EXPECT_TRUE(root.child("atlases"));
    // Asks for more than the completeness test, which accepts an empty snippets element: here it
    // must have at least one child.
    EXPECT_FALSE(root.child("snippets").children().empty());
}
