// Regions: construction from shapes or bounds, the actors inside, enter and
// exit announcements in their order and once each, sizes and placement, and
// the mouse over a region.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/physics/Body.h"
#include "tests/engine/world/RegionFixture.h"

namespace {

using quarvel::Actor;
using quarvel::Engine;
using quarvel::Region;
using regiontest::RegionScene;
using regiontest::SimpleRegionScene;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

// A registered box region of w by h pixels whose top-left corner is at (x, y).
Ref<Region> boxRegion(Engine& e, double x, double y, double w, double h) { return e.regions().createBoxRegion(x, y, w, h); }

// Both listeners write to one log, so a test can check the order between enters and exits as well
// as their number. RegionScene::step runs the world first and the regions' updates after it. A
// contact found by the world is therefore announced in the same step.
class Regions : public RegionScene {
protected:
    // Region 40 by 40 at (100, 100)..(140, 140), with enter and exit logs.
    void SetUp() override {
        // The base SetUp boots the engine and makes the Box2D world, so it has to run before a
        // region can be created.
        RegionScene::SetUp();
        region = boxRegion(*engine, 100, 100, 40, 40);
        // The logger keeps a reference to log. As a fixture member, log lasts until after TearDown
        // has destroyed the region that holds the listeners.
        region->whenActorEntersListeners->push(logger(log, "in "));
        region->whenActorExitsListeners->push(logger(log, "out "));
    }
    Ref<Region> region;
    std::vector<std::string> log;
};

// The region covers 100 to 140 on both axes and the actor is 16 pixels wide. At 300 it spans 292
// to 308 and is well clear; at 120 it spans 112 to 128 and is wholly inside. The extra steps after
// each move show that staying in or out is not announced again.
TEST_F(Regions, AnActorEnteringAndLeavingIsAnnouncedOnceEach) {
    Ref<Actor> a = box(7, 300, 300);
    step(2);
    EXPECT_TRUE(log.empty());

    place(a, 120, 120);
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"in 7"}));
    EXPECT_TRUE(region->containsActor(a));
    EXPECT_TRUE(engine->regions().isInRegion(a, region));
    step(3);
    EXPECT_EQ(log.size(), 1u);

    place(a, 300, 120);
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"in 7", "out 7"}));
    EXPECT_FALSE(region->containsActor(a));
    step(3);
    EXPECT_EQ(log.size(), 2u);
}

// The exit is still announced after destroy, and the listener still gets the actor with its ID;
// the logger would write -99 for anything that is not an actor. TearDown calls destroy on the same
// actor again, so a second call has to be harmless.
TEST_F(Regions, AnActorDestroyedInsideLeaves) {
    Ref<Actor> a = box(7, 120, 120);
    step();
    a->destroy();
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"in 7", "out 7"}));
    EXPECT_TRUE(region->getContainedActors()->entries.empty());
}

// The actors stand clear of the region and the world is not stepped, so the direct calls are the
// one source of changes. addActor and removeActor only queue the announcements; innerUpdate makes
// them, newest first.
TEST_F(Regions, AnnouncementsComeLastInFirstEntersBeforeExits) {
    Ref<Actor> a = box(1, 300, 300), b = box(2, 340, 300), c = box(3, 380, 300);
    region->addActor(a);
    region->addActor(b);
    region->innerUpdate(10, true);
    EXPECT_EQ(log, (std::vector<std::string>{"in 2", "in 1"}));

    log.clear();
    // c comes and goes between two updates: both calls, enter first.
    region->removeActor(a);
    // The removals are queued as 1, then 3. The enter of 3 is announced first, then the exits from
    // the newest back: 3, then 1.
    region->addActor(c);
    region->removeActor(c);
    region->innerUpdate(10, true);
    EXPECT_EQ(log, (std::vector<std::string>{"in 3", "out 3", "out 1"}));
}

// A second add of an actor already inside, or a second remove of one already gone, queues nothing,
// so each pair of calls gives one announcement.
TEST_F(Regions, RepeatedOrCancelledCallsChangeNothing) {
    Ref<Actor> a = box(1, 300, 300);
    region->addActor(a);
    region->addActor(a);
    region->innerUpdate(10, true);
    EXPECT_EQ(log, (std::vector<std::string>{"in 1"}));

    log.clear();
    region->removeActor(a);
    region->removeActor(a);
    region->innerUpdate(10, true);
    EXPECT_EQ(log, (std::vector<std::string>{"out 1"}));

    // Left and back again before the update: neither is announced.
    log.clear();
    region->addActor(a);
    region->innerUpdate(10, true);
    // The actor was already inside at the last update, so remove followed by add cancels out. The
    // opposite order, an add and a remove of an actor that was outside, announces both.
    region->removeActor(a);
    region->addActor(a);
    region->innerUpdate(10, true);
    EXPECT_EQ(log, (std::vector<std::string>{"in 1"}));
    EXPECT_TRUE(region->containsActor(a));
}

// justRemoved is checked as well as the log, since an exit left in the queue could be announced by
// a later update.
TEST_F(Regions, AnActorThatWasNeverInsideDoesNotLeave) {
    Ref<Actor> a = box(1, 300, 300);
    region->removeActor(a);
    region->innerUpdate(10, true);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(region->justRemoved->length(), 0);
}

// An ID of -1 equals Region::UNSET_ID and marks an actor as having no ID, so addActor must turn it
// away. Null has to be accepted by addActor, removeActor and containsActor alike.
TEST_F(Regions, ActorsWithoutAnIdAndNullAreIgnored) {
    Ref<Actor> a = box(-1, 300, 300);
    region->addActor(a);
    region->addActor(nullptr);
    region->removeActor(nullptr);
    region->innerUpdate(10, true);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(region->containsActor(nullptr));
}

// The region is built directly and not through engine->regions(), so it keeps the unset ID and the
// test destroys it itself.
TEST_F(RegionScene, ARegionIsASleepingSensorThatIgnoresGravity) {
    b2PolygonShape piece = boxAt(2, 1);
    auto r = make<Region>(engine.get(), 5, 5, pieces({piece}));
    EXPECT_EQ(r->ID, Region::UNSET_ID);
    EXPECT_EQ(r->groupID, quarvel::CollisionGroups::REGION_ID);
    EXPECT_TRUE(r->isRegionActor);
    EXPECT_FALSE(r->isTerrainRegionActor);
    EXPECT_TRUE(r->alwaysSimulate);
    EXPECT_FALSE(r->solid);
    EXPECT_EQ(r->name(), "Region");
    ASSERT_NE(r->body, nullptr);
    EXPECT_FALSE(r->body->IsAwake());
    EXPECT_TRUE(r->body->IsSleepingAllowed());
    EXPECT_TRUE(quarvel::isIgnoringGravity(*r->body));
    for (const b2Fixture* f = r->body->GetFixtureList(); f; f = f->GetNext()) EXPECT_TRUE(f->IsSensor());
    // boxAt takes half sizes in physics units, and a unit is 10 pixels: 2 by 1 becomes 4 by 2
    // units, which is 40 by 20 pixels.
    EXPECT_DOUBLE_EQ(r->regionWidth, 40);
    EXPECT_DOUBLE_EQ(r->regionHeight, 20);
    EXPECT_FALSE(r->isCircle);
    r->destroy();
}

// In x, a covers -1 to 1 and b covers 2 to 4; in y, c covers -0.5 to 3.5. The size is that of the
// box around all the pieces, so the gap between a and b counts towards the width.
TEST_F(RegionScene, PolygonPiecesAddAFixtureEachAndWidenTheBox) {
    b2PolygonShape a = boxAt(1, 1), b = boxAt(1, 1, 3, 0), c = boxAt(0.5f, 2, 0, 1.5f);
    auto r = make<Region>(engine.get(), 0, 0, pieces({a, b, c}));
    // The body's own fixture from the first piece, then one per piece.
    EXPECT_EQ(fixtureCount(r->body), 4);
    // x from -1 to 4, y from -1 to 3.5 physics units.
    EXPECT_DOUBLE_EQ(r->regionWidth, 50);
    EXPECT_DOUBLE_EQ(r->regionHeight, 45);
    EXPECT_DOUBLE_EQ(r->originalWidth, 50);
    EXPECT_DOUBLE_EQ(r->cacheHeight, 45);
    ASSERT_TRUE(r->copy.has_value());
    r->destroy();
}

// The radius of 2.5 units gives a diameter of 5 units, or 50 pixels. A circle has a single
// fixture, whereas polygon pieces are added on top of the body's own.
TEST_F(RegionScene, ACircleRegionIsItsDiameterWide) {
    auto r = make<Region>(engine.get(), 0, 0, pieces({circle(2.5f)}));
    EXPECT_TRUE(r->isCircle);
    EXPECT_DOUBLE_EQ(r->regionWidth, 50);
    EXPECT_DOUBLE_EQ(r->regionHeight, 50);
    EXPECT_EQ(fixtureCount(r->body), 1);
    r->destroy();
}

// An empty list of pieces is allowed: the size is zero and copy stays empty, as there is no shape
// to keep.
TEST_F(RegionScene, ARegionWithoutShapesHasNoSize) {
    auto r = make<Region>(engine.get(), 0, 0, pieces({}));
    EXPECT_DOUBLE_EQ(r->regionWidth, 0);
    EXPECT_FALSE(r->copy.has_value());
    r->destroy();
}

TEST_F(Regions, SetLocationPutsTheTopLeftCorner) {
    auto r = boxRegion(*engine, 0, 0, 40, 20);
    r->setLocation(0, 0);
    // The body's position is its centre in physics units. With the corner at (0, 0), a 40 by 20
    // region has its centre at (20, 10) pixels, which is (2, 1). getX and getY turn this back into
    // the corner.
    EXPECT_FLOAT_EQ(r->body->GetPosition().x, 2);
    EXPECT_FLOAT_EQ(r->body->GetPosition().y, 1);
    EXPECT_DOUBLE_EQ(r->getX(), 0);
    EXPECT_DOUBLE_EQ(r->getY(), 0);
}

// The new size replaces the fixture instead of adding one, and the new fixture must be a sensor
// again or actors would bump into the region. The centre has to move with the size for the corner
// to stay at (100, 100).
TEST_F(Regions, ResizingKeepsTheCornerAndStillFindsActors) {
    region->setRegionSize(80, 60);
    EXPECT_DOUBLE_EQ(region->regionWidth, 80);
    EXPECT_DOUBLE_EQ(region->cacheHeight, 60);
    EXPECT_EQ(fixtureCount(region->body), 1);
    EXPECT_TRUE(region->body->GetFixtureList()->IsSensor());
    EXPECT_DOUBLE_EQ(region->getX(), 100);
    EXPECT_DOUBLE_EQ(region->getY(), 100);

    // Inside only the grown part.
    Ref<Actor> a = box(4, 170, 150);
    // The region now reaches to (180, 160). The actor spans 162 to 178 by 142 to 158, so the
    // original 40 by 40 region would not touch it.
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"in 4"}));

    // Back at 40 by 40 the region ends at 140, so the actor is outside without having moved and
    // its exit is announced.
    region->resetSize();
    EXPECT_DOUBLE_EQ(region->regionWidth, 40);
    EXPECT_DOUBLE_EQ(region->getX(), 100);
    step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"in 4", "out 4"}));

    region->setRegionDiameter(30);
    EXPECT_DOUBLE_EQ(region->regionHeight, 30);
}

TEST_F(Regions, FollowCentresOnTheActorsBox) {
    Ref<Actor> a = box(4, 300, 300, 20, 10);
    a->realX = 200;
    a->realY = 50;
    region->follow(a);
    // Half the actor's box, (10, 5), is added to realX and realY: (210, 55) pixels, or (21, 5.5)
    // units.
    EXPECT_FLOAT_EQ(region->body->GetPosition().x, 21);
    EXPECT_FLOAT_EQ(region->body->GetPosition().y, 5.5f);
    // Null is ignored and the region stays where it last was.
    region->follow(nullptr);
    EXPECT_FLOAT_EQ(region->body->GetPosition().x, 21);
}

TEST_F(Regions, MouseStatesOverTheRegion) {
    // Input's mouse fields are static and would carry over into later tests, so a destructor
    // resets them however the test body ends.
    struct InputState {
        ~InputState() {
            quarvel::Input::mouseX = quarvel::Input::mouseY = 0;
            quarvel::Input::mousePressed = quarvel::Input::mouseDown = quarvel::Input::mouseReleased = false;
        }
    } restore;
    std::vector<std::int32_t> states;
    region->mouseOverListeners->push(Dynamic(runtime::fn([&](runtime::Args args) {
        states.push_back(runtime::arg(args, 0).toInt());
        return Dynamic();
    })));
    // Only the region is updated here and Input is not, so the mouse fields change only where the
    // test sets them.
    auto update = [&] { region->innerUpdate(10, true); };
    quarvel::Input::mouseX = 50;
    quarvel::Input::mouseY = 50;
    update();  // away
    quarvel::Input::mouseX = 110;
    // The region's last row is 139, as its bottom edge at 140 is already outside, like the right
    // edge tested further down.
    quarvel::Input::mouseY = 139;
    update();  // entered
    update();  // over
    quarvel::Input::mousePressed = quarvel::Input::mouseDown = true;
    update();  // pressed
    // Pressed holds for one update while down stays set, which is what tells state 3 from state 4.
    quarvel::Input::mousePressed = false;
    update();  // held
    quarvel::Input::mouseDown = false;
    quarvel::Input::mouseReleased = true;
    update();  // released
    quarvel::Input::mouseReleased = false;
    quarvel::Input::mouseX = 140;  // the right edge is outside
    update();  // left
    update();  // away
    EXPECT_EQ(states, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, -1, 0}));
}

TEST_F(Regions, ListenersCanBeReachedByName) {
    auto r = Ref<runtime::Object>(region);
    EXPECT_EQ(runtime::reflect::getField(r, "regionWidth").toFloat(), 40);
    EXPECT_TRUE(runtime::reflect::getField(r, "isRegion").toBool());
    Ref<Actor> a = box(9, 120, 120);
    Dynamic args[] = {Dynamic(a)};
    // The call by name takes effect at once: containsActor is true before any update has run,
    // since only the announcement waits for one.
    runtime::reflect::callMethod(r, "addActor", runtime::Args(args, 1));
    EXPECT_TRUE(runtime::reflect::callMethod(r, "containsActor", runtime::Args(args, 1)).toBool());
    const runtime::ClassInfo* cls = runtime::ClassRegistry::find("com.quarvel.models.Region");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(runtime::reflect::getStatic(*cls, "UNSET_ID").toInt(), -1);
}

// ---- without physics ----

TEST_F(SimpleRegionScene, BoundsGiveAHitboxInTheRegionsGroup) {
    // The position is in physics units, so (10, 5) is (100, 50) pixels, while the bounds are in
    // pixels.
    auto r = make<Region>(engine.get(), 10, 5, pieces({}), make<platform::Rectangle>(0, 0, 40, 20));
    EXPECT_EQ(r->body, nullptr);
    EXPECT_EQ(r->physicsMode, 1);
    ASSERT_NE(r->HITBOX, nullptr);
    EXPECT_EQ(r->get_shape(), r->HITBOX);
    EXPECT_DOUBLE_EQ(r->regionWidth, 40);
    EXPECT_DOUBLE_EQ(r->cacheHeight, 20);
    // The offset is minus half the width of 40.
    EXPECT_DOUBLE_EQ(r->currOffset->x, -20);
    // Its top-left corner is its position.
    EXPECT_DOUBLE_EQ(r->colX, 100);
    EXPECT_DOUBLE_EQ(r->colY, 50);
    EXPECT_DOUBLE_EQ(r->getX(), 100);

    // No body to resize: the size and the place stay.
    r->setRegionSize(80, 80);
    EXPECT_DOUBLE_EQ(r->regionWidth, 40);
    EXPECT_DOUBLE_EQ(r->getX(), 100);
    EXPECT_DOUBLE_EQ(r->getY(), 50);

    r->setLocation(0, 0);
    EXPECT_DOUBLE_EQ(r->colX, 0);
    EXPECT_DOUBLE_EQ(r->colY, 0);
    r->destroy();
}

// Unlike the constructor, these two functions take the position in pixels. The circle's radius of
// 16 gives a width of 32.
TEST_F(SimpleRegionScene, BoxAndCircleRegionsTakePixelsAndTheirCorner) {
    Ref<Region> r = engine->regions().createBoxRegion(100, 50, 40, 20);
    EXPECT_DOUBLE_EQ(r->regionWidth, 40);
    EXPECT_DOUBLE_EQ(r->regionHeight, 20);
    EXPECT_DOUBLE_EQ(r->getX(), 100);
    EXPECT_DOUBLE_EQ(r->getY(), 50);
    ASSERT_NE(r->simpleBounds, nullptr);
    EXPECT_DOUBLE_EQ(r->simpleBounds->width, 40);

    Ref<Region> c = engine->regions().createCircularRegion(0, 0, 16);
    EXPECT_DOUBLE_EQ(c->regionWidth, 32);
    EXPECT_DOUBLE_EQ(c->getX(), 0);
    // Both are in the regions group, where the simple physics looks for them.
    auto group = runtime::cast<quarvel::Group>(engine->actors().getGroup(quarvel::CollisionGroups::REGION_ID));
    ASSERT_NE(group, nullptr);
    EXPECT_NE(group->list->indexOf(Dynamic(r)), -1);
    EXPECT_NE(group->list->indexOf(Dynamic(c)), -1);
}

TEST_F(SimpleRegionScene, AnActorWhoseBoxLeftTheRegionIsAnnouncedOut) {
    Ref<Region> r = engine->regions().createBoxRegion(100, 100, 40, 40);
    std::vector<std::string> log;
    r->whenActorEntersListeners->push(logger(log, "in "));
    r->whenActorExitsListeners->push(logger(log, "out "));
    // The simple physics tells the region of an actor moving into it.
    Ref<Actor> a = box(3, 120, 120);
    // There is no world in this scene, so step runs only the regions' updates and the test makes
    // the physics' call itself.
    r->regionAddActor(a.get());
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"in 3"}));
    // The boxes still meet, so this update neither drops the actor nor announces it again.
    step();
    EXPECT_TRUE(r->containsActor(a));
    EXPECT_EQ(log.size(), 1u);
    // The update finds that the boxes no longer meet.
    a->resetReal(300, 120);
    // Nothing calls removeActor. The actor now spans 292 to 308 and the region ends at 140, so the
    // update itself takes it out.
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"in 3", "out 3"}));
    EXPECT_FALSE(r->containsActor(a));
}

}  // namespace
