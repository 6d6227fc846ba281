// The hub's blocker in a room of its own, with no saved progress but what a
// test writes: open by its rule it leaves at the start, closed it stays in
// the way and names what opens it while the player is in its region; the
// level it waits for, once completed, opens it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/script/Script.h"
#include "engine/graphics/transitions/Transition.h"
#include "game/flow/LevelFactory.h"
#include "platform/storage/StorageRecord.h"
#include "tests/e2e/LevelPlayFixture.h"
#include "tests/e2e/TestLevel.h"
#include "tests/support/TempDir.h"

namespace e2e {

using quarvel::Actor;
using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

namespace {

constexpr std::int32_t kBlockerType = 882;

// The hub rebuilt as an open blocker beside the player's start, a closed one further right whose
// region holds the start.
const char* const kBlockerRoom = R"(scene: 28
kind: hub
gravity: down
music: none
object: o = W; BlockItem.unlockLevel = -1
object: c = W; BlockItem.unlockLevel = 3; BlockItem.useRegion = true; BlockItem.region = 1,1,5,4; BlockItem.font = 271
map:
SSSSSSSSSSSSSSSS
S..............S
S..............S
S.P............S
S..o.......c...S
S##############S
SSSSSSSSSSSSSSSS
)";

}  // namespace

class BlockerRoom : public LevelPlay {
protected:
    BlockerRoom() : LevelPlay(room().scene(), room().folder()) {}
    static const TestLevel& room() {
        static const TestLevel level(kBlockerRoom);
        return level;
    }
    void SetUp() override {
        ASSERT_EQ(room().error(), "");
        platform::LocalStorage::forgetOpenRecords();
        platform::LocalStorage::setFolder(store_.path());
        LevelPlay::SetUp();
        runSteps(30);
    }
    void TearDown() override {
        LevelPlay::TearDown();
        platform::LocalStorage::forgetOpenRecords();
        platform::LocalStorage::setFolder({});
    }
    static Dynamic value(const Ref<Actor>& b, const char* field) { return b->getValue("BlockItem", field); }

    testsupport::TempDir store_;
};

TEST_F(BlockerRoom, TheOpenOneLeavesAtTheStartAndTheClosedOneStaysInTheWay) {
    const std::vector<Ref<Actor>> left = actorsOfType(kBlockerType);
    ASSERT_EQ(left.size(), 1u);
    const Ref<Actor> closed = left[0];
    EXPECT_EQ(value(closed, "_unlockLevel").toFloat(), 3);
    EXPECT_EQ(value(closed, "_isUnlocked"), Dynamic(false));
    // Walked right, the player stops at it.
    game.harness.injectKeyDown(SDLK_RIGHT);
    runSteps(600);
    game.harness.injectKeyUp(SDLK_RIGHT);
    EXPECT_LT(player()->getXCenter(), closed->getXCenter()) << "not past it";
    EXPECT_GT(player()->getX(true) + player()->getWidth(), closed->getX(true) - 4) << "up to it";
}

TEST_F(BlockerRoom, TheClosedOneNamesItsLevelOnlyWhileThePlayerIsInItsRegion) {
    const std::vector<Ref<Actor>> left = actorsOfType(kBlockerType);
    ASSERT_EQ(left.size(), 1u);
    const Ref<Actor> b = left[0];
    ASSERT_EQ(value(b, "_playerHere"), Dynamic(true)) << "the start is in the region";
    EXPECT_EQ(value(b, "_regionLabel"), Dynamic("pass #3 level to open"));
    // Centred over the blocker.
    EXPECT_LT(value(b, "_X").toFloat(), b->getWidth() / 2);
    // Out of the region (five cells from the left wall) and back.
    ASSERT_TRUE(walkHeldUntil(SDLK_RIGHT, 400, [&] { return player()->getX(true) > 7 * 32; }));
    runSteps(2);
    EXPECT_EQ(value(b, "_playerHere"), Dynamic(false));
    ASSERT_TRUE(walkHeldUntil(SDLK_LEFT, 400, [&] { return player()->getX(true) < 4 * 32; }));
    runSteps(2);
    EXPECT_EQ(value(b, "_playerHere"), Dynamic(true));
}

TEST_F(BlockerRoom, CompletingTheLevelItWaitsForOpensIt) {
    Ref<scripts::LevelFactory> f = scripts::LevelFactory::getFactory();
    f->levelComplete(scripts::LevelFactory::levelName(3), 80, 1, false);
    ASSERT_EQ(actorsOfType(kBlockerType).size(), 1u);
    runSteps(100);
    Script::reloadCurrentScene(nullptr, nullptr);
    runSteps(1);
    EXPECT_TRUE(runUntil(300, [&] { return !Script::isTransitioning() && actorsOfType(kBlockerType).empty(); }));
}

}  // namespace e2e
