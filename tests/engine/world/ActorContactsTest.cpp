// Box2D contacts of actors in a real world: a box falls onto terrain and comes
// to rest, its collision records carry sides, kinds and normals seen from each
// actor, and an animation switch that rebuilds fixtures ends their contacts once.
#include <gtest/gtest.h>

#include <limits>

#include "engine/data/ShapeData.h"
#include "engine/collision/Grid.h"
#include "engine/collision/Collision.h"
#include "engine/collision/CollisionPoint.h"
#include "engine/physics/ContactListener.h"
#include "tests/engine/world/ActorWorld.h"

namespace actortest {
namespace {

using quarvel::Actor;
using quarvel::ActorDef;
using quarvel::Collision;
using quarvel::CollisionPoint;

// An actor that counts the contact ends it hears of.
class CountingActor : public Actor {
public:
    using Actor::Actor;
    int ended = 0;
    void removeContact(b2Contact* contact, std::int32_t key) override {
        if (contacts.count(key)) ++ended;
        Actor::removeContact(contact, key);
    }
};

class ActorContactsTest : public ActorWorld {
protected:
    void SetUp() override {
        ActorWorld::SetUp();
        engine->world->world().SetGravity(b2Vec2(0, 20));
    }
    // A dynamic 32 x 32 box of group 3, its centre at (x, y) pixels.
    Ref<Actor> box(double x, double y) {
        auto a = make<Actor>(ActorDef{.engine = engine.get(), .ID = next++, .groupID = 3, .x = x / 10, .y = y / 10});
        a->cacheWidth = a->cacheHeight = 32;
        loose.push_back(a);
        return a;
    }
    // A static terrain piece (group 1) of w x h pixels centred at (x, y).
    template <class T = Actor>
    Ref<T> ground(double x, double y, double w, double h) {
        auto g = make<T>(ActorDef{.engine = engine.get(),
                                  .ID = next++,
                                  .groupID = 1,
                                  .x = x / 10,
                                  .y = y / 10,
                                  .width = w,
                                  .height = h,
                                  .isStationary = true});
        loose.push_back(g);
        return g;
    }
    // Collects every record handed to the actor's own collision listeners.
    void listen(const Ref<Actor>& a, std::vector<Ref<Collision>>& into) {
        a->collisionListeners->push(Dynamic(runtime::fn([&into](runtime::Args args) {
            into.push_back(runtime::arg(args, 0).as<Collision>());
            return Dynamic();
        })));
        ++a->collisionListenerCount;
    }
    std::int32_t next = 1;
};

TEST_F(ActorContactsTest, ABoxFallsOntoTerrainAndComesToRest) {
    auto floor = ground(200, 300, 400, 20);
    auto crate = box(200, 100);
    std::vector<Ref<Collision>> seen;
    listen(crate, seen);
    double lastY = 0;
    for (int i = 0; i < 300; ++i) {
        lastY = crate->realY;
        step(1, {crate, floor});
    }
    // Resting on the floor's top (290) with its bottom edge.
    EXPECT_NEAR(crate->realY, 290 - 16, 0.5);
    EXPECT_NEAR(crate->realY, lastY, 1e-3);
    EXPECT_NEAR(crate->getYVelocity(), 0, 1e-2);
    ASSERT_FALSE(seen.empty());
    // The same record every step of the contact.
    EXPECT_EQ(seen.front(), seen.back());
    EXPECT_EQ(crate->collisions.size(), 1u);
    EXPECT_EQ(crate->getLastCollidedActor(), floor);
}

// The simple world: an actor made from its type falls onto the tiles of a
// tile layer's grid and comes to rest on them, flush with their top.
TEST_F(ActorContactsTest, ASimpleActorFallsOntoTileTerrainAndComesToRest) {
    quarvel::CollisionGroups::current().groupsCollidesWith[3] = {1};
    model->groupsCollidesWith[3] = {1};
    engine->gravityY = 20;
    auto tiles = make<Actor>();
    tiles->groupID = 1;
    tiles->physicsMode = 1;
    tiles->cacheWidth = 320;
    tiles->cacheHeight = 320;
    auto grid = make<quarvel::Grid>(320, 320, 32, 32);
    grid->setRect(0, 9, 10, 1, true);  // the bottom row, its top at y 288
    tiles->set_shape(grid);
    tiles->colX = tiles->colY = 0;
    group(1)->addChild(Dynamic(tiles));
    loose.push_back(tiles);

    Ref<Actor> ball = engine->actors().createActor(placed(5, kSimpleType, 100, 40));
    ASSERT_TRUE(ball);
    for (int i = 0; i < 300; ++i) ball->innerUpdate(10, false);
    EXPECT_DOUBLE_EQ(ball->getY() + 32, 288);
    EXPECT_DOUBLE_EQ(ball->getX(), 100);
    // Gravity keeps pressing; the move is stopped each step.
    const double y = ball->realY;
    ball->innerUpdate(10, false);
    EXPECT_DOUBLE_EQ(ball->realY, y);
    EXPECT_LT(ball->ySpeed, 1);
    quarvel::CollisionGroups::current().groupsCollidesWith.erase(3);
}

// The player on a floor sees the normal pointing up, toward itself, whether
// Box2D made the player's fixture A or B; its sides and kinds match, and the
// floor's own record is the same contact seen from below.
TEST_F(ActorContactsTest, RecordsShowSidesKindsAndNormalsFromEachActor) {
    for (bool playerFirst : {true, false}) {
        SCOPED_TRACE(playerFirst ? "player is fixture A" : "player is fixture B");
        // A fresh world: the body made first gets the lower proxy, fixture A.
        engine->world = std::make_unique<quarvel::PhysicsWorld>(b2Vec2(0, 20));
        Ref<Actor> player, floor;
        if (playerFirst) {
            player = box(100, 100 - 16 - 10 + 0.1);
            floor = ground(100, 100, 200, 20);
        } else {
            floor = ground(100, 100, 200, 20);
            player = box(100, 100 - 16 - 10 + 0.1);
        }
        std::vector<Ref<Collision>> mine, theirs;
        listen(player, mine);
        listen(floor, theirs);
        step(3, {player, floor});
        ASSERT_FALSE(mine.empty());
        ASSERT_FALSE(theirs.empty());
        ASSERT_EQ(player->contacts.size(), 1u);
        b2Contact* c = player->contacts.begin()->second;
        const bool playerIsA = c->GetFixtureA()->GetBody() == player->body;
        EXPECT_EQ(playerIsA, playerFirst);

        const Ref<Collision>& p = mine.back();
        EXPECT_EQ(p->thisActor, player.get());
        EXPECT_EQ(p->otherActor, floor.get());
        EXPECT_TRUE(p->thisFromBottom);
        EXPECT_FALSE(p->thisFromTop);
        EXPECT_TRUE(p->otherFromTop);
        EXPECT_TRUE(p->thisCollidedWithTile);
        EXPECT_FALSE(p->thisCollidedWithActor);
        EXPECT_TRUE(p->otherCollidedWithActor);
        ASSERT_FALSE(p->points->items.empty());
        for (const Dynamic& d : p->points->items) {
            auto pt = d.as<CollisionPoint>();
            EXPECT_NEAR(pt->normalY, -1, 1e-5);
            EXPECT_NEAR(pt->normalX, 0, 1e-5);
        }

        const Ref<Collision>& f = theirs.back();
        EXPECT_EQ(f->thisActor, floor.get());
        EXPECT_TRUE(f->thisFromTop);
        EXPECT_TRUE(f->otherFromBottom);
        EXPECT_TRUE(f->thisCollidedWithActor);
        EXPECT_TRUE(f->otherCollidedWithTile);
        for (const Dynamic& d : f->points->items) EXPECT_NEAR(d.as<CollisionPoint>()->normalY, 1, 1e-5);

        for (auto& a : {player, floor}) a->destroy();
        loose.clear();
    }
}

// Records go only to actors that handle collisions, and leave with the contact.
TEST_F(ActorContactsTest, RecordsLeaveWithTheirContactAndSkipActorsThatHandleNone) {
    auto floor = ground(100, 100, 200, 20);
    auto crate = box(100, 100 - 26 + 0.1);
    std::vector<Ref<Collision>> seen;
    listen(crate, seen);
    floor->handlesCollisions = false;
    step(2, {crate, floor});
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(crate->collisions.size(), 1u);
    floor->handlesCollisions = true;
    step(1, {crate, floor});
    EXPECT_EQ(seen.size(), 1u);
    crate->setY(-500, true);
    step(2, {crate, floor});
    EXPECT_TRUE(crate->contacts.empty());
    EXPECT_TRUE(crate->collisions.empty());
    EXPECT_EQ(seen.size(), 1u);
    // A destroyed actor forgets its contacts on both sides.
    crate->setY(100 - 10 - 32 + 0.1, true);  // its bottom just inside the floor
    step(2, {crate, floor});
    ASSERT_FALSE(floor->contacts.empty());
    crate->destroy();
    EXPECT_TRUE(floor->contacts.empty());
    EXPECT_FALSE(crate->getLastCollidedActor());
}

Ref<quarvel::AnimationShape> boxShape(float hw, float hh) {
    quarvel::ShapeData d;
    d.kind = quarvel::ShapeData::Kind::Polygon;
    b2PolygonShape p;
    p.SetAsBox(hw, hh);
    d.polygons.push_back(p);
    quarvel::FixtureDef def;
    def.density = 1;
    def.groupID = 3;
    return make<quarvel::AnimationShape>(def, d);
}

// An animation of other shapes rebuilds the fixtures: the contact with the
// floor ends once for both actors, and the new fixtures touch again later.
TEST_F(ActorContactsTest, AnimationSwitchRebuildsFixturesAndEndsTheirContactsOnce) {
    std::map<std::int32_t, Ref<quarvel::AnimationShape>> small, wide;
    small[0] = boxShape(1.6f, 1.6f);
    wide[0] = boxShape(3.2f, 1.6f);
    auto strip = make<quarvel::Sprite>(40, 0, "Shifter", 32, 32, 0);
    for (auto [id, name, shapes] : {std::tuple{0, "Small", small}, {1, "Wide", wide}}) {
        auto anim = make<quarvel::Animation>(id, name, 40, std::map<std::int32_t, Ref<quarvel::Hitbox>>{}, shapes,
                                             true, false, 32, 32, 16.0, 16.0, std::vector<std::int32_t>{100}, 1, 1, 1,
                                             0);
        anim->imgData = make<platform::BitmapData>(32, 32);
        strip->animations[id] = anim;
    }
    auto floor = ground<CountingActor>(100, 100, 200, 20);
    quarvel::BodyDef def;
    def.type = b2_dynamicBody;
    def.mass = 1;
    def.friction = std::numeric_limits<double>::max();  // the shapes keep their own
    auto mover = make<CountingActor>(ActorDef{.engine = engine.get(),
                                              .ID = 50,
                                              .groupID = 3,
                                              .x = 84 / 10.0,
                                              .y = (100 - 10 - 32 + 0.1) / 10,
                                              .sprite = strip.get(),
                                              .bodyDef = &def});
    loose.push_back(mover);
    ASSERT_EQ(mover->getAnimation(), "Small");
    std::vector<Ref<Collision>> seen;
    listen(mover, seen);
    step(3, {mover, floor});
    ASSERT_EQ(mover->contacts.size(), 1u);
    const std::size_t live = quarvel::ContactListener::instance().liveCount();

    mover->switchAnimation("Wide");
    EXPECT_EQ(floor->ended, 1);
    EXPECT_EQ(mover->ended, 1);
    EXPECT_TRUE(mover->contacts.empty());
    EXPECT_TRUE(floor->contacts.empty());
    EXPECT_TRUE(mover->collisions.empty());
    EXPECT_EQ(quarvel::ContactListener::instance().liveCount(), live - 1);
    int fixtures = 0;
    for (b2Fixture* f = mover->body->GetFixtureList(); f; f = f->GetNext()) ++fixtures;
    EXPECT_EQ(fixtures, 1);

    step(3, {mover, floor});
    EXPECT_EQ(floor->ended, 1);  // Box2D's own end of the old contact found nothing left
    EXPECT_EQ(mover->contacts.size(), 1u);
    EXPECT_EQ(floor->contacts.size(), 1u);
}

}  // namespace
}  // namespace actortest
