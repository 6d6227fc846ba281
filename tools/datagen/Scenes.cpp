#include "tools/datagen/Scenes.h"

#include <algorithm>
#include <functional>
#include <map>

#include <pugixml.hpp>

#include "tools/datagen/Autotiles.h"
#include "tools/datagen/GameData.h"

namespace quarvel::datagen {

namespace {

// Map characters: tileset and tile id.
struct CellDef {
    int tileset;
    int tile;
};

const std::map<char, CellDef>& legend() {
    static const std::map<char, CellDef> table = {
        {'#', {44, 0}},   // dirt with grass
        {'=', {44, 1}},   // bricks
        {'/', {44, 2}},   // slope up
        {'\\', {44, 3}},  // slope down
        {'-', {44, 4}},   // half block
        {'o', {44, 5}},   // round boulder (12-point shape)
        {'u', {44, 6}},   // notched block (concave shape)
        {'s', {44, 7}},   // stone
        {'f', {44, 8}},   // flower
        {'g', {44, 9}},   // grass tuft
        {'p', {44, 10}},  // pebble
        {'?', {44, 11}},  // looks like dirt, does not collide
        {'i', {153, 0}},  // ice
        {'m', {153, 1}},  // metal
        {'~', {153, 4}},  // water (animated)
        {'L', {153, 5}},  // lava (animated, collides)
        {'t', {153, 6}},  // torch (animated)
        {'G', {153, 16}}, // grass blob (autotile)
        {'B', {153, 17}}, // framed metal (animated autotile)
        {'^', {153, 32}}, // spikes
    };
    return table;
}

int typeGroup(int type) {
    const ActorTypeDef* t = findActorType(type);
    return t ? t->group : 0;
}

Snippet music(const std::string& sound) { return {"4", true, {{"0", sound}, {"1", "0.8"}, {"2", "true"}}}; }
Snippet label(const std::string& text, const std::string& font = "133") {
    return {"5", true, {{"0", font}, {"1", text}, {"2", "255,255,0,255"}, {"3", "16"}, {"4", "16"}, {"5", "62"}}};
}

// An empty scene with the entry's id and name.
SceneSpec named(const SceneEntry& e) {
    SceneSpec s;
    s.id = e.id;
    s.name = e.name;
    return s;
}

// --- the big test scene: every kind of element ---

SceneSpec testScene(const SceneEntry& e) {
    SceneSpec s = named(e);
    s.width = 1280;
    s.height = 640;
    s.gravityY = 15;
    s.gradient = std::array<int, 6>{40, 60, 140, 200, 220, 255};

    s.backgroundLayers = {
        {0, "Sky", 7, 1, 1, 100, "normal", 129, false},
        {1, "Stars", 6, 1, 1, 50, "screen", 322, false},
        {2, "Hills", 5, 0.3, 0, 100, "normal", 249, true},
        {3, "Clouds", 4, 1, 1, 90, "normal", 130, false},
    };

    TileLayerSpec far{4, "Far Tiles", 3, 0.5, 0.5, 60, "add"};
    far.rows = {
        "........................................",
        "........................................",
        "....t.........t..........t.........t....",
        "........................................",
        "..ss................BBBB................",
        "..ss................BBBB........ss......",
        "....................BB..........ss......",
        "....................BB..................",
        "........................................",
        "......p.......f.........g.......p.......",
        "........................................",
        "........................................",
        "..........ssss..........................",
        "..........ssss..............BBB.........",
        "............................BBB.........",
        "..g..f..p..g..f..p..g..f..p..g..f..p....",
    };
    TileLayerSpec main{5, "Main", 2};
    main.rows = {
        "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
        "B......................................B",
        "B......................................B",
        "B..........t...........t...............B",
        "B......................................B",
        "B.......====..............mmmm.........B",
        "B......................................B",
        "B...................GG.................B",
        "B..........o.......GGGG......?.........B",
        "B.....iiiiiii.....GGGGGG.....##........B",
        "B.................GGGGGG...............B",
        "B..........................-----.......B",
        "B......................................B",
        "B...ss.........................../#\\...B",
        "B...ss........................../###\\..B",
        "B...ss..fgp..u.o.............../#####\\.B",
        "B####################~~~~~~########LL##B",
        "B####################~~~~~~########LL##B",
        "B######^^^###########iiiiii############B",
        "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
    };
    TileLayerSpec front{6, "Front", 1, 1, 1, 80, "multiply"};
    front.negativeAutotile = true;
    front.rows = {
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "......GGG...............................",
        ".....GGGGG.......g.g.g.......GG.........",
    };
    TileLayerSpec overlay{7, "Overlay", 0};
    overlay.inTileFile = false;
    s.tileLayers = {far, main, front, overlay};

    s.actors = {
        {1, 4, 64, 480, 5},
        {2, 10, 256, 480, 5, 0, 1.0, 1.0},
        {3, 10, 320, 480, 5, 0, 1.0, 1.0},
        {4, 10, 416, 320, 5, 45, 1.5, 1.5},
        {5, 10, 800, 208, 5, 0, 1.0, 1.0},
        {6, 16, 200, 256, 5, 0, 1.0, 1.0},
        {7, 16, 232, 256, 5, 0, 1.0, 1.0},
        {8, 16, 264, 256, 5, 0, 1.0, 1.0, 3},  // written with another group: the type's wins
        {9, 16, 640, 160, 5},
        {10, 20, 416, 288, 5, 0, 1.0, 1.0},
        {11, 20, 800, 240, 5, 0, 1.0, 1.0},
        {12, 18, 500, 96, 5, 0, 1.0, 1.0},
        {13, 18, 900, 64, 5, 0, -1.0, 1.0, std::nullopt, true,
         {{"3", true, {{"0", "", 1, {{"number", 0, "", "0", {}}, {"number", 1, "", "-128", {}}}}, {"1", "3"}, {"2", "false"}}}}},
        {14, 22, 1184, 464, 5},
        {15, 28, 600, 504, 5, 0, 0, 2.0},  // a zero scale: read as 1 and 1
        {16, 18, 300, 128, 4},
    };
    s.snippets = {music("210"), label("Test scene"), {"6", false, {{"0", "1"}}}};
    s.joints = {
        {"STICK_JOINT", 0, 2, 3, false, {{"damping", "0.5"}, {"freq", "4"}}},
        {"HINGE_JOINT", 1, 10, 4, false,
         {{"limit", "true"}, {"motor", "true"}, {"lower", "-45"}, {"upper", "45"}, {"torque", "100"}, {"speed", "2"}}},
        {"SLIDING_JOINT", 2, 11, 5, true,
         {{"limit", "true"}, {"motor", "false"}, {"lower", "-50"}, {"upper", "50"}, {"force", "10"}, {"speed", "0"},
          {"x", "1"}, {"y", "0"}}},
    };
    s.regions = {
        {"box", 0, "Exit Zone", 1152, 416, 96, 96},
        {"poly", 1, "Pit", 640, 448, 192, 64, 0, {{0, 0}, {192, 0}, {192, 64}, {96, 24}, {0, 64}}},
        {"circle", 2, "Checkpoint", 480, 400, 0, 0, 32},
    };
    s.terrainRegions = {
        {{"box", 0, "Ledge", 192, 256, 128, 16}, 1, 120, 80, 40},
        {{"poly", 1, "Ramp", 864, 320, 128, 64, 0, {{0, 64}, {128, 0}, {128, 64}}}, 1, 90, 160, 60},
        {{"circle", 2, "Boulder", 1000, 150, 0, 0, 24}, 3, 128, 128, 128},
    };
    s.wireframes = {
        {0, 0, {{0, 0}, {1280, 0}, {1280, 640}, {0, 640}}},
        {600, 100, {{0, 40}, {30, 0}, {70, 10}, {100, 40}, {60, 60}, {20, 60}}},
    };
    s.atlasMembers = "0,1,2,";
    return s;
}

// --- the physics scene: crates fall onto a tile floor, some into a region,
// past a motor-driven bar hinged to the world ---

SceneSpec physicsScene(const SceneEntry& e) {
    SceneSpec s = named(e);
    s.width = 1280;
    s.height = 480;
    s.gravityY = 10;
    s.color = std::array<int, 3>{70, 110, 170};
    TileLayerSpec tiles{1, "Tiles", 0};
    tiles.rows = {
        "=......................................=",
        "=......................................=",
        "=......................................=",
        "=......................................=",
        "=......................................=",
        "=......................................=",
        "=......................................=",
        "=......................................=",
        "=......................................=",
        "=......................................=",
        "=......................................=",
        "=...f......g....p.........f.....g......=",
        "=..........................~~~~........=",
        "########################################",
        "########################################",
    };
    s.tileLayers = {tiles};
    s.backgroundLayers = {{0, "Clouds", 1, 0.5, 0.5, 100, "normal", 130, false}};
    // Crates 1-6 (1 is the one to follow), the bar 7.
    s.actors = {
        {1, 10, 96, 320, 1},  {2, 10, 288, 96, 1},  {3, 10, 336, 32, 1},
        {4, 10, 384, 160, 1}, {5, 10, 464, 64, 1},  {6, 10, 512, 128, 1},
        {7, 24, 480, 256, 1},
    };
    // Floor and walls as the terrain outlines of their solid tiles.
    s.wireframes = {
        {0, 416, {{0, 0}, {1280, 0}, {1280, 64}, {0, 64}}},
        {0, 0, {{0, 0}, {32, 0}, {32, 416}, {0, 416}}},
        {1248, 0, {{0, 0}, {32, 0}, {32, 416}, {0, 416}}},
    };
    // Everything starts on the first screen: bodies off screen wait for the camera.
    // A region's position is its centre: the pit spans 256..448 x 320..416, on the floor.
    s.regions = {{"box", 0, "Pit", 352, 368, 192, 96}};
    s.joints = {
        {"HINGE_JOINT", 0, 7, -1, false,
         {{"limit", "false"}, {"motor", "true"}, {"lower", "0"}, {"upper", "0"}, {"torque", "500"}, {"speed", "1"}}},
    };
    s.atlasMembers = "0,";
    return s;
}

// --- the small scenes: 20 x 15 rooms ---

const std::vector<std::vector<std::string>>& roomLayouts() {
    static const std::vector<std::vector<std::string>> layouts = {
        {
            // flat room
            "====================",
            "=..................=",
            "=..................=",
            "=..................=",
            "=..................=",
            "=..................=",
            "=..................=",
            "=..................=",
            "=..................=",
            "=..................=",
            "=..................=",
            "=..................=",
            "=..................=",
            "=...f......g....p..=",
            "####################",
        },
        {
            // steps
            "====================",
            "=..................=",
            "=..................=",
            "=..................=",
            "=..............----=",
            "=..................=",
            "=..........sss.....=",
            "=..................=",
            "=......sss.........=",
            "=..................=",
            "=...sss............=",
            "=..................=",
            "=..................=",
            "=.........../\\.....=",
            "####################",
        },
        {
            // lava pit with a bridge
            "mmmmmmmmmmmmmmmmmmmm",
            "m..................m",
            "m..................m",
            "m...t..........t...m",
            "m..................m",
            "m..................m",
            "m..................m",
            "m..................m",
            "m..................m",
            "m.......mmmm.......m",
            "m..................m",
            "m..................m",
            "m..................m",
            "m..................m",
            "######LLLLLLLL######",
        },
        {
            // grass mounds and water
            "BBBBBBBBBBBBBBBBBBBB",
            "B..................B",
            "B..................B",
            "B..................B",
            "B..................B",
            "B..................B",
            "B..................B",
            "B..................B",
            "B..................B",
            "B...GGG............B",
            "B..GGGGG......GG...B",
            "B..GGGGG.....GGGG..B",
            "B............GGGG..B",
            "B..................B",
            "#######~~~~~########",
        },
    };
    return layouts;
}

SceneSpec room(const SceneEntry& e, int layout, bool withPlayer) {
    SceneSpec s = named(e);
    s.color = std::array<int, 3>{30 + (e.id * 37) % 120, 40 + (e.id * 53) % 120, 90 + (e.id * 29) % 120};
    TileLayerSpec tiles{1, "Tiles", 0};
    tiles.rows = roomLayouts()[static_cast<std::size_t>(layout)];
    s.tileLayers = {tiles};
    s.backgroundLayers = {{0, "Sky", 1, 1, 1, 100, "normal", 129, false}};
    if (withPlayer) {
        s.actors = {
            {0, 4, 64, 416, 1},
            {1, 22, 576, 400, 1},
            {2, 16, 200, 320, 1},
            {3, 16, 300, 288, 1},
            {4, 16, 400, 256, 1},
        };
    }
    s.snippets = {music("210")};
    if (layout >= 2) s.atlasMembers = "1,";
    return s;
}

SceneSpec emptyScene(const SceneEntry& e, std::array<int, 3> color) {
    SceneSpec s = named(e);
    s.color = color;
    TileLayerSpec layer{0, "Layer 0", 0};
    layer.inTileFile = false;
    s.tileLayers = {layer};
    return s;
}

void writeShapeAttrs(Attrs& a, const RegionSpec& r) {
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

SceneSpec sceneSpec(const SceneEntry& e) {
    switch (e.id) {
        case TEST_SCENE: return testScene(e);
        case PHYSICS_SCENE: return physicsScene(e);
        case LOGO_SCENE: {
            SceneSpec s = emptyScene(e, {0, 0, 0});
            s.actors = {{0, 38, 256, 208, 0}};
            s.snippets = {{"6", true, {{"0", "2.5"}, {"1", "62"}, {"2", "fade"}}}};
            s.atlasMembers = "2,";
            return s;
        }
        case TITLE_SCENE: {
            SceneSpec s = room(e, 0, false);
            s.backgroundLayers = {{0, "Hills", 1, 0.5, 0, 100, "normal", 249, false}};
            s.snippets = {music("211"), label("VEXTORRA")};
            s.atlasMembers = "2,";
            return s;
        }
        case HUB_SCENE: {
            SceneSpec s = room(e, 0, true);
            s.actors.push_back({5, 22, 160, 400, 1});
            s.actors.push_back({6, 22, 320, 400, 1});
            s.actors.push_back({7, 28, 448, 440, 1});
            return s;
        }
        case 64:
        case 66: {
            SceneSpec s = emptyScene(e, {250, 245, 230});
            s.snippets = {label(e.id == 64 ? "Once upon a time" : "Gravity turned", "144")};
            return s;
        }
        case 65: return emptyScene(e, {255, 255, 255});
        case 71: {
            SceneSpec s = emptyScene(e, {20, 20, 30});
            s.snippets = {label("Press a button", "144")};
            return s;
        }
        default: return room(e, e.id % 4, true);
    }
}

std::vector<CellRecord> layerCells(const SceneSpec& scene, const TileLayerSpec& layer, std::string& error) {
    const int cols = scene.width / scene.tileWidth, rows = scene.height / scene.tileHeight;
    const std::string where = "scene " + std::to_string(scene.id) + " layer " + std::to_string(layer.id);
    if (static_cast<int>(layer.rows.size()) > rows) {
        error = where + ": more rows than the scene holds";
        return {};
    }
    // Resolve every character first; the autotile masks need the neighbours.
    std::vector<CellRecord> cells(static_cast<std::size_t>(cols) * layer.rows.size());
    for (std::size_t r = 0; r < layer.rows.size(); ++r) {
        if (static_cast<int>(layer.rows[r].size()) != cols) {
            error = where + " row " + std::to_string(r) + ": " + std::to_string(layer.rows[r].size()) +
                    " cells, not " + std::to_string(cols);
            return {};
        }
        for (int c = 0; c < cols; ++c) {
            const char ch = layer.rows[r][static_cast<std::size_t>(c)];
            if (ch == '.') continue;
            auto it = legend().find(ch);
            if (it == legend().end()) {
                error = where + ": no tile for the character '" + std::string(1, ch) + "'";
                return {};
            }
            CellRecord& cell = cells[r * cols + c];
            cell.tileset = static_cast<std::int16_t>(it->second.tileset);
            cell.tile = static_cast<std::int16_t>(it->second.tile);
        }
    }
    const int usedRows = static_cast<int>(layer.rows.size());
    for (int r = 0; r < usedRows; ++r) {
        for (int c = 0; c < cols; ++c) {
            CellRecord& cell = cells[static_cast<std::size_t>(r) * cols + c];
            if (cell.tile < 0) continue;
            const TilesetDef* ts = findTileset(cell.tileset);
            const TileDef* tile = nullptr;
            for (const TileDef& t : ts->tiles)
                if (t.id == cell.tile) tile = &t;
            if (!tile || tile->autotile < 0) continue;
            const AutotileFormatSpec* f = findAutotileFormat(tile->autotile);
            // Rows below the map are empty cells of the layer.
            const int mask = autotileMask(r, c, rows, cols, [&](int rr, int cc) {
                if (rr >= usedRows) return false;
                const CellRecord& n = cells[static_cast<std::size_t>(rr) * cols + cc];
                return n.tileset == cell.tileset && n.tile == cell.tile;
            });
            const int piece = f->pieceOfMask[static_cast<std::size_t>(mask)];
            cell.autotile = static_cast<std::int16_t>(layer.negativeAutotile ? -(piece + 1) : piece);
        }
    }
    return cells;
}

namespace {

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

std::vector<std::uint8_t> tileFile(const SceneSpec& scene, std::string& error) {
    std::vector<std::vector<std::uint8_t>> blocks;
    for (const TileLayerSpec& layer : scene.tileLayers) {
        if (!layer.inTileFile) continue;
        std::vector<CellRecord> cells = layerCells(scene, layer, error);
        if (!error.empty()) return {};
        // Trailing empty cells need no records: the layer leaves them empty.
        while (!cells.empty() && cells.back().tile < 0) cells.pop_back();
        std::vector<std::uint8_t> block;
        put32(block, layer.id);
        put32(block, layer.order);
        for (std::size_t i = 0; i < cells.size();) {
            std::size_t j = i + 1;
            while (j < cells.size() && cells[j] == cells[i] && j - i < 32767) ++j;
            put16(block, cells[i].autotile);
            put16(block, cells[i].tileset);
            put16(block, cells[i].tile);
            put16(block, static_cast<std::int16_t>(j - i));
            i = j;
        }
        blocks.push_back(std::move(block));
    }
    std::vector<std::uint8_t> out;
    for (const auto& b : blocks) put32(out, static_cast<std::int32_t>(b.size()));
    for (const auto& b : blocks) out.insert(out.end(), b.begin(), b.end());
    return out;
}

std::string sceneXml(const SceneSpec& s) {
    int depth = 0;
    for (const TileLayerSpec& l : s.tileLayers) depth += l.inTileFile ? 1 : 0;

    pugi::xml_document doc;
    pugi::xml_node root = add(doc, "scene",
                              {{"id", num(s.id)}, {"name", s.name}, {"depth", num(depth)}, {"width", num(s.width)},
                               {"height", num(s.height)}, {"tilew", num(s.tileWidth)}, {"tileh", num(s.tileHeight)},
                               {"gravx", num(s.gravityX)}, {"gravy", num(s.gravityY)},
                               {"eventsnippetid", num(sceneEventBehavior(s.id))}});

    pugi::xml_node actors = add(root, "actors");
    for (const ActorPlacement& a : s.actors) {
        Attrs at = {{"aid", num(a.aid)}, {"x", num(a.x)}, {"y", num(a.y)}};
        if (a.scaleX) at.push_back({"sx", num(*a.scaleX)});
        if (a.scaleY) at.push_back({"sy", num(*a.scaleY)});
        at.push_back({"z", num(a.layer)});
        at.push_back({"a", num(a.angle)});
        at.push_back({"group", num(a.group ? *a.group : typeGroup(a.type))});
        at.push_back({"id", num(a.type)});
        at.push_back({"c", flag(a.customised)});
        pugi::xml_node an = add(actors, "actor", at);
        if (a.customised) writeSnippets(an, a.snippets);
    }

    writeSnippets(root, s.snippets);

    pugi::xml_node joints = add(root, "joints");
    for (const JointSpec& j : s.joints) {
        Attrs at = {{"id", num(j.id)}, {"a1", num(j.a1)}, {"a2", num(j.a2)}, {"collide", flag(j.collide)}};
        at.insert(at.end(), j.params.begin(), j.params.end());
        add(joints, j.kind.c_str(), at);
    }

    pugi::xml_node regions = add(root, "regions");
    for (const RegionSpec& r : s.regions) {
        Attrs at = {{"type", r.type}, {"id", num(r.id)}, {"name", r.name}, {"x", num(r.x)}, {"y", num(r.y)}};
        writeShapeAttrs(at, r);
        add(regions, "region", at);
    }

    pugi::xml_node terrain = add(root, "terrainRegions");
    for (const TerrainSpec& t : s.terrainRegions) {
        Attrs at = {{"type", t.shape.type}, {"id", num(t.shape.id)}, {"name", t.shape.name}, {"group", num(t.group)},
                    {"x", num(t.shape.x)},  {"y", num(t.shape.y)},   {"r", num(t.r)},           {"g", num(t.g)},
                    {"b", num(t.b)}};
        writeShapeAttrs(at, t.shape);
        add(terrain, "terrainRegion", at);
    }

    pugi::xml_node outlines = add(root, "terrain");
    for (const WireframeSpec& w : s.wireframes) {
        std::string pts = std::to_string(w.points.size());
        for (const auto& [x, y] : w.points) pts += "," + std::to_string(x) + "," + std::to_string(y);
        add(outlines, "wireframe", {{"x", num(w.x)}, {"y", num(w.y)}, {"pts", pts}});
    }

    pugi::xml_node layers = add(root, "layers");
    if (s.color) add(layers, "color-bg", {{"red", num((*s.color)[0])}, {"green", num((*s.color)[1])}, {"blue", num((*s.color)[2])}});
    if (s.gradient) {
        const auto& g = *s.gradient;
        add(layers, "grad-bg", {{"r1", num(g[0])}, {"g1", num(g[1])}, {"b1", num(g[2])},
                                {"r2", num(g[3])}, {"g2", num(g[4])}, {"b2", num(g[5])}});
    }
    // Both kinds of layer in drawing order.
    std::vector<std::pair<int, std::function<void()>>> ordered;
    for (const BackgroundLayerSpec& b : s.backgroundLayers)
        ordered.push_back({b.order, [&layers, &b] {
            add(layers, "background",
                {{"id", num(b.id)}, {"name", b.name}, {"order", num(b.order)}, {"scrollFactorX", num(b.scrollX)},
                 {"scrollFactorY", num(b.scrollY)}, {"opacity", num(b.opacity)}, {"blendMode", b.blend},
                 {"rid", num(b.resource)}, {"customScrollFactor", flag(b.customScroll)}});
        }});
    for (const TileLayerSpec& l : s.tileLayers)
        ordered.push_back({l.order, [&layers, &l] {
            add(layers, "layer",
                {{"id", num(l.id)}, {"name", l.name}, {"order", num(l.order)}, {"scrollFactorX", num(l.scrollX)},
                 {"scrollFactorY", num(l.scrollY)}, {"opacity", num(l.opacity)}, {"blendMode", l.blend}});
        }});
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& o : ordered) o.second();

    if (s.atlasMembers) add(root, "atlases", {{"retainAtlases", "false"}, {"members", *s.atlasMembers}});
    return text(doc);
}

void writeScenes(Output& out) {
    for (const SceneEntry& e : sceneTable()) {
        const SceneSpec s = sceneSpec(e);
        std::string error;
        std::vector<std::uint8_t> tiles = tileFile(s, error);
        if (!error.empty()) {
            out.fail(error);
            continue;
        }
        const std::string base = "data/scene-" + std::to_string(e.id);
        out.write(base + ".xml", sceneXml(s));
        out.write(base + ".scn", tiles);
    }
}

}  // namespace quarvel::datagen
