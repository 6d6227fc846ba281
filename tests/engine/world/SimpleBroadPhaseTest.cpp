// The broad phase of the simple-physics queries gives what the plain scan of
// the group list gives: the same actors in the list's order, also after boxes
// change by any of their writers while its trees stand.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/world/Actor.h"
#include "engine/world/ActorSimpleBroadPhase.h"
#include "engine/world/Group.h"
#include "engine/collision/Hitbox.h"
#include "runtime/ClassInfo.h"

namespace quarvel {
namespace {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

constexpr std::int32_t MOVERS = 0, TILES = 1;

class SimpleBroadPhaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = make<Engine>();
        Engine::engine = engine;
        for (std::int32_t g : {MOVERS, TILES}) engine->groups[g] = make<Group>(g, "g");
    }
    void TearDown() override {
        SimpleBroadPhase::end();
        for (auto& a : made) a->destroy();
        made.clear();
        Engine::engine = nullptr;
        engine = nullptr;
    }

    Group& group(std::int32_t id) { return static_cast<Group&>(*engine->groups[id]); }

    // A 32 x 32 actor centred on (x, y), with a solid hitbox unless `bare`
    // (then its box alone decides).
    Ref<Actor> box(double x, double y, std::int32_t groupID, bool bare = false) {
        Ref<Actor> a = make<Actor>();
        a->groupID = groupID;
        a->physicsMode = 1;
        a->cacheWidth = a->cacheHeight = 32;
        if (bare) {
            a->HITBOX = nullptr;
            a->set_shape(nullptr);
        } else {
            Ref<Hitbox> hb = make<Hitbox>(32, 32, 0, 0, true, groupID);
            hb->collideTypes = {TILES};
            a->HITBOX = hb;
            a->set_shape(hb);
        }
        a->resetReal(x, y);
        group(groupID).addChild(Dynamic(a));
        made.push_back(a);
        return a;
    }

    std::vector<Actor*> hitsAt(Actor& a, double x, double y) {
        std::vector<Ref<Actor>> found;
        a.collideInto(TILES, x, y, found);
        std::vector<Actor*> out;
        for (const auto& r : found) out.push_back(r.get());
        return out;
    }

    Ref<Engine> engine;
    std::vector<Ref<Actor>> made;
};

TEST_F(SimpleBroadPhaseTest, AnswersInTheListsOrderAsTheScanDoes) {
    Ref<Actor> mover = box(0, 0, MOVERS);
    Ref<Actor> far = box(1000, 1000, TILES);
    Ref<Actor> second = box(110, 100, TILES);
    Ref<Actor> first = box(90, 100, TILES);
    group(TILES).addChild(Dynamic(second));  // listed twice
    const std::vector<Actor*> scanned = hitsAt(*mover, 100, 100);
    const Ref<Actor> scannedFirst = mover->collide(TILES, 100, 100);
    ASSERT_EQ(scanned, (std::vector<Actor*>{second.get(), first.get()}));

    SimpleBroadPhase::begin();
    EXPECT_EQ(hitsAt(*mover, 100, 100), scanned);
    EXPECT_EQ(mover->collide(TILES, 100, 100), scannedFirst);
    EXPECT_TRUE(hitsAt(*mover, 500, 500).empty());
    EXPECT_EQ(mover->collide(TILES, 1000, 1000), far);
}

// Each writer moves or grows a tile from far away onto the mover's box after
// the tile's tree was built; the next query sees it there.
TEST_F(SimpleBroadPhaseTest, SeesBoxesChangedWhileItsTreesStand) {
    struct Case {
        std::string writer;
        std::function<void(Actor&)> write;
    };
    const std::vector<Case> cases = {
        {"resetReal", [](Actor& t) { t.resetReal(100, 100); }},
        {"colX and colY by name",
         [](Actor& t) {
             runtime::reflect::setField(Ref<runtime::Object>(&t), "colX", Dynamic(84.0));
             runtime::reflect::setField(Ref<runtime::Object>(&t), "colY", Dynamic(84.0));
         }},
        {"size by name",
         [](Actor& t) {
             runtime::reflect::setField(Ref<runtime::Object>(&t), "cacheWidth", Dynamic(2000.0));
             runtime::reflect::setField(Ref<runtime::Object>(&t), "cacheHeight", Dynamic(2000.0));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writer);
        Ref<Actor> mover = box(0, 0, MOVERS, true);
        Ref<Actor> tile = box(-1000, -1000, TILES, true);
        SimpleBroadPhase::begin();
        EXPECT_TRUE(hitsAt(*mover, 100, 100).empty());
        c.write(*tile);
        EXPECT_EQ(hitsAt(*mover, 100, 100), std::vector<Actor*>{tile.get()});
        SimpleBroadPhase::end();
        tile->resetReal(5000, 5000);
    }
}

TEST_F(SimpleBroadPhaseTest, SeesActorsAddedToTheListAndPlainWritesOutsideTheStep) {
    Ref<Actor> mover = box(0, 0, MOVERS);
    box(1000, 1000, TILES);
    SimpleBroadPhase::begin();
    EXPECT_TRUE(hitsAt(*mover, 100, 100).empty());
    Ref<Actor> added = box(100, 100, TILES);
    EXPECT_EQ(hitsAt(*mover, 100, 100), std::vector<Actor*>{added.get()});
    SimpleBroadPhase::end();

    // Outside the actors' step the queries scan: a plain write shows at once.
    added->colX = added->colY = 484;
    EXPECT_EQ(hitsAt(*mover, 500, 500), std::vector<Actor*>{added.get()});
}

TEST_F(SimpleBroadPhaseTest, BoxesTheTreeCannotHoldAreAlwaysTested) {
    Ref<Actor> mover = box(0, 0, MOVERS);
    Ref<Actor> wide = box(0, 0, TILES);
    wide->cacheWidth = -50;  // a negative size meets by the scan's own test
    wide->colX = 150;
    wide->colY = 84;
    Ref<Actor> huge = box(0, 0, TILES);
    huge->colX = huge->colY = -1e300;
    huge->cacheWidth = huge->cacheHeight = 2e300;
    const std::vector<Actor*> scanned = hitsAt(*mover, 100, 100);
    SimpleBroadPhase::begin();
    EXPECT_EQ(hitsAt(*mover, 100, 100), scanned);
}

}  // namespace
}  // namespace quarvel
