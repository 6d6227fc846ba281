// The transition factories of the scripting interface, called by name as
// behaviours call them: the kind each makes and its defaults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/script/Script.h"
#include "engine/graphics/transitions/BlindsTransition.h"
#include "engine/graphics/transitions/BubblesTransition.h"
#include "engine/graphics/transitions/CircleTransition.h"
#include "engine/graphics/transitions/CrossfadeTransition.h"
#include "engine/graphics/transitions/FadeInTransition.h"
#include "engine/graphics/transitions/FadeOutTransition.h"
#include "engine/graphics/transitions/PixelizeTransition.h"
#include "engine/graphics/transitions/RectangleTransition.h"
#include "engine/graphics/transitions/SlideTransition.h"
#include "engine/run/RunValues.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "runtime/ClassInfo.h"

using namespace quarvel;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// The cast is needed because 0xFF000000 does not fit a signed 32-bit integer; as one, opaque black
// is -16777216, which is how the colour fields hold it.
constexpr std::int32_t kBlack = static_cast<std::int32_t>(0xFF000000u);

// The fixture supplies just what the factories read: screen values, an engine with its two display
// objects, and call() to reach them by name. Most tests create a transition and inspect its fields
// without starting it.
class ScriptTransitionsTest : public ::testing::Test {
protected:
    // The halves are values of their own and are not worked out from the width and height, so all
    // four are set to match. The engine gets a master sprite and a colour layer because the slide
    // factories hand both to their transitions.
    void SetUp() override {
        RunValues::screenWidth = 640;
        RunValues::screenHeight = 480;
        RunValues::screenWidthHalf = 320;
        RunValues::screenHeightHalf = 240;
        RunValues::SCALE = 1;
        engine = make<Engine>();
        engine->master = make<platform::Sprite>();
        engine->colorLayer = make<platform::Shape>();
    }
    // The two engine pointers and the run values are static, so they would otherwise carry over
    // into the next test and keep this engine alive.
    void TearDown() override {
        Engine::engine = nullptr;
        Script::engine = nullptr;
        RunValues::reset();
    }
    // Calls a static of Script by name, as a behaviour does.
    static Ref<Transition> call(const std::string& name, std::vector<Dynamic> args) {
        Dynamic f = runtime::reflect::getStatic(Script::staticClass(), name);
        // An ASSERT cannot be used in a function that returns a value, hence the check followed by
        // an explicit return. The caller's own ASSERT_TRUE then stops the test on the null.
        EXPECT_TRUE(f.isFunction()) << name;
        if (!f.isFunction()) return nullptr;
        // The arguments are passed as a pointer and a length into the vector, which is a parameter
        // here and so lives until the call is over.
        return f.asFunction()->call(runtime::Args(args.data(), args.size())).as<Transition>();
    }
    Ref<Engine> engine;
};

// The null direction and the colour 0 double as switches in the loop below. Black can be expected
// without clashing with that 0, since its alpha bits make it non-zero.
struct FactoryCase {
    const char* name;
    const char* className;
    const char* direction;  // null: none
    std::int32_t color;     // of a null colour argument; 0: the kind has none
};

TEST_F(ScriptTransitionsTest, EachFactoryMakesItsKindWithItsDefaults) {
    // Both fades are expected to have the direction in, so for these two the class and not the
    // direction tells them apart.
    const FactoryCase cases[] = {
        {"createPixelizeOut", "PixelizeTransition", nullptr, 0},
        {"createPixelizeIn", "PixelizeTransition", nullptr, 0},
        {"createBubblesOut", "BubblesTransition", "out", kBlack},
        {"createBubblesIn", "BubblesTransition", "in", kBlack},
        {"createBlindsOut", "BlindsTransition", "out", kBlack},
        {"createBlindsIn", "BlindsTransition", "in", kBlack},
        {"createRectangleOut", "RectangleTransition", "out", kBlack},
        {"createRectangleIn", "RectangleTransition", "in", kBlack},
        {"createSlideUpTransition", "SlideTransition", nullptr, 0},
        {"createSlideDownTransition", "SlideTransition", nullptr, 0},
        {"createSlideLeftTransition", "SlideTransition", nullptr, 0},
        {"createSlideRightTransition", "SlideTransition", nullptr, 0},
        {"createCrossfadeTransition", "CrossfadeTransition", nullptr, 0},
        {"createFadeOut", "FadeOutTransition", "in", kBlack},
        {"createFadeIn", "FadeInTransition", "in", kBlack},
        {"createCircleOut", "CircleTransition", "out", kBlack},
        {"createCircleIn", "CircleTransition", "in", kBlack},
    };
    for (const FactoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The second argument is null for each factory, which must lead to its default and not to
        // a colour of 0.
        Ref<Transition> t = call(c.name, {Dynamic(1.5), Dynamic()});
        ASSERT_TRUE(t);
        EXPECT_EQ(t->classInfo().name(), std::string("com.quarvel.graphics.transitions.") + c.className);
        EXPECT_EQ(t->getDuration(), 1.5);
        // A new transition is neither running nor finished; making one does not start it.
        EXPECT_FALSE(t->isActive());
        EXPECT_FALSE(t->isComplete());
        if (c.direction) {
            EXPECT_EQ(t->direction, Dynamic(c.direction));
        } else {
            EXPECT_TRUE(t->direction.isNull());
        }
        // Kinds without a colour are not asked for the field at all.
        if (c.color) {
            EXPECT_EQ(runtime::reflect::getField(t, "color"), Dynamic(c.color));
        }
    }
}

TEST_F(ScriptTransitionsTest, CountsAndSizesOfTheFactories) {
    // Only the duration is passed, so trailing arguments may be left out of a call by name as well
    // as being null.
    auto blinds = runtime::cast<BlindsTransition>(call("createBlindsIn", {Dynamic(1)}));
    ASSERT_TRUE(blinds);
    EXPECT_EQ(blinds->numBlinds, 10);
    auto bubbles = runtime::cast<BubblesTransition>(call("createBubblesOut", {Dynamic(1)}));
    ASSERT_TRUE(bubbles);
    EXPECT_EQ(bubbles->numBubbles, 50);

    struct PixelCase {
        const char* name;
        Dynamic size;
        std::int32_t begin, end;
    };
    // In runs from the given size down to 1 and out from 1 up to it, with 15 as the size when it
    // is null. A fraction is cut, 4.7 to 4, and 0 is raised to 1, so a block is never smaller than
    // one pixel.
    for (const PixelCase& c : {PixelCase{"createPixelizeIn", Dynamic(), 15, 1},
                               PixelCase{"createPixelizeOut", Dynamic(), 1, 15},
                               PixelCase{"createPixelizeOut", Dynamic(4.7), 1, 4},
                               PixelCase{"createPixelizeIn", Dynamic(0), 1, 1}}) {
        SCOPED_TRACE(c.name);
        auto p = runtime::cast<PixelizeTransition>(call(c.name, {Dynamic(1), c.size}));
        ASSERT_TRUE(p);
        EXPECT_EQ(p->beginPixelSize, c.begin);
        EXPECT_EQ(p->endPixelSize, c.end);
        // The current size starts at the beginning value, so the first frame is right before any
        // update.
        EXPECT_EQ(p->pixelSize, c.begin);
    }
}

TEST_F(ScriptTransitionsTest, ColoursAreKeptWhenGiven) {
    auto fade = call("createFadeOut", {Dynamic(0.5), Dynamic(0x336699)});
    EXPECT_EQ(runtime::reflect::getField(fade, "color"), Dynamic(0x336699));
    // Colours above 0x7FFFFFFF arrive by name as numbers.
    auto circle = call("createCircleIn", {Dynamic(0.5), Dynamic(4294901760.0)});
    // 4294901760 is 0xFFFF0000, above the signed range. It has to wrap to -65536 with the same
    // bits; clamping it to the largest integer would change the colour.
    EXPECT_EQ(runtime::reflect::getField(circle, "color"), Dynamic(static_cast<std::int32_t>(0xFFFF0000u)));
    // The typed call leaves the colour out altogether, so its C++ default must agree with the null
    // case by name.
    EXPECT_EQ(Script::createFadeOut(0.5)->getDuration(), 0.5);
    EXPECT_EQ(runtime::cast<FadeOutTransition>(Script::createFadeOut(0.5))->color, kBlack);
}

TEST_F(ScriptTransitionsTest, SlideByDirectionEqualsTheFixedForms) {
    struct Case {
        const char* direction;
        const char* fixed;
    };
    // Each direction is paired with its fixed factory, and the two results are compared field by
    // field, so the forms cannot drift apart in offsets or starting position.
    for (const Case& c : {Case{"left", "createSlideLeftTransition"}, Case{"right", "createSlideRightTransition"},
                          Case{"up", "createSlideUpTransition"}, Case{"down", "createSlideDownTransition"}}) {
        SCOPED_TRACE(c.direction);
        auto a = runtime::cast<SlideTransition>(call("createSlideTransition", {Dynamic(1), Dynamic(c.direction)}));
        auto b = runtime::cast<SlideTransition>(call(c.fixed, {Dynamic(1)}));
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->getDuration(), b->getDuration());
        EXPECT_EQ(a->tx, b->tx);
        EXPECT_EQ(a->ty, b->ty);
        EXPECT_EQ(a->newSceneMatrix->tx, b->newSceneMatrix->tx);
        EXPECT_EQ(a->newSceneMatrix->ty, b->newSceneMatrix->ty);
        // The fixed form is not complete when made, so equality here also shows that the direction
        // text was recognised.
        EXPECT_EQ(a->isComplete(), b->isComplete());
        // The transition refers to the engine's own sprite and layer, not to copies of them.
        EXPECT_EQ(a->sceneSpr, engine->master);
        EXPECT_EQ(a->sceneCol, engine->colorLayer);
    }
    // A direction no slide knows is complete at once.
    EXPECT_TRUE(call("createSlideTransition", {Dynamic(1), Dynamic(5)})->isComplete());
    // A null direction ends the same way as an unknown one: a transition is still returned,
    // already complete, so whoever waits for it is not held up.
    EXPECT_TRUE(call("createSlideTransition", {Dynamic(1), Dynamic()})->isComplete());
}

TEST_F(ScriptTransitionsTest, CrossfadeCapturesTheRoot) {
    auto root = make<platform::Sprite>();
    // The root is set before the factory runs, because the old image is taken when the transition
    // is made and not when it starts.
    Engine::root = root;
    auto t = runtime::cast<CrossfadeTransition>(call("createCrossfadeTransition", {Dynamic(2)}));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->oldImg, root);
    // Engine::root is static and TearDown() does not reset it, so the test clears it itself.
    Engine::root = nullptr;
}

}  // namespace
