// The empty scene (65): its door key makes the store service object once;
// testScene traces each key's code and character; test11 shows the last
// created actor on the press of "gravityLeft" only.
#include <gtest/gtest.h>

#include "engine/script/Script.h"
#include "engine/data/ActorType.h"
#include "game/services/Steam.h"
#include "tests/game/menus/TitleFixture.h"

using namespace menutest;

namespace {

constexpr std::int32_t kEmptyScene = 65;

class EmptyScene : public TitleFixture {};

}  // namespace

TEST_F(EmptyScene, TheDoorKeyMakesTheStoreObjectOnceAndKeysAreTraced) {
    ASSERT_TRUE(start(kEmptyScene));
    ASSERT_TRUE(runUntil(300, [&] { return sceneID() == kEmptyScene && !engine().isTransitioning(); }));
    EXPECT_TRUE(traced("320"));  // the screen's centre
    EXPECT_FALSE(scripts::Steam::instance);
    trace->clear();
    tap(SDLK_e, 5);
    ASSERT_TRUE(scripts::Steam::instance);
    const auto first = scripts::Steam::instance;
    // the key's code, then its character
    const auto lines = trace->messages();
    const auto code = std::find(lines.begin(), lines.end(), "69");
    ASSERT_NE(code, lines.end());
    ASSERT_NE(code + 1, lines.end());
    EXPECT_EQ(*(code + 1), "e");
    tap(SDLK_e, 5);
    EXPECT_EQ(scripts::Steam::instance, first);
    // A control code's character is empty.
    trace->clear();
    tap(SDLK_ESCAPE, 5);
    const auto more = trace->messages();
    const auto esc = std::find(more.begin(), more.end(), "27");
    ASSERT_NE(esc, more.end());
    ASSERT_NE(esc + 1, more.end());
    EXPECT_EQ(*(esc + 1), "");
}

TEST_F(EmptyScene, Test11ShowsTheLastCreatedActorOnThePressOfGravityLeftOnly) {
    ASSERT_TRUE(start(kEmptyScene));
    ASSERT_TRUE(runUntil(300, [&] { return sceneID() == kEmptyScene && !engine().isTransitioning(); }));
    using quarvel::Script;
    Script::createRecycledActor(Script::getActorType(621), 10, 10, Script::FRONT);
    runtime::Ref<quarvel::Actor> last = Script::getLastCreatedActor();
    ASSERT_TRUE(last);
    last->disableActorDrawing();
    game->harness.injectKeyDown(SDLK_a);
    steps(3);
    EXPECT_TRUE(last->drawsImage());
    last->disableActorDrawing();
    game->harness.injectKeyUp(SDLK_a);
    steps(3);
    EXPECT_FALSE(last->drawsImage());
}
