// Terrain regions: static solid bodies from their shapes in their own group,
// sizes, colour, and collisions that hold before and after a resize.
#include <gtest/gtest.h>

#include "engine/physics/Body.h"
#include "tests/engine/world/RegionFixture.h"

namespace {

using quarvel::Actor;
using quarvel::Engine;
using quarvel::Terrain;
using regiontest::FallingScene;
using regiontest::RegionScene;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

TEST_F(RegionScene, ATerrainIsAStaticSolidBodyOfItsPieces) {
    b2PolygonShape a = boxAt(2, 1), b = boxAt(1, 1, 3, 0);
    auto t = make<Terrain>(engine.get(), 10, 10, pieces({a, b}), 5, 0xFF8000);
    EXPECT_EQ(t->getFillColor(), 16744448);
    EXPECT_EQ(t->ID, Terrain::UNSET_ID);
    EXPECT_EQ(t->groupID, 5);
    EXPECT_TRUE(t->isTerrainRegionActor);
    EXPECT_FALSE(t->isRegionActor);
    EXPECT_TRUE(t->alwaysSimulate);
    ASSERT_NE(t->body, nullptr);
    EXPECT_EQ(t->body->GetType(), b2_staticBody);
    EXPECT_TRUE(t->body->IsFixedRotation());
    EXPECT_TRUE(quarvel::isIgnoringGravity(*t->body));
    // The constructor's fixture from the first piece, then one per piece in the terrain's group.
    EXPECT_EQ(fixtureCount(t->body), 3);
    int ownGroup = 0;
    for (const b2Fixture* f = t->body->GetFixtureList(); f; f = f->GetNext()) {
        EXPECT_FALSE(f->IsSensor());
        EXPECT_EQ(quarvel::fixtureGroup(*f), 5);
        if (quarvel::fixtureData(f)->groupID == 5) ++ownGroup;
    }
    EXPECT_EQ(ownGroup, 2);
    // x from -2 to 4, y from -1 to 1 physics units.
    EXPECT_DOUBLE_EQ(t->getWidth(), 60);
    EXPECT_DOUBLE_EQ(t->getHeight(), 20);
    EXPECT_DOUBLE_EQ(t->originalWidth, 60);
    t->destroy();
}

TEST_F(RegionScene, ACircleTerrainIsItsDiameterWide) {
    auto t = make<Terrain>(engine.get(), 0, 0, pieces({circle(1.5f)}), 1);
    EXPECT_TRUE(t->isCircle);
    EXPECT_DOUBLE_EQ(t->getWidth(), 30);
    EXPECT_DOUBLE_EQ(t->getHeight(), 30);
    EXPECT_EQ(t->getFillColor(), 0);
    EXPECT_EQ(fixtureCount(t->body), 1);
    t->destroy();
}

TEST_F(RegionScene, ResizingKeepsTheCornerAndResetReturns) {
    Ref<Terrain> t = engine->regions().createBoxTerrainRegion(100, 200, 64, 32);
    EXPECT_FLOAT_EQ(t->body->GetPosition().x, 13.2f);
    EXPECT_FLOAT_EQ(t->body->GetPosition().y, 21.6f);
    t->setRegionSize(100, 20);
    EXPECT_DOUBLE_EQ(t->getWidth(), 100);
    EXPECT_DOUBLE_EQ(t->getHeight(), 20);
    // The centre moved by half the difference; the top-left corner stayed.
    EXPECT_FLOAT_EQ(t->body->GetPosition().x, 15);
    EXPECT_FLOAT_EQ(t->body->GetPosition().y, 21);
    ASSERT_EQ(fixtureCount(t->body), 1);
    const b2Fixture* f = t->body->GetFixtureList();
    EXPECT_FALSE(f->IsSensor());
    EXPECT_EQ(quarvel::fixtureGroup(*f), 1);
    EXPECT_FLOAT_EQ(f->GetFriction(), 1);
    EXPECT_FLOAT_EQ(f->GetDensity(), 0.1f);

    t->resetSize();
    EXPECT_DOUBLE_EQ(t->getWidth(), 64);
    EXPECT_FLOAT_EQ(t->body->GetPosition().x, 13.2f);
    EXPECT_FLOAT_EQ(t->body->GetPosition().y, 21.6f);

    t->setRegionDiameter(40);
    EXPECT_DOUBLE_EQ(t->getHeight(), 40);
}

TEST_F(RegionScene, LocationAndFollowPlaceTheTerrain) {
    Ref<Terrain> t = engine->regions().createBoxTerrainRegion(0, 0, 40, 20);
    t->setLocation(0, 0);
    EXPECT_FLOAT_EQ(t->body->GetPosition().x, 2);
    EXPECT_FLOAT_EQ(t->body->GetPosition().y, 1);
    Ref<Actor> a = box(1, 300, 300, 20, 10);
    a->realX = 200;
    a->realY = 50;
    t->follow(a);
    EXPECT_FLOAT_EQ(t->body->GetPosition().x, 21);
    EXPECT_FLOAT_EQ(t->body->GetPosition().y, 5.5f);
}

// A 16 px box dropped over a 200 by 20 terrain whose top is at y 300.
class Landing : public FallingScene {
protected:
    void SetUp() override {
        FallingScene::SetUp();
        floor = engine->regions().createBoxTerrainRegion(100, 300, 200, 20);
        faller = box(1, 200, 250);
        faller->body->SetAwake(true);
    }
    // The faller's bottom edge, pixels.
    double bottom() const { return faller->body->GetPosition().y * 10 + 8; }
    Ref<Terrain> floor;
    Ref<Actor> faller;
};

TEST_F(Landing, ABoxRestsOnTheTerrain) {
    step(200);
    EXPECT_NEAR(bottom(), 300, 1);
    EXPECT_NEAR(faller->body->GetLinearVelocity().y, 0, 0.05);
}

TEST_F(Landing, ABoxKeepsRestingAfterTheTerrainGrows) {
    step(200);
    // Wider and thinner: the top-left corner stays, so the top is still at 300.
    floor->setRegionSize(400, 10);
    step(200);
    EXPECT_NEAR(bottom(), 300, 1);
    EXPECT_NEAR(faller->body->GetLinearVelocity().y, 0, 0.05);
    // Back to its size: still solid.
    floor->resetSize();
    step(100);
    EXPECT_NEAR(bottom(), 300, 1);
}

TEST_F(Landing, ABoxStillLandsOnAResizedTerrainItFallsOnto) {
    floor->setRegionSize(100, 40);
    step(200);
    EXPECT_NEAR(bottom(), 300, 1);
}

TEST_F(RegionScene, TerrainFieldsByName) {
    Ref<Terrain> t = engine->regions().createBoxTerrainRegion(0, 0, 40, 20, 2);
    auto o = Ref<runtime::Object>(t);
    EXPECT_EQ(runtime::reflect::getField(o, "regionWidth").toFloat(), 40);
    EXPECT_TRUE(runtime::reflect::getField(o, "isTerrainRegion").toBool());
    EXPECT_EQ(runtime::reflect::callMethod(o, "getFillColor", {}).toInt(), 0);
    ASSERT_NE(runtime::ClassRegistry::find("com.quarvel.models.Terrain"), nullptr);
}

}  // namespace
