// Animations of an actor made from a sprite: the default one, placeholders,
// mask lists in the simple mode and fixture rebuilds in the Box2D mode.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/graphics/SheetAnimation.h"
#include "engine/io/ShapeData.h"
#include "engine/models/GameModel.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Animation.h"
#include "engine/models/actor/Sprite.h"
#include "engine/models/collision/Hitbox.h"
#include "engine/models/collision/Masklist.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"

namespace quarvel {
namespace {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

// Makes a fixture shape from half extents, so boxShape(2, 1) is 4 by 2 in physics units. Two calls
// with equal numbers return separate objects, which lets a test tell comparison by content from
// comparison by pointer.
Ref<AnimationShape> boxShape(float hw, float hh, bool sensor = false) {
    ShapeData d;
    d.kind = ShapeData::Kind::Polygon;
    b2PolygonShape p;
    p.SetAsBox(hw, hh);
    d.polygons.push_back(p);
    FixtureDef def;
    def.density = 1;
    def.isSensor = sensor;
    def.groupID = 3;
    return make<AnimationShape>(def, d);
}

// Builds actors from a sprite whose animations a test adds first with anim(). An actor made by
// build() reads them while it is constructed, so anim() has to come before build().
class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = make<Engine>();
        // The static pointer and the world must be in place before an actor is made; zero gravity
        // keeps bodies from drifting.
        Engine::engine = engine;
        engine->world = std::make_unique<PhysicsWorld>(b2Vec2(0, 0));
        GameModel::instance = make<GameModel>();  // resources ask it for their atlas
        // The last argument is the id of the default animation. A test that adds an animation with
        // id 1 starts in it, whatever else the sprite holds.
        sprite = make<Sprite>(9, 0, "S", 32, 32, 1);
    }
    void TearDown() override {
        // Actors are destroyed while the engine and its Box2D world still exist, because a body
        // belongs to its world and cannot outlive it.
        for (auto& a : made) a->destroy();
        made.clear();
        GameModel::instance = nullptr;
        Engine::engine = nullptr;
        engine = nullptr;
    }
    // An animation of `frames` 32 by 32 frames in one row.
    Ref<Animation> anim(std::int32_t id, const std::string& name, std::int32_t frames,
                        std::map<std::int32_t, Ref<Hitbox>> masks = {},
                        std::map<std::int32_t, Ref<AnimationShape>> fixtures = {}, bool withImage = true) {
        // The image is one strip, 32 * frames wide and one row high, with a duration of 100 for
        // each frame. The origin (16, 16) is the centre of a frame.
        Ref<Animation> a = make<Animation>(id, name, 9, masks, fixtures, true, false, 32 * frames, 32, 16.0, 16.0,
                                           std::vector<std::int32_t>(static_cast<std::size_t>(frames), 100), frames,
                                           frames, 1, 0);
        // Leaving imgData unset is how a test asks for the placeholder image.
        if (withImage) a->imgData = make<platform::BitmapData>(32 * frames, 32);
        // Stored by id, so a second animation with the same id replaces the first.
        sprite->animations[id] = a;
        return a;
    }
    // Mode 0 gives a Box2D body, mode 1 the simple mode with masks, and mode 2 a simple mode that
    // installs no shapes from animations. The actor is also kept in made so that TearDown can
    // destroy it.
    Ref<Actor> build(std::int32_t mode) {
        Ref<Actor> a = make<Actor>(ActorDef{.engine = engine.get(),
                                            .ID = 1,
                                            .groupID = 3,
                                            .x = 1,
                                            .y = 1,
                                            .sprite = sprite.get(),
                                            .typeID = 4,
                                            .physicsMode = mode});
        made.push_back(a);
        return a;
    }

    Ref<Engine> engine;
    Ref<Sprite> sprite;
    std::vector<Ref<Actor>> made;
};

TEST_F(AnimationTest, ShowsTheDefaultAnimationAndKeepsAPlaceholder) {
    anim(0, "Idle", 1);
    anim(1, "Walk", 4);
    Ref<Actor> a = build(1);
    EXPECT_EQ(a->getAnimation(), "Walk");
    EXPECT_EQ(a->defaultAnim, "Walk");
    EXPECT_EQ(a->getNumFrames(), 4);
    EXPECT_EQ(a->getCurrentFrame(), 0);
    EXPECT_TRUE(a->isAnimationPlaying());
    EXPECT_DOUBLE_EQ(a->cacheWidth, 32);
    // The actor was placed at 1 physics unit, which is 10 pixels. Adding the 16-pixel origin gives
    // realX = 26.
    EXPECT_DOUBLE_EQ(a->getX(), 10);  // the image's left edge, in pixels
    EXPECT_DOUBLE_EQ(a->realX, 26);  // its origin, the centre
    // The sprite has no such animation; the actor adds it itself, with a single frame 16 pixels
    // wide.
    ASSERT_TRUE(a->animationMap.count("recyclingDefault"));
    a->setAnimation("recyclingDefault");
    EXPECT_EQ(a->getNumFrames(), 1);
    EXPECT_DOUBLE_EQ(a->cacheWidth, 16);
    // An unknown name is ignored and the shown animation stays.
    a->setAnimation("NoSuchAnimation");
    EXPECT_EQ(a->getAnimation(), "recyclingDefault");
}

TEST_F(AnimationTest, EveryActorsPlaceholderImagesAreItsOwn) {
    // The placeholder of a missing image and the recycling animation's image:
    // each actor has its own, blank and white until drawn into, and what a
    // script draws into one actor's shows in no other actor of the type, nor in
    // one made later.
    anim(5, "Only", 3, {}, {}, false);
    Ref<Actor> first = build(1);
    Ref<Actor> second = build(1);
    for (const char* name : {"Only", "recyclingDefault"}) {
        SCOPED_TRACE(name);
        Ref<SheetAnimation> a = first->animationMap.at(name), b = second->animationMap.at(name);
        ASSERT_TRUE(a && b && a->getBitmap() && b->getBitmap());
        // Separate animation objects are not enough: if they shared a tilesheet or a bitmap,
        // drawing through one would still show in the other.
        EXPECT_NE(a.get(), b.get());
        EXPECT_NE(a->tilesheet.get(), b->tilesheet.get());
        EXPECT_NE(a->getBitmap().get(), b->getBitmap().get());
        a->getBitmap()->setPixel32(3, 4, 0xFF112233);
        a->getBitmap()->fillRect(platform::Rectangle(8, 8, 8, 8), 0x80FF0000);
        EXPECT_EQ(a->getBitmap()->getPixel32(3, 4), 0xFF112233u);
        EXPECT_EQ(a->getBitmap()->getPixel32(9, 9), 0x80FF0000u);
        // Made only after the drawing, so it would also reveal a template image that is kept
        // between actors and has been drawn into.
        Ref<Actor> later = build(1);
        for (const Ref<Actor>& other : {second, later}) {
            const Ref<platform::BitmapData> image = other->animationMap.at(name)->getBitmap();
            EXPECT_EQ(image->width(), 16);
            // 256 is the 16 x 16 pixels of the placeholder, compared as a whole so that a stray
            // write anywhere in it is found.
            EXPECT_EQ(image->pixels(), std::vector<std::uint32_t>(256, 0xFFFFFFFFu));
        }
    }
}

TEST_F(AnimationTest, MissingDefaultFallsBackToTheFirstAndMissingImagesGetAPlaceholder) {
    // The sprite's default id 1 does not exist here, so the actor has to take the only animation
    // there is. It declares three frames, but the placeholder that replaces its missing image has
    // one.
    anim(5, "Only", 3, {}, {}, false);
    Ref<Actor> a = build(1);
    EXPECT_EQ(a->getAnimation(), "Only");
    EXPECT_DOUBLE_EQ(a->cacheWidth, 16);
    EXPECT_EQ(a->getNumFrames(), 1);
}

TEST_F(AnimationTest, SwitchingToTheShownAnimationDoesNotRestartIt) {
    anim(1, "Walk", 4);
    Ref<Actor> a = build(1);
    // Frame 2 serves as the marker: a restart would put the animation back to frame 0.
    a->setCurrentFrame(2);
    a->switchAnimation("Walk");
    EXPECT_EQ(a->getCurrentFrame(), 2);
}

TEST_F(AnimationTest, SimpleModeInstallsTheAnimationsMasks) {
    anim(0, "Small", 1, {{0, make<Hitbox>(8, 8, 0, 0)}});
    anim(1, "Big", 1, {{0, make<Hitbox>(30, 30, 1, 1)}});
    Ref<Actor> a = build(1);
    Ref<Masklist> big = a->shapeMap["Big"];
    // Checked before the comparisons, since two null masks would also compare equal.
    ASSERT_TRUE(big);
    EXPECT_EQ(a->get_shape(), big);
    EXPECT_EQ(a->HITBOX, big);
    a->switchAnimation("Small");
    EXPECT_EQ(a->get_shape(), a->shapeMap["Small"]);

    Ref<Actor> none = build(2);
    EXPECT_NE(none->get_shape(), none->shapeMap["Big"]);  // mode 2 installs no shapes
}

TEST_F(AnimationTest, FixturesAreRebuiltOnlyWhenTheShapesDiffer) {
    // The default is B, with the same box as A in a different object. C changes the size, and D
    // differs from C only in the sensor flag.
    anim(0, "A", 1, {}, {{0, boxShape(1, 1)}});
    anim(1, "B", 1, {}, {{0, boxShape(1, 1)}});
    anim(2, "C", 1, {}, {{0, boxShape(2, 1)}});
    anim(3, "D", 1, {}, {{0, boxShape(2, 1, true)}});
    Ref<Actor> a = build(0);
    ASSERT_NE(a->body, nullptr);
    a->switchAnimation("A");
    b2Fixture* f = a->body->GetFixtureList();
    ASSERT_NE(f, nullptr);
    a->switchAnimation("B");
    // The same fixture pointer means that nothing was rebuilt, although the two shapes are
    // distinct objects.
    EXPECT_EQ(a->body->GetFixtureList(), f);
    a->switchAnimation("C");
    ASSERT_NE(a->body->GetFixtureList(), nullptr);
    // A single fixture shows that the old one was removed. The pointer itself proves nothing after
    // a rebuild, because Box2D's allocator may hand out the same address again.
    EXPECT_EQ(a->body->GetFixtureList()->GetNext(), nullptr);
    f = a->body->GetFixtureList();
    a->switchAnimation("D");
    ASSERT_NE(a->body->GetFixtureList(), nullptr);
    EXPECT_TRUE(a->body->GetFixtureList()->IsSensor());
    // The recycling animation has no shapes, so the body stays but loses its fixture.
    a->switchAnimation("recyclingDefault");
    EXPECT_EQ(a->body->GetFixtureList(), nullptr);
}

}  // namespace
}  // namespace quarvel
