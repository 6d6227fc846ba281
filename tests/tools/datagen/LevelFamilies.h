#pragma once
// The level table's families of things a player meets and how a route uses
// each: the legend characters a map holds them by, and the actor type a
// played run watches for the touch.

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/datagen/DecorContent.h"
#include "tools/datagen/Levels.h"

namespace levelfamilies {

// Stands for a crusher given a path (its legend character is the still
// crusher's), which no map character is.
constexpr char kMovingCrusher = '\x01';
constexpr int kBrickType = 36, kWheelType = 337;

// How a route uses a family: standing on it while it moves, pressing or
// taking it, breaking it under or after the player, opening it, seeing it
// shown, or passing through (or close by) it.
enum class Touch { Ride, Press, Take, Break, Open, Show, Pass, Near };

struct Family {
    const char* name;
    std::vector<char> needs;  // legend characters that must all be on the map
    Touch touch;
    int actorType;  // the actor a played run watches
};

inline const std::vector<Family>& families() {
    namespace ot = quarvel::datagen::object_types;
    namespace dt = quarvel::datagen::decor_types;
    static const std::vector<Family> table = {
        {"brick", {'B'}, Touch::Break, kBrickType},
        {"moving platform", {'-'}, Touch::Ride, ot::PLATFORM},
        {"path follower", {'~'}, Touch::Ride, ot::FOLLOWER},
        {"button and door", {'b', 'D'}, Touch::Press, ot::BUTTON},
        {"key and door", {'k', 'D'}, Touch::Take, ot::KEY},
        {"laser door", {'L'}, Touch::Open, ot::LASER_DOOR},
        {"floor button, gate and lamp", {'T', 'G', 'R'}, Touch::Press, ot::FLOOR_BUTTON},
        {"breaking platform", {'='}, Touch::Break, ot::BREAKING},
        {"spinning wheel", {'O'}, Touch::Pass, kWheelType},
        {"moving crusher", {kMovingCrusher}, Touch::Near, quarvel::datagen::MOVING_CRUSHER_TYPE},
        {"hint with the keys W and S", {'H'}, Touch::Show, dt::HINT},
        {"hint with the keys A and D", {'_'}, Touch::Show, dt::HINT_SIDES},
    };
    return table;
}

inline const char* verb(Touch t) {
    switch (t) {
        case Touch::Ride: return "rides";
        case Touch::Press: return "presses";
        case Touch::Take: return "takes";
        case Touch::Break: return "breaks";
        case Touch::Open: return "opens";
        case Touch::Show: return "is shown";
        case Touch::Pass: return "passes";
        default: return "comes near";
    }
}

inline bool movesAlongAPath(const quarvel::datagen::LevelObject& o) {
    return std::any_of(o.settings.begin(), o.settings.end(), [](const quarvel::datagen::LevelObject::Setting& s) {
        return s.behavior == "Follow Path" || s.behavior == "Platform";
    });
}

// The legend characters a level's map uses (an object's character counted
// as its legend character, a moving crusher as its own).
inline std::set<char> charactersOf(const quarvel::datagen::Level& level) {
    std::set<char> out;
    for (const std::string& row : level.rows)
        for (char ch : row) {
            const quarvel::datagen::LevelObject* o = level.object(ch);
            out.insert(o && o->base == 'X' && movesAlongAPath(*o) ? kMovingCrusher : o ? o->base : ch);
        }
    return out;
}

inline bool holds(const std::set<char>& on, const Family& f) {
    for (char c : f.needs)
        if (!on.count(c)) return false;
    return true;
}

// The table's levels by id, from the file names "NN-name.level"; a file that
// does not read is left out and named in `errors`.
inline std::map<int, quarvel::datagen::Level> tableMaps(std::vector<std::string>* errors = nullptr) {
    std::map<int, quarvel::datagen::Level> out;
    for (const auto& [file, text] : quarvel::datagen::builtInLevels()) {
        if (file.size() < 3 || file[2] != '-' || !std::isdigit(static_cast<unsigned char>(file[0])) ||
            !std::isdigit(static_cast<unsigned char>(file[1])))
            continue;
        std::string error;
        quarvel::datagen::Level level = quarvel::datagen::parseLevel(text, file, error);
        if (!error.empty()) {
            if (errors) errors->push_back(file + ": " + error);
            continue;
        }
        out[std::atoi(file.substr(0, 2).c_str())] = std::move(level);
    }
    return out;
}

// The id of the first level whose map holds `f`, or -1.
inline int firstLevelOf(const std::map<int, quarvel::datagen::Level>& maps, const Family& f) {
    for (const auto& [id, level] : maps)
        if (holds(charactersOf(level), f)) return id;
    return -1;
}

}  // namespace levelfamilies
