#include "tools/datagen/Levels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "tools/datagen/DataSet.h"

namespace quarvel::datagen {

namespace {

constexpr int GROUND_TILESET = 44;
constexpr int GRASS_TOP_TILE = 0, DIRT_TILE = 1;

std::string trimmed(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    const auto b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

bool wholeNumber(const std::string& s, int& out) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    out = std::stoi(s);
    return true;
}

// Why a header's attribute value does not fit the attribute's kind; empty when it does.
std::string valueFault(const DataSet& set, const AttributeDef& def, const std::string& value) {
    if (def.type == "number" || def.type == "int") {
        char* end = nullptr;
        const double v = std::strtod(value.c_str(), &end);
        if (value.empty() || *end || !std::isfinite(v)) return "is a number, not \"" + value + "\"";
    } else if (def.type == "boolean") {
        if (value != "true" && value != "false") return "is true or false, not \"" + value + "\"";
    } else if (def.type == "scene") {
        int id = 0;
        if (!wholeNumber(value, id)) return "is a scene id, not \"" + value + "\"";
        const bool known = std::any_of(set.scenes.begin(), set.scenes.end(), [&](const SceneEntry& e) { return e.id == id; });
        if (!known) return "names scene " + value + ", which is not in the scene table";
    }
    return {};
}

}  // namespace

Snippet snippetWithDefaults(const DataSet& set, int behaviorID) {
    Snippet sn{std::to_string(behaviorID), true, {}};
    for (const BehaviorDef& b : set.behaviors)
        if (b.id == behaviorID)
            for (const AttributeDef& a : b.attributes)
                if (a.hasDefault) sn.values.push_back({std::to_string(a.id), a.defaultValue});
    return sn;
}

const std::map<char, LegendEntry>& levelLegend() {
    using K = LegendEntry::Kind;
    static const std::map<char, LegendEntry> table = {
        {'#', {K::Tile, GROUND_TILESET, GRASS_TOP_TILE, 0, "ground (grass on top where open above)"}},
        {'S', {K::Tile, GROUND_TILESET, 2, 0, "stone block"}},
        {'\'', {K::Tile, GROUND_TILESET, 3, 0, "grass tuft (no collision)"}},
        {'P', {K::Actor, 0, 0, 2, "the player's start"}},
        {'*', {K::Actor, 0, 0, 14, "star"}},
        {'^', {K::Actor, 0, 0, 8, "spikes"}},
        {'E', {K::Actor, 0, 0, 26, "exit door"}},
        {'B', {K::Actor, 0, 0, 36, "brick"}},
        {'O', {K::Actor, 0, 0, 337, "spinning wheel"}},
        {'X', {K::Actor, 0, 0, 38, "crusher (the \"bulk\" death)"}},
    };
    return table;
}

Level parseLevel(const std::string& text, const std::string& source, std::string& error) {
    Level level;
    level.source = source;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool inMap = false, haveScene = false;
    int mapLine = 0;
    auto fail = [&](const std::string& why) {
        error = source + " line " + std::to_string(number) + ": " + why;
        return Level{};
    };
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (inMap) {
            if (trimmed(line).empty()) continue;
            if (!level.rows.empty() && line.size() != level.rows.front().size())
                return fail(std::to_string(line.size()) + " cells, not " + std::to_string(level.rows.front().size()));
            for (char c : line)
                if (c != '.' && !levelLegend().count(c)) return fail(std::string("no legend entry for '") + c + "'");
            level.rows.push_back(line);
            continue;
        }
        const std::string t = trimmed(line);
        if (t.empty() || t[0] == '#') continue;
        const auto colon = t.find(':');
        if (colon == std::string::npos) return fail("expected \"key: value\"");
        const std::string key = trimmed(t.substr(0, colon)), value = trimmed(t.substr(colon + 1));
        if (key == "map") {
            inMap = true;
            mapLine = number;
        } else if (key == "scene") {
            if (!wholeNumber(value, level.header.scene)) return fail("scene is not a whole number: " + value);
            haveScene = true;
            level.header.sceneLine = number;
        } else if (key == "gravity") {
            static const char* names[] = {"down", "up", "left", "right"};
            int found = -1;
            for (int i = 0; i < 4; ++i)
                if (value == names[i]) found = i;
            if (found < 0) return fail("gravity is down, up, left or right, not " + value);
            level.header.gravity = found;
        } else if (key == "music") {
            if (value != "normal" && value != "hardcore" && value != "menu" && value != "comix" && value != "none")
                return fail("music is normal, hardcore, menu, comix or none, not " + value);
            level.header.music = value;
        } else if (key == "attribute") {
            const auto dot = value.find('.'), eq = value.find('=');
            if (dot == std::string::npos || eq == std::string::npos || dot > eq)
                return fail("expected \"attribute: Behaviour.name = value\"");
            level.header.attributes.push_back(
                {trimmed(value.substr(0, dot)), trimmed(value.substr(dot + 1, eq - dot - 1)), trimmed(value.substr(eq + 1)),
                 number});
        } else {
            return fail("unknown key " + key);
        }
    }
    if (!haveScene) return fail("no scene id");
    if (level.rows.empty()) return fail("no map");
    const auto cols = static_cast<long long>(level.rows.front().size()), rows = static_cast<long long>(level.rows.size());
    if (mapCost(cols, rows) > MAX_SCENE_CELLS) {
        number = mapLine;
        return fail("a map of " + std::to_string(cols) + " x " + std::to_string(rows) +
                    " cells is more than a scene of the game can hold");
    }
    return level;
}

std::string sceneTableFault(const Level& level, const std::vector<SceneEntry>& table) {
    for (const SceneEntry& e : table)
        if (e.id == level.header.scene) return {};
    return level.source + " line " + std::to_string(level.header.sceneLine) + ": scene " +
           std::to_string(level.header.scene) + " is not in the scene table";
}

ScenePlan levelScene(const DataSet& set, const Level& level, const std::string& name, std::string& error) {
    const std::string where = "scene " + std::to_string(level.header.scene);
    ScenePlan s;
    s.id = level.header.scene;
    s.name = name;
    const int cols = static_cast<int>(level.rows.front().size()), rows = static_cast<int>(level.rows.size());
    s.width = cols * s.tileWidth;
    s.height = rows * s.tileHeight;
    static const double gravity[4][2] = {{0, 85}, {0, -85}, {-85, 0}, {85, 0}};
    s.gravityX = gravity[level.header.gravity][0];
    s.gravityY = gravity[level.header.gravity][1];
    s.color = std::array<int, 3>{41, 54, 111};
    s.backgroundLayers = {{0, "Sky", 1, 0.3, 0.3, 100, "normal", 129, false}};

    // Tiles go to the layer's map in the data set's tile characters; actors
    // are placed on the same layer.
    TileLayerPlan tiles{1, "Tiles", 0};
    std::map<std::pair<int, int>, char> tileChars;
    for (const auto& [ch, cell] : set.tileLegend) tileChars[{cell.tileset, cell.tile}] = ch;
    int aid = 0;
    bool havePlayer = false;
    for (int r = 0; r < rows; ++r) {
        std::string out(static_cast<std::size_t>(cols), '.');
        for (int c = 0; c < cols; ++c) {
            const char ch = level.rows[r][c];
            if (ch == '.') continue;
            const LegendEntry& e = levelLegend().at(ch);
            if (e.kind == LegendEntry::Kind::Tile) {
                int tile = e.tile;
                // Ground under ground is dirt.
                if (ch == '#' && r > 0 && level.rows[r - 1][c] == '#') tile = DIRT_TILE;
                auto it = tileChars.find({e.tileset, tile});
                if (it == tileChars.end()) {
                    error = where + ": the data set has no character for tile " + std::to_string(tile);
                    return {};
                }
                out[c] = it->second;
                continue;
            }
            const ActorTypeDef* type = set.findActorType(e.actorType);
            const SpriteDef* sprite = nullptr;
            for (const SpriteDef& sp : set.sprites)
                if (type && sp.id == type->sprite) sprite = &sp;
            if (!type || !sprite) {
                error = where + ": the data set has no actor type " + std::to_string(e.actorType);
                return {};
            }
            const AnimationDef& first = sprite->animations.front();
            havePlayer = havePlayer || e.actorType == 2;
            ActorPlacement a{aid++, type->id, c * s.tileWidth + (s.tileWidth - first.frameWidth) / 2,
                             (r + 1) * s.tileHeight - first.frameHeight, tiles.id};
            s.actors.push_back(a);
        }
        tiles.rows.push_back(out);
    }
    // Box2D collides with the terrain outlines, not with the tiles: the solid
    // cells as rectangles, each row's runs merged with the equal runs below.
    std::vector<std::vector<bool>> solid(static_cast<std::size_t>(rows), std::vector<bool>(static_cast<std::size_t>(cols)));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const char ch = level.rows[r][c];
            if (ch == '.') continue;
            const LegendEntry& e = levelLegend().at(ch);
            if (e.kind != LegendEntry::Kind::Tile) continue;
            const TilesetDef* ts = set.findTileset(e.tileset);
            if (!ts) continue;
            for (const TileDef& t : ts->tiles)
                if (t.id == e.tile && t.collision >= 0) solid[r][c] = true;
        }
    std::vector<std::vector<bool>> used(solid.size(), std::vector<bool>(static_cast<std::size_t>(cols)));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            if (!solid[r][c] || used[r][c]) continue;
            int c1 = c;
            while (c1 < cols && solid[r][c1] && !used[r][c1]) ++c1;
            const auto runAt = [&](int rr) {
                for (int x = c; x < c1; ++x)
                    if (!solid[rr][x] || used[rr][x]) return false;
                // the run below must end where this one ends
                return (c == 0 || !solid[rr][c - 1] || used[rr][c - 1]) && (c1 == cols || !solid[rr][c1] || used[rr][c1]);
            };
            int r1 = r + 1;
            while (r1 < rows && runAt(r1)) ++r1;
            for (int rr = r; rr < r1; ++rr)
                for (int x = c; x < c1; ++x) used[rr][x] = true;
            const int w = (c1 - c) * s.tileWidth, h = (r1 - r) * s.tileHeight;
            s.wireframes.push_back({static_cast<double>(c * s.tileWidth), static_cast<double>(r * s.tileHeight),
                                    {{0, 0}, {w, 0}, {w, h}, {0, h}}});
        }

    // The player is placed last, so it is drawn in front of the door it enters.
    // (the scene's actors are made in the order of their ids)
    std::stable_partition(s.actors.begin(), s.actors.end(), [](const ActorPlacement& a) { return a.type != 2; });
    for (std::size_t i = 0; i < s.actors.size(); ++i) s.actors[i].aid = static_cast<int>(i);
    if (!havePlayer) {
        error = where + ": the map has no player start 'P'";
        return {};
    }
    s.tileLayers = {tiles};

    // Every level carries its referee and its gravity, the start direction
    // from the header.
    for (int id : {GRAVITY_CONTROL, LEVEL}) {
        Snippet sn = snippetWithDefaults(set, id);
        if (id == GRAVITY_CONTROL) sn.values.front().val = std::to_string(level.header.gravity);
        s.snippets.push_back(std::move(sn));
    }

    for (const LevelHeader::Attribute& at : level.header.attributes) {
        const BehaviorDef* b = nullptr;
        for (const BehaviorDef& d : set.behaviors)
            if (d.name == at.behavior && d.type == "scene") b = &d;
        if (!b) {
            error = where + ": no scene behaviour named " + at.behavior;
            return {};
        }
        const AttributeDef* def = nullptr;
        for (const AttributeDef& d : b->attributes)
            if (d.fullName == at.name || d.name == at.name) def = &d;
        if (!def) {
            error = where + ": " + at.behavior + " has no attribute " + at.name;
            return {};
        }
        if (std::string why = valueFault(set, *def, at.value); !why.empty()) {
            error = level.source + " line " + std::to_string(at.line) + ": " + at.behavior + "." + at.name + " " + why;
            return {};
        }
        Snippet* sn = nullptr;
        for (Snippet& x : s.snippets)
            if (x.id == std::to_string(b->id)) sn = &x;
        if (!sn) {
            s.snippets.push_back({std::to_string(b->id), true, {}});
            sn = &s.snippets.back();
        }
        Value* v = nullptr;
        for (Value& x : sn->values)
            if (x.id == std::to_string(def->id)) v = &x;
        if (v) v->val = at.value;
        else sn->values.push_back({std::to_string(def->id), at.value});
    }
    s.atlasMembers = "0,";
    return s;
}

}  // namespace quarvel::datagen
