/*
 * Checks how animations step their shared frame, how sprite sheets are loaded and dropped, and how
 * groups list their members. The fixture writes a small game data set with one atlas and loads it
 * before each test, since sheets and sprites are looked up through the global Data. Animations are
 * then built directly and driven by hand in steps of 10, either one at a time or through the
 * static list that updateAll walks. The group test needs no data and runs without the fixture.
 */
#include <gtest/gtest.h>

#include "engine/data/ActorType.h"
#include "engine/world/AngleHolder.h"
#include "engine/data/Animation.h"
#include "engine/world/Group.h"
#include "engine/data/Sprite.h"
#include "tests/engine/io/DataFixture.h"

using namespace quarvel;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

class SpriteTest : public datatest::DataFixture {
protected:
    void SetUp() override {
        // The base fixture is set up first, then the data is written, and only then does
        // Data::get() load it. Atlas 1 is marked for all scenes, so an animation made with that
        // atlas has its sheet from the start.
        DataFixture::SetUp();
        writeData("", "", datatest::gameXml(R"(<atlas id="1" name="on" members="" allScenes="true"/>)"));
        Data::get();
    }
    static Ref<Animation> make3(bool looping, bool sync, std::int32_t frames, std::vector<std::int32_t> durations,
                                std::int32_t atlas = 0, std::int32_t parent = 12, std::int32_t id = 3) {
        return make<Animation>(id, "A", parent, std::map<std::int32_t, Ref<Hitbox>>{},
                               std::map<std::int32_t, Ref<AnimationShape>>{}, looping, sync, 64, 32, 0.0, 0.0,
                               std::move(durations), frames, 4, 2, atlas);
    }
    // The steps until the shared frame becomes `frame`.
    static int stepsTo(Animation& a, int frame) {
        // The cap turns a frame that is never reached into a failed count instead of an endless
        // loop. If the frame is already showing, the result is 0.
        int steps = 0;
        while (a.sharedFrameIndex != frame && steps < 1000) {
            a.update(10);
            ++steps;
        }
        return steps;
    }
};

}  // namespace

TEST_F(SpriteTest, SharedTimersAdvanceOneFrameAtATime) {
    Ref<Animation> a = make3(true, false, 3, {100, 100, 100});
    // A frame ends only once the timer has passed its duration: after 10 steps it stands at 100,
    // which is not enough, and the 11th makes it 110. The 10 left over counts towards the next
    // frame, which therefore needs only 10 steps.
    EXPECT_EQ(stepsTo(*a, 1), 11);
    EXPECT_EQ(stepsTo(*a, 2), 10);
    EXPECT_EQ(stepsTo(*a, 0), 10);

    Ref<Animation> once = make3(false, true, 2, {20, 20});
    EXPECT_EQ(stepsTo(*once, 1), 3);
    // These steps add 100 to a frame that lasts 20, yet without looping neither the frame nor the
    // timer runs on.
    for (int i = 0; i < 10; ++i) once->update(10);
    EXPECT_EQ(once->sharedFrameIndex, 1);  // stays on the last frame
    EXPECT_LE(once->sharedTimer, 20);

    Ref<Animation> single = make3(true, true, 1, {10});
    single->update(10);
    single->update(10);
    // With a single frame there is nothing to change to, so the timer climbs past the duration of
    // 10.
    EXPECT_EQ(single->sharedTimer, 20);
    EXPECT_EQ(single->sharedFrameIndex, 0);

    // Frames without a duration pass in one step each.
    Ref<Animation> shortList = make3(true, false, 3, {});
    shortList->update(10);
    EXPECT_EQ(shortList->sharedFrameIndex, 1);
}

TEST_F(SpriteTest, OnlyLoopingAnimationsOfSeveralFramesKeepASharedTimer) {
    Ref<Animation> loops = make3(true, false, 2, {10, 10});
    Ref<Animation> syncOnly = make3(false, true, 2, {10, 10});
    Ref<Animation> single = make3(true, true, 1, {10});
    auto& all = Animation::allAnimations;
    // The count also relies on the static list being empty when the test starts.
    EXPECT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], loops);
    // Two calls are needed: the first brings the timer to 10, equal to the duration, and the
    // second passes it. syncOnly stays at 0 because it is not in the list, although a direct
    // update would advance it.
    Animation::updateAll(10);
    Animation::updateAll(10);
    EXPECT_EQ(loops->sharedFrameIndex, 1);
    EXPECT_EQ(syncOnly->sharedFrameIndex, 0);
}

TEST_F(SpriteTest, SheetsLoadFromTheImageFolderAndUnloadToAPlaceholder) {
    Engine::IMG_BASE = "2x";
    // The file name is made of the animation's parent and its own id, 12 and 3. It has to exist
    // before the animation is made, which loads it at once.
    writeImage("assets/graphics/2x/sprite-12-3.png", 8, 4);
    Ref<Animation> a = make3(false, false, 2, {10, 10}, 1);
    ASSERT_TRUE(a->imgData);
    EXPECT_EQ(a->imgData->width(), 8);
    Data* data = Data::instance.get();
    EXPECT_TRUE(data->resourceAssets->exists("12-3.png"));
    // Unloading removes the asset but leaves a small image in imgData, so its size can still be
    // read.
    a->unloadGraphics();
    EXPECT_EQ(a->imgData->width(), 4);
    EXPECT_EQ(a->imgData->height(), 2);
    EXPECT_FALSE(data->resourceAssets->exists("12-3.png"));

    // The sprite and its actor type pass the calls on to every animation.
    auto sprite = make<Sprite>(12, 1, "S", 16, 16, 3);
    sprite->animations[3] = a;
    // The actor type knows its sprite only by the id 12, so the sprite must be registered before
    // loadGraphics can find it.
    data->resources[12] = sprite;
    auto type = make<ActorType>(13, 1, "T", 3, 12, nullptr, BodyDef{}, 0, false, false, false);
    type->loadGraphics();
    EXPECT_EQ(a->imgData->width(), 8);
    type->unloadGraphics();
    EXPECT_EQ(a->imgData->width(), 4);
    // No sprite of that id: nothing happens.
    make<ActorType>(14, 1, "U", 3, 999, nullptr, BodyDef{}, 0, false, false, false)->loadGraphics();
    EXPECT_TRUE(type->behaviorValues);
}

TEST(GroupTest, GroupsKeepEveryActorAddedAndTheirTextForm) {
    Group actors(3, "Actors");
    EXPECT_EQ(actors.toString(), "[Group 3,Actors]");
    EXPECT_EQ(Group(-2, "Regions").toString(), "[Group -2,Regions]");
    // The list takes any dynamic value, so a plain map can stand in for an actor.
    auto someone = make<runtime::Map>();
    actors.addChild(Dynamic(someone));
    actors.addChild(Dynamic(someone));
    EXPECT_EQ(actors.list->length(), 2);
    actors.removeChild(Dynamic(someone));
    // Removal leaves the list as it was, and adding twice gives two entries. Code that walks a
    // group must therefore expect removed and repeated actors.
    EXPECT_EQ(actors.list->length(), 2);
    EXPECT_EQ(AngleHolder().angle, 0);
}
