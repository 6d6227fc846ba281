/*
 * Plays levels on the real engine with key presses chosen by the planner, and replays recorded key
 * files. A route starts with a clean restart, reads the engine's world into a PlayerState, plans
 * from it, plays one move and compares the result with the plan, planning again when they differ.
 * route plays with exact timing and retries after a death, while personRoute makes one attempt
 * with random early and late keys. Steps are counted from base_, the engine step at which the
 * level started, and tick notes the switch and brick times that engineState needs later.
 */
#include "tests/e2e/routes/LevelRoutes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/utils/Random.h"
#include "game/GameClasses.h"
#include "game/flow/LevelFactory.h"
#include "game/flow/LevelParams.h"
#include "platform/storage/StorageRecord.h"
#include "tools/datagen/DataSet.h"
#include "tools/datagen/Scenes.h"

namespace e2e {

using namespace quarvel::planner;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// Set again at each restart, so that a replay draws the same random numbers as the run that
// recorded its keys.
constexpr std::uint64_t kRouteSeed = 38;
constexpr std::int32_t kRouteStarType = 14, kRouteBrickType = 36, kRouteButtonType = 347, kRouteKeyType = 349,
                       kRouteFloorButtonType = 355, kRouteGateType = 357, kRoutePlankType = 361;
// How often route starts the level over after a death; moves that failed stay barred from one
// attempt to the next.
constexpr int kAttempts = 6;
// A person holds a gravity key this many steps (80 ms), off by its delay.
constexpr std::int64_t kPersonTap = 8;
// The engine shows the player where the model has it: this near, pixels.
constexpr double kShownNear = 1.0;

// The default stands for the one key left over, GravityRight.
SDL_Keycode sdlKey(Key k) {
    switch (k) {
        case Key::Left: return SDLK_LEFT;
        case Key::Right: return SDLK_RIGHT;
        case Key::Up: return SDLK_UP;
        case Key::Down: return SDLK_DOWN;
        case Key::GravityDown: return SDLK_s;
        case Key::GravityUp: return SDLK_w;
        case Key::GravityLeft: return SDLK_a;
        default: return SDLK_d;
    }
}

// Packs what sets a move apart into one number. A walk doubles its rounded target and adds 1 when
// it goes in the positive direction, so target 100 gives 201 that way and 200 the other. The delay
// before a turn is not part of it: barring a turn bars it with any delay from that cell, gravity
// and set of stars.
Barred barredOf(const PlayerState& s, const Move& m) {
    const int arg = m.kind == Move::Kind::Turn ? m.gravity
                    : m.kind == Move::Kind::Walk ? static_cast<int>(std::lround(m.target)) * 2 + (m.walk > 0)
                                                 : m.walk;
    return {s.cellX(), s.cellY(), s.gravity, s.stars, m.kind, arg};
}

}  // namespace

// Presses of the same key in a row count once, so right, right, gravity up has the same shape as
// right, gravity up.
std::vector<std::string> routeShape(const std::vector<KeyInput>& keys) {
    std::vector<std::string> out;
    for (const KeyInput& k : keys)
        if (out.empty() || out.back() != keyName(k.key)) out.push_back(keyName(k.key));
    return out;
}

// Compares two shapes from routeShape. As repeats are merged there, taking off one closing walk
// key is enough; a shape that ends with a gravity key is compared whole.
bool alike(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    // the walk into the exit left out: which way it goes is no other route
    const auto body = [](std::vector<std::string> shape) {
        const std::set<std::string> walks = {keyName(Key::Left), keyName(Key::Right), keyName(Key::Up), keyName(Key::Down)};
        if (!shape.empty() && walks.count(shape.back())) shape.pop_back();
        return shape;
    };
    return body(a) == body(b);
}

std::string shapeText(const std::vector<std::string>& shape) {
    std::string out;
    for (const std::string& k : shape) out += (out.empty() ? "" : " ") + k;
    return out;
}

// The order std::set needs. All six fields take part, since leaving one out would make different
// moves or states look equal and bar moves that never failed.
bool Barred::operator<(const Barred& o) const {
    return std::tie(cellX, cellY, gravity, stars, kind, arg) < std::tie(o.cellX, o.cellY, o.gravity, o.stars, o.kind, o.arg);
}

bool inLevelTable(const std::string& name) {
    for (int id = 0; id < scripts::LevelFactory::kLevelCount; ++id)
        if (name == scripts::LevelFactory::levelName(id)) return true;
    return false;
}

// Joins three sources: the level table gives id and name, the scene table the scene of that name,
// and the built-in map files tell which scenes have a map. A level without a map still gets its
// entry, with an empty world, so the result has one element per table id in id order.
std::vector<TableLevel> tableLevels() {
    std::map<int, std::string> mapFiles;
    for (const auto& [file, text] : quarvel::datagen::builtInLevels()) {
        std::string error;
        const auto level = quarvel::datagen::parseLevel(text, file, error);
        if (error.empty() && !level.header.hub) mapFiles[level.header.scene] = file;
    }
    std::vector<TableLevel> out;
    for (int id = 0; id < scripts::LevelFactory::kLevelCount; ++id) {
        TableLevel l;
        l.id = id;
        l.name = scripts::LevelFactory::levelName(id);
        for (const auto& e : quarvel::datagen::sceneTable())
            if (e.name == l.name) l.scene = e.id;
        // Only scenes whose file was parsed above are turned into a world. A failure here is
        // reported as a test failure, and the level then stays without a world.
        if (mapFiles.count(l.scene)) {
            std::string error;
            LevelWorld w = worldOfScene(l.scene, error);
            EXPECT_EQ(error, "") << l.name;
            if (error.empty()) l.world = std::move(w);
        }
        out.push_back(std::move(l));
    }
    return out;
}

// Five seeds for each level, and no two levels share one: level 7 gets 7001 to 7005.
std::vector<std::uint32_t> personSeeds(int levelId) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t k = 1; k <= 5; ++k) out.push_back(static_cast<std::uint32_t>(levelId) * 1000 + k);
    return out;
}

// Rank correlation: both columns are replaced by their ranks, then the ordinary correlation of the
// ranks is taken. The result lies between -1 and 1 and depends on the order of the values, not on
// their size.
double spearman(const std::vector<std::pair<double, double>>& xy) {
    const auto ranks = [&](bool first) {
        std::vector<std::size_t> order(xy.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        const auto v = [&](std::size_t i) { return first ? xy[i].first : xy[i].second; };
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return v(a) < v(b); });
        std::vector<double> r(xy.size());
        // Walks over runs of equal values; i is the first place of a run and j its last.
        for (std::size_t i = 0; i < order.size();) {
            std::size_t j = i;
            while (j + 1 < order.size() && v(order[j + 1]) == v(order[i])) ++j;
            // Equal values share the mean of their places, counted from 1. For 3, 5, 5, 9 the run
            // at places 1 and 2 gives (1 + 2) / 2 + 1 = 2.5, so the ranks are 1, 2.5, 2.5, 4.
            for (std::size_t k = i; k <= j; ++k) r[order[k]] = (i + j) / 2.0 + 1;
            i = j + 1;
        }
        return r;
    };
    const std::vector<double> a = ranks(true), b = ranks(false);
    const double n = static_cast<double>(xy.size());
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < xy.size(); ++i) ma += a[i] / n, mb += b[i] / n;
    double sab = 0, saa = 0, sbb = 0;
    for (std::size_t i = 0; i < xy.size(); ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    // With no pairs, or with one column all equal, there is no spread to divide by, and the answer
    // is 0.
    return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0;
}

// The storage is pointed at this test's own folder before the base class sets up, so that nothing
// started from there on uses records of another place.
void LevelRoutes::SetUp() {
    platform::LocalStorage::forgetOpenRecords();
    platform::LocalStorage::setFolder(store_.path());
    LevelPlay::SetUp();
}

// Undoes SetUp after the game side has been taken down. The storage state is static and outlives
// the fixture, so a fault or folder left set would reach the next test.
void LevelRoutes::TearDown() {
    LevelPlay::TearDown();
    platform::LocalStorage::setFaultForTesting(platform::LocalStorage::Fault::None);
    platform::LocalStorage::forgetOpenRecords();
    platform::LocalStorage::setFolder({});
}

// Brings the level to the same beginning each time. The game stops and its services and open
// records are dropped before the stored files are deleted, so that no state in memory survives the
// files it came from. The seed is set just before the start. False means that the level did not
// start; the notes of the last run are then not cleared.
bool LevelRoutes::restart(const TableLevel& level) {
    game.stop();
    scripts::resetGameServicesForTesting();
    platform::LocalStorage::forgetOpenRecords();
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(store_.path(), ec)) std::filesystem::remove_all(e.path(), ec);
    quarvel::Random::seed(kRouteSeed);
    if (!start(level.scene, false, level.data.empty() ? testsupport::EngineHarness::gameData() : level.data)) return false;
    // Zero point of the steps used in routes. Key times handed to the harness are engine steps, so
    // base_ is added to them.
    base_ = game.harness.steps();
    brickStood_.clear();
    pressedAt_.clear();
    me_ = nullptr;
    // Bricks, buttons and keys are collected once here and leave the list in tick as they are
    // used. An actor created later would not be watched.
    watched_.clear();
    for (std::int32_t type : {kRouteBrickType, kRouteButtonType, kRouteKeyType})
        for (const Ref<quarvel::Actor>& a : actorsOfType(type)) watched_.push_back(a);
    switchedOn_.clear();
    switchedOff_.clear();
    brokeAt_.clear();
    switches_.clear();
    // Floor buttons can go on and off many times, so they stay in a list of their own, together
    // with the planks, and are polled in each tick.
    for (std::int32_t type : {kRouteFloorButtonType, kRoutePlankType})
        for (const Ref<quarvel::Actor>& a : actorsOfType(type)) switches_.push_back(a);
    return true;
}

// Reads back what the last run stored. Unlike restart it leaves the files in place and drops only
// the state in memory, so the stars must come from the storage. Returns -1 when the level does not
// start and 0 when there is no record.
int LevelRoutes::savedStars(const TableLevel& level) {
    game.stop();
    scripts::resetGameServicesForTesting();
    platform::LocalStorage::forgetOpenRecords();
    if (!start(level.scene, false, level.data.empty() ? testsupport::EngineHarness::gameData() : level.data)) return -1;
    const Ref<scripts::LevelParams> saved = scripts::LevelFactory::getFactory()->getParams(level.name);
    return saved ? saved->stars : 0;
}

// Keeps the player actor between calls and looks it up again once it is dead or recycled. The
// result can still be null, which callers have to check.
Ref<quarvel::Actor> LevelRoutes::me() {
    if (!me_ || me_->dead || me_->recycled) me_ = player();
    return me_;
}

// False both for a flag that is not set and for a missing player; dead therefore tests for the
// missing player itself.
bool LevelRoutes::mine(const char* behavior, const char* field) {
    const Ref<quarvel::Actor> p = me();
    return p && p->getValue(behavior, field) == Dynamic(true);
}

// A player that is gone counts as dead, so the loops that wait on it come to an end.
bool LevelRoutes::dead() { return !me() || mine("DiePlayer", "_isDied") || mine("DiePlayer", "_hasDead"); }
bool LevelRoutes::exited() { return mine("Walking", "_onExit"); }
bool LevelRoutes::complete() { return sceneValue("Level", "_isLevelComplete") == Dynamic(true); }

// Standing still is measured against the platform underneath: a player carried along at the
// platform's own speed is at rest. Both ground flags have to be set, so a step on which just one
// of them holds does not count as rest.
bool LevelRoutes::rested() {
    const Ref<quarvel::Actor> p = me();
    if (!p || !mine("OnGround", "_onGround") || !mine("Walking", "_prevOnGround")) return false;
    double vx = 0, vy = 0;
    if (const Ref<quarvel::Actor> under = p->getValue("Walking", "_MovingPlatform").as<quarvel::Actor>()) {
        vx = under->getXVelocity();
        vy = under->getYVelocity();
    }
    return std::abs(p->getXVelocity() - vx) + std::abs(p->getYVelocity() - vy) < 1e-3;
}

// Uses the middle of the body, not the corner of the actor, and picks the body box for the current
// gravity. The text has the form "column,row", which replay compares with its checkpoints.
std::string LevelRoutes::cell() {
    const Ref<quarvel::Actor> p = player();
    if (!p) return "none";
    const Box b = bodyBox(static_cast<int>(gravityDirection()));
    return std::to_string(static_cast<int>((p->getX(false) + (b.x0 + b.x1) / 2) / kCell)) + "," +
           std::to_string(static_cast<int>((p->getY(false) + (b.y0 + b.y1) / 2) / kCell));
}

// One step, noting when a brick is first stood on and a button first pressed.
void LevelRoutes::tick() {
    runSteps(1);
    // The index moves on only when nothing was erased, because erasing shifts the next actor into
    // the same place. `a` refers into the vector and is not used after the erase.
    for (std::size_t i = 0; i < watched_.size();) {
        const Ref<quarvel::Actor>& a = watched_[i];
        const bool brick = a->typeID == kRouteBrickType;
        // The step has already run when the flags are read. A brick is booked at the new step, a
        // button or key at the one before; engineState passes these numbers on to the model. As
        // the actor leaves the list, its first time stands.
        if (a->getValue(brick ? "Unbreakable" : "buttonEvent", brick ? "_isBroken" : "_isTouched") == Dynamic(true)) {
            (brick ? brickStood_ : pressedAt_)[a->ID] = brick ? now() : now() - 1;
            watched_.erase(watched_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    for (const Ref<quarvel::Actor>& a : switches_) {
        if (a->typeID == kRoutePlankType) {
            // The first time counts; a plank that stays broken does not move it.
            if (!brokeAt_.count(a->ID) && a->getValue("BreakingPlatform", "isBroken") == Dynamic(true)) brokeAt_[a->ID] = now();
            continue;
        }
        const bool on = a->getValue("Trigger", "isOn") == Dynamic(true);
        // Whether the button was on after the last tick, worked out from the two times. On at 100
        // and off at 180 means off; when it goes on again at 250, the later on time makes it on
        // once more. Only changes are written, so a held button keeps the step it was pressed at.
        const bool wasOn = switchedOn_.count(a->ID) && (!switchedOff_.count(a->ID) || switchedOff_[a->ID] < switchedOn_[a->ID]);
        if (on && !wasOn) switchedOn_[a->ID] = now() - 1;
        if (!on && wasOn) switchedOff_[a->ID] = now() - 1;
    }
}

// Translates the running engine into the state the planner starts from. What the engine shows now
// is read from the actors; when things were touched comes from the notes of tick, so steps run
// without tick would be missing here. A player actor must exist.
PlayerState LevelRoutes::engineState(const LevelWorld& w) {
    PlayerState s;
    const Ref<quarvel::Actor> p = player();
    s.x = p->getX(false);
    s.y = p->getY(false);
    s.gravity = static_cast<int>(gravityDirection());
    s.step = now();
    s.contacts = 0b11;
    if (const Ref<quarvel::Actor> under = playerValue("Walking", "_MovingPlatform").as<quarvel::Actor>()) {
        // riding: the platform thing right under the player
        s.vx = s.groundVX = p->getXVelocity() * 10;
        s.vy = s.groundVY = p->getYVelocity() * 10;
        const PlayerModel model(w);
        // The engine gives an actor, the model wants an index, so the platform whose middle is
        // nearest to the player's is taken. The position, gravity and step of `s` are set before
        // this, because `s` is what boxOf and the centres are asked with.
        double best = 1e9;
        for (int i : w.platforms) {
            if (w.things[static_cast<std::size_t>(i)].role != Role::Platform) continue;  // not a moving crusher
            const Box b = model.boxOf(s, w.things[static_cast<std::size_t>(i)]);
            const double d = std::abs((b.x0 + b.x1) / 2 - s.centerX()) + std::abs((b.y0 + b.y1) / 2 - s.centerY());
            if (d < best) best = d, s.platform = i;
        }
    }
    // In these lists -1 means that nothing has happened yet; steps from 0 up are times.
    s.brickBreaks.assign(static_cast<std::size_t>(w.bricks), -1);
    s.pressed.assign(static_cast<std::size_t>(w.buttons), -1);
    std::vector<Ref<quarvel::Actor>> buttons = actorsOfType(kRouteButtonType), keys = actorsOfType(kRouteKeyType);
    buttons.insert(buttons.end(), keys.begin(), keys.end());
    std::vector<Ref<quarvel::Actor>> stars = actorsOfType(kRouteStarType), bricks = actorsOfType(kRouteBrickType);
    for (const Thing& t : w.things) {
        const double cx = (t.box.x0 + t.box.x1) / 2, cy = (t.box.y0 + t.box.y1) / 2;
        // Matches an actor to a thing of the map by their middles, with 16 pixels added to the
        // actor's corner. An actor at 64,96 fits a thing centred on 80,112; a distance of 12 or
        // more on either axis does not fit.
        const auto at = [&](const Ref<quarvel::Actor>& a) {
            return std::abs(a->getX(false) + 16 - cx) < 12 && std::abs(a->getY(false) + 16 - cy) < 12;
        };
        if (t.role == Role::Button) {
            // When several actors fit, the earliest press wins.
            std::int32_t& pressed = s.pressed[static_cast<std::size_t>(t.slot)];
            for (const Ref<quarvel::Actor>& b : buttons)
                if (at(b) && pressedAt_.count(b->ID) && (pressed < 0 || pressedAt_[b->ID] < pressed))
                    pressed = static_cast<std::int32_t>(pressedAt_[b->ID]);
        } else if (t.role == Role::Star) {
            // A star playing its pickup animation is already taken, although its actor still
            // exists. Taken stars are bits by index: star 2 sets the value 4.
            const bool there = std::any_of(stars.begin(), stars.end(),
                                           [&](const Ref<quarvel::Actor>& a) { return at(a) && a->getAnimation() != "pickup"; });
            if (!there) s.stars |= 1u << t.index;
        } else if (t.role == Role::Brick) {
            // A brick that is gone or breaking gets 0, a time already past. One that was stood on
            // goes at its step plus the timeout at 100 steps a second: stood on at 200 with 0.5 s
            // gives 250. An untouched brick keeps -1.
            std::int32_t& breaks = s.brickBreaks[static_cast<std::size_t>(t.index)];
            const auto b = std::find_if(bricks.begin(), bricks.end(), at);
            if (b == bricks.end() || (*b)->getAnimation() == "break") breaks = 0;
            else if (brickStood_.count((*b)->ID))
                breaks = static_cast<std::int32_t>(brickStood_[(*b)->ID] + std::lround(t.timeout * 100));
        }
    }
    // floor buttons by channel; the gates and planks of their receivers
    s.channelOn.assign(w.channels.size(), -1);
    s.channelOff.assign(w.channels.size(), -1);
    s.receivers.assign(w.receivers.size(), {});
    // The middle of the thing must lie inside the actor's own rectangle. This works for actors of
    // any size, where the fixed 16 pixels of `at` would not.
    const auto holding = [](const Ref<quarvel::Actor>& a, const Box& b) {
        const double cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2, x = a->getX(false), y = a->getY(false);
        return cx > x && cx < x + a->getWidth() && cy > y && cy < y + a->getHeight();
    };
    for (const Thing& t : w.things) {
        if (t.role != Role::Trigger) continue;
        for (const Ref<quarvel::Actor>& a : switches_) {
            if (a->typeID != kRouteFloorButtonType || !holding(a, t.box) || !switchedOn_.count(a->ID)) continue;
            const auto c = static_cast<std::size_t>(t.slot);
            s.channelOn[c] = static_cast<std::int32_t>(switchedOn_[a->ID]);
            // The off time is passed on only while the button is off now. One pressed again still
            // has its old off time in the notes, which would make the channel look off.
            if (a->getValue("Trigger", "isOn") != Dynamic(true) && switchedOff_.count(a->ID))
                s.channelOff[c] = static_cast<std::int32_t>(switchedOff_[a->ID]);
        }
    }
    std::vector<Ref<quarvel::Actor>> receivers = actorsOfType(kRouteGateType), planks = actorsOfType(kRoutePlankType);
    receivers.insert(receivers.end(), planks.begin(), planks.end());
    // Several things can belong to one receiver, and the first that finds its actor fills in the
    // state. If none is found for a thing, the receiver stays open for the next one.
    std::vector<bool> done(w.receivers.size(), false);
    for (const Thing& t : w.things) {
        if (t.receiver < 0 || done[static_cast<std::size_t>(t.receiver)]) continue;
        const auto r = static_cast<std::size_t>(t.receiver);
        const Receiver& model = w.receivers[r];
        PlayerState::ReceiverState& x = s.receivers[r];
        const auto c = static_cast<std::size_t>(model.channel);
        // A channel is on when it has an on time and no off time, which is why the floor buttons
        // are read before the receivers.
        const bool channelOn = s.channelOn[c] >= 0 && s.channelOff[c] < 0;
        const auto a = std::find_if(receivers.begin(), receivers.end(), [&](const Ref<quarvel::Actor>& e) { return holding(e, t.box); });
        if (a == receivers.end()) continue;
        done[r] = true;
        x.on = (*a)->getValue("Reciever", "isOn") == Dynamic(true);
        if ((*a)->typeID == kRoutePlankType) {
            // A plank is gone its break steps after it broke: broken at 300 with 50 steps gives
            // 350. Once the break animation shows, the next line replaces that with 0, gone
            // already.
            if (brokeAt_.count((*a)->ID)) x.goneAt = static_cast<std::int32_t>(brokeAt_[(*a)->ID] + model.breakSteps);
            if ((*a)->getAnimation() == "break") x.goneAt = 0;
        } else {
            x.open = (*a)->getAnimation() == "off" || (*a)->getAnimation() == "switch_off";
            // a gate open after its channel went off shuts as soon as nothing holds it
            if (x.open && !channelOn && model.offAction == Action::Close && s.channelOff[c] >= 0)
                x.pendingOff = static_cast<std::int32_t>(s.step);
        }
        // a message on its way
        if (channelOn && !x.on && model.onAction != Action::None && x.goneAt < 0)
            x.pendingOn = static_cast<std::int32_t>(std::max<std::int64_t>(s.step, s.channelOn[c] + model.onDelay));
    }
    return s;
}

// Draws how many steps a key comes early (negative) or late, both limits included. personRoute has
// to seed lateness_ first, and each call uses up a draw, so the order of calls is part of what a
// seed means.
std::int64_t LevelRoutes::offTime() {
    return std::uniform_int_distribution<int>(-kPersonEarly, kPersonLate)(*lateness_);
}

// Plays one move with exact timing, adds its keys to `keys`, then lets the player settle. It
// returns after at most 600 more steps, at rest or not, so the caller has to check rested itself.
void LevelRoutes::play(const PlayerState& from, const Move& m, std::vector<KeyInput>& keys) {
    switch (m.kind) {
        case Move::Kind::Turn: {
            for (int i = 0; i < m.after && !over(); ++i) tick();
            // The time is taken after the wait, so the press falls on the current step. The loop
            // below runs until the key is up, even if the player dies, so the tap does not reach
            // into the next move.
            const std::int64_t press = now(), release = press + kTapSteps;
            game.harness.injectKey(sdlKey(gravityKey(m.gravity)), base_ + press, base_ + release);
            keys.push_back({gravityKey(m.gravity), press, release});
            while (now() < release) tick();
            break;
        }
        case Move::Kind::Wait:
            for (std::int64_t i = 0; i < m.wait && !over(); ++i) tick();
            break;
        case Move::Kind::Walk:
        case Move::Kind::WalkOff: playOff(from, m, 0, keys); break;
    }
    tickUntil(600, [&] { return over() || rested(); });
}

// Plays a move whose key goes up `releaseOff` steps early (negative) or late, and returns the step
// at which it went up. Unlike play it does not wait for the player to rest, as a person may press
// the next key during the landing. `from` is the state at the press and supplies the gravity that
// decides the walk key and axis.
std::int64_t LevelRoutes::playOff(const PlayerState& from, const Move& m, std::int64_t releaseOff, std::vector<KeyInput>& keys) {
    const std::int64_t press = now();
    switch (m.kind) {
        // The release is kPersonTap steps after the press, shifted by the offset, but at least one
        // step after it: -3 gives a tap of 5 steps, -10 still one of 1.
        case Move::Kind::Turn: {
            // a person's tap is longer than the machine's; its release off that
            const std::int64_t release = std::max(press + 1, press + kPersonTap + releaseOff);
            game.harness.injectKey(sdlKey(gravityKey(m.gravity)), base_ + press, base_ + release);
            keys.push_back({gravityKey(m.gravity), press, release});
            while (now() < release && !over()) tick();
            return release;
        }
        // Counted from the step of `from` and not from now, so steps that have already passed are
        // not waited twice.
        case Move::Kind::Wait:
            while (now() < from.step + m.wait && !over()) tick();
            return now();
        case Move::Kind::Walk:
        case Move::Kind::WalkOff: break;
    }
    const Key k = walkKey(from.gravity, m.walk);
    const Box body = bodyBox(from.gravity);
    // The body's middle on the axis it walks along: x for gravity 0 and 1, y for the other two.
    const auto along = [&] {
        const Ref<quarvel::Actor> p = me();
        if (!p) return 0.0;
        return from.gravity < 2 ? p->getX(false) + (body.x0 + body.x1) / 2 : p->getY(false) + (body.y0 + body.y1) / 2;
    };
    // Pressed without a release time, because where the body is decides when the key goes up.
    game.harness.injectKeyDown(sdlKey(k));
    // At most 4000 steps, 40 seconds, so a player stuck against a wall does not hold the test for
    // ever.
    for (int i = 0; i < 4000 && !over(); ++i) {
        const double before = along();
        tick();
        if (over()) break;
        const double after = along();
        // Leaving the ground ends this kind of walk; its target is not looked at.
        if (m.kind == Move::Kind::WalkOff) {
            if (!mine("OnGround", "_onGround")) break;
            continue;
        }
        // The signs differ, or one is zero, when the step reached or passed the target: from 96 to
        // 102 with target 100 gives -4 times 2. A step without movement is no crossing.
        if (before != after && (before - m.target) * (after - m.target) <= 0) break;
        // early: up once the body, at the pace it walks, is that many steps short of the target
        const double pace = std::abs(after - before), left = (m.target - after) * m.walk;
        // With a pace of 2 pixels a step and an offset of -3, the key goes up once 6 pixels or
        // fewer are left. `left` is measured in the walking direction, so it shrinks towards 0 on
        // either way.
        if (releaseOff < 0 && pace > 0 && left <= pace * static_cast<double>(-releaseOff)) break;
    }
    // late: the key stays down a while longer
    for (std::int64_t d = releaseOff; d > 0 && !over(); --d) tick();
    game.harness.injectKeyUp(sdlKey(k));
    // The release is written down as it happened, so that a replay can repeat it without knowing
    // the target.
    keys.push_back({k, press, now()});
    return now();
}

// Tells whether model and engine agree on gravity and position. Speeds, stars and switches are not
// compared.
bool LevelRoutes::shows(const PlayerState& s) {
    const Ref<quarvel::Actor> p = me();
    return p && static_cast<int>(gravityDirection()) == s.gravity && std::abs(p->getX(false) - s.x) <= kShownNear &&
           std::abs(p->getY(false) - s.y) <= kShownNear;
}

// Starts an attempt. Keys, checkpoints, turns and moves belong to a single attempt and are
// cleared, while the planning time, states and replans go on adding up over all of them.
bool LevelRoutes::startRoute(const TableLevel& level, RouteResult& out) {
    if (!restart(level)) {
        out.failure = "the level does not start";
        return false;
    }
    out.keys.clear();
    out.checkpoints.clear();
    out.turns = 0;
    out.moves = 0;
    if (!tickUntil(600, [&] { return rested(); })) {
        out.failure = "the player never comes to rest at the start";
        return false;
    }
    return true;
}

// Called once the player is in the exit. The steps until the level reports itself complete are
// still part of the route, as replay runs up to endStep.
void LevelRoutes::endRoute(RouteResult& out) {
    out.exitStep = now();
    if (!tickUntil(400, [&] { return complete(); })) out.failure = "the level never completes";
    out.endStep = now();
}

// The machine's route, or a person's when a seed is given; level.world must be set. After each
// move the engine's state is compared with the planned one, and a difference leads to a new plan
// from what the engine shows. A death starts the level over with the fatal move barred, so the
// next plan has to go another way.
RouteResult LevelRoutes::route(const TableLevel& level, std::optional<std::uint32_t> personSeed) {
    if (personSeed) return personRoute(level, *personSeed);
    const LevelWorld& w = *level.world;
    const Planner planner(w);
    RouteResult out;
    std::set<Barred> barred;
    PlanOptions options;
    // Holds `barred` by reference, so moves barred later count in the plans made after that.
    options.allowed = [&](const PlayerState& s, const Move& m) { return !barred.count(barredOf(s, m)); };
    for (int attempt = 0; attempt < kAttempts && !out.done; ++attempt) {
        out.attempts = attempt + 1;
        if (!startRoute(level, out)) return out;
        PlayerState at = engineState(w);
        const auto timed = [&](const PlayerState& from) {
            const auto t0 = std::chrono::steady_clock::now();
            Plan p = planner.plan(from, options);
            out.planSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            out.states += p.states;
            return p;
        };
        Plan plan = timed(at);
        // Keeps the number of the first plan alone, for comparison with the turns really played.
        if (out.plannedTurns < 0) out.plannedTurns = plan.turns;
        std::size_t next = 0;
        bool failed = false;
        while (plan.found && next < plan.moves.size()) {
            const Move m = plan.moves[next++];
            play(at, m, out.keys);
            ++out.moves;
            out.turns += m.kind == Move::Kind::Turn;
            // A death and a player who has not come to rest are treated alike: the move is barred
            // from the state it started in, and the attempt is over.
            if (dead() || (!rested() && !exited() && !complete())) {
                barred.insert(barredOf(at, m));
                failed = true;
                break;
            }
            if (exited() || complete()) {
                const std::uint32_t stars = engineState(w).stars;
                // All stars means all low bits set: for 3 stars (1 << 3) - 1 = 7. Reaching the
                // exit with fewer ends the route at once, without another attempt.
                out.done = stars == (1u << w.stars) - 1;
                if (!out.done) {
                    out.failure = "the exit reached with " + std::to_string(__builtin_popcount(stars)) + " stars";
                    return out;
                }
                break;
            }
            const PlayerState shown = engineState(w);
            out.checkpoints.push_back({now(), shown.cellX(), shown.cellY()});
            // A move planned to end the level that left the player standing counts as a difference
            // too, although its cell may be right.
            if (shown.cellX() != m.cellX || shown.cellY() != m.cellY || shown.gravity != m.gravityAfter ||
                shown.stars != m.stars || m.ends) {
                ++out.replans;
                if (!m.ends)
                    std::printf("         planned again after \"%s\": the engine shows cell %d,%d gravity %d, %d stars\n",
                                describe(m).c_str(), shown.cellX(), shown.cellY(), shown.gravity,
                                __builtin_popcount(shown.stars));
                plan = timed(shown);
                // The new plan starts at the shown state, so its moves are counted from the first
                // again.
                next = 0;
            }
            at = shown;
        }
        // No plan, or a plan used up before the exit, ends the route here; only a failed move
        // leads to another attempt.
        if (!out.done && !failed) {
            out.failure = plan.found ? "the route ended without the exit"
                                     : "no route from cell " + std::to_string(at.cellX()) + "," + std::to_string(at.cellY());
            return out;
        }
    }
    if (!out.done) {
        out.failure = "every attempt died";
        return out;
    }
    endRoute(out);
    return out;
}

namespace {

// Whether a model state ends a move as planned: alive, in its cell with its
// gravity and stars, or at the exit where the move reaches it.
bool endsAsPlanned(const PlayerState& s, const Move& m) {
    if (s.dead) return false;
    if (m.ends) return s.over();
    return !s.over() && s.cellX() == m.cellX && s.cellY() == m.cellY && s.gravity == m.gravityAfter && s.stars == m.stars;
}

}  // namespace

// Works on the model alone, without the engine. Without a route the margin is 0; otherwise `cap`
// limits what margins looks for, and the same value has to go to leastMargin.
LeastMargin personMargin(const LevelWorld& world, int cap) {
    const Planner planner(world);
    const PlayerState start = planner.restingStart();
    const Plan plan = planner.personPlan(start);
    if (!plan.found) return {0, "no route"};
    return leastMargin(planner.margins(start, plan, cap), cap);
}

// Plays the level once as a person would, with each key pressed and released off its planned step.
// The model runs alongside: after a key goes up it predicts where the player lands, and the next
// key may go down before that landing is over. Whenever engine and model part, the person waits
// for rest, looks again and plans anew. There is no second attempt after a death.
RouteResult LevelRoutes::personRoute(const TableLevel& level, std::uint32_t seed) {
    const LevelWorld& w = *level.world;
    const Planner planner(w);
    RouteResult out;
    out.attempts = 1;
    if (!startRoute(level, out)) return out;
    // The generator starts afresh for each route, so the same seed draws the same offsets again.
    lateness_.emplace(seed);
    const char* traced = std::getenv("QUARVEL_ROUTE_TRACE");
    const bool trace = traced && *traced;
    // what the person knows: where the player comes to rest, and the states
    // before it after the last key went up (none: seen at rest on the engine)
    PlayerState at = engineState(w);
    std::vector<PlayerState> landing;
    std::int64_t keysUp = now();
    Plan plan;
    std::size_t next = 0;
    const auto replan = [&] {
        const auto t0 = std::chrono::steady_clock::now();
        // The states of the landing go along with the resting one, since the next key may be
        // pressed in any of them.
        plan = planner.personPlan(at, landing);
        out.planSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        out.states += plan.states;
        if (out.plannedTurns < 0) out.plannedTurns = plan.turns;
        next = 0;
    };
    // the engine is not where the model has it: look again once the player rests
    const auto lookAgain = [&] {
        if (!tickUntil(600, [&] { return over() || rested(); })) return false;
        if (!over()) {
            at = engineState(w);
            landing.clear();
            keysUp = now();
            ++out.replans;
            replan();
        }
        return true;
    };
    replan();
    while (plan.found && next < plan.moves.size() && !over()) {
        const Move m = plan.moves[next];
        // the planned move checked on the model from where the player comes to rest
        if (next > 0 && !endsAsPlanned(planner.apply(at, m), m)) {
            // The first move of a plan is not checked again, as the plan was just made from this
            // state; this also keeps a new plan from being thrown away over and over.
            ++out.replans;
            replan();
            continue;
        }
        ++next;
        // the key goes down off the planned step: not before the last key is up, nor in the past
        std::int64_t press = at.step + m.after + (m.kind == Move::Kind::Wait ? 0 : offTime());
        // With rest at step 500, a delay of 10 and an offset of -15 the press falls on 495. A
        // landing of 8 states allows no press before 492, and the last key's release or the
        // current step can push it later still.
        press = std::max({press, at.step - static_cast<std::int64_t>(landing.size()), keysUp, now()});
        std::int64_t releaseOff = m.kind == Move::Kind::Wait ? 0 : offTime();
        // off an edge or into the exit, the walk key goes up once the body falls or is out
        if (m.kind == Move::Kind::WalkOff || m.ends) releaseOff = std::max<std::int64_t>(releaseOff, 0);
        // The landing is stored backwards, with the state one step before rest at index 0: a press
        // at 495 for rest at 500 takes index 4. The limit above keeps the index inside the list.
        // For a later press the model is stepped forward from rest instead.
        PlayerState from = press < at.step ? landing[static_cast<std::size_t>(at.step - press - 1)] : at;
        while (from.step < press && !from.over()) planner.model().step(from);
        while (now() < press && !over()) tick();
        if (over()) break;
        // Checked before the key goes down, so that a move is not played from a place the model
        // has wrong.
        if (!shows(from)) {
            if (trace) std::printf("         step %lld: the engine is off the model's player: planned again\n", static_cast<long long>(now()));
            if (!lookAgain()) break;
            continue;
        }
        const std::size_t keysBefore = out.keys.size();
        if (trace)
            std::printf("         step %lld: \"%s\" from cell %d,%d, key down %+lld, up %+lld\n", static_cast<long long>(now()),
                        describe(m).c_str(), from.cellX(), from.cellY(), static_cast<long long>(press - at.step - m.after),
                        static_cast<long long>(releaseOff));
        keysUp = playOff(from, m, releaseOff, out.keys);
        // A wait presses no key and so leaves no offsets.
        if (out.keys.size() > keysBefore) {
            const KeyInput& k = out.keys.back();
            // Two numbers for each key, press first and then release. The press is measured
            // against the plan after all limits, so it can differ from the offset that was drawn.
            out.offTimes.push_back(k.press - (at.step + m.after));
            out.offTimes.push_back(m.kind == Move::Kind::Turn ? k.release - k.press - kPersonTap : releaseOff);
        }
        ++out.moves;
        out.turns += m.kind == Move::Kind::Turn;
        PlayerState atRelease;
        // Runs the same move on the model with the release that was really played. It gives the
        // state at the release, to be compared with the engine now, and the landing the next key
        // may fall into.
        const PlayerState expect = planner.played(from, m, keysUp, &atRelease, &landing, kPersonEarly);
        if (over()) break;
        // The engine is still playing here, so a model that sees the player dead, out or not at
        // rest is wrong, as is one that has the player elsewhere at the release.
        if (expect.over() || !expect.atRest() || !shows(atRelease)) {
            if (trace && !expect.over())
                std::printf("         step %lld: the engine is off the model's player: planned again\n", static_cast<long long>(now()));
            if (!lookAgain()) break;
            continue;
        }
        // The predicted rest is taken over before the engine gets there; the next press is checked
        // against the engine anyway.
        at = expect;
        if (!endsAsPlanned(at, m)) {
            ++out.replans;
            replan();
        }
    }
    // the exit or a death on its way
    tickUntil(600, [&] { return over(); });
    lateness_.reset();
    if (dead()) {
        out.failure = "the player died at step " + std::to_string(now()) + " near cell " + std::to_string(at.cellX()) + "," +
                      std::to_string(at.cellY()) + (out.keys.empty() ? "" : std::string(" after the key ") + keyName(out.keys.back().key));
        return out;
    }
    if (!exited() && !complete()) {
        out.failure = !plan.found ? "no route from cell " + std::to_string(at.cellX()) + "," + std::to_string(at.cellY())
                                  : "the player is not at rest after " + std::to_string(out.moves) + " moves";
        return out;
    }
    const std::uint32_t stars = engineState(w).stars;
    out.done = stars == (1u << w.stars) - 1;
    if (!out.done) {
        out.failure = "the exit reached with " + std::to_string(__builtin_popcount(stars)) + " stars";
        return out;
    }
    endRoute(out);
    return out;
}

// Plays a recorded route from its keys alone, without any planning, and returns an empty text when
// it went as recorded, otherwise the first thing that differs. When `touched` is given,
// noteTouches is called with it after each step.
std::string LevelRoutes::replay(const TableLevel& level, const std::filesystem::path& routeFile, int stars,
                                std::map<std::string, std::int64_t>* touched) {
    std::string error;
    const RouteKeys r = loadRoute(routeFile, error);
    if (!error.empty()) return error;
    if (!restart(level)) return "the level does not start";
    // All keys are handed over before the first step, each with its own press and release step.
    for (const KeyInput& k : r.keys) game.harness.injectKey(sdlKey(k.key), base_ + k.press, base_ + k.release);
    std::size_t check = 0;
    // Half a second past the recorded end is allowed for the level to complete.
    while (now() < r.endStep + 50 && !complete()) {
        runSteps(1);
        if (touched) noteTouches(*touched);
        if (dead()) return "the player died at step " + std::to_string(now()) + " in cell " + cell();
        // Compares just the next checkpoint, so they have to stand in the order of their steps;
        // one whose step has passed would hold up those behind it.
        if (check < r.checkpoints.size() && now() == r.checkpoints[check].step) {
            const Checkpoint& c = r.checkpoints[check++];
            const std::string want = std::to_string(c.cellX) + "," + std::to_string(c.cellY);
            if (cell() != want) return "at step " + std::to_string(now()) + " the player is in cell " + cell() + ", not " + want;
        }
    }
    if (!complete()) return "no level end by step " + std::to_string(now()) + "; the player is in cell " + cell();
    if (sceneValue("Level", "_stars").toFloat() != stars)
        return "the level ended with " + sceneValue("Level", "_stars").toString() + " stars at step " + std::to_string(now());
    // the record on disk, read by a new start; a room the table does not hold keeps none
    if (!inLevelTable(level.name)) return {};
    // Stands last because it stops this run and starts the level anew.
    const int saved = savedStars(level);
    if (saved != stars) return "the saved record holds " + std::to_string(saved) + " stars, not " + std::to_string(stars);
    return {};
}

// Tries whether a level ends by walking alone, with no gravity key. The names of the walks that
// reach the end come back joined by semicolons, and an empty text means that none does.
std::string LevelRoutes::walkFinishes(const TableLevel& level) {
    // The two keys are chosen for the gravity at the start and stay the same through the walk.
    const int g = level.world ? level.world->gravity : 0;
    const Key right = walkKey(g, +1), left = walkKey(g, -1);
    struct Walk {
        const char* name;
        std::vector<std::pair<Key, std::int64_t>> holds;  // key, steps
    };
    // Times are in steps of 10 ms, so 6000 is a minute.
    const std::vector<Walk> walks = {{"right held 60 s", {{right, 6000}}},
                                     {"left held 60 s", {{left, 6000}}},
                                     {"right 30 s then left 30 s", {{right, 3000}, {left, 3000}}},
                                     {"left 30 s then right 30 s", {{left, 3000}, {right, 3000}}}};
    std::string out;
    for (const Walk& walk : walks) {
        if (!restart(level)) return "the level does not start";
        bool finished = false;
        for (const auto& [key, steps] : walk.holds) {
            game.harness.injectKeyDown(sdlKey(key));
            for (std::int64_t i = 0; i < steps && !finished && !dead(); ++i) {
                runSteps(1);
                finished = exited() || complete();
            }
            // Up before the next key goes down, and also after a death or an exit, so no key stays
            // held into the next walk.
            game.harness.injectKeyUp(sdlKey(key));
            if (finished || dead()) break;
        }
        if (finished) out += (out.empty() ? "" : "; ") + std::string(walk.name);
    }
    return out;
}

std::filesystem::path LevelRoutes::routeFolder() {
    const char* bin = std::getenv("QUARVEL_BINARY_DIR");
    return std::filesystem::path(bin ? bin : ".") / "routes";
}

// The id has at least two digits, so files sort by level up to 99, and spaces become dashes: level
// 7 named "a b" gives 07-a-b.route.
std::filesystem::path LevelRoutes::routeFile(const TableLevel& level) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d-", level.id);
    std::string file = name + level.name + ".route";
    std::replace(file.begin(), file.end(), ' ', '-');
    return routeFolder() / file;
}

// The file: comment lines, "<key> <press> <release>" per key, "at <step>
// <column> <row>" where a move ended, "end <step>" when the level was complete.
void LevelRoutes::saveRoute(const TableLevel& level, const RouteResult& r, const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file);
    out << "# level " << level.id << " \"" << level.name << "\" (scene " << level.scene << "): " << r.turns
        << " gravity turns, exit at step " << r.exitStep << "\n# key press release (10 ms steps from the level's start)\n";
    for (const KeyInput& k : r.keys) out << keyName(k.key) << ' ' << k.press << ' ' << k.release << '\n';
    out << "# where the moves ended: at step column row\n";
    for (const Checkpoint& c : r.checkpoints) out << "at " << c.step << ' ' << c.cellX << ' ' << c.cellY << '\n';
    out << "end " << r.endStep << '\n';
}

// Reads what saveRoute writes and stops at the first line that does not read, returning the lines
// before it. On success `error` is left as it was, so the caller should pass it empty.
RouteKeys LevelRoutes::loadRoute(const std::filesystem::path& file, std::string& error) {
    RouteKeys r;
    std::ifstream in(file);
    if (!in) {
        error = "no route file " + file.string();
        return r;
    }
    bool ended = false;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string word;
        words >> word;
        const auto bad = [&] {
            error = file.filename().string() + " line " + std::to_string(n) + ": \"" + line + "\" does not read";
            return r;
        };
        if (word == "at") {
            Checkpoint c{};
            if (!(words >> c.step >> c.cellX >> c.cellY)) return bad();
            r.checkpoints.push_back(c);
        } else if (word == "end") {
            if (!(words >> r.endStep)) return bad();
            ended = true;
        } else {
            KeyInput k;
            bool known = false;
            for (Key key : {Key::Left, Key::Right, Key::Up, Key::Down, Key::GravityDown, Key::GravityUp, Key::GravityLeft,
                            Key::GravityRight})
                if (word == keyName(key)) k.key = key, known = true;
            // A release must come after its press; an equal step is refused, as the key would not
            // be held at all.
            if (!known || !(words >> k.press >> k.release) || k.release <= k.press) return bad();
            r.keys.push_back(k);
        }
        // Anything left on the line is an error, so a number too many is not silently dropped.
        if (words >> word) return bad();
    }
    // Without the closing line the file may have been cut short, and replay would have no step to
    // run to.
    if (!ended) error = file.filename().string() + ": no \"end\" line";
    return r;
}

}  // namespace e2e
