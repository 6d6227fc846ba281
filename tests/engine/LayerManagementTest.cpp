// The engine's layer registries: building them from a scene's layers (file
// orders count from the front), lookups, moving actors between layers, and
// reordering, inserting and removing layers.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/world/Actor.h"
#include "engine/layers/Layer.h"
#include "engine/data/Scene.h"
#include "engine/layers/BackgroundLayer.h"
#include "platform/display/Sprite.h"
#include "runtime/IntMap.h"
#include "tests/support/TraceCapture.h"

using quarvel::Actor;
using quarvel::BackgroundLayer;
using quarvel::Engine;
using quarvel::Layer;
using quarvel::RegularLayer;
using quarvel::Scene;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Layers are named by kind and id: "L<id>" interactive, "B<id>" background.
struct LayerPlan {
    // build() tests just for 'L'; whatever other letter stands here takes the background branch.
    char kind;
    std::int32_t id;
    // Counts from the front, so it runs opposite to Layer order after initLayers: among three
    // layers, file order 0 ends up at child index 2.
    std::int32_t fileOrder;
};

// SetUp gives the engine only a master sprite, a per-layer actor map and a scene with an empty
// layer table. A test fills that table and runs initLayers, usually through build(), before it
// uses engine->layers().
class LayerTest : public ::testing::Test {
protected:
    // Must replace the whole state, because one test calls it again for each of its cases.
    void SetUp() override {
        engine = make<Engine>();
        engine->master = make<platform::Sprite>();
        engine->actorsPerLayer = make<runtime::IntMap>();
        scene = make<Scene>(1, "Layers");
        scene->layers = std::make_unique<Scene::LayerTable>(16);
        engine->scene = scene;
    }
    // Also called by hand between cases, so static state of one engine does not reach the next.
    void TearDown() override { Engine::resetStatics(); }

    // The scene's layers, then initLayers.
    void build(const std::vector<LayerPlan>& plans) {
        for (const LayerPlan& s : plans) {
            // Kind 'B' with id 11 gives "B11". drawn() returns these names and lookups by name use
            // them, so a plan must not repeat an id within a kind.
            const std::string name = std::string(1, s.kind) + std::to_string(s.id);
            Ref<RegularLayer> l;
            if (s.kind == 'L')
                l = Layer::create(s.id, name, s.fileOrder, 1, 1, 1, platform::BlendMode::NORMAL, nullptr);
            else
                l = make<BackgroundLayer>(s.id, name, s.fileOrder, 1, 1, 1, platform::BlendMode::NORMAL, -1, false);
            // The key is the id, not the order; the position in master comes from each layer's
            // file order.
            scene->layers->set(s.id, l);
        }
        // Ends with build(), so a capture that a test opens afterwards holds none of these lines.
        testsupport::TraceCapture quiet;  // backgrounds without a resource say so
        engine->initLayers();
    }
    // A first argument of 0 makes getLayer search by id, and the id is passed as text. The other
    // values used in these tests search by name.
    Ref<RegularLayer> byId(std::int32_t id) { return engine->layers().getLayer(0, std::to_string(id)); }
    // Layer names of master's children, back to front.
    std::vector<std::string> drawn() {
        // Children that are not layers are left out. The plain layer of a scene without
        // interactive layers would show up as an empty string.
        std::vector<std::string> out;
        for (const auto& c : engine->master->children())
            if (auto l = runtime::cast<RegularLayer>(c)) out.push_back(l->layerName);
        return out;
    }
    // Every layer's order is its child index and layersToDraw holds exactly the children.
    void expectConsistent() {
        // The equal size matters together with the loop: if there are n entries and keys 0 to n -
        // 1 all hold the right layer, no stale entry can be left under an old order.
        const std::int32_t n = engine->master->numChildren();
        EXPECT_EQ(static_cast<std::int32_t>(engine->layersToDraw->entries.size()), n);
        for (std::int32_t i = 0; i < n; ++i) {
            auto l = runtime::cast<RegularLayer>(engine->master->getChildAt(i));
            // A failed ASSERT leaves this helper only, not the calling test; it keeps the lines
            // below from using a null layer.
            ASSERT_TRUE(l);
            EXPECT_EQ(l->order, i) << l->layerName;
            // This goes through the name, so it holds only while layer names are unique.
            EXPECT_EQ(engine->layers().getOrderOfLayer(1, l->layerName), i);
            EXPECT_EQ(engine->layersToDraw->get(i).as<RegularLayer>(), l);
        }
    }
    // The id may be one that is not registered; the actor then lands in the default group. Actors
    // added to one layer are stacked in call order, the first at child index 0.
    Ref<Actor> actorIn(std::int32_t layerID) {
        auto a = make<Actor>();
        engine->layers().moveActorToLayer(a, layerID);
        return a;
    }
    // Reads the display tree and not a->layerID, so tests can check the two against each other.
    // The answer is -1 when the parent is not the actor container of a Layer in master.
    std::int32_t parentLayerOf(const Ref<Actor>& a) {
        for (const auto& c : engine->master->children())
            if (auto l = runtime::cast<Layer>(c); l && a->parent() == l->actorContainer.get()) return l->ID;
        return -1;
    }

    Ref<Engine> engine;
    // Shared with the engine, so tests can see here what the engine adds to or drops from the
    // scene's own layer table.
    Ref<Scene> scene;
};

// With three layers the new order is 2 minus the file order: L10 goes from 0 to 2, B11 stays at 1
// and L12 goes from 2 to 0.
TEST_F(LayerTest, FileOrdersAreReversedIntoMaster) {
    build({{'L', 10, 0}, {'B', 11, 1}, {'L', 12, 2}});
    // File order 0 is the front-most: it is drawn last.
    EXPECT_EQ(drawn(), (std::vector<std::string>{"L12", "B11", "L10"}));
    EXPECT_EQ(byId(12)->order, 0);
    EXPECT_EQ(byId(11)->order, 1);
    EXPECT_EQ(byId(10)->order, 2);
    expectConsistent();
    EXPECT_EQ(engine->interactiveLayers->length(), 2);
    EXPECT_EQ(engine->backgroundLayers->length(), 1);
    // Interactive layers get an actor list; the background with id 11 gets none.
    EXPECT_TRUE(engine->actorsPerLayer->exists(10));
    EXPECT_TRUE(engine->actorsPerLayer->exists(12));
    EXPECT_FALSE(engine->actorsPerLayer->exists(11));
    // The default group is the actor container of the front-most interactive layer.
    EXPECT_EQ(engine->defaultGroup.get(), runtime::cast<Layer>(byId(10))->actorContainer.get());
}

TEST_F(LayerTest, BottomMiddleAndTopInteractiveLayers) {
    struct Case {
        std::vector<LayerPlan> layers;
        // Backgrounds take up orders but are not candidates. In the third case the interactive
        // layers have orders 0, 2 and 4, so the middle is 2. With an even count the upper of the
        // two central ones is taken: orders 0 and 1 give 1.
        std::int32_t bottom, middle, top;  // orders
    };
    // File orders count from the front; the orders below count from the back.
    const std::vector<Case> cases = {
        {{{'L', 0, 3}, {'L', 1, 2}, {'L', 2, 1}, {'L', 3, 0}}, 0, 2, 3},
        {{{'B', 0, 2}, {'L', 1, 1}, {'B', 2, 0}}, 1, 1, 1},
        {{{'L', 0, 4}, {'B', 1, 3}, {'L', 2, 2}, {'B', 3, 1}, {'L', 4, 0}}, 0, 2, 4},
        {{{'L', 0, 1}, {'L', 1, 0}}, 0, 1, 1},
    };
    for (const Case& c : cases) {
        // The framework has already run SetUp once. Running it again gives each case an empty
        // layer table, otherwise layers of the previous case would remain in it.
        SetUp();
        build(c.layers);
        EXPECT_EQ(engine->bottomLayer, c.bottom);
        EXPECT_EQ(engine->middleLayer, c.middle);
        EXPECT_EQ(engine->topLayer, c.top);
        // bottomLayer holds an order while getBottomLayer() answers with an ID; layersToDraw leads
        // from one to the other.
        EXPECT_EQ(engine->layers().getBottomLayer(), engine->layersToDraw->get(c.bottom).as<RegularLayer>()->ID);
        EXPECT_EQ(engine->layers().getTopLayer(), engine->layersToDraw->get(c.top).as<RegularLayer>()->ID);
        TearDown();
    }
}

TEST_F(LayerTest, ASceneWithoutInteractiveLayersGetsAPlainFrontLayer) {
    build({{'B', 0, 1}, {'B', 1, 0}});
    // Two backgrounds plus the added layer, which takes the last index and so is drawn in front.
    ASSERT_EQ(engine->master->numChildren(), 3);
    auto front = engine->master->getChildAt(2);
    // Here the default group is the layer itself, not an actor container inside it.
    EXPECT_EQ(engine->defaultGroup, front);
    auto plain = runtime::cast<RegularLayer>(front);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->ID, 0);
    // The empty name tells it apart from background B0, which has ID 0 as well.
    EXPECT_EQ(plain->layerName, "");
    // An actor without a layer lands there, with the two trace lines.
    testsupport::TraceCapture trace;
    auto a = actorIn(5);
    EXPECT_EQ(a->parent(), plain.get());
    EXPECT_TRUE(trace.contains("Layer ID: 5 does not exist"));
}

TEST_F(LayerTest, AGapInTheOrdersIsSkippedWithATrace) {
    // Orders 0 and 2 with nothing at 1 (the scene model renumbers such files;
    // the engine stays safe with a table built some other way).
    scene->layers->set(1, Layer::create(1, "A", 0, 1, 1, 1, platform::BlendMode::NORMAL, nullptr));
    scene->layers->set(2, Layer::create(2, "B", 2, 1, 1, 1, platform::BlendMode::NORMAL, nullptr));
    // initLayers is called directly below because the capture inside build() would take the trace
    // line away from this one.
    testsupport::TraceCapture trace;
    engine->initLayers();
    EXPECT_TRUE(trace.contains("No layer has order 1"));
    EXPECT_EQ(drawn(), (std::vector<std::string>{"B", "A"}));
    // The gap keeps its number: A has order 2 although its child index is 1. expectConsistent()
    // would therefore not hold in this test.
    EXPECT_EQ(engine->topLayer, 2);
    EXPECT_EQ(engine->bottomLayer, 0);
}

TEST_F(LayerTest, LookupsByIdAndByName) {
    // Id 0 has to exist here. Without it, the "abc" check below could not tell text read as 0 from
    // text that matches nothing.
    build({{'L', 7, 1}, {'L', 0, 0}});
    EXPECT_EQ(engine->layers().getLayer(0, "7")->layerName, "L7");
    EXPECT_EQ(engine->layers().getLayer(1, "L7")->ID, 7);
    // 3 searches by name just as 1 does.
    EXPECT_EQ(engine->layers().getLayer(3, "L0")->ID, 0);
    EXPECT_FALSE(engine->layers().getLayer(0, "abc"));  // no digits: no layer (not layer 0)
    EXPECT_FALSE(engine->layers().getLayer(0, "8"));
    EXPECT_FALSE(engine->layers().getLayer(1, "nothing"));
    EXPECT_EQ(engine->layers().getNumberOfLayers(), 2);
    actorIn(7);
    actorIn(7);
    EXPECT_EQ(engine->layers().getNumberOfActorsWithinLayer(0, "7"), 2);
    // An unknown layer counts as having no actors.
    EXPECT_EQ(engine->layers().getNumberOfActorsWithinLayer(1, "nothing"), 0);
}

TEST_F(LayerTest, ActorsMoveBetweenInteractiveLayersOnly) {
    // Back to front: A (id 1), background (id 2), B (id 3).
    build({{'L', 1, 2}, {'B', 2, 1}, {'L', 3, 0}});
    // a gets child index 0 and other gets 1; the index checks below build on this order.
    auto a = actorIn(3);
    auto other = actorIn(3);
    ASSERT_EQ(parentLayerOf(a), 3);

    // Onto its own layer or a background layer: nothing changes, not even the child position.
    engine->layers().moveToLayer(a, 0, "3");
    engine->layers().moveToLayer(a, 0, "2");
    engine->layers().moveToLayer(a, 1, "nothing");
    // Taking a out and adding it again would have put it after other, at index 1.
    EXPECT_EQ(a->parent()->getChildIndex(a), 0);
    EXPECT_EQ(a->layerID, 3);

    // One step back skips the background; the back-most stays put.
    engine->layers().sendBackward(a);
    // From order 2 the next one down is the background at order 1, so the search goes on to order
    // 0, which is layer 1.
    EXPECT_EQ(parentLayerOf(a), 1);
    EXPECT_EQ(a->layerID, 1);
    engine->layers().sendBackward(a);
    EXPECT_EQ(parentLayerOf(a), 1);
    engine->layers().bringForward(a);
    EXPECT_EQ(parentLayerOf(a), 3);
    engine->layers().bringForward(a);
    EXPECT_EQ(parentLayerOf(a), 3);

    // To the front re-adds it as the front-most actor of that layer.
    EXPECT_EQ(a->parent()->getChildIndex(a), 1);
    // A round trip through L1 appends other again, which pushes a back to index 0 before
    // bringToFront is tried.
    engine->layers().moveToLayer(other, 1, "L1");
    engine->layers().moveToLayer(other, 1, "L3");
    EXPECT_EQ(other->parent()->getChildIndex(other), 1);
    engine->layers().bringToFront(a);
    // a was already in the front layer, yet it went from 0 to 1. Unlike moveToLayer onto its own
    // layer, bringToFront always adds the actor again.
    EXPECT_EQ(a->parent()->getChildIndex(a), 1);
    engine->layers().sendToBack(a);
    EXPECT_EQ(parentLayerOf(a), 1);
}

TEST_F(LayerTest, ActorsOnALayerWithoutContainerUseTheDefaultGroup) {
    build({{'L', 1, 0}});
    testsupport::TraceCapture trace;
    auto a = actorIn(99);
    EXPECT_EQ(trace.messages(), (std::vector<std::string>{"Layer ID: 99 does not exist",
                                                           "Putting actor inside default group"}));
    // The actor keeps the id that was asked for, not that of a real layer, so layerID alone does
    // not prove where an actor is drawn.
    EXPECT_EQ(a->layerID, 99);
    EXPECT_EQ(a->parent(), engine->defaultGroup.get());
    trace.clear();
    // The same unknown id must lead to the same fallback, or the actor would be looked for in a
    // group it was never put in.
    engine->layers().removeActorFromLayer(a, 99);
    EXPECT_EQ(trace.messages(),
              (std::vector<std::string>{"Layer ID: 99 does not exist", "Assuming default group"}));
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(a->layerID, 99);
}

TEST_F(LayerTest, MoveLayerToOrderClampsAndKeepsOrdersInStep) {
    build({{'L', 0, 3}, {'B', 1, 2}, {'L', 2, 1}, {'L', 3, 0}});
    EXPECT_EQ(drawn(), (std::vector<std::string>{"L0", "B1", "L2", "L3"}));
    // -5 is clamped to 0 and, further down, 40 to 3, the last index of four layers. The layers in
    // between shift by one.
    engine->layers().moveLayerToOrder(1, "L3", -5);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"L3", "L0", "B1", "L2"}));
    expectConsistent();
    EXPECT_EQ(engine->bottomLayer, 0);
    EXPECT_EQ(engine->topLayer, 3);
    engine->layers().moveLayerToOrder(0, "3", 40);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"L0", "B1", "L2", "L3"}));
    expectConsistent();

    // Its own order: nothing is recomputed (a stale top layer stays).
    engine->topLayer = 1;
    engine->layers().moveLayerToOrder(0, "3", 3);
    // The real top order is 3, so any recomputation would have replaced the 1.
    EXPECT_EQ(engine->topLayer, 1);
}

TEST_F(LayerTest, RemovingALayerRenumbersTheRestAndDropsItsEntry) {
    build({{'L', 0, 3}, {'B', 1, 2}, {'L', 2, 1}, {'L', 3, 0}});
    auto a = actorIn(3);
    engine->layers().removeLayer(byId(1));
    EXPECT_EQ(drawn(), (std::vector<std::string>{"L0", "L2", "L3"}));
    expectConsistent();
    // Three layers use orders 0 to 2; the old last key must not survive the renumbering.
    EXPECT_FALSE(engine->layersToDraw->exists(3));
    EXPECT_FALSE(engine->layers().getLayer(1, "B1"));
    // The layer leaves the scene's table too, not just the engine's registries.
    EXPECT_FALSE(scene->layers->has(1));
    EXPECT_EQ(engine->backgroundLayers->length(), 0);

    // The neighbour search and moves read the new orders.
    engine->layers().sendBackward(a);
    // After the removal L3 has order 2 and L2 has order 1, so one step back is L2.
    EXPECT_EQ(a->layerID, 2);
    engine->layers().moveLayerToOrder(1, "L3", 0);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"L3", "L0", "L2"}));
    expectConsistent();

    // Removing an interactive layer leaves its actors where they are.
    auto kept = actorIn(2);
    engine->layers().removeLayer(byId(2));
    expectConsistent();
    EXPECT_EQ(engine->interactiveLayers->length(), 2);
    EXPECT_EQ(kept->layerID, 2);
    // The actor list of a removed layer stays registered, because its actors still carry that
    // layer's id.
    EXPECT_TRUE(engine->actorsPerLayer->exists(2));
    // L3 and L0 are left with orders 0 and 1.
    EXPECT_EQ(engine->topLayer, 1);
}

TEST_F(LayerTest, InsertedLayersAreRegisteredAndTheNextIdIsPastTheLargest) {
    // Works on an empty table, before initLayers has run.
    EXPECT_EQ(engine->layers().getNextLayerID(), 0);
    build({{'L', 12, 1}, {'L', 3, 0}});
    // One past the largest id, 12, not the number of layers, which is 2.
    EXPECT_EQ(engine->layers().getNextLayerID(), 13);
    auto bg = make<BackgroundLayer>(engine->layers().getNextLayerID(), "Sky", 0, 1, 1, 1, platform::BlendMode::NORMAL, -1,
                                    false);
    // The position given here counts from the back, unlike a file order: 0 puts Sky behind L12 and
    // L3, which move up to 1 and 2.
    engine->layers().insertLayer(bg, 0);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"Sky", "L12", "L3"}));
    expectConsistent();
    EXPECT_EQ(engine->layers().getLayer(0, "13"), bg);
    EXPECT_TRUE(scene->layers->has(13));
    EXPECT_EQ(engine->backgroundLayers->length(), 1);
    // Sky has order 0 but is a background, so the bottom interactive layer is L12 at 1.
    EXPECT_EQ(engine->bottomLayer, 1);
    EXPECT_EQ(engine->topLayer, 2);
    EXPECT_EQ(engine->layers().getNextLayerID(), 14);
}

TEST_F(LayerTest, ScrollFactors) {
    build({{'L', 3, 0}});
    // Without a third argument the one factor applies to both axes.
    engine->layers().setScrollFactor(3, 0.5);
    EXPECT_DOUBLE_EQ(byId(3)->scrollFactorX, 0.5);
    EXPECT_DOUBLE_EQ(byId(3)->scrollFactorY, 0.5);
    // An explicit 0 counts as a given Y factor and does not fall back to the X factor.
    engine->layers().setScrollFactor(3, 0.25, Dynamic(0));
    EXPECT_DOUBLE_EQ(byId(3)->scrollFactorX, 0.25);
    EXPECT_DOUBLE_EQ(byId(3)->scrollFactorY, 0);
}

TEST_F(LayerTest, ReferencesToMissingLayersAreTracedAndChangeNothing) {
    build({{'L', 1, 1}, {'L', 2, 0}});
    auto a = actorIn(1);
    auto stray = actorIn(1);
    // Only the field changes; the actor stays in the container of layer 1, which parentLayerOf
    // checks below.
    stray->layerID = 42;  // a layer that is not registered
    testsupport::TraceCapture trace;
    EXPECT_EQ(engine->layers().getOrderOfLayer(0, "9"), -1);
    EXPECT_EQ(engine->layers().getOrderOfLayer(1, "none"), -1);
    engine->layers().moveLayerToOrder(1, "none", 0);
    engine->layers().setScrollFactor(9, 2);
    engine->layers().sendBackward(stray);
    engine->layers().bringForward(stray);
    // Six calls follow the start of the capture, and each leaves exactly one line.
    EXPECT_EQ(trace.lines().size(), 6u);
    EXPECT_TRUE(trace.contains("Layer name: none does not exist"));
    EXPECT_TRUE(trace.contains("Layer ID: 42 does not exist"));
    EXPECT_EQ(drawn(), (std::vector<std::string>{"L1", "L2"}));
    EXPECT_EQ(parentLayerOf(stray), 1);
    EXPECT_EQ(parentLayerOf(a), 1);
    // A layer that was removed from master is no longer moved.
    auto gone = byId(2);
    engine->layers().removeLayer(gone);
    // Put back by hand, since removeLayer dropped the name. The lookup now succeeds, and what
    // stops the move is that the layer is no longer a child of master.
    engine->layersByName->set("L2", Dynamic(gone));
    engine->layers().moveLayerToOrder(1, "L2", 0);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"L1"}));
}

}  // namespace

namespace {

TEST_F(LayerTest, LayerOperationsByName) {
    build({{'L', 1, 1}, {'B', 2, 0}});
    // Held as a plain Object, so the calls below can reach the methods only by name.
    const Ref<runtime::Object> e = engine;
    auto callMethod = [](const Ref<runtime::Object>& o, const char* name, std::vector<Dynamic> args) {
        return runtime::reflect::callMethod(o, name, args);
    };
    EXPECT_EQ(callMethod(e, "getNumberOfLayers", {}).toInt(), 2);
    EXPECT_EQ(callMethod(e, "getOrderOfLayer", {Dynamic(1), Dynamic("B2")}).toInt(), 1);
    // B2 is in front at order 1, but only interactive layers count, so the answer is the ID of L1.
    EXPECT_EQ(callMethod(e, "getTopLayer", {}).toInt(), 1);
    EXPECT_EQ(callMethod(e, "getNextLayerID", {}).toInt(), 3);
    // The Y factor is left out, so the default has to work through a call by name too.
    callMethod(e, "setScrollFactor", {Dynamic(1), Dynamic(0.5)});
    EXPECT_DOUBLE_EQ(byId(1)->scrollFactorY, 0.5);
    callMethod(e, "moveLayerToOrder", {Dynamic(0), Dynamic("2"), Dynamic(0)});
    EXPECT_EQ(drawn(), (std::vector<std::string>{"B2", "L1"}));
    EXPECT_EQ(callMethod(e, "getLayer", {Dynamic(1), Dynamic("L1")}).as<RegularLayer>(), byId(1));
}

}  // namespace
