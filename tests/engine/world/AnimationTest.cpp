// Animations of an actor made from a sprite: the default one, placeholders,
// mask lists in the simple mode and fixture rebuilds in the Box2D mode.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/graphics/animation/SheetAnimation.h"
#include "engine/data/ShapeData.h"
#include "engine/data/GameModel.h"
#include "engine/world/Actor.h"
#include "engine/data/ActorType.h"
#include "engine/data/Animation.h"
#include "engine/data/Sprite.h"
#include "engine/collision/Hitbox.h"
#include "engine/collision/Masklist.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "platform/display/Graphics.h"
#include "platform/display/Tilesheet.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {
namespace {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

// Follows an actor's animations from the sprite's records to what is shown: which one is picked,
// when it is built, and which masks or fixtures come with it. Each test first adds records to the
// shared sprite with anim(), some with shapes from boxShape, and then calls build(), because an
// actor takes the strips as they are at its creation. The SheetAnimation for a record is made
// later, when it is first asked for, and waits as pending until then. The later tests compare such
// a late one with a reference built at once from the same record.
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

// Uses a bare engine with only a world, a model and one sprite, since no actor here comes from the
// type database. The static engine and model are set before an actor is made and cleared after the
// actors are destroyed.
class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = make<Engine>();
        Engine::engine = engine;
        engine->world = std::make_unique<PhysicsWorld>(b2Vec2(0, 0));
        GameModel::instance = make<GameModel>();  // resources ask it for their atlas
        // The last argument is the id of the default animation, so a record with id 1 is the one
        // shown first.
        sprite = make<Sprite>(9, 0, "S", 32, 32, 1);
    }
    void TearDown() override {
        // Actors go before the engine, which owns the world that holds their bodies.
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
        // The strip is 32 * frames wide, so four frames give 128 by 32 in one row, each with a
        // duration of 100 and its origin at the centre.
        Ref<Animation> a = make<Animation>(id, name, 9, masks, fixtures, true, false, 32 * frames, 32, 16.0, 16.0,
                                           std::vector<std::int32_t>(static_cast<std::size_t>(frames), 100), frames,
                                           frames, 1, 0);
        // Without an image the actor has to make a placeholder, whatever size and frame count the
        // record claims.
        if (withImage) a->imgData = make<platform::BitmapData>(32 * frames, 32);
        sprite->animations[id] = a;
        return a;
    }
    Ref<Actor> build(std::int32_t mode) {
        // Position (1, 1) is in physics units, so the image's left edge ends up at 10 pixels.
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
    // Walk has id 1, the sprite's default, so it wins over Idle although Idle has the lower id.
    EXPECT_EQ(a->getAnimation(), "Walk");
    EXPECT_EQ(a->defaultAnim, "Walk");
    EXPECT_EQ(a->getNumFrames(), 4);
    EXPECT_EQ(a->getCurrentFrame(), 0);
    EXPECT_TRUE(a->isAnimationPlaying());
    EXPECT_DOUBLE_EQ(a->cacheWidth, 32);
    EXPECT_DOUBLE_EQ(a->getX(), 10);  // the image's left edge, in pixels
    // 10 + 32 / 2 = 26.
    EXPECT_DOUBLE_EQ(a->realX, 26);  // its origin, the centre
    // This entry comes from no record of the sprite: the actor adds it itself, as a single frame
    // 16 pixels wide.
    ASSERT_TRUE(a->animationMap.count("recyclingDefault"));
    a->setAnimation("recyclingDefault");
    EXPECT_EQ(a->getNumFrames(), 1);
    EXPECT_DOUBLE_EQ(a->cacheWidth, 16);
    // An unknown name leaves the current animation in place.
    a->setAnimation("NoSuchAnimation");
    EXPECT_EQ(a->getAnimation(), "recyclingDefault");
}

TEST_F(AnimationTest, EveryActorsPlaceholderImagesAreItsOwn) {
    // The placeholder of a missing image and the recycling animation's image:
    // each actor has its own, blank and white until drawn into, and what a
    // script draws into one actor's shows in no other actor of the type, nor in
    // one made later.
    anim(5, "Only", 3, {}, {}, false);
    // Both actors exist before anything is drawn, while the one made inside the loop comes after,
    // so a placeholder cached between actors would show up in either.
    Ref<Actor> first = build(1);
    Ref<Actor> second = build(1);
    for (const char* name : {"Only", "recyclingDefault"}) {
        SCOPED_TRACE(name);
        Ref<SheetAnimation> a = first->animationMap.at(name), b = second->animationMap.at(name);
        ASSERT_TRUE(a && b && a->getBitmap() && b->getBitmap());
        EXPECT_NE(a.get(), b.get());
        EXPECT_NE(a->tilesheet.get(), b->tilesheet.get());
        EXPECT_NE(a->getBitmap().get(), b->getBitmap().get());
        // One opaque pixel and one half-transparent area; the latter reads back as exactly
        // 0x80FF0000, so fillRect replaces pixels rather than blending them.
        a->getBitmap()->setPixel32(3, 4, 0xFF112233);
        a->getBitmap()->fillRect(platform::Rectangle(8, 8, 8, 8), 0x80FF0000);
        EXPECT_EQ(a->getBitmap()->getPixel32(3, 4), 0xFF112233u);
        EXPECT_EQ(a->getBitmap()->getPixel32(9, 9), 0x80FF0000u);
        Ref<Actor> later = build(1);
        for (const Ref<Actor>& other : {second, later}) {
            const Ref<platform::BitmapData> image = other->animationMap.at(name)->getBitmap();
            EXPECT_EQ(image->width(), 16);
            // 16 * 16 = 256 opaque white pixels, with no trace of what was drawn into the first
            // actor's image.
            EXPECT_EQ(image->pixels(), std::vector<std::uint32_t>(256, 0xFFFFFFFFu));
        }
    }
}

TEST_F(AnimationTest, MissingDefaultFallsBackToTheFirstAndMissingImagesGetAPlaceholder) {
    // The default id 1 does not exist here, so the only record, id 5, is shown. Its claimed three
    // frames of 32 pixels give way to the placeholder's one frame of 16.
    anim(5, "Only", 3, {}, {}, false);
    Ref<Actor> a = build(1);
    EXPECT_EQ(a->getAnimation(), "Only");
    EXPECT_DOUBLE_EQ(a->cacheWidth, 16);
    EXPECT_EQ(a->getNumFrames(), 1);
}

TEST_F(AnimationTest, SwitchingToTheShownAnimationDoesNotRestartIt) {
    anim(1, "Walk", 4);
    Ref<Actor> a = build(1);
    // Moved off frame 0 first, because a restart would go back there and could not be seen
    // otherwise.
    a->setCurrentFrame(2);
    a->switchAnimation("Walk");
    EXPECT_EQ(a->getCurrentFrame(), 2);
}

TEST_F(AnimationTest, SimpleModeInstallsTheAnimationsMasks) {
    anim(0, "Small", 1, {{0, make<Hitbox>(8, 8, 0, 0)}});
    anim(1, "Big", 1, {{0, make<Hitbox>(30, 30, 1, 1)}});
    Ref<Actor> a = build(1);
    // Big has id 1 and is shown first, so its mask list must already be the actor's shape and
    // HITBOX.
    Ref<Masklist> big = a->shapeMap["Big"];
    ASSERT_TRUE(big);
    EXPECT_EQ(a->get_shape(), big);
    EXPECT_EQ(a->HITBOX, big);
    a->switchAnimation("Small");
    EXPECT_EQ(a->get_shape(), a->shapeMap["Small"]);

    Ref<Actor> none = build(2);
    EXPECT_NE(none->get_shape(), none->shapeMap["Big"]);  // mode 2 installs no shapes
}

TEST_F(AnimationTest, FixturesAreRebuiltOnlyWhenTheShapesDiffer) {
    // A and B hold equal shapes in separate objects, C is wider, and D differs from C only in
    // being a sensor.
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
    // The same pointer means the fixture was kept, so equal shapes are recognised by content and
    // not by identity.
    EXPECT_EQ(a->body->GetFixtureList(), f);
    a->switchAnimation("C");
    // The new fixture is not compared with f, as Box2D may reuse the freed memory at the same
    // address. A single fixture in the list shows that the old one was removed.
    ASSERT_NE(a->body->GetFixtureList(), nullptr);
    EXPECT_EQ(a->body->GetFixtureList()->GetNext(), nullptr);
    f = a->body->GetFixtureList();
    a->switchAnimation("D");
    ASSERT_NE(a->body->GetFixtureList(), nullptr);
    EXPECT_TRUE(a->body->GetFixtureList()->IsSensor());
    a->switchAnimation("recyclingDefault");
    // The recycling animation brings no shapes, so the body is left without fixtures.
    EXPECT_EQ(a->body->GetFixtureList(), nullptr);
}

// The animation as the actor made it at once from the record's strip: a sheet
// of frameCount frames, its first frame drawn.
Ref<SheetAnimation> madeAtOnce(const Ref<Animation>& record) {
    const Animation& rec = *record;
    // The frame size comes from the image and not from the record's size, rounding down: 91 / 3 =
    // 30 and 71 / 2 = 35.
    const std::int32_t fw = rec.imgData->width() / rec.framesAcross, fh = rec.imgData->height() / rec.framesDown;
    auto sheet = make<platform::Tilesheet>(rec.imgData);
    // Tiles run row by row: with three across, frame 4 is column 1 of row 1, at (30, 35).
    for (std::int32_t i = 0; i < rec.frameCount; ++i)
        sheet->addTileRect(platform::Rectangle((i % rec.framesAcross) * fw, (i / rec.framesAcross) * fh, fw, fh));
    // The record serves as the shared model only when it asks for sync; otherwise the animation
    // has none.
    Ref<Animation> sync = rec.sync ? record : nullptr;
    auto anim = make<SheetAnimation>(sheet, rec.durations, fw, fh, rec.looping, sync);
    anim->framesAcross = rec.framesAcross;
    return anim;
}

// Compares state, sheet and drawn geometry. Images, textures and the model are compared by
// pointer, since both animations must use the very same objects. The ASSERT checks leave this
// helper before a loop could index past the shorter side, but they do not end the calling test.
void expectSameAnimation(SheetAnimation& got, SheetAnimation& want) {
    EXPECT_EQ(got.frameWidth, want.frameWidth);
    EXPECT_EQ(got.frameHeight, want.frameHeight);
    EXPECT_EQ(got.framesAcross, want.framesAcross);
    EXPECT_EQ(got.numFrames, want.numFrames);
    EXPECT_EQ(got.durations, want.durations);
    EXPECT_EQ(got.looping, want.looping);
    EXPECT_EQ(got.model.get(), want.model.get());
    EXPECT_EQ(got.frameIndex, want.frameIndex);
    EXPECT_EQ(got.needsUpdate, want.needsUpdate);
    EXPECT_EQ(got.data, want.data);
    EXPECT_EQ(got.x(), want.x());
    EXPECT_EQ(got.y(), want.y());
    EXPECT_EQ(got.visible(), want.visible());
    EXPECT_EQ(got.width(), want.width());
    EXPECT_EQ(got.height(), want.height());
    ASSERT_TRUE(got.tilesheet && want.tilesheet);
    EXPECT_EQ(got.tilesheet->image().get(), want.tilesheet->image().get());
    ASSERT_EQ(got.tilesheet->tileCount(), want.tilesheet->tileCount());
    for (std::int32_t i = 0; i < got.tilesheet->tileCount(); ++i)
        EXPECT_TRUE(got.tilesheet->tileRect(i).equals(want.tilesheet->tileRect(i))) << "tile " << i;
    const auto &gb = got.graphics().batches(), &wb = want.graphics().batches();
    ASSERT_EQ(gb.size(), wb.size());
    for (std::size_t i = 0; i < gb.size(); ++i) {
        EXPECT_EQ(gb[i].texture.get(), wb[i].texture.get());
        EXPECT_EQ(gb[i].smooth, wb[i].smooth);
        EXPECT_EQ(gb[i].blend, wb[i].blend);
        ASSERT_EQ(gb[i].vertices.size(), wb[i].vertices.size());
        for (std::size_t v = 0; v < gb[i].vertices.size(); ++v) {
            const platform::GraphicsVertex &p = gb[i].vertices[v], &q = wb[i].vertices[v];
            EXPECT_TRUE(p.x == q.x && p.y == q.y && p.u == q.u && p.v == q.v && p.r == q.r && p.a == q.a) << v;
        }
    }
}

TEST_F(AnimationTest, AnAnimationIsBuiltWhenFirstAskedForAsItWasMadeAtOnce) {
    anim(0, "Idle", 1);
    anim(1, "Walk", 4);
    Ref<Animation> run = make<Animation>(2, "Run", 9, std::map<std::int32_t, Ref<Hitbox>>{},
                                         std::map<std::int32_t, Ref<AnimationShape>>{}, true, true, 90, 70, 8.0, 8.0,
                                         std::vector<std::int32_t>{50, 60, 70, 80, 90}, 5, 3, 2, 0);
    // One pixel wider and taller than the frames need, to show that the remainder is dropped and
    // the frame size stays whole.
    run->imgData = make<platform::BitmapData>(91, 71);  // frames of 30 by 35, the rest unused
    sprite->animations[2] = run;
    Ref<Actor> a = build(1);

    // Only the shown one is built; the others wait, named and counted.
    EXPECT_FALSE(a->animationMap.pending("Walk"));
    EXPECT_TRUE(a->animationMap.pending("Idle"));
    EXPECT_TRUE(a->animationMap.pending("Run"));
    EXPECT_TRUE(a->animationMap.pending("recyclingDefault"));
    // Three records and the recycling animation; waiting entries count as present.
    EXPECT_EQ(a->animationMap.size(), 4u);
    EXPECT_EQ(a->animationMap.count("Run"), 1u);

    // What the records hold now does not matter: the strips were taken when the actor was made.
    const Ref<platform::BitmapData> runImage = run->imgData;
    const std::vector<std::int32_t> runDurations = run->durations;
    // The reference must be made before the record is altered below, because madeAtOnce reads the
    // record as it is at the call.
    Ref<SheetAnimation> wantRun = madeAtOnce(run);
    // If the late build read the record, it would see a 4 by 4 image and a single duration.
    run->imgData = make<platform::BitmapData>(4, 4);
    run->durations = {1};

    a->switchAnimation("Run");
    Ref<SheetAnimation> shown = runtime::cast<SheetAnimation>(a->currAnimation);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown, a->animationMap.at("Run"));
    EXPECT_EQ(shown->getBitmap(), runImage);
    EXPECT_EQ(shown->durations, runDurations);
    EXPECT_DOUBLE_EQ(a->cacheWidth, 30);
    EXPECT_DOUBLE_EQ(a->cacheHeight, 35);
    // Switching rewinds the animation, so the reference needs the same treatment before frameIndex
    // and needsUpdate can match.
    wantRun->reset();  // as the switch does
    expectSameAnimation(*shown, *wantRun);

    // A script's walk over the table builds the rest; each name keeps its one animation.
    EXPECT_TRUE(a->animationMap.pending("Idle"));
    // A script receives a plain map, which cannot build entries on demand, so reading the field
    // builds whatever is still pending.
    Ref<runtime::Map> table = runtime::reflect::getField(a, "animationMap").as<runtime::Map>();
    ASSERT_TRUE(table);
    EXPECT_FALSE(a->animationMap.pending("Idle"));
    EXPECT_FALSE(a->animationMap.pending("recyclingDefault"));
    std::vector<std::string> names;
    for (auto& [name, built] : a->animationMap) {
        names.push_back(name);
        // The table and the actor must hold the same object under each name, or a script would
        // change a copy that is not shown.
        EXPECT_EQ(table->get(name).as<SheetAnimation>(), built) << name;
    }
    // Names come in byte order, which puts capitals before the lowercase recyclingDefault.
    EXPECT_EQ(names, (std::vector<std::string>{"Idle", "Run", "Walk", "recyclingDefault"}));
    expectSameAnimation(*a->animationMap.at("Idle"), *madeAtOnce(sprite->animations[0]));
    EXPECT_EQ(a->animationMap.find("Idle")->second, a->animationMap["Idle"]);
}

TEST_F(AnimationTest, AnAnimationBuiltLateIsShownOrHiddenAsIfMadeAtOnce) {
    anim(0, "Idle", 1);
    anim(1, "Walk", 2);
    struct Case {
        const char* what;
        // Runs between the actor's creation and the first request for Idle, so the late build has
        // to reflect what happened in the meantime.
        void (*before)(Actor&);
        bool idleVisible;
    };
    const Case cases[] = {
        {"nothing done", [](Actor&) {}, true},
        {"drawing off", [](Actor& a) { a.disableActorDrawing(); }, false},
        {"drawing off and on", [](Actor& a) {
             a.disableActorDrawing();
             a.enableActorDrawing();
         }, true},
        {"destroyed", [](Actor& a) { a.destroy(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<Actor> a = build(1);
        c.before(*a);
        // Ensures that the action itself did not build the animation, which would leave the late
        // path untested.
        ASSERT_TRUE(a->animationMap.pending("Idle"));
        EXPECT_EQ(a->animationMap.at("Idle")->visible(), c.idleVisible);
        EXPECT_EQ(a->animationMap.at("recyclingDefault")->visible(), c.idleVisible);
    }

    // One added after drawing was turned off starts visible, as it always did.
    Ref<Actor> a = build(1);
    a->disableActorDrawing();
    // Turning drawing off affects the entries present at that time, so this later one does not
    // inherit it.
    a->addAnim(7, "Late", make<platform::BitmapData>(8, 8), 1, 1, 1, 0, 0, {100}, false, nullptr);
    EXPECT_TRUE(a->animationMap.at("Late")->visible());

    // A strip or animation put in under a name replaces what waited there.
    Ref<SheetAnimation> own = madeAtOnce(sprite->animations[0]);
    // A finished animation takes the place of the waiting strip, so nothing is pending and the
    // very object passed in is returned.
    a->addAnimation("Idle", own);
    EXPECT_FALSE(a->animationMap.pending("Idle"));
    EXPECT_EQ(a->animationMap.at("Idle"), own);
    // The reverse case: a strip replaces a finished animation and waits again. Its image is null,
    // so it is built from the 16 pixel placeholder.
    a->addAnim(8, "Idle", nullptr, 1, 1, 1, 0, 0, {100}, false, nullptr);
    EXPECT_TRUE(a->animationMap.pending("Idle"));
    EXPECT_EQ(a->animationMap.at("Idle")->frameWidth, 16);  // the placeholder
}

TEST_F(AnimationTest, AnImageDisposedBeforeItsAnimationIsShownGivesTheSizeItHadWhenTheActorWasMade) {
    Ref<Animation> idle = anim(0, "Idle", 1);
    anim(1, "Walk", 2);
    Ref<Actor> a = build(1);
    // Disposed while Idle still waits, so the 32 by 32 frame size has to come from what was noted
    // when the actor was made, not from the image at the time of the switch.
    idle->imgData->dispose();
    a->switchAnimation("Idle");
    EXPECT_DOUBLE_EQ(a->cacheWidth, 32);
    EXPECT_DOUBLE_EQ(a->cacheHeight, 32);
}

}  // namespace
}  // namespace quarvel
