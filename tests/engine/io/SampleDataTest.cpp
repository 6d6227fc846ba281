/*
 * Loads the generated sample game data whole and checks that resources of several kinds come out
 * under their ids and names. Then it follows atlas 1 through loading and unloading, and checks
 * that the parsed XML is gone once the scene list has been read. The asset root, image folder and
 * scale are process-wide statics, so the fixture saves them, sets its own and puts them back. The
 * checks before the atlas is loaded depend on their place in the test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/Engine.h"
#include "engine/io/Data.h"
#include "engine/data/Font.h"
#include "engine/data/GameModel.h"
#include "engine/io/GameModelReader.h"
#include "engine/io/ModelClasses.h"
#include "engine/data/Sound.h"
#include "engine/data/ActorType.h"
#include "engine/data/Animation.h"
#include "engine/data/Sprite.h"
#include "engine/data/background/ImageBackground.h"
#include "engine/data/background/ScrollingBackground.h"
#include "engine/data/Tile.h"
#include "engine/data/Tileset.h"
#include "platform/assets/Assets.h"
#include "tests/support/TraceCapture.h"
#include "tests/support/EngineHarness.h"

using namespace quarvel;
using runtime::Ref;

namespace {

// The generated sample game data, loaded whole.
class SampleDataTest : public ::testing::Test {
protected:
    // A skip returns before active_ is set. TearDown still runs then, and must not write the empty
    // saved values over the real settings.
    void SetUp() override {
        const std::filesystem::path bin = testsupport::EngineHarness::fixtureData();
        if (bin.empty() || !std::filesystem::exists(bin / "assets/data/resources.xml"))
            GTEST_SKIP() << "no generated fixture data under QUARVEL_BINARY_DIR";
        savedRoot_ = platform::Assets::root();
        savedBase_ = Engine::IMG_BASE;
        savedScale_ = Engine::SCALE;
        platform::Assets::setRoot(bin);
        Engine::IMG_BASE = "1x";
        Engine::SCALE = 1;
        registerModelDataClasses();
        // Instances left by an earlier test would have been read under another root, so they go
        // before the test's first get.
        Data::reset();
        GameModel::reset();
        Animation::allAnimations.clear();
        active_ = true;
    }
    void TearDown() override {
        if (!active_) return;
        Data::reset();
        GameModel::reset();
        Animation::allAnimations.clear();
        platform::Assets::setRoot(savedRoot_);
        Engine::IMG_BASE = savedBase_;
        Engine::SCALE = savedScale_;
    }

private:
    bool active_ = false;
    std::filesystem::path savedRoot_;
    std::string savedBase_;
    double savedScale_ = 1;
};

}  // namespace

TEST_F(SampleDataTest, EveryResourceKindLoadsAndIsIndexed) {
    testsupport::TraceCapture trace;
    Data* data = Data::get();
    ASSERT_TRUE(data);
    for (std::int32_t id : {3, 9, 15, 17, 19, 21, 27, 37}) EXPECT_TRUE(data->resourceAs<Sprite>(id)) << id;
    for (std::int32_t id : {4, 10, 16, 18, 20, 22, 24, 28, 38}) EXPECT_TRUE(data->resourceAs<ActorType>(id)) << id;
    EXPECT_TRUE(data->resourceAs<Tileset>(44));
    EXPECT_TRUE(data->resourceAs<Tileset>(153));
    EXPECT_TRUE(data->resourceAs<ImageBackground>(129));
    EXPECT_TRUE(data->resourceAs<ScrollingBackground>(130));
    EXPECT_TRUE(data->resourceAs<Font>(133));
    EXPECT_TRUE(data->resourceAs<Sound>(200));
    EXPECT_TRUE(data->resourceAs<Sound>(210));
    // Nine matches the ids in the loop above, so those are all the actor types there are.
    EXPECT_EQ(data->getAllActorTypes().size(), 9u);
    EXPECT_EQ(data->getResourcesOfType(ImageBackground::staticClass()).size(), 4u);
    EXPECT_EQ(data->resourceNamed("Sprite_Player"), data->resource(3));
    EXPECT_EQ(data->resourceNamed("Player"), data->resource(4));
    EXPECT_FALSE(data->behaviors.empty());

    // The "Main" atlas is loaded from the start; "Level" is not.
    Ref<Sprite> player = data->resourceAs<Sprite>(3);
    // Asserted because at(1) below throws on a missing key.
    ASSERT_TRUE(player->animations.count(1));
    EXPECT_TRUE(player->animations.at(1)->imgData);
    EXPECT_EQ(player->animations.at(1)->framesAcross, 2);
    EXPECT_EQ(player->animations.at(2)->durations.back(), 90);
    EXPECT_TRUE(data->resourceAs<Tileset>(44)->tilesheet);
    Ref<Tileset> special = data->resourceAs<Tileset>(153);
    EXPECT_FALSE(special->tilesheet);

    // Drops the traces of the first load, so that the message found next comes from this call.
    trace.clear();
    data->loadAtlas(1);
    EXPECT_TRUE(trace.contains("Load Atlas: 1"));
    // The same tileset object as before the call: loading fills it in place, and references
    // already held see the sheet.
    ASSERT_TRUE(special->tilesheet);
    EXPECT_TRUE(data->resourceAs<Sprite>(17)->animations.at(0)->imgData);
    // These flags make sure the loop met both kinds of tile; without them a tileset with neither
    // would pass.
    bool autotile = false, animated = false;
    for (const Ref<Tile>& t : special->tiles) {
        // The tile list may have empty slots.
        if (!t) continue;
        if (t->autotileFormat) {
            autotile = true;
            ASSERT_EQ(t->autotiles.size(), static_cast<std::size_t>(t->autotileFormat->autotileArrayLength));
            for (const Ref<Tile>& piece : t->autotiles) EXPECT_TRUE(piece->data);
        }
        if (t->isAnimated() && !t->autotileFormat) {  // an autotile draws from its pieces
            animated = true;
            EXPECT_TRUE(t->data);
        }
    }
    EXPECT_TRUE(autotile);
    EXPECT_TRUE(animated);
    data->unloadAtlas(1);
    EXPECT_TRUE(trace.contains("Unload Atlas: 1"));
    // Unloading takes the sheet away from the same object again, and its image, stored under the
    // tileset's id, leaves the assets too.
    EXPECT_FALSE(special->tilesheet);
    EXPECT_FALSE(data->resourceAssets->exists("153.png"));

    GameModel* model = GameModel::get();
    GameModelReader::loadScenes(*model);
    EXPECT_FALSE(model->scenes.empty());
    EXPECT_FALSE(data->gameXML);
    EXPECT_FALSE(data->sceneListXML);
}
