#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/layers/Layer.h"
#include "engine/world/Actor.h"
#include "engine/world/ActorHost.h"
#include "engine/world/ActorTable.h"
#include "engine/world/LayerStack.h"
#include "engine/world/SceneState.h"
#include "platform/display/Sprite.h"
#include "runtime/IntMap.h"

namespace quarvel {
namespace {

using runtime::make;
using runtime::Ref;

// A host with a scene state of its own and nothing else: the layer stack
// asks it only for the state (its own facets are never used).
class StateOnlyHost final : public ActorHost {
public:
    StateOnlyHost() : ActorHost(scene) {}
    SceneState scene;

    LayerStack& layers() override { return ownLayers_; }
    ActorTable& actors() override { return ownActors_; }
    platform::Sprite* hud() override { return nullptr; }
    void handleCollision(const Ref<Actor>&, const Ref<Collision>&) override {}

private:
    Ref<platform::Sprite> noMaster_;
    LayerStack ownLayers_{*this, noMaster_};
    ActorTable ownActors_{*this, ownLayers_};
};

Ref<Layer> layerOf(std::int32_t id, const std::string& name) {
    return Layer::create(id, name, 0, 1, 1, 1, std::nullopt, nullptr);
}

// The engine builds its display stack after the stack is made (and again
// for a new run): the stack must use the container that is there now.
TEST(LayerStackTest, UsesTheContainerThatIsThereWhenAsked) {
    StateOnlyHost host;
    Ref<platform::Sprite> master;
    LayerStack stack(host, master);

    stack.insertLayer(layerOf(4, "early"), 0);
    EXPECT_EQ(stack.getNumberOfLayers(), 0);
    EXPECT_FALSE(host.scene.layers.get(4));

    master = make<platform::Sprite>();
    stack.insertLayer(layerOf(7, "back"), 0);
    stack.insertLayer(layerOf(9, "front"), 1);
    EXPECT_EQ(master->numChildren(), 2);
    EXPECT_EQ(stack.getNumberOfLayers(), 2);
    EXPECT_EQ(stack.getBottomLayer(), 7);
    EXPECT_EQ(stack.getTopLayer(), 9);

    master = make<platform::Sprite>();
    EXPECT_EQ(stack.getNumberOfLayers(), 0);
}

// Front, back and middle follow the container's order as layers come and go.
TEST(LayerStackTest, FrontBackAndMiddleFollowInsertionAndRemoval) {
    StateOnlyHost host;
    Ref<platform::Sprite> master = make<platform::Sprite>();
    LayerStack stack(host, master);
    Ref<Layer> a = layerOf(1, "a"), b = layerOf(2, "b"), c = layerOf(3, "c");
    stack.insertLayer(a, 0);
    stack.insertLayer(c, 1);
    stack.insertLayer(b, 1);  // between a and c
    EXPECT_EQ(stack.getBottomLayer(), 1);
    EXPECT_EQ(stack.getMiddleLayer(), 2);
    EXPECT_EQ(stack.getTopLayer(), 3);
    EXPECT_EQ(stack.getOrderOfLayer(1, "c"), 2);
    EXPECT_EQ(stack.getLayer(0, "2"), b);

    stack.removeLayer(c);
    EXPECT_EQ(stack.getTopLayer(), 2);
    EXPECT_EQ(stack.getLayer(1, "c"), nullptr);
    EXPECT_EQ(stack.getOrderOfLayer(1, "c"), -1);
    EXPECT_EQ(stack.getNextLayerID(), 3);
}

}  // namespace
}  // namespace quarvel
