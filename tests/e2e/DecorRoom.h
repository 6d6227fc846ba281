#pragma once
// The rooms of the decoration tests (ravens, fluttering creatures, hints,
// labelled signs, plates and arrows): each made from map text, the player
// moved by injected keys. Random numbers come from a fixed seed; crafted
// collision records stand for what the physics may hand over (no other
// actor, the terrain's actor, no shapes).

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/graphics/G.h"
#include "engine/data/Font.h"
#include "engine/world/Actor.h"
#include "engine/world/Group.h"
#include "engine/collision/Collision.h"
#include "engine/utils/Random.h"
#include "game/GameClasses.h"
#include "game/flow/LevelFactory.h"
#include "game/level/Flight.h"
#include "game/support/BehaviorSupport.h"
#include "game/support/Names.h"
#include "platform/storage/StorageRecord.h"
#include "platform/store/LocalStoreService.h"
#include "tests/e2e/LevelPlayFixture.h"
#include "tests/e2e/TestLevel.h"

namespace e2e {

using quarvel::Actor;
using quarvel::Collision;
using runtime::Dynamic;
using runtime::Ref;
namespace names = scripts::names;

inline constexpr std::int32_t kRavenType = 375, kCreatureType = 377, kHintType = 379, kArrowType = 381,
                              kPlateType = 383, kSignType = 385;

inline std::string room(const std::string& header, const std::string& map) {
    return "scene: 6\ngravity: down\nmusic: none\n" + header + "map:\n" + map;
}

inline Ref<Actor> firstOfType(quarvel::Engine& engine, std::int32_t type) {
    Ref<Actor> found;
    engine.allActors.walk([&](std::int32_t, const Ref<Actor>& a) {
        if (!found && a && a->typeID == type && !a->dead) found = a;
    });
    return found;
}

// A record of a touch on `self` by `other` (may be null) with no shapes.
inline Ref<Collision> touchBy(const Ref<Actor>& self, const Ref<Actor>& other) {
    Ref<Collision> c = runtime::make<Collision>();
    c->thisActor = self.get();
    c->otherActor = other.get();
    c->actorA = self.get();
    c->actorB = other.get();
    c->groupA = self->getGroupID();
    c->groupB = other ? other->getGroupID() : 0;
    return c;
}

// Hands the record to every collision listener of the actor, as the engine does.
inline void hand(const Ref<Actor>& self, const Ref<Collision>& c) {
    for (const Dynamic& f : std::vector<Dynamic>(self->collisionListeners->items))
        if (f.isFunction()) f({Dynamic(c), Dynamic(self->collisionListeners)});
}

// The terrain's invisible actor ("Terrain", group 1).
inline Ref<Actor> terrainActor(quarvel::Engine& engine) {
    Ref<quarvel::Group> terrain = runtime::cast<quarvel::Group>(engine.actors().getGroup(1));
    return terrain && terrain->list && terrain->list->length() > 0 ? terrain->list->get(0).as<Actor>() : nullptr;
}

inline std::vector<std::string> withPrefix(const std::vector<std::string>& lines, const std::string& head) {
    std::vector<std::string> out;
    for (const std::string& m : lines)
        if (m.rfind(head, 0) == 0) out.push_back(m);
    return out;
}

inline int sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// A stored record as a new run reads it from disk.
inline Ref<runtime::Map> storedRecord(const std::string& name) {
    std::ifstream in(platform::LocalStorage::folder() / platform::LocalStorage::fileNameFor(name), std::ios::binary);
    if (!in) return nullptr;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return platform::decodeRecordData(text);
}

// A decoration room: the level made once per map text.
class DecorRoom : public LevelPlay {
protected:
    explicit DecorRoom(const TestLevel& level) : LevelPlay(level.scene(), level.folder()), level_(level) {}
    void SetUp() override {
        ASSERT_EQ(level_.error(), "");
        quarvel::Random::seed(20261216);
        LevelPlay::SetUp();
    }
    Ref<Actor> ofType(std::int32_t type) { return firstOfType(engine(), type); }
    // The new trace messages since the last call.
    std::vector<std::string> newMessages() {
        std::vector<std::string> all = trace->messages();
        std::vector<std::string> out(all.begin() + static_cast<std::ptrdiff_t>(std::min(seen_, all.size())), all.end());
        seen_ = all.size();
        return out;
    }
    // Steps until a message starting with `head` is traced; the step count, or none.
    std::optional<std::int64_t> stepsUntilTraced(const std::string& head, std::int64_t limit) {
        for (std::int64_t i = 1; i <= limit; ++i) {
            runSteps(1);
            if (!withPrefix(newMessages(), head).empty()) return i;
        }
        return std::nullopt;
    }

private:
    const TestLevel& level_;
    std::size_t seen_ = 0;
};

}  // namespace e2e
