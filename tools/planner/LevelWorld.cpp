/*
 * Turns a parsed level into the flat arrays the route planner queries: solid cells, boxes with
 * roles, channels, receivers and precomputed platform paths. The file and scene entry points parse
 * text and hand it to worldOf, which marks solid cells, asks the generator for the actor
 * placements, and classifies them one by one. Small attribute readers supply numbers and texts
 * with fallbacks, and lambdas inside worldOf grow the channel, receiver and slot tables while the
 * actors are walked. Things refer to those tables by index, so entries are appended and not
 * reordered. The cell buckets come last, because they need the finished list of things.
 */
#include "tools/planner/LevelWorld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "tools/datagen/DataSet.h"

namespace quarvel::planner {

namespace {

using datagen::ActorPlacement;
using datagen::ActorTypeDef;
using datagen::DataSet;
using datagen::ShapeDef;

constexpr int kPlayerGroup = 0, kDeadlyGroup = 4, kStarGroup = 5, kExitGroup = 6, kButtonGroup = 7, kBlockGroup = 8,
              kBulkGroup = 9, kBrickGroup = 10, kBirdGroup = 12, kPlatformGroup = 13, kButtonOffGroup = 14;
constexpr int kGoalActorID = 96;

// An item that is not a number becomes 0 instead of being dropped, so the later items keep their
// positions; empty text gives an empty list.
std::vector<double> numbersOf(const std::string& text) {
    std::vector<double> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) out.push_back(std::atof(item.c_str()));
    return out;
}

// The bounding box of a shape, in the actor's frame.
bool shapeBox(const ShapeDef& shape, Box& box) {
    const std::vector<double> n = numbersOf(shape.data);
    if (shape.kind == "circle" && n.size() >= 3) {
        // The data is radius, left, top, where left and top are the corner of the circle's box and
        // not its centre: "16,0,8" gives 0,8 to 32,40.
        box = {n[1], n[2], n[1] + 2 * n[0], n[2] + 2 * n[0]};
        return true;
    }
    if (shape.kind != "poly" || n.size() < 3) return false;
    // Starts inside out so that the first point sets all four sides. The first number is skipped
    // and the rest are read as x,y pairs: "3,0,0,32,0,0,16" gives 0,0 to 32,16. An unpaired last
    // number is ignored.
    box = {1e9, 1e9, -1e9, -1e9};
    for (std::size_t i = 1; i + 1 < n.size(); i += 2) {
        box.x0 = std::min(box.x0, n[i]);
        box.x1 = std::max(box.x1, n[i]);
        box.y0 = std::min(box.y0, n[i + 1]);
        box.y1 = std::max(box.y1, n[i + 1]);
    }
    // A polygon without width or height is refused, and the caller then makes no thing of it.
    return box.x0 < box.x1 && box.y0 < box.y1;
}

const datagen::SpriteDef* spriteOf(const DataSet& set, const ActorTypeDef& type) {
    for (const datagen::SpriteDef& s : set.sprites)
        if (s.id == type.sprite) return &s;
    return nullptr;
}

// A behaviour's snippet (by id) as the placement carries it, or as its type does.
const datagen::Snippet* snippetOf(const ActorPlacement& a, const ActorTypeDef& type, int behavior) {
    // The placement's list is searched first and the whole snippet wins: an attribute missing from
    // the placement's snippet is not looked up in the type's, so the reader's fallback applies.
    const std::string id = std::to_string(behavior);
    for (const auto* snippets : {&a.snippets, &type.snippets})
        for (const datagen::Snippet& s : *snippets)
            if (s.id == id) return &s;
    return nullptr;
}

bool hasBehavior(const ActorPlacement& a, const ActorTypeDef& type, int behavior) {
    return snippetOf(a, type, behavior) != nullptr;
}

// An attribute's value (by id) in the placement's or the type's snippet, or null.
const datagen::Value* valueOf(const ActorPlacement& a, const ActorTypeDef& type, int behavior, const std::string& attribute) {
    if (const datagen::Snippet* s = snippetOf(a, type, behavior))
        for (const datagen::Value& v : s->values)
            if (v.id == attribute) return &v;
    return nullptr;
}

// The fallback stands in for a missing attribute only; a value that is present but not a number
// reads as 0.
double numberAttribute(const ActorPlacement& a, const ActorTypeDef& type, int behavior, const std::string& attribute,
                       double fallback) {
    const datagen::Value* v = valueOf(a, type, behavior, attribute);
    return v ? std::atof(v->val.c_str()) : fallback;
}

std::string textAttribute(const ActorPlacement& a, const ActorTypeDef& type, int behavior, const std::string& attribute,
                          const std::string& fallback) {
    const datagen::Value* v = valueOf(a, type, behavior, attribute);
    return v ? v->val : fallback;
}

// The items of a list attribute.
std::vector<std::string> listAttribute(const ActorPlacement& a, const ActorTypeDef& type, int behavior,
                                       const std::string& attribute) {
    std::vector<std::string> out;
    if (const datagen::Value* v = valueOf(a, type, behavior, attribute))
        for (const datagen::Item& i : v->items) out.push_back(i.value);
    return out;
}

// Halves go up on both sides of zero: -2.5 becomes -2, where std::round would give -3. Path
// arrival is decided on these rounded positions, so another rounding would shift the step of
// arrival.
double roundHalfUp(double v) { return std::floor(v + 0.5); }

// A path step as the game's path motion runs it: toward the next point at
// its speed (m/s, never more than the whole pixels left), placed on it when
// the rounded positions meet, paused there, and round again.
Trajectory trajectoryOf(std::vector<std::array<double, 4>> nodes, double x, double y, bool loop, bool fromFirst,
                        double startPause, std::int64_t steps) {
    // Each node is x, y, speed and pause in seconds, and a step is a hundredth of a second.
    // Without nodes the result is a platform that stays at its start for all steps.
    Trajectory t;
    t.startX = x;
    t.startY = y;
    t.x.reserve(static_cast<std::size_t>(steps));
    t.y.reserve(static_cast<std::size_t>(steps));
    std::size_t node = 0;
    std::int64_t pausedUntil = std::lround(startPause * 100);
    for (std::int64_t n = 0; n < steps; ++n) {
        // Recorded before the move, so entry n is the position at the beginning of step n and
        // entry 0 is the starting point.
        t.x.push_back(static_cast<float>(x));
        t.y.push_back(static_cast<float>(y));
        double vx = 0, vy = 0;
        if (!nodes.empty() && n >= pausedUntil) {
            // Past the last node a looping path starts over, while one that does not loop keeps
            // zero velocity and rests there. With fromFirst it jumps onto the first node and heads
            // for the second in the same step, instead of travelling back.
            if (loop && node >= nodes.size()) {
                node = 0;
                if (fromFirst) {
                    x = nodes[0][0];
                    y = nodes[0][1];
                    node = 1;
                }
            }
            if (node < nodes.size()) {
                const auto& to = nodes[node];
                // Both ends are rounded, so the distance is either 0, which means arrival, or at
                // least 1, and the division below never meets a zero.
                const double dx = roundHalfUp(to[0]) - roundHalfUp(x), dy = roundHalfUp(to[1]) - roundHalfUp(y);
                const double d = std::sqrt(dx * dx + dy * dy);
                if (d > 0) {
                    // Ten pixels to the metre: speed 10 with 50 pixels left is 100 pixels a
                    // second, 1 pixel a step. With 3 pixels left it drops to 0.3 a step, so the
                    // platform slows into the point instead of overshooting it.
                    const double speed = std::min(to[2], d) * 10;
                    vx = speed * dx / d;
                    vy = speed * dy / d;
                } else {
                    // Placing it exactly on the node drops the fraction hidden by the rounding,
                    // which would otherwise carry over into the next leg.
                    x = to[0];
                    y = to[1];
                    ++node;
                    // The arrival step itself does not move. Arriving at step 200 with a pause of
                    // 0.5 gives 251, so steps 201 to 250 stand still; with no pause the next leg
                    // starts at step 201.
                    pausedUntil = n + 1 + std::lround(to[3] * 100);
                }
            }
        }
        x += vx * 0.01;
        y += vy * 0.01;
    }
    return t;
}

// When `known` comes back false the returned Solid is a filler. The caller drops such actors
// unless they are the goal, which then keeps that role.
Role roleOfGroup(int group, bool& known) {
    known = true;
    switch (group) {
        case kDeadlyGroup: return Role::Deadly;
        case kStarGroup: return Role::Star;
        case kExitGroup: return Role::Exit;
        case kBulkGroup: return Role::Bulk;
        case kBrickGroup: return Role::Brick;
        case kBlockGroup: return Role::Solid;
        case kButtonGroup: return Role::Button;
        case kPlatformGroup: return Role::Platform;
        default: known = false; return Role::Solid;
    }
}

}  // namespace


// Returns an empty world and sets `error` on failure. It does not clear `error` on success, so
// callers that test it must pass it in empty.
LevelWorld worldOf(const datagen::Level& level, std::string& error) {
    LevelWorld w;
    const DataSet& set = datagen::gameSet();
    w.source = level.source;
    w.scene = level.header.scene;
    w.gravity = level.header.gravity;
    w.rows = static_cast<int>(level.rows.size());
    // The first row sets the width and the loop below indexes each row up to it, so no row may be
    // shorter than the first.
    w.cols = level.rows.empty() ? 0 : static_cast<int>(level.rows.front().size());
    w.width = w.cols * kCell;
    w.height = w.rows * kCell;
    w.solid.assign(static_cast<std::size_t>(w.cols * w.rows), 0);
    for (int r = 0; r < w.rows; ++r)
        for (int c = 0; c < w.cols; ++c) {
            const char ch = level.rows[r][c];
            // A character that stands for one of the level's objects is skipped before the legend
            // is consulted, so an object does not leave a solid tile beneath it.
            if (ch == '.' || level.object(ch)) continue;
            const auto e = datagen::levelLegend().find(ch);
            if (e == datagen::levelLegend().end() || e->second.kind != datagen::LegendEntry::Kind::Tile) continue;
            const datagen::TilesetDef* ts = set.findTileset(e->second.tileset);
            if (!ts) continue;
            // A tile blocks only when its collision number is 0 or more; a negative one leaves the
            // cell free.
            for (const datagen::TileDef& t : ts->tiles)
                if (t.id == e->second.tile && t.collision >= 0) w.solid[static_cast<std::size_t>(r * w.cols + c)] = 1;
        }

    std::string why;
    const datagen::ScenePlan plan = datagen::levelScene(set, level, "planned", why);
    if (!why.empty()) {
        error = why;
        return {};
    }
    bool havePlayer = false, goalPlaced = false;
    // The goal id counts only if the level's header lists it as an object; otherwise an actor that
    // happens to carry this id is treated by its group alone.
    for (const datagen::LevelObject& o : level.header.objects) goalPlaced = goalPlaced || o.id == kGoalActorID;
    std::set<std::string> unknown;
    std::map<double, int> slots;  // button id -> slot
    // A platform's path: "Platform" lists its points in cells from the start,
    // "Follow Path" in pixels.
    const auto pathOf = [&](const ActorPlacement& a, const ActorTypeDef& type) {
        // Unlike numbersOf, this tells a missing or unreadable item from a real 0: for "3,0" item
        // 1 is 0, while item 2 is the fallback.
        const auto num = [](const std::string& text, std::size_t k, double fallback) {
            std::vector<std::string> parts;
            std::stringstream in(text);
            std::string item;
            while (std::getline(in, item, ',')) parts.push_back(item);
            if (k >= parts.size()) return fallback;
            char* end = nullptr;
            const double v = std::strtod(parts[k].c_str(), &end);
            return end == parts[k].c_str() ? fallback : v;
        };
        // The Platform behaviour wins if an actor has both. One of the platform group with neither
        // reads as a path without points and stands still.
        const bool platform = hasBehavior(a, type, datagen::PLATFORM);
        const int behavior = platform ? datagen::PLATFORM : datagen::FOLLOW_PATH;
        // the shared path attributes, by their ids
        const bool loop = textAttribute(a, type, behavior, "7", "true") == "true";
        const double speed = numberAttribute(a, type, behavior, "14", 10);
        const bool jump = textAttribute(a, type, behavior, "17", "true") == "true";
        const bool fromFirst = textAttribute(a, type, behavior, "21", "true") == "true";
        const double startPause = numberAttribute(a, type, behavior, "22", 0);
        std::vector<std::array<double, 4>> nodes;
        double x = a.x, y = a.y;
        if (platform) {
            const double pause = numberAttribute(a, type, behavior, "27", 0);
            // The starting place is the first node, so a looping platform comes back to it, and
            // its pause also holds at the beginning.
            nodes.push_back({x, y, speed, pause});
            double px = x, py = y;
            for (const std::string& e : listAttribute(a, type, behavior, "23")) {
                if (std::isnan(num(e, 0, NAN)) || std::isnan(num(e, 1, NAN))) continue;
                // Each item is measured from the point before it, as the sums run on: from 64,64
                // the items "2,0" and "0,3" lead to 128,64 and then 128,160. An item without two
                // readable numbers is skipped and leaves the running point alone.
                px += num(e, 0, 0) * kCell;
                py += num(e, 1, 0) * kCell;
                nodes.push_back({px, py, num(e, 2, speed), num(e, 3, pause)});
            }
        } else {
            for (const std::string& e : listAttribute(a, type, behavior, "0")) {
                if (std::isnan(num(e, 0, NAN)) || std::isnan(num(e, 1, NAN))) continue;
                nodes.push_back({num(e, 0, 0), num(e, 1, 0), num(e, 2, speed), num(e, 3, 0)});
            }
            if (jump && !nodes.empty()) x = nodes[0][0], y = nodes[0][1];
        }
        Trajectory t = trajectoryOf(nodes, x, y, loop, fromFirst, startPause, 130 * 100);
        // Offsets must be measured from the placement, because the thing's box is built there. If
        // the path jumps from an actor at x 100 to a first node at 160, dx(0) is 60 and the box
        // lands on the node.
        t.startX = a.x;
        t.startY = a.y;
        return t;
    };
    const auto stepsOf = [](double seconds) { return static_cast<std::int64_t>(std::lround(seconds * 100)); };
    // A floor button's channel; the first button of a channel gives its timer.
    const auto channelOf = [&](const ActorPlacement& a, const ActorTypeDef& type) {
        const int id = static_cast<int>(numberAttribute(a, type, datagen::TRIGGER, "0", 0));
        std::size_t i = 0;
        while (i < w.channels.size() && w.channels[i].buttonID != id) ++i;
        // An offSteps of -1 marks a channel whose timer is not set yet. A receiver placed before
        // its button creates the channel in this state, and the first button then fills it in.
        if (i == w.channels.size()) w.channels.push_back({id, -1, {}});
        Channel& c = w.channels[i];
        if (c.offSteps >= 0) return static_cast<int>(i);
        double off = numberAttribute(a, type, datagen::TRIGGER, "2", 0);
        // A timer between 0 and half a second is raised to half a second, so 0.2 becomes 50 steps.
        // A one-off button stores 0, the value for never switching off.
        if (off > 0 && off < 0.5) off = 0.5;
        const bool oneOff = textAttribute(a, type, datagen::TRIGGER, "1", "false") == "true";
        c.offSteps = oneOff ? 0 : stepsOf(off);
        return static_cast<int>(i);
    };
    const auto receiverOf = [&](const ActorPlacement& a, const ActorTypeDef& type) {
        const int r = datagen::RECIEVER;
        Receiver x;
        // the channel, made here when no button of it was placed yet
        const int id = static_cast<int>(numberAttribute(a, type, r, "0", 0));
        x.channel = -1;
        for (std::size_t i = 0; i < w.channels.size(); ++i)
            if (w.channels[i].buttonID == id) x.channel = static_cast<int>(i);
        if (x.channel < 0) {
            w.channels.push_back({id, -1, {}});
            x.channel = static_cast<int>(w.channels.size() - 1);
        }
        x.onDelay = stepsOf(numberAttribute(a, type, r, "1", 0));
        x.offDelay = stepsOf(numberAttribute(a, type, r, "2", 0));
        const std::string behavior = textAttribute(a, type, r, "3", "");
        std::string onEvent = textAttribute(a, type, r, "4", ""), offEvent = textAttribute(a, type, r, "5", "");
        const bool inversed = textAttribute(a, type, r, "10", "false") == "true";
        // Swapped before the events become actions, so everything after this works on the
        // effective on and off events.
        if (inversed) std::swap(onEvent, offEvent);
        const auto action = [&](const std::string& event) {
            // Only these pairs of behaviour and event have an effect in the model; any other
            // message becomes None.
            if (behavior == "Reciever" && event == "twoSideOn") return Action::Open;
            if (behavior == "Reciever" && event == "twoSideOff") return Action::Close;
            if (behavior == "BreakingPlatform" && event == "breakNow" && hasBehavior(a, type, datagen::BREAKING_PLATFORM))
                return Action::Break;
            return Action::None;
        };
        x.onAction = action(onEvent);
        x.offAction = action(offEvent);
        x.startsOpen = behavior == "Reciever" && textAttribute(a, type, r, "9", "") == "twoInit" && inversed;
        x.autoOff = textAttribute(a, type, r, "6", "false") == "true";
        x.autoOffSteps = stepsOf(numberAttribute(a, type, r, "7", 0));
        x.breakSteps = stepsOf(numberAttribute(a, type, datagen::BREAKING_PLATFORM, "0", 0));
        // Each call appends an entry, so it is made once per actor and the index is shared by that
        // actor's shapes.
        w.receivers.push_back(x);
        return static_cast<int>(w.receivers.size() - 1);
    };
    const auto slotOf = [&](double buttonID) {
        // An id already seen keeps its slot and a new one takes the next number: ids 7, 3, 7 give
        // slots 0, 1, 0. Buttons and doors share this table, which is how a door finds its
        // buttons.
        const auto it = slots.emplace(buttonID, static_cast<int>(slots.size())).first;
        return it->second;
    };
    for (const ActorPlacement& a : plan.actors) {
        const ActorTypeDef* type = set.findActorType(a.type);
        const datagen::SpriteDef* sprite = type ? spriteOf(set, *type) : nullptr;
        if (!type || !sprite || sprite->animations.empty()) continue;
        // A group set on the placement overrides the one of its type.
        const int group = a.group ? *a.group : type->group;
        const int fixedID = a.aid;
        if (group == kPlayerGroup) {
            // The first player actor fixes the start; further ones are ignored, and none of them
            // becomes a thing.
            if (!havePlayer) {
                w.startX = a.x;
                w.startY = a.y;
                havePlayer = true;
            }
            continue;
        }
        bool known = false;
        Role role = roleOfGroup(group, known);
        const bool goal = goalPlaced && a.aid == kGoalActorID;
        const bool trigger = hasBehavior(a, *type, datagen::TRIGGER);
        int channel = -1;
        // A trigger takes this role whatever its group says, and its channel must exist before the
        // shapes below store their holding zones in it.
        if (trigger) {
            role = Role::Trigger;
            channel = channelOf(a, *type);
        } else if (role == Role::Button && !hasBehavior(a, *type, datagen::BUTTON_EVENT)) {
            unknown.insert(type->name);
            continue;
        }
        // a receiver the player meets: a gate's bars or a breaking plank
        int receiver = -1;
        if (role == Role::Solid && hasBehavior(a, *type, datagen::RECIEVER)) receiver = receiverOf(a, *type);
        if (!known && !goal) {
            // Decorations (group 3) and the sky's birds do not touch the player.
            if (group == kButtonOffGroup)
                unknown.insert(type->name);
            continue;
        }
        int path = -1;
        // a crusher given a path moves along it like a platform
        const bool moving = role == Role::Platform || (role == Role::Bulk && (hasBehavior(a, *type, datagen::FOLLOW_PATH) ||
                                                                               hasBehavior(a, *type, datagen::PLATFORM)));
        if (moving) {
            path = static_cast<int>(w.paths.size());
            // One path per actor: all its shapes store the same index and so move together.
            w.paths.push_back(pathOf(a, *type));
        }
        // Each shape of the first animation becomes its own thing, so one actor may give several
        // things with the same id.
        for (const ShapeDef& shape : sprite->animations.front().shapes) {
            Box b;
            if (!shapeBox(shape, b)) continue;
            const Box placed{a.x + b.x0, a.y + b.y0, a.x + b.x1, a.y + b.y1};
            // a holding zone ("Button_Off") only holds a button or a gate
            if (shape.gid == kButtonOffGroup) {
                // A channel collects every holding zone of its buttons, while a receiver keeps a
                // single one, the last found.
                if (channel >= 0) w.channels[static_cast<std::size_t>(channel)].holdZones.push_back(placed);
                if (receiver >= 0) {
                    w.receivers[static_cast<std::size_t>(receiver)].hasZone = true;
                    w.receivers[static_cast<std::size_t>(receiver)].zone = placed;
                }
                continue;
            }
            // A sensor shape does not block, so a solid actor's sensors must not turn into walls.
            // The other roles keep theirs, since touching them is what counts.
            if (shape.sensor && role == Role::Solid) continue;
            Thing t;
            t.role = role;
            t.receiver = receiver;
            // For a trigger the slot is an index into the channels, not a button slot, so read it
            // together with the role.
            if (trigger) t.slot = channel;
            t.type = a.type;
            t.id = fixedID;
            t.goal = goal;
            t.box = placed;
            t.path = path;
            if (role == Role::Star) t.index = w.stars;
            if (role == Role::Brick) {
                t.index = w.bricks;
                t.timeout = numberAttribute(a, *type, datagen::UNBREAKABLE, "0", 0);
            }
            if (role == Role::Button) t.slot = slotOf(numberAttribute(a, *type, datagen::BUTTON_EVENT, "0", 0));
            if (hasBehavior(a, *type, datagen::DOOR_EVENT)) {
                t.slot = slotOf(numberAttribute(a, *type, datagen::DOOR_EVENT, "0", 0));
                // With the default attributes a door goes 0.5 + 1 = 1.5 seconds after the press.
                // If this flag is not "true", opensAfter stays -1.
                if (textAttribute(a, *type, datagen::DOOR_EVENT, "2", "true") == "true")
                    t.opensAfter = numberAttribute(a, *type, datagen::DOOR_EVENT, "1", 0.5) +
                                   numberAttribute(a, *type, datagen::DOOR_EVENT, "3", 1);
            }
            w.things.push_back(t);
        }
        // Counted after the shape loop, so a star or brick made of two shapes shares one index and
        // counts once.
        if (role == Role::Star) ++w.stars;
        if (role == Role::Brick) ++w.bricks;
        if (goal) w.goalActor = true;
    }
    if (!havePlayer) {
        error = level.source + ": no player on the map";
        return {};
    }
    // Counts the distinct ids, including those that only a door names.
    w.buttons = static_cast<int>(slots.size());
    w.unmodelled.assign(unknown.begin(), unknown.end());
    std::vector<std::vector<int>> bucket(static_cast<std::size_t>(w.cols * w.rows));
    for (std::size_t i = 0; i < w.things.size(); ++i) {
        // A moving thing's box is valid only with its path offset added, so it is listed apart and
        // not put into fixed cells.
        if (w.things[i].path >= 0) {
            w.platforms.push_back(static_cast<int>(i));
            continue;
        }
        const Box& b = w.things[i].box;
        // every cell the box reaches into, its edges included
        const int c0 = std::max(0, static_cast<int>(std::floor(b.x0 / kCell))),
                  c1 = std::min(w.cols - 1, static_cast<int>(std::floor(b.x1 / kCell))),
                  r0 = std::max(0, static_cast<int>(std::floor(b.y0 / kCell))),
                  r1 = std::min(w.rows - 1, static_cast<int>(std::floor(b.y1 / kCell)));
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) bucket[static_cast<std::size_t>(r * w.cols + c)].push_back(static_cast<int>(i));
    }
    // Flattens the buckets into one array with one more start than there are cells: cells holding
    // 2, 0 and 1 things give starts 0, 2, 2, 3. The extra entry lets near() find the end of the
    // last cell.
    w.bucketStart.push_back(0);
    for (const std::vector<int>& b : bucket) {
        w.bucketItems.insert(w.bucketItems.end(), b.begin(), b.end());
        w.bucketStart.push_back(static_cast<int>(w.bucketItems.size()));
    }
    return w;
}

LevelWorld worldOfFile(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return {};
    }
    std::stringstream text;
    text << in.rdbuf();
    // Without a slash find_last_of gives npos, and adding 1 wraps to 0, so the whole path is the
    // name.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    datagen::Level level = datagen::parseLevel(text.str(), name, error);
    // Parsing reports through the caller's `error`, so text left in it from before would count as
    // a failure here.
    if (!error.empty()) return {};
    return worldOf(level, error);
}

LevelWorld worldOfScene(int scene, std::string& error) {
    for (const auto& [file, text] : datagen::builtInLevels()) {
        // Parse errors go to a local string, so a built-in level that does not parse is passed
        // over. Hub levels are skipped as well, and the first match is used.
        std::string why;
        datagen::Level level = datagen::parseLevel(text, file, why);
        if (why.empty() && level.header.scene == scene && !level.header.hub) return worldOf(level, error);
    }
    error = "no level for scene " + std::to_string(scene);
    return {};
}

}  // namespace quarvel::planner
