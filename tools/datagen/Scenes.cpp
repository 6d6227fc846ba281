/*
 * Turns the data set's scene plans into a pair of files per scene: an XML description and a binary
 * file of tile cells. writeScenes() asks for each plan, has tileFile() resolve the tile layers
 * through layerCells() and pack them, and then writes the XML from the same plan. Problems come
 * back through an error string, and a scene with one is reported and skipped while the others go
 * on. The two outputs depend on each other, as the XML's depth is the number of layer blocks in
 * the binary file.
 */
#include "tools/datagen/Scenes.h"

#include <algorithm>
#include <functional>
#include <map>

#include <pugixml.hpp>

#include "tools/datagen/Autotiles.h"
#include "tools/datagen/DataSet.h"
#include "tools/datagen/GameData.h"

namespace quarvel::datagen {

namespace {

// Appends the shape's attributes after those the caller has already set. A polygon's point list
// starts with its count: (0,0), (32,0), (0,32) becomes "3,0,0,32,0,0,32". A type other than "box"
// and "poly" is written with a radius.
void writeShapeAttrs(Attrs& a, const RegionPlan& r) {
    if (r.type == "box") {
        a.push_back({"w", num(r.w)});
        a.push_back({"h", num(r.h)});
    } else if (r.type == "poly") {
        a.push_back({"w", num(r.w)});
        a.push_back({"h", num(r.h)});
        std::string pts = std::to_string(r.points.size());
        for (const auto& [x, y] : r.points) pts += "," + std::to_string(x) + "," + std::to_string(y);
        a.push_back({"pts", pts});
    } else {
        a.push_back({"rad", num(r.rad)});
    }
}

}  // namespace

// The ids rise but have gaps (there is no 5 and no 60), so an entry has to be found by its id and
// not by its position.
const std::vector<SceneEntry>& sceneTable() {
    static const std::vector<SceneEntry> table = {
        {4, "MainScene"}, {6, "template"}, {7, "easy"}, {8, "hard level"}, {9, "the hardest"}, {10, "first run"},
        {11, "just level"}, {12, "tutorial"}, {13, "open air"}, {14, "run baby run"}, {15, "just go"},
        {16, "platforms"}, {17, "i like to fly"}, {18, "tetris"}, {19, "flappy bird"}, {20, "blood much blood"},
        {21, "upside down"}, {22, "follow the arrows"}, {23, "fly away"}, {24, "labyrinth"},
        {25, "christmas tree"}, {26, "down to depth"}, {27, "Copy of MainScene"}, {28, "MainIos"},
        {29, "first tutorial"}, {30, "second tutorial"}, {31, "third tutorial"}, {32, "pan"}, {33, "test"},
        {34, "test1"}, {35, "forest_test"}, {36, "fast and furious hardcore"}, {37, "hedgehogs hardcore"},
        {38, "crocodiles jaws"}, {39, "islands hardcore"}, {40, "fire river"}, {41, "Copy of MainIos"},
        {42, "easy hardcore"}, {43, "just level hardcore"}, {44, "just go hardcore"}, {45, "upside down hardcore"},
        {46, "first run hardcore"}, {47, "platforms hardcore"}, {48, "down to depth hardcore"},
        {49, "hard level hardcore"}, {50, "fly away hardcore"}, {51, "open air hardcore"},
        {52, "i like to fly hardcore"}, {53, "run baby run hardcore"}, {54, "blood much blood hardcore"},
        {55, "christmas tree hardcore"}, {56, "islands"}, {57, "fire river hardcore"}, {58, "fast and furious"},
        {59, "hedgehogs"}, {61, "MainIosDemo"}, {62, "TitleScene"}, {63, "LogoScene"}, {64, "comix0"},
        {65, "emty_scene"}, {66, "comix1"}, {67, "another run"}, {68, "danger place"}, {69, "deep hole"},
        {70, "MainIos Copy"}, {71, "GamepadCalibration"}, {72, "crocodiles jaws hardcore"},
    };
    return table;
}

// Gives the layer's cells row by row, down to the last row that the map or a picture uses. The
// map's characters are placed first, then the pictures, and last the autotile pieces, which need
// the finished neighbours. An empty result can also mean a layer without rows, so a caller has to
// look at the error to tell a failure.
std::vector<CellRecord> layerCells(const DataSet& set, const ScenePlan& scene, const TileLayerPlan& layer, std::string& error) {
    // The divisions round down, so pixels beyond the last whole tile get no cell: a width of 1000
    // with tiles of 32 gives 31 columns.
    const int cols = scene.width / scene.tileWidth, rows = scene.height / scene.tileHeight;
    const std::string where = "scene " + std::to_string(scene.id) + " layer " + std::to_string(layer.id);
    if (static_cast<int>(layer.rows.size()) > rows) {
        error = where + ": more rows than the scene holds";
        return {};
    }
    // The pictures may reach below the rows of the map.
    std::size_t usedRowCount = layer.rows.size();
    for (const TilePicture& p : layer.pictures) {
        if (p.col < 0 || p.row < 0 || p.col + p.across > cols || p.row + p.down > rows) {
            error = where + ": a picture of tileset " + std::to_string(p.tileset) + " leaves the scene";
            return {};
        }
        // A map of 20 rows with a picture at row 18 that is 4 cells high needs 22 rows. The check
        // above has already kept this within the scene.
        usedRowCount = std::max(usedRowCount, static_cast<std::size_t>(p.row + p.down));
    }
    // Resolve every character first; the autotile masks need the neighbours.
    std::vector<CellRecord> cells(static_cast<std::size_t>(cols) * usedRowCount);
    for (std::size_t r = 0; r < layer.rows.size(); ++r) {
        // The index r * cols + c relies on full rows: a shorter one would be read past its end,
        // and a longer one would lose cells without notice.
        if (static_cast<int>(layer.rows[r].size()) != cols) {
            error = where + " row " + std::to_string(r) + ": " + std::to_string(layer.rows[r].size()) +
                    " cells, not " + std::to_string(cols);
            return {};
        }
        for (int c = 0; c < cols; ++c) {
            const char ch = layer.rows[r][static_cast<std::size_t>(c)];
            // The cell keeps its default record, which the steps below take as empty by its
            // negative tile.
            if (ch == '.') continue;
            auto it = set.tileLegend.find(ch);
            if (it == set.tileLegend.end()) {
                error = where + ": no tile for the character '" + std::string(1, ch) + "'";
                return {};
            }
            CellRecord& cell = cells[r * cols + c];
            cell.tileset = static_cast<std::int16_t>(it->second.tileset);
            cell.tile = static_cast<std::int16_t>(it->second.tile);
        }
    }
    // Pictures replace what the map put in their cells, and a later picture replaces an earlier
    // one where they overlap.
    for (const TilePicture& p : layer.pictures)
        for (int r = 0; r < p.down; ++r)
            for (int c = 0; c < p.across; ++c) {
                CellRecord& cell = cells[static_cast<std::size_t>(p.row + r) * cols + (p.col + c)];
                cell.tileset = static_cast<std::int16_t>(p.tileset);
                // Without a fill tile, the tile ids count through the picture row by row: in a
                // picture 4 cells across, row 2, column 1 is tile 9.
                cell.tile = static_cast<std::int16_t>(p.fillTile >= 0 ? p.fillTile : r * p.across + c);
            }
    const int usedRows = static_cast<int>(usedRowCount);
    for (int r = 0; r < usedRows; ++r) {
        for (int c = 0; c < cols; ++c) {
            CellRecord& cell = cells[static_cast<std::size_t>(r) * cols + c];
            if (cell.tile < 0) continue;
            const TilesetDef* ts = set.findTileset(cell.tileset);
            const TileDef* tile = nullptr;
            for (const TileDef& t : ts->tiles)
                if (t.id == cell.tile) tile = &t;
            // Plain tiles keep the default autotile value; only tiles that have an autotile format
            // go on to the mask.
            if (!tile || tile->autotile < 0) continue;
            const AutotileFormatPlan* f = findAutotileFormat(tile->autotile);
            // Rows below the map are empty cells of the layer.
            const int mask = autotileMask(r, c, rows, cols, [&](int rr, int cc) {
                // The mask is worked out against the scene's full height, while the cells stop at
                // usedRows. Without this test a cell in the last held row could look past the end
                // of the vector.
                if (rr >= usedRows) return false;
                const CellRecord& n = cells[static_cast<std::size_t>(rr) * cols + cc];
                // The autotile field is left out on purpose: this same pass is filling it in, so
                // comparing it would make the result depend on the order in which the cells are
                // visited.
                return n.tileset == cell.tileset && n.tile == cell.tile;
            });
            const int piece = f->pieceOfMask[static_cast<std::size_t>(mask)];
            // The negative form is shifted by one so that piece 0 is negative too: piece 0 becomes
            // -1 and piece 5 becomes -6.
            cell.autotile = static_cast<std::int16_t>(layer.negativeAutotile ? -(piece + 1) : piece);
        }
    }
    return cells;
}

namespace {

// Writes the highest byte first, whatever the machine's own byte order: 258 becomes 0, 0, 1, 2.
// The unsigned copy makes a negative value come out as its two's complement bytes.
void put32(std::vector<std::uint8_t>& b, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(u >> shift));
}

void put16(std::vector<std::uint8_t>& b, std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    b.push_back(static_cast<std::uint8_t>(u >> 8));
    b.push_back(static_cast<std::uint8_t>(u));
}

}  // namespace

// The file starts with one 32-bit block length per stored layer, followed by the blocks in the
// same order. A block is the layer's id and order and then runs of 8 bytes each, so a layer with
// two runs takes 24 bytes. The file holds no layer count of its own. The error string must be
// empty on entry, since it is what the loop tests after each layer.
std::vector<std::uint8_t> tileFile(const DataSet& set, const ScenePlan& scene, std::string& error) {
    std::vector<std::vector<std::uint8_t>> blocks;
    for (const TileLayerPlan& layer : scene.tileLayers) {
        if (!layer.inTileFile) continue;
        std::vector<CellRecord> cells = layerCells(set, scene, layer, error);
        if (!error.empty()) return {};
        // Trailing empty cells need no records: the layer leaves them empty.
        while (!cells.empty() && cells.back().tile < 0) cells.pop_back();
        std::vector<std::uint8_t> block;
        // A layer with no used cells still gets these 8 bytes, so the number of blocks stays equal
        // to the depth in the XML.
        put32(block, layer.id);
        put32(block, layer.order);
        for (std::size_t i = 0; i < cells.size();) {
            // A run may go on across the end of a row, because the cells are one flat list. Its
            // length is stored as a signed 16-bit number, hence the cap: 40000 equal cells become
            // runs of 32767 and 7233.
            std::size_t j = i + 1;
            while (j < cells.size() && cells[j] == cells[i] && j - i < 32767) ++j;
            // The order within a record is fixed: autotile, tileset, tile, run length.
            put16(block, cells[i].autotile);
            put16(block, cells[i].tileset);
            put16(block, cells[i].tile);
            put16(block, static_cast<std::int16_t>(j - i));
            i = j;
        }
        blocks.push_back(std::move(block));
    }
    // The lengths come before all the blocks but are known only once the runs are made, which is
    // why the blocks are collected first.
    std::vector<std::uint8_t> out;
    for (const auto& b : blocks) put32(out, static_cast<std::int32_t>(b.size()));
    for (const auto& b : blocks) out.insert(out.end(), b.begin(), b.end());
    return out;
}

// Builds the whole document in memory and returns it as text. The plan is written as it stands,
// without checks, so faults in it have to be caught beforehand.
std::string sceneXml(const DataSet& set, const ScenePlan& s) {
    int depth = 0;
    // Uses the same condition as tileFile(), so that the depth matches the number of blocks there.
    for (const TileLayerPlan& l : s.tileLayers) depth += l.inTileFile ? 1 : 0;

    pugi::xml_document doc;
    pugi::xml_node root = add(doc, "scene",
                              {{"id", num(s.id)}, {"name", s.name}, {"depth", num(depth)}, {"width", num(s.width)},
                               {"height", num(s.height)}, {"tilew", num(s.tileWidth)}, {"tileh", num(s.tileHeight)},
                               {"gravx", num(s.gravityX)}, {"gravy", num(s.gravityY)},
                               {"eventsnippetid", num(sceneEventBehavior(s.id))}});

    pugi::xml_node actors = add(root, "actors");
    for (const ActorPlacement& a : s.actors) {
        Attrs at = {{"aid", num(a.aid)}, {"x", num(a.x)}, {"y", num(a.y)}};
        // A scale that is not set is left out altogether and not written as 1.
        if (a.scaleX) at.push_back({"sx", num(*a.scaleX)});
        if (a.scaleY) at.push_back({"sy", num(*a.scaleY)});
        at.push_back({"z", num(a.layer)});
        at.push_back({"a", num(a.angle)});
        // A placement's own group wins over the group of its actor type.
        at.push_back({"group", num(a.group ? *a.group : set.typeGroup(a.type))});
        at.push_back({"id", num(a.type)});
        at.push_back({"c", flag(a.customised)});
        pugi::xml_node an = add(actors, "actor", at);
        // Snippets of a placement not marked as customised are dropped; the "c" attribute tells a
        // reader whether to expect them.
        if (a.customised) writeSnippets(an, a.snippets);
    }

    writeSnippets(root, s.snippets);

    pugi::xml_node joints = add(root, "joints");
    for (const JointPlan& j : s.joints) {
        Attrs at = {{"id", num(j.id)}, {"a1", num(j.a1)}, {"a2", num(j.a2)}, {"collide", flag(j.collide)}};
        // The parameters of the joint's kind follow the shared attributes, and the kind itself is
        // the element's name.
        at.insert(at.end(), j.params.begin(), j.params.end());
        add(joints, j.kind.c_str(), at);
    }

    pugi::xml_node regions = add(root, "regions");
    for (const RegionPlan& r : s.regions) {
        Attrs at = {{"type", r.type}, {"id", num(r.id)}, {"name", r.name}, {"x", num(r.x)}, {"y", num(r.y)}};
        writeShapeAttrs(at, r);
        add(regions, "region", at);
    }

    pugi::xml_node terrain = add(root, "terrainRegions");
    for (const TerrainPlan& t : s.terrainRegions) {
        Attrs at = {{"type", t.shape.type}, {"id", num(t.shape.id)}, {"name", t.shape.name}, {"group", num(t.group)},
                    {"x", num(t.shape.x)},  {"y", num(t.shape.y)},   {"r", num(t.r)},           {"g", num(t.g)},
                    {"b", num(t.b)}};
        writeShapeAttrs(at, t.shape);
        add(terrain, "terrainRegion", at);
    }

    pugi::xml_node outlines = add(root, "terrain");
    for (const WireframePlan& w : s.wireframes) {
        // Same form as a polygon's points, the count first: (0,0) and (64,0) give "2,0,0,64,0".
        std::string pts = std::to_string(w.points.size());
        for (const auto& [x, y] : w.points) {
            pts += ',';
            pts += std::to_string(x);
            pts += ',';
            pts += std::to_string(y);
        }
        add(outlines, "wireframe", {{"x", num(w.x)}, {"y", num(w.y)}, {"pts", pts}});
    }

    pugi::xml_node layers = add(root, "layers");
    // The colour and the gradient are independent of each other, and both come before the ordered
    // layers.
    if (s.color) add(layers, "color-bg", {{"red", num((*s.color)[0])}, {"green", num((*s.color)[1])}, {"blue", num((*s.color)[2])}});
    if (s.gradient) {
        const auto& g = *s.gradient;
        add(layers, "grad-bg", {{"r1", num(g[0])}, {"g1", num(g[1])}, {"b1", num(g[2])},
                                {"r2", num(g[3])}, {"g2", num(g[4])}, {"b2", num(g[5])}});
    }
    // Both kinds of layer in drawing order.
    std::vector<std::pair<int, std::function<void()>>> ordered;
    // Each entry pairs a drawing order with a function that adds the element later. The functions
    // refer to the plan's own elements, so they may only run while the plan exists, as they do
    // below.
    for (const BackgroundLayerPlan& b : s.backgroundLayers)
        ordered.push_back({b.order, [&layers, &b] {
            add(layers, "background",
                {{"id", num(b.id)}, {"name", b.name}, {"order", num(b.order)}, {"scrollFactorX", num(b.scrollX)},
                 {"scrollFactorY", num(b.scrollY)}, {"opacity", num(b.opacity)}, {"blendMode", b.blend},
                 {"rid", num(b.resource)}, {"customScrollFactor", flag(b.customScroll)}});
        }});
    // Layers that are not in the tile file are listed here as well, so there can be more "layer"
    // elements than the depth says.
    for (const TileLayerPlan& l : s.tileLayers)
        ordered.push_back({l.order, [&layers, &l] {
            add(layers, "layer",
                {{"id", num(l.id)}, {"name", l.name}, {"order", num(l.order)}, {"scrollFactorX", num(l.scrollX)},
                 {"scrollFactorY", num(l.scrollY)}, {"opacity", num(l.opacity)}, {"blendMode", l.blend}});
        }});
    // The sort has to be stable: backgrounds were put in first, so at an equal order a background
    // stays before a tile layer, and layers of one kind keep the plan's order.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& o : ordered) o.second();

    if (s.atlasMembers) add(root, "atlases", {{"retainAtlases", "false"}, {"members", *s.atlasMembers}});
    return text(doc);
}

// Nothing is written for a scene until both its plan and its tiles have come out without an error,
// so a failure does not leave an XML file without its tile file.
void writeScenes(Output& out, const DataSet& set) {
    for (const SceneEntry& e : set.scenes) {
        const ScenePlan s = set.scene(e);
        if (!s.error.empty()) {
            out.fail(s.error);
            continue;
        }
        // Declared anew for each scene, because tileFile() needs it empty and an old message would
        // fail the scenes after it.
        std::string error;
        std::vector<std::uint8_t> tiles = tileFile(set, s, error);
        if (!error.empty()) {
            out.fail(error);
            continue;
        }
        const std::string base = "data/scene-" + std::to_string(e.id);
        out.write(base + ".xml", sceneXml(set, s));
        out.write(base + ".scn", tiles);
    }
}

}  // namespace quarvel::datagen
