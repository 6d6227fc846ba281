/*
 * Turns the text of a level into a ScenePlan in two stages. parseLevel reads the header lines and
 * map rows into a Level and checks what needs no data set; levelScene resolves that Level against
 * a DataSet into tiles, actors, terrain outlines and snippets. It indexes rows and legend without
 * checking again, so it needs a Level that parseLevel accepted. The fault helpers return a text,
 * empty when nothing is wrong. When a stage fails it sets error and returns a default-constructed
 * result; success does not clear error, so pass it in empty.
 */
#include "tools/datagen/Levels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <tuple>

#include "tools/datagen/Backdrops.h"
#include "tools/datagen/DataSet.h"
#include "tools/datagen/DecorContent.h"
#include "tools/datagen/Fonts.h"

namespace quarvel::datagen {

namespace {

constexpr int GROUND_TILESET = 44;
// Has to equal the actor type of 'E' in the legend, as levelScene recognises the exit by this
// number.
constexpr int EXIT_TYPE = 26;
// '#' stands for the grass tile in the legend; levelScene changes it to dirt where another '#'
// lies directly above.
constexpr int GRASS_TOP_TILE = 0, DIRT_TILE = 1;

std::string trimmed(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\r");
    // A blank text has no first character to keep; without this return substr would be called with
    // npos and throw.
    if (a == std::string::npos) return {};
    const auto b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Takes digits alone, so the result is never negative, and leaves out untouched on failure. Nine
// digits reach 999999999 at most, which fits an int, so stoi cannot throw. Leading zeros are
// allowed: "007" is 7.
bool wholeNumber(const std::string& s, int& out) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    out = std::stoi(s);
    return true;
}

// Keeps empty parts and returns at least one: "a,,b" gives "a", "", "b", and an empty text gives
// one empty part. Callers may use front(), but have to treat blank text themselves.
std::vector<std::string> split(const std::string& s, char at) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (;;) {
        const auto to = s.find(at, from);
        out.push_back(s.substr(from, to == std::string::npos ? std::string::npos : to - from));
        if (to == std::string::npos) return out;
        from = to + 1;
    }
}

// "<char> = <legend char>; <Behaviour>.<attribute> = <value>; ..."; false
// with `why` set when the line does not read.
bool parseObject(const std::string& text, LevelObject& object, std::string& why) {
    // The first part names the characters, the others are settings, as in "q = N; Plate.text =
    // Hello". There is no escape, so a value cannot contain a semicolon.
    const std::vector<std::string> parts = split(text, ';');
    const std::string head = parts.front();
    const auto eq = head.find('=');
    const std::string ch = eq == std::string::npos ? "" : trimmed(head.substr(0, eq));
    const std::string base = eq == std::string::npos ? "" : trimmed(head.substr(eq + 1));
    if (ch.size() != 1 || base.size() != 1) {
        why = "expected \"object: <char> = <legend char>; <Behaviour>.<attribute> = <value>; ...\"";
        return false;
    }
    object.ch = ch[0];
    object.base = base[0];
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::string t = trimmed(parts[i]);
        // Lets a line end in a semicolon.
        if (t.empty()) continue;
        const auto dot = t.find('.'), is = t.find('=');
        // "id" is tested before the dot rule, as it belongs to no behaviour. Without it object.id
        // keeps its initial value; levelScene treats a negative id as none given.
        if (is != std::string::npos && trimmed(t.substr(0, is)) == "id") {
            if (!wholeNumber(trimmed(t.substr(is + 1)), object.id) || object.id < 0) {
                why = "id is a whole number of 0 or more, not " + trimmed(t.substr(is + 1));
                return false;
            }
            continue;
        }
        // The dot has to come before the first "=", so dots and further equals signs may stand in
        // the value. "Platform.Speed = 0.5" passes, while "Speed = 0.5" fails because its only dot
        // follows the sign.
        if (dot == std::string::npos || is == std::string::npos || dot > is) {
            why = "expected \"<Behaviour>.<attribute> = <value>\", not \"" + t + "\"";
            return false;
        }
        LevelObject::Setting setting{trimmed(t.substr(0, dot)), trimmed(t.substr(dot + 1, is - dot - 1)),
                                     trimmed(t.substr(is + 1))};
        // Compares the names as they are written. Whether behaviour and attribute exist is found
        // out in objectSnippets, where the data set is at hand.
        for (const LevelObject::Setting& other : object.settings)
            if (other.behavior == setting.behavior && other.attribute == setting.attribute) {
                why = setting.behavior + "." + setting.attribute + " is set twice";
                return false;
            }
        object.settings.push_back(std::move(setting));
    }
    return true;
}

// "<name> = <column>,<row>,<columns>x<rows>".
bool parseRegion(const std::string& text, LevelRegion& region) {
    // "door = 3,4,2x5" gives column 3, row 4, two columns and five rows. On failure the region may
    // be half filled, so the caller has to drop it.
    const auto eq = text.find('=');
    if (eq == std::string::npos) return false;
    region.name = trimmed(text.substr(0, eq));
    const std::vector<std::string> at = split(trimmed(text.substr(eq + 1)), ',');
    if (region.name.empty() || at.size() != 3) return false;
    const auto x = at[2].find('x');
    if (x == std::string::npos) return false;
    // Column and row may be 0, the first cell, but a region needs at least one column and one row.
    // The chain stops at the first field that does not read.
    return wholeNumber(trimmed(at[0]), region.column) && wholeNumber(trimmed(at[1]), region.row) &&
           wholeNumber(trimmed(at[2].substr(0, x)), region.columns) &&
           wholeNumber(trimmed(at[2].substr(x + 1)), region.rows) && region.columns > 0 && region.rows > 0;
}

// The type is part of the match, so an actor behaviour and a scene behaviour may share a name. The
// pointer leads into the set.
const BehaviorDef* behaviorNamed(const DataSet& set, const std::string& name, const char* type) {
    for (const BehaviorDef& d : set.behaviors)
        if (d.name == name && d.type == type) return &d;
    return nullptr;
}

// Level files may use either name of an attribute. In each definition both are compared before the
// next one is tried, and the first match wins.
const AttributeDef* attributeNamed(const BehaviorDef& b, const std::string& name) {
    for (const AttributeDef& d : b.attributes)
        if (d.fullName == name || d.name == name) return &d;
    return nullptr;
}

// Puts the value into the snippet, in place of one with its id.
void setValue(Snippet& sn, Value v) {
    // Keeps one value per attribute id. A replaced value stays at its place, so the order of the
    // list does not change.
    for (Value& x : sn.values)
        if (x.id == v.id) {
            x = std::move(v);
            return;
        }
    sn.values.push_back(std::move(v));
}

// A number written whole in decimal: the trimmed text is a finite number and
// nothing else (no hex, no "nan", no trailing letters).
bool decimalIn(const std::string& text, double& out) {
    const std::string t = trimmed(text);
    // strtod alone would also take hex, "inf" and "nan"; this filter refuses their letters before
    // it is called.
    if (t.empty() || t.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
    char* end = nullptr;
    // strtod stops at the first character it cannot use, so "1-2" passes the filter but leaves
    // "-2" unread and fails. "1e999" is read whole but becomes infinite and fails too. out is
    // overwritten even then.
    out = std::strtod(t.c_str(), &end);
    return *end == '\0' && std::isfinite(out);
}

std::string shownNumber(double v) {
    char buf[40];
    // Fifteen digits keep 2147483.647 whole and still print 32 as "32" and 0.1 as "0.1", without
    // the rounding digits that seventeen would show.
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

// What the path behaviours take beyond a finite number.
struct ValueRange {
    // Both ends belong to the range. The word in what becomes part of the message, as in "is a
    // speed from 0 to 1000000".
    double lo, hi;
    const char* what;
};
constexpr ValueRange SPEED_RANGE{0, 1e6, "a speed"};           // the engine's velocities
constexpr ValueRange SECONDS_RANGE{0, 2147483.647, "seconds"};  // the timers' 32-bit milliseconds
constexpr ValueRange TILE_RANGE{1, 1e6, "pixels"};
constexpr ValueRange TURN_RANGE{-1e6, 1e6, "degrees"};

// Null means that a finite number is enough. field is the attribute's name with its underscore,
// not its fullName, and fields of other behaviours have no range.
const ValueRange* pathRange(int behavior, const std::string& field) {
    if (behavior != PLATFORM && behavior != FOLLOW_PATH) return nullptr;
    if (field == "_DefaultSpeed" || field == "_CurrentSpeed") return &SPEED_RANGE;
    if (field == "_DefaultPause" || field == "_StartPause" || field == "_CurrentPause") return &SECONDS_RANGE;
    if (field == "_tileWidth" || field == "_tileHeight") return &TILE_RANGE;
    if (field == "_CurrentAngle") return &TURN_RANGE;
    return nullptr;
}

// Why `v` is outside the range; empty when it is inside.
std::string rangeFault(const ValueRange& r, double v, const std::string& text) {
    // The returned text starts with a verb, because callers put the name of the attribute or field
    // in front of it.
    if (v >= r.lo && v <= r.hi) return {};
    return "is " + std::string(r.what) + " from " + shownNumber(r.lo) + " to " + shownNumber(r.hi) + ", not \"" +
           trimmed(text) + "\"";
}

// Why a value does not fit the attribute's kind (and, for the path
// behaviours, its range); empty when it does.
std::string valueFault(const DataSet& set, const BehaviorDef& behavior, const AttributeDef& def,
                       const std::string& value);

// The snippets of one placement of an object: its type's, changed as the
// object line says.
bool objectSnippets(const DataSet& set, const Level& level, const ActorTypeDef& type, const LevelObject& object,
                    std::vector<Snippet>& out, ScenePlan& scene, std::string& why) {
    // Starts from a copy, so settings change this placement and leave the type as it is for other
    // actors.
    out = type.snippets;
    // The event script joins as a snippet without values, under the id that writeResourceList
    // gives as eventsnippetid.
    if (type.eventScript) out.push_back({std::to_string(actorEventBehavior(type.id)), true, {}});
    for (const LevelObject::Setting& st : object.settings) {
        const BehaviorDef* b = behaviorNamed(set, st.behavior, "actor");
        if (!b) {
            why = "no actor behaviour named " + st.behavior;
            return false;
        }
        const AttributeDef* def = attributeNamed(*b, st.attribute);
        if (!def) {
            why = st.behavior + " has no attribute " + st.attribute;
            return false;
        }
        auto sn = std::find_if(out.begin(), out.end(), [&](const Snippet& x) { return x.id == std::to_string(b->id); });
        // A behaviour the type does not carry is added with its defaults before the setting is
        // applied. insert may move the vector's contents, so sn has to take the iterator it
        // returns.
        if (sn == out.end()) sn = out.insert(out.end(), snippetWithDefaults(*b));
        if (def->type == "region") {
            // A region of the header by its name (the header's regions are
            // the scene's first, in order), or a box of cells made in the
            // scene for this placement.
            const auto named = std::find_if(level.header.regions.begin(), level.header.regions.end(),
                                            [&](const LevelRegion& x) { return x.name == st.value; });
            if (named != level.header.regions.end()) {
                // The value is the region's index as text, "1" for the second region of the
                // header. It equals the region's id because levelScene adds the header's regions
                // first and numbers them from 0.
                setValue(*sn, {std::to_string(def->id), std::to_string(named - level.header.regions.begin())});
                continue;
            }
            std::vector<std::string> cells = split(st.value, ',');
            int box[4] = {0, 0, 0, 0};
            // Starts false unless there are four fields, and the loop ends at the first one that
            // is no whole number.
            bool ok = cells.size() == 4;
            for (std::size_t i = 0; ok && i < 4; ++i) ok = wholeNumber(trimmed(cells[i]), box[i]);
            // Column and row 0 are fine, but a box without width or height is refused.
            if (!ok || box[2] == 0 || box[3] == 0) {
                why = "no region named " + st.value + " (nor a box \"<col>,<row>,<cols>,<rows>\")";
                return false;
            }
            RegionPlan r;
            r.type = "box";
            // The id goes on from the regions already in the scene: after two from the header the
            // first box is 2. An object placed twice gets two boxes.
            r.id = static_cast<int>(scene.regions.size());
            r.name = "Region " + std::to_string(r.id);
            // With 32-pixel cells the box "3,4,2,1" becomes 64 x 32 pixels with its centre at
            // (128, 144).
            r.w = box[2] * scene.tileWidth;
            r.h = box[3] * scene.tileHeight;
            // a region of a physics scene is placed by its centre
            r.x = box[0] * scene.tileWidth + r.w / 2;
            r.y = box[1] * scene.tileHeight + r.h / 2;
            scene.regions.push_back(r);
            setValue(*sn, {std::to_string(def->id), std::to_string(r.id)});
            continue;
        }
        // Regions never reach this check, as both of their branches above go on to the next
        // setting.
        if (std::string fault = valueFault(set, *b, *def, st.value); !fault.empty()) {
            why = st.behavior + "." + st.attribute + " " + fault;
            return false;
        }
        setValue(*sn, attributeValue(*def, st.value));
    }
    return true;
}

// Why a plate's text runs off its board (the plate font draws one glyph dot
// a pixel): it must fit between margins as wide as its left one; empty when
// it does.
std::string plateFault(const DataSet& set, const std::vector<Snippet>& snippets, int boardWidth) {
    const std::string plate = std::to_string(decor_behaviors::PLATE);
    const auto sn = std::find_if(snippets.begin(), snippets.end(), [&](const Snippet& x) { return x.id == plate; });
    const auto b = std::find_if(set.behaviors.begin(), set.behaviors.end(),
                                [](const BehaviorDef& x) { return x.id == decor_behaviors::PLATE; });
    // An actor without the plate behaviour, or a set that does not define it, has nothing to
    // measure and passes.
    if (sn == snippets.end() || b == set.behaviors.end()) return {};
    // Looks at the placement's own value first and falls back to the definition's default; an
    // attribute the definition lacks reads as empty.
    const auto valueOf = [&](const char* name) -> std::string {
        const AttributeDef* def = attributeNamed(*b, name);
        if (!def) return {};
        for (const Value& v : sn->values)
            if (v.id == std::to_string(def->id)) return v.val;
        return def->defaultValue;
    };
    const std::string text = valueOf("text");
    double left = 0;
    // Without a readable left margin the room cannot be worked out, so no fault is reported.
    if (!decimalIn(valueOf("alignLeft"), left)) return {};
    const int wide = textWidth(text, 1);
    // The left margin counts on both sides: a board of 96 pixels with alignLeft 8 has room for 80,
    // so a text 80 pixels wide passes and one of 81 is reported.
    const double room = boardWidth - 2 * left;
    if (wide <= room) return {};
    return "Plate.text \"" + text + "\" is " + std::to_string(wide) + " pixels wide; its plate has room for " +
           shownNumber(room);
}

// Goes by the attribute's type; a type without a branch here passes with any text. As in
// rangeFault, the result begins with a verb to follow the attribute's name.
std::string valueFault(const DataSet& set, const BehaviorDef& behavior, const AttributeDef& def,
                       const std::string& value) {
    if (def.type == "number" || def.type == "int") {
        double v = 0;
        if (!decimalIn(value, v)) return "is a finite number, not \"" + value + "\"";
        // Tests the value and not its spelling, so "1e3" passes as 1000. The limits are those of a
        // signed 32-bit integer.
        if (def.type == "int" && (v != std::floor(v) || v < -2147483648.0 || v > 2147483647.0))
            return "is a whole number, not \"" + value + "\"";
        // Runs after the number is known to be finite. pathRange gives null for most fields, which
        // then fall through to the empty result.
        if (const ValueRange* r = pathRange(behavior.id, def.name)) return rangeFault(*r, v, value);
    } else if (def.type == "boolean") {
        if (value != "true" && value != "false") return "is true or false, not \"" + value + "\"";
    } else if (def.type == "scene") {
        int id = 0;
        if (!wholeNumber(value, id)) return "is a scene id, not \"" + value + "\"";
        // The id has to be in the set's scene table, so a level cannot name a scene that the data
        // set does not list.
        const bool known = std::any_of(set.scenes.begin(), set.scenes.end(), [&](const SceneEntry& e) { return e.id == id; });
        if (!known) return "names scene " + value + ", which is not in the scene table";
    }
    return {};
}

// A placed actor's values of one behaviour by field: the definition's
// defaults under the snippet's own values.
std::map<std::string, Value> behaviorValues(const BehaviorDef& b, const Snippet& sn) {
    // The map is keyed by the attribute's name with its underscore, which is why pathFault asks
    // for "_xlist" and not "xlist".
    std::map<std::string, Value> out;
    for (const AttributeDef& a : b.attributes) {
        // An attribute without a default still gets an entry, with empty text, so each attribute
        // of the definition can be found in the result.
        Value v = a.hasDefault ? attributeValue(a, a.defaultValue) : Value{std::to_string(a.id), ""};
        // Matches by id. If the snippet holds an id twice the later one wins, and a value whose id
        // the definition lacks is dropped.
        for (const Value& own : sn.values)
            if (own.id == v.id) v = own;
        out[a.name] = std::move(v);
    }
    return out;
}

// The entries of a list attribute: its items, or its text when it is kept whole.
std::vector<std::string> listEntries(const Value& v) {
    std::vector<std::string> out;
    for (const Item& item : v.items) out.push_back(item.value);
    // The text counts only when there are no items, and then as a single entry that is not split
    // further.
    if (v.items.empty() && !trimmed(v.val).empty()) out.push_back(v.val);
    return out;
}

// Reads the comma-separated fields of one path entry: from `least` to the
// ranges' count of fields, each a decimal number in its range.
std::string entryFault(const std::string& entry, std::size_t least, const std::vector<const ValueRange*>& ranges,
                       const char* form, std::vector<double>& fields) {
    // The size of ranges is the largest number of fields allowed and least the smallest. With
    // least 2 and four ranges, "1,2,300" is accepted with three fields.
    const std::vector<std::string> texts = split(entry, ',');
    if (texts.size() < least || texts.size() > ranges.size())
        return "has " + std::to_string(texts.size()) + (texts.size() == 1 ? " field, not " : " fields, not ") + form;
    // The fields read before a fault remain in the vector, so use them only when the result is
    // empty. Callers passing least 2 may then rely on the first two.
    fields.clear();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        double v = 0;
        if (!decimalIn(texts[i], v)) return "has \"" + trimmed(texts[i]) + "\", which is no finite number";
        // A null entry stands for a field that may be any finite number.
        if (ranges[i])
            if (std::string why = rangeFault(*ranges[i], v, texts[i]); !why.empty())
                return "field " + std::to_string(i + 1) + " " + why;
        fields.push_back(v);
    }
    return {};
}

// The numbers of a comma-separated list text, each in `range` (or any finite
// number); the fault when one is not.
std::string numberListFault(const std::string& text, const ValueRange* range, std::vector<double>& out) {
    out.clear();
    // Blank text is an empty list. split would make one empty part of it, which decimalIn refuses.
    if (trimmed(text).empty()) return {};
    for (const std::string& t : split(text, ',')) {
        double v = 0;
        if (!decimalIn(t, v)) return "has \"" + trimmed(t) + "\", which is no finite number";
        if (range)
            if (std::string why = rangeFault(*range, v, t); !why.empty()) return "has an entry that " + why;
        out.push_back(v);
    }
    return {};
}

// Why the path of a placed "Platform" or "Follow Path" is not one the
// behaviour takes whole, or leaves the room (the actor, w x h pixels, at each
// node); empty when it is sound.
std::string pathFault(const BehaviorDef& b, const Snippet& sn, const ActorPlacement& a, int w, int h,
                      const ScenePlan& scene) {
    // Merges defaults and own values first, so a path that comes from the behaviour's defaults is
    // checked like one given in the level.
    const std::map<std::string, Value> v = behaviorValues(b, sn);
    const auto number = [&](const char* field, double fallback) {
        // The fallback serves both a field that is missing and one that does not read as a number.
        double out = fallback;
        auto it = v.find(field);
        return it != v.end() && decimalIn(it->second.val, out) ? out : fallback;
    };
    const auto text = [&](const char* field) {
        auto it = v.find(field);
        return it == v.end() ? std::string() : trimmed(it->second.val);
    };
    const std::string who = b.name + ".";
    const auto outside = [&](double x, double y) {
        // Tests the whole w x h box, edges included: 32 pixels wide in a room of 640, x = 608 is
        // inside and 609 is not. Written as a negation, so a position that is not a number counts
        // as outside.
        return !(x >= 0 && y >= 0 && x + w <= scene.width && y + h <= scene.height);
    };
    const auto leaves = [&](double x, double y) {
        return "(" + shownNumber(x) + ", " + shownNumber(y) + "), outside the room of " +
               std::to_string(scene.width) + " x " + std::to_string(scene.height) + " pixels";
    };
    if (b.id == FOLLOW_PATH) {
        // Points in scene pixels: x, y, speed, pause, turn.
        const std::vector<const ValueRange*> ranges = {nullptr, nullptr, &SPEED_RANGE, &SECONDS_RANGE, &TURN_RANGE};
        // at() throws if the definition has no such attribute; behaviorValues makes an entry for
        // each one that is defined, with or without a value.
        const std::vector<std::string> points = listEntries(v.at("_Coordinates"));
        for (std::size_t k = 0; k < points.size(); ++k) {
            const std::string at =
                who + "Coordinates point " + std::to_string(k + 1) + " \"" + trimmed(points[k]) + "\" ";
            std::vector<double> f;
            if (std::string why = entryFault(points[k], 2, ranges, "2 to 5 (x, y, speed, pause, turn)", f);
                !why.empty())
                return at + why;
            // Points are absolute, so the actor's own place plays no part here. f has at least two
            // fields because entryFault was asked for 2.
            if (outside(f[0], f[1])) return at + "puts the actor at " + leaves(f[0], f[1]);
        }
        return {};
    }
    // "Platform": steps in tiles from the actor's own place.
    const double tileW = number("_tileWidth", 32), tileH = number("_tileHeight", 32);
    // x and y hold the running position, the top left corner of the actor, and each step adds to
    // where the one before ended.
    double x = a.x, y = a.y;
    if (outside(x, y)) return b.name + "'s path starts at the actor's place " + leaves(x, y);
    const std::string xs = text("_xlist"), ys = text("_ylist"), speeds = text("_speedlist"), pauses = text("_pauselist");
    // Any one of the four lists being filled selects this form, and CoordinatesTiles is then not
    // looked at.
    if (!xs.empty() || !ys.empty() || !speeds.empty() || !pauses.empty()) {
        if (xs.empty() || ys.empty())
            return who + "xlist and " + who + "ylist go together (speedlist and pauselist with them)";
        std::vector<double> dx, dy, sp, pa;
        // xlist comes first because the length of dx limits the lists after it. The first element
        // also fixes the tuple type for the others: without the cast its third member would be
        // nullptr_t, and the addresses of ranges would not convert.
        for (auto [name, list, range, out] : {std::tuple{"xlist", &xs, static_cast<const ValueRange*>(nullptr), &dx},
                                              {"ylist", &ys, nullptr, &dy},
                                              {"speedlist", &speeds, &SPEED_RANGE, &sp},
                                              {"pauselist", &pauses, &SECONDS_RANGE, &pa}}) {
            if (std::string why = numberListFault(*list, range, *out); !why.empty()) return who + name + " " + why;
            // Shorter lists are allowed, longer ones are not, since their extra entries would
            // belong to no step.
            if (out->size() > dx.size())
                return who + name + " has " + std::to_string(out->size()) + " entries, more than the " +
                       std::to_string(dx.size()) + " of xlist";
        }
        for (std::size_t k = 0; k < dx.size(); ++k) {
            // From x = 64 a step of 2 with tiles 32 pixels wide leads to 128. Where ylist has run
            // out, the step does not move vertically.
            x += dx[k] * tileW;
            y += (k < dy.size() ? dy[k] : 0) * tileH;
            if (outside(x, y))
                return who + "xlist step " + std::to_string(k + 1) + " takes the actor to " + leaves(x, y);
        }
        return {};
    }
    const std::vector<const ValueRange*> ranges = {nullptr, nullptr, &SPEED_RANGE, &SECONDS_RANGE};
    // Reached only when the four lists are empty. A path without steps passes, having cleared the
    // check of the starting place above.
    const std::vector<std::string> steps = listEntries(v.at("_CoordinatesTiles"));
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const std::string at =
            who + "CoordinatesTiles step " + std::to_string(k + 1) + " \"" + trimmed(steps[k]) + "\" ";
        std::vector<double> f;
        if (std::string why = entryFault(steps[k], 2, ranges, "2 to 4 (dx, dy, speed, pause)", f); !why.empty())
            return at + why;
        x += f[0] * tileW;
        y += f[1] * tileH;
        if (outside(x, y)) return at + "takes the actor to " + leaves(x, y);
    }
    return {};
}

}  // namespace

// Other types keep their text as given. A list is split at "|" into trimmed items numbered from 0:
// "a | b" becomes item 0 "a" and item 1 "b", and val is emptied.
Value attributeValue(const AttributeDef& attribute, const std::string& text) {
    Value v{std::to_string(attribute.id), text};
    if (attribute.type != "list") return v;
    v.val.clear();
    // Set before the check for blank text, so an empty list is still marked as a list, with no
    // items.
    v.list = 1;
    if (trimmed(text).empty()) return v;
    int order = 0;
    // Empty parts between two bars stay in as empty items, so the later ones keep their numbers.
    for (const std::string& item : split(text, '|')) v.items.push_back({"text", order++, "", trimmed(item), {}});
    return v;
}

// Attributes without a default are left out rather than stored empty.
Snippet snippetWithDefaults(const BehaviorDef& behavior) {
    Snippet sn{std::to_string(behavior.id), true, {}};
    for (const AttributeDef& a : behavior.attributes)
        if (a.hasDefault) sn.values.push_back(attributeValue(a, a.defaultValue));
    return sn;
}

// An id the set does not define gives an enabled snippet without values instead of an error, so
// the caller has to notice a wrong id itself.
Snippet snippetWithDefaults(const DataSet& set, int behaviorID) {
    for (const BehaviorDef& b : set.behaviors)
        if (b.id == behaviorID) return snippetWithDefaults(b);
    return {std::to_string(behaviorID), true, {}};
}

// Shared by parseLevel, which checks characters against it, and levelScene, which looks them up
// with at(). '.' is not in the table, as it means an empty cell and is handled before each lookup.
// A character added here can no longer be used by a level for its own objects.
const std::map<char, LegendEntry>& levelLegend() {
    using K = LegendEntry::Kind;
    // Tile entries use the two numbers for tileset and tile, actor entries the third for the actor
    // type. The table is built once, on the first call.
    static const std::map<char, LegendEntry> table = {
        {'#', {K::Tile, GROUND_TILESET, GRASS_TOP_TILE, 0, "ground (grass on top where open above)"}},
        {'S', {K::Tile, GROUND_TILESET, 2, 0, "stone block"}},
        {'\'', {K::Tile, GROUND_TILESET, 3, 0, "grass tuft (no collision)"}},
        {'P', {K::Actor, 0, 0, 2, "the player's start"}},
        {'V', {K::Actor, 0, 0, decor_types::RAVEN, "raven (\"Bird\")"}},
        {'M', {K::Actor, 0, 0, decor_types::CREATURE, "fluttering creature under a ceiling (\"MouseFly\")"}},
        {'H', {K::Actor, 0, 0, decor_types::HINT, "hint sign with the keys W and S (\"ShowHint\", needs a LabelRegion)"}},
        {'_', {K::Actor, 0, 0, decor_types::HINT_SIDES, "hint sign with the keys A and D (\"ShowHint\", needs a LabelRegion)"}},
        {'A', {K::Actor, 0, 0, decor_types::ARROW, "arrow sign (\"arrow\": anim l, r, u or d)"}},
        {'N', {K::Actor, 0, 0, decor_types::PLATE, "plate (\"Plate\": text)"}},
        {'I', {K::Actor, 0, 0, decor_types::LABEL_SIGN, "labelled sign (\"showLabelOnTop\": Label, font)"}},
        {'*', {K::Actor, 0, 0, 14, "star"}},
        {'^', {K::Actor, 0, 0, 8, "spikes"}},
        {'E', {K::Actor, 0, 0, 26, "exit door"}},
        {'B', {K::Actor, 0, 0, 36, "brick"}},
        {'O', {K::Actor, 0, 0, 337, "spinning wheel"}},
        {'X', {K::Actor, 0, 0, 38, "crusher (the \"bulk\" death)"}},
        {'-', {K::Actor, 0, 0, object_types::PLATFORM, "moving platform (\"Platform\", five tiles right)"}},
        {'~', {K::Actor, 0, 0, object_types::FOLLOWER, "path follower (\"Follow Path\", no path)"}},
        {'b', {K::Actor, 0, 0, object_types::BUTTON, "button (\"buttonEvent\")"}},
        {'k', {K::Actor, 0, 0, object_types::KEY, "key (\"buttonEvent\")"}},
        {'D', {K::Actor, 0, 0, object_types::DOOR, "door of group 8 (\"doorEvent\", two cells high)"}},
        {'L', {K::Actor, 0, 0, object_types::LASER_DOOR, "deadly laser door of group 4 (\"doorEvent\")"}},
        {'T', {K::Actor, 0, 0, object_types::FLOOR_BUTTON, "floor button (\"Trigger\")"}},
        {'G', {K::Actor, 0, 0, object_types::GATE, "gate receiver (\"Reciever\", two cells high)"}},
        {'R', {K::Actor, 0, 0, object_types::LAMP, "signal lamp receiver (\"Reciever\": testOn, testOff)"}},
        {'=', {K::Actor, 0, 0, object_types::BREAKING, "breaking platform (\"BreakingPlatform\")"}},
        {'@', {K::Actor, 0, 0, hub_types::LEVEL_DOOR, "level door of the hub (\"LevelDoor\", two cells high and wide)"}},
        {'W', {K::Actor, 0, 0, hub_types::BLOCKER, "blocker of the hub (\"BlockItem\", two cells high)"}},
        {'?', {K::Actor, 0, 0, hub_types::BOARD, "statistics board (\"statisticBehavior\")"}},
    };
    return table;
}

// Reads header lines up to "map:" and takes all that follows as rows, so an object has to be
// defined above the map that uses it.
Level parseLevel(const std::string& text, const std::string& source, std::string& error) {
    Level level;
    level.source = source;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool inMap = false, haveScene = false;
    // Reports whatever line number holds at the time of the call; the checks after the loop set it
    // back to the line they are about.
    auto fail = [&](const std::string& why) {
        error = source + " line " + std::to_string(number) + ": " + why;
        return Level{};
    };
    // The keys given once, with the line of each.
    std::map<std::string, int> given;
    while (std::getline(in, line)) {
        ++number;
        // A file with Windows line ends leaves a '\r' on each line, which would count as one more
        // cell of a row.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (inMap) {
            // Blank lines between rows are skipped, so a row's index does not give its line;
            // rowLines keeps the real number for messages. '#' is ground here and does not start a
            // comment.
            if (trimmed(line).empty()) continue;
            // The first row sets the width. Rows are not trimmed, so a trailing blank counts as a
            // cell.
            if (!level.rows.empty() && line.size() != level.rows.front().size())
                return fail(std::to_string(line.size()) + " cells, not " + std::to_string(level.rows.front().size()));
            for (char c : line)
                if (c != '.' && !levelLegend().count(c) && !level.object(c))
                    return fail(std::string("no legend entry for '") + c + "'");
            level.rows.push_back(line);
            level.rowLines.push_back(number);
            continue;
        }
        const std::string t = trimmed(line);
        if (t.empty() || t[0] == '#') continue;
        const auto colon = t.find(':');
        if (colon == std::string::npos) return fail("expected \"key: value\"");
        const std::string key = trimmed(t.substr(0, colon)), value = trimmed(t.substr(colon + 1));
        if (key != "attribute" && key != "object" && key != "region") {
            // emplace does not replace an existing entry, so on a repeated key the iterator still
            // gives the line of the first one. The three keys excluded above may be given many
            // times.
            const auto [at, first] = given.emplace(key, number);
            if (!first) return fail(key + " is given twice (first on line " + std::to_string(at->second) + ")");
        }
        if (key == "map") {
            // From here on no line is read as a header line. The text after the colon is not used.
            inMap = true;
            level.mapLine = number;
        } else if (key == "scene") {
            if (!wholeNumber(value, level.header.scene)) return fail("scene is not a whole number: " + value);
            haveScene = true;
            level.header.sceneLine = number;
        } else if (key == "gravity") {
            // The index is what gets stored: down 0, up 1, left 2, right 3. levelScene uses it for
            // its gravity table and as gravityDirection, so the order here has to match that
            // table.
            static const char* names[] = {"down", "up", "left", "right"};
            int found = -1;
            for (int i = 0; i < 4; ++i)
                if (value == names[i]) found = i;
            if (found < 0) return fail("gravity is down, up, left or right, not " + value);
            level.header.gravity = found;
        } else if (key == "music") {
            if (value != "normal" && value != "hardcore" && value != "main" && value != "menu" && value != "comix" &&
                value != "none")
                return fail("music is normal, hardcore, main, menu, comix or none, not " + value);
            level.header.music = value;
        } else if (key == "backdrop") {
            if (!backdropNamed(value)) return fail("backdrop is " + backdropNames() + ", not " + value);
            level.header.backdrop = value;
        } else if (key == "kind") {
            if (value != "level" && value != "hub") return fail("kind is level or hub, not " + value);
            level.header.hub = value == "hub";
        } else if (key == "paths") {
            if (value != "checked" && value != "unchecked") return fail("paths is checked or unchecked, not " + value);
            // "unchecked" makes levelScene skip pathFault for the whole level; the other checks of
            // values stay on.
            level.header.pathsChecked = value == "checked";
        } else if (key == "attribute") {
            // The same rule as for object settings: the dot comes before the first "=", so the
            // value may contain both signs.
            const auto dot = value.find('.'), eq = value.find('=');
            if (dot == std::string::npos || eq == std::string::npos || dot > eq)
                return fail("expected \"attribute: Behaviour.name = value\"");
            // The line goes along with the attribute, because its names and value can be checked
            // only in levelScene, which reports them by this number.
            LevelHeader::Attribute a{trimmed(value.substr(0, dot)), trimmed(value.substr(dot + 1, eq - dot - 1)),
                                     trimmed(value.substr(eq + 1)), number};
            for (const LevelHeader::Attribute& other : level.header.attributes)
                if (other.behavior == a.behavior && other.name == a.name)
                    return fail(a.behavior + "." + a.name + " is set twice (first on line " + std::to_string(other.line) +
                                ")");
            level.header.attributes.push_back(std::move(a));
        } else if (key == "region") {
            LevelRegion r;
            if (!parseRegion(value, r)) return fail("expected \"region: <name> = <column>,<row>,<columns>x<rows>\"");
            for (const LevelRegion& other : level.header.regions)
                if (other.name == r.name) return fail("region " + r.name + " is defined twice");
            level.header.regions.push_back(std::move(r));
        } else if (key == "object") {
            LevelObject o;
            std::string why;
            if (!parseObject(value, o, why)) return fail(why);
            o.line = number;
            // An object has to build on an actor, since tiles carry no snippets to change.
            // levelScene relies on this when it treats an object character as never solid.
            const auto base = levelLegend().find(o.base);
            if (base == levelLegend().end() || base->second.kind != LegendEntry::Kind::Actor)
                return fail(std::string("'") + o.base + "' is no actor of the legend");
            // A legend character keeps one meaning in all levels; an object may neither take it
            // over nor stand for the empty cell.
            if (o.ch == '.' || levelLegend().count(o.ch)) return fail(std::string("'") + o.ch + "' is a legend character");
            if (level.object(o.ch)) return fail(std::string("'") + o.ch + "' is defined twice");
            level.header.objects.push_back(std::move(o));
        } else {
            return fail("unknown key " + key);
        }
    }
    // Tested after the loop because kind and backdrop may come in either order. The number goes
    // back to the backdrop's line so that the message points there.
    if (level.header.hub && given.count("backdrop")) {
        number = given["backdrop"];
        return fail("a hub keeps its own backdrop");
    }
    if (!haveScene) return fail("no scene id");
    if (level.rows.empty()) return fail("no map");
    // long long keeps the product with LEVEL_CELL below from being worked out in int.
    const auto cols = static_cast<long long>(level.rows.front().size()), rows = static_cast<long long>(level.rows.size());
    const std::string size = "a map of " + std::to_string(cols) + " x " + std::to_string(rows) + " cells";
    // The three size checks that follow are about the map as a whole, so they report the line of
    // "map:".
    number = level.mapLine;
    if (mapCost(cols, rows) > MAX_SCENE_CELLS) return fail(size + " is more than a scene of the game can hold");
    // The longer side decides for the upper limit and the shorter one for the lower, so one test
    // covers both directions.
    if (std::max(cols, rows) * LEVEL_CELL > MAX_SCENE_PIXELS)
        return fail(size + " reaches past the " + std::to_string(MAX_SCENE_PIXELS) +
                    " pixels a scene's actors may lie in");
    if (std::min(cols, rows) < MIN_MAP_CELLS)
        return fail(size + " is less than the smallest room of " + std::to_string(MIN_MAP_CELLS) + " x " +
                    std::to_string(MIN_MAP_CELLS));
    return level;
}

// Does not check the value; levelScene runs valueFault on header attributes before it calls this.
// The error has no line or scene in it, and callers put that in front.
bool setSceneAttribute(const DataSet& set, std::vector<Snippet>& snippets, const std::string& behavior,
                       const std::string& attribute, const std::string& value, std::string& error) {
    const BehaviorDef* b = behaviorNamed(set, behavior, "scene");
    if (!b) {
        error = "no scene behaviour named " + behavior;
        return false;
    }
    const AttributeDef* def = attributeNamed(*b, attribute);
    if (!def) {
        error = behavior + " has no attribute " + attribute;
        return false;
    }
    auto sn = std::find_if(snippets.begin(), snippets.end(), [&](const Snippet& x) { return x.id == std::to_string(b->id); });
    // A behaviour the scene does not have yet is added with this one value and no defaults, unlike
    // in objectSnippets.
    if (sn == snippets.end()) sn = snippets.insert(snippets.end(), {std::to_string(b->id), true, {}});
    setValue(*sn, attributeValue(*def, value));
    return true;
}

// Kept apart from levelScene, which does not look for the level's own scene in the table. The
// message names the line of the "scene" key.
std::string sceneTableFault(const Level& level, const std::vector<SceneEntry>& table) {
    for (const SceneEntry& e : table)
        if (e.id == level.header.scene) return {};
    return level.source + " line " + std::to_string(level.header.sceneLine) + ": scene " +
           std::to_string(level.header.scene) + " is not in the scene table";
}

// Places tiles and actors row by row, then merges the solid cells into outlines, gives the final
// actor ids and adds the scene's snippets. name becomes the scene's name; the id comes from the
// header.
ScenePlan levelScene(const DataSet& set, const Level& level, const std::string& name, std::string& error) {
    const std::string where = "scene " + std::to_string(level.header.scene);
    ScenePlan s;
    s.id = level.header.scene;
    s.name = name;
    // Relies on a map that is not empty and has rows of equal length, which parseLevel has made
    // sure of.
    const int cols = static_cast<int>(level.rows.front().size()), rows = static_cast<int>(level.rows.size());
    s.width = cols * s.tileWidth;
    s.height = rows * s.tileHeight;
    // Indexed by the header's gravity in the order down, up, left, right. A positive y pulls down.
    static const double gravity[4][2] = {{0, 85}, {0, -85}, {-85, 0}, {85, 0}};
    s.gravityX = gravity[level.header.gravity][0];
    s.gravityY = gravity[level.header.gravity][1];
    // The backdrop's layers far to near behind the tiles (order 0); the sky keeps id 0.
    const Backdrop& backdrop = *backdropNamed(level.header.hub ? "night" : level.header.backdrop);
    s.color = backdrop.color;
    const int layerCount = static_cast<int>(backdrop.layers.size());
    // Three layers get the ids 0, 2 and 3 and the orders 3, 2 and 1. Id 1 is left out because the
    // tile layer below uses it.
    for (int i = 0; i < layerCount; ++i)
        s.backgroundLayers.push_back({i == 0 ? 0 : 1 + i, backdrop.layers[i].name, layerCount - i, 0.3, 0.3, 100, "normal",
                                      backdrop.layers[i].background, false});
    // A region's position is its centre.
    for (const LevelRegion& r : level.header.regions) {
        // Numbered from 0 in header order before any actor is placed; objectSnippets counts on it
        // when it turns a region's name into its index.
        const int id = static_cast<int>(s.regions.size());
        const double w = r.columns * s.tileWidth, h = r.rows * s.tileHeight;
        s.regions.push_back({"box", id, r.name, r.column * s.tileWidth + w / 2, r.row * s.tileHeight + h / 2, w, h});
    }

    // Tiles go to the layer's map in the data set's tile characters; actors
    // are placed on the same layer.
    TileLayerPlan tiles{1, "Tiles", 0};
    // Turns the set's legend round, from tileset and tile to character. If two characters stand
    // for the same tile, the later one in tileLegend is used.
    std::map<std::pair<int, int>, char> tileChars;
    for (const auto& [ch, cell] : set.tileLegend) tileChars[{cell.tileset, cell.tile}] = ch;
    // Counts only the actors without a fixed id; the final numbers are given at the end.
    int aid = 0;
    // Each fixed actor id with the object that gives it and the row it was placed on.
    std::map<int, std::pair<const LevelObject*, int>> fixedIds;
    // 0 can mean "none yet" because line numbers start at 1.
    int playerLine = 0;  // the row of the player start
    bool haveExit = false;
    // For faults in the level's text. Where the data set lacks something the message names the
    // scene instead, as no line is to blame.
    const auto fail = [&](int line, const std::string& why) {
        error = level.source + " line " + std::to_string(line) + ": " + why;
        return ScenePlan{};
    };
    // An object line the map never places is a slip of the one or the other.
    for (const LevelObject& o : level.header.objects)
        if (std::none_of(level.rows.begin(), level.rows.end(),
                         [&](const std::string& row) { return row.find(o.ch) != std::string::npos; }))
            return fail(o.line, std::string("the object '") + o.ch + "' is never placed on the map");
    // The cells of tiles that collide.
    std::vector<std::vector<bool>> solid(static_cast<std::size_t>(rows), std::vector<bool>(static_cast<std::size_t>(cols)));
    // Filled for the whole map before any actor is placed, because a crusher also looks at the
    // cells to its right and below.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const char ch = level.rows[r][c];
            if (ch == '.' || level.object(ch)) continue;
            const LegendEntry& e = levelLegend().at(ch);
            if (e.kind != LegendEntry::Kind::Tile) continue;
            const TilesetDef* ts = set.findTileset(e.tileset);
            if (!ts) continue;
            // A negative collision means that the tile has no shape, as with the grass tuft of the
            // legend.
            for (const TileDef& t : ts->tiles)
                if (t.id == e.tile && t.collision >= 0) solid[r][c] = true;
        }
    // Cells beyond the edge count as open, so callers may ask for row -1 or column cols.
    const auto solidCell = [&](int r, int c) { return r >= 0 && c >= 0 && r < rows && c < cols && solid[r][c]; };
    for (int r = 0; r < rows; ++r) {
        // Falls back to the line of "map:" for a Level whose rowLines do not cover the row.
        const int rowLine = r < static_cast<int>(level.rowLines.size()) ? level.rowLines[r] : level.mapLine;
        // Cells that hold an actor stay '.', so no tile is drawn behind it.
        std::string out(static_cast<std::size_t>(cols), '.');
        for (int c = 0; c < cols; ++c) {
            const char ch = level.rows[r][c];
            if (ch == '.') continue;
            const LevelObject* object = level.object(ch);
            // An object is looked up by its base character. at() does not throw here, since
            // parseLevel let through only known characters and bases.
            const LegendEntry& e = levelLegend().at(object ? object->base : ch);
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
            int actorType = e.actorType;
            if (actorType == CRUSHER_TYPE) {
                // drawn with a bracket on each side where a solid cell holds it
                const int mounted = (solidCell(r - 1, c) ? 1 : 0) | (solidCell(r + 1, c) ? 2 : 0) |
                                    (solidCell(r, c - 1) ? 4 : 0) | (solidCell(r, c + 1) ? 8 : 0);
                // Keeps the plain crusher when the set has no type for this combination of sides.
                if (set.findActorType(crusherType(mounted))) actorType = crusherType(mounted);
            }
            const ActorTypeDef* type = set.findActorType(actorType);
            // The sprite is needed for the frame size, which decides where the actor stands, so a
            // type without a known sprite is refused as well.
            const SpriteDef* sprite = nullptr;
            for (const SpriteDef& sp : set.sprites)
                if (type && sp.id == type->sprite) sprite = &sp;
            if (!type || !sprite) {
                error = where + ": the data set has no actor type " + std::to_string(e.actorType);
                return {};
            }
            const AnimationDef& first = sprite->animations.front();
            // The tests for player and exit use the legend's type, so an object based on 'P' or
            // 'E' counts as one too.
            if (e.actorType == 2) {
                if (playerLine)
                    return fail(rowLine, "a second player start (the first on line " + std::to_string(playerLine) + ")");
                playerLine = rowLine;
            }
            haveExit = haveExit || e.actorType == EXIT_TYPE;
            if (object && object->id >= 0) {
                // try_emplace keeps the first placement of an id. A clash means one of two things:
                // two object lines give the same id, reported at the later of them, or one object
                // with an id stands on the map twice, reported at the second row.
                const auto [first, fresh] = fixedIds.try_emplace(object->id, object, rowLine);
                const std::string twice = "the actor id " + std::to_string(object->id) + " is given twice";
                if (!fresh && first->second.first != object) {
                    const int one = first->second.first->line, other = object->line;
                    return fail(std::max(one, other),
                                twice + " (first on line " + std::to_string(std::min(one, other)) + ")");
                }
                if (!fresh)
                    return fail(rowLine, twice + ": '" + std::string(1, ch) + "' is placed again (first on line " +
                                             std::to_string(first->second.second) + ")");
            }
            // A fixed id n is held as -n - 1 for now, 0 as -1 and 7 as -8, to keep it apart from
            // the counted ones. The actor is centred on its cell and stands on its bottom edge:
            // with 32-pixel cells, a 48 x 64 frame in column 3, row 5 lies at x = 96 - 8 = 88 and
            // y = 192 - 64 = 128.
            ActorPlacement a{object && object->id >= 0 ? -object->id - 1 : aid++, type->id,
                             c * s.tileWidth + (s.tileWidth - first.frameWidth) / 2,
                             (r + 1) * s.tileHeight - first.frameHeight, tiles.id};
            if (object) {
                std::string why;
                // The scene is passed along because a box given as a region's value adds a region
                // to it.
                if (!objectSnippets(set, level, *type, *object, a.snippets, s, why)) return fail(object->line, why);
                if (std::string fault = plateFault(set, a.snippets, first.frameWidth); !fault.empty())
                    return fail(object->line, fault);
                // Set even for an object without settings; the path check below then reads the
                // placement's own list, which already contains the type's snippets.
                a.customised = true;
                // a static body takes no velocity: a crusher with a path is the kinematic one
                if (e.actorType == CRUSHER_TYPE &&
                    std::any_of(a.snippets.begin(), a.snippets.end(), [](const Snippet& sn) {
                        return sn.id == std::to_string(FOLLOW_PATH) || sn.id == std::to_string(PLATFORM);
                    }))
                    a.type = MOVING_CRUSHER_TYPE;
            }
            // A path, given or the type's own, read whole and inside the room.
            if (level.header.pathsChecked) {
                // An actor straight from the legend has an empty list of its own, so the type's
                // snippets are read for it.
                for (const Snippet& sn : a.customised ? a.snippets : type->snippets)
                    for (const BehaviorDef& b : set.behaviors) {
                        if ((b.id != PLATFORM && b.id != FOLLOW_PATH) || sn.id != std::to_string(b.id)) continue;
                        // Uses the size of the first frame, the same one the actor was placed by.
                        // The fault is reported at the object's line if there is one, else at the
                        // map row.
                        const std::string why = pathFault(b, sn, a, first.frameWidth, first.frameHeight, s);
                        if (!why.empty()) return fail(object ? object->line : rowLine, why);
                    }
            }
            s.actors.push_back(a);
        }
        tiles.rows.push_back(out);
    }
    // Box2D collides with the terrain outlines, not with the tiles: the solid
    // cells as rectangles, each row's runs merged with the equal runs below.
    std::vector<std::vector<bool>> used(solid.size(), std::vector<bool>(static_cast<std::size_t>(cols)));
    // Takes the first solid cell not yet covered, extends it to the right as far as possible and
    // then downwards. Two equal rows of three 32-pixel cells become one rectangle of 96 x 64.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            if (!solid[r][c] || used[r][c]) continue;
            int c1 = c;
            while (c1 < cols && solid[r][c1] && !used[r][c1]) ++c1;
            // True when row rr has a free run over exactly the same columns. A pillar one cell
            // wide on a floor of three is therefore not joined to the floor's middle cell and
            // makes a rectangle of its own.
            const auto runAt = [&](int rr) {
                for (int x = c; x < c1; ++x)
                    if (!solid[rr][x] || used[rr][x]) return false;
                // the run below must end where this one ends
                return (c == 0 || !solid[rr][c - 1] || used[rr][c - 1]) && (c1 == cols || !solid[rr][c1] || used[rr][c1]);
            };
            int r1 = r + 1;
            while (r1 < rows && runAt(r1)) ++r1;
            // Marks the cells as covered, so that later cells of the scan do not start a second
            // rectangle over them.
            for (int rr = r; rr < r1; ++rr)
                for (int x = c; x < c1; ++x) used[rr][x] = true;
            const int w = (c1 - c) * s.tileWidth, h = (r1 - r) * s.tileHeight;
            // The position is the rectangle's top left corner in the scene, and the four points
            // are relative to it.
            s.wireframes.push_back({static_cast<double>(c * s.tileWidth), static_cast<double>(r * s.tileHeight),
                                    {{0, 0}, {w, 0}, {w, h}, {0, h}}});
        }

    // The player is placed last, so it is drawn in front of the door it enters.
    // (the scene's actors are made in the order of their ids)
    std::stable_partition(s.actors.begin(), s.actors.end(), [](const ActorPlacement& a) { return a.type != 2; });
    // Fixed ids first; the others in turn, around them.
    std::set<int> taken;
    // Undoes -n - 1 to collect the fixed ids before any other is given, wherever in the list they
    // stand.
    for (const ActorPlacement& a : s.actors)
        if (a.aid < 0) taken.insert(-a.aid - 1);
    // With 1 fixed, the others get 0, 2, 3 and so on. This has to follow the partition above, so
    // that a player without a fixed id gets the highest of these numbers.
    int next = 0;
    for (ActorPlacement& a : s.actors) {
        if (a.aid < 0) {
            a.aid = -a.aid - 1;
            continue;
        }
        while (taken.count(next)) ++next;
        a.aid = next++;
    }
    if (!playerLine) return fail(level.mapLine, "the map has no player start 'P'");
    // parseLevel does not set needsExit, so it keeps its initial value unless the caller changes
    // it.
    if (level.needsExit && !haveExit) return fail(level.mapLine, "the map has no exit 'E'");
    // The layer is copied into the scene here, so rows added to tiles after this point would be
    // lost.
    s.tileLayers = {tiles};

    // Every level carries its referee and its gravity, the start direction
    // from the header; the hub its own scene behaviour instead of the referee.
    // The pause comes last: it dims what the others draw.
    for (int id : {level.header.hub ? MAIN_LEVEL : GRAVITY_CONTROL, level.header.hub ? GRAVITY_CONTROL : LEVEL, PAUSE})
        s.snippets.push_back(snippetWithDefaults(set, id));
    // Replaces the default direction that snippetWithDefaults put in. It runs before the header's
    // attributes, so an attribute line for the same value has the last word.
    if (!setSceneAttribute(set, s.snippets, "GravityControl", "gravityDirection", std::to_string(level.header.gravity),
                           error)) {
        error = where + ": " + error;
        return {};
    }
    for (const LevelHeader::Attribute& at : level.header.attributes) {
        const BehaviorDef* b = behaviorNamed(set, at.behavior, "scene");
        // Unknown names pass by here without a check, because setSceneAttribute below finds them
        // and words the error.
        if (const AttributeDef* def = b ? attributeNamed(*b, at.name) : nullptr) {
            if (std::string why = valueFault(set, *b, *def, at.value); !why.empty()) {
                error = level.source + " line " + std::to_string(at.line) + ": " + at.behavior + "." + at.name + " " + why;
                return {};
            }
        }
        // error goes in as the target and then gets source, line and colon put in front, which
        // works because it is written only on failure.
        if (!setSceneAttribute(set, s.snippets, at.behavior, at.name, at.value, error)) {
            error = level.source + " line " + std::to_string(at.line) + ": " + error;
            return {};
        }
    }
    // The same form as the members in writeGameFile, with a comma after the last number too.
    s.atlasMembers = "0,";
    return s;
}

}  // namespace quarvel::datagen
