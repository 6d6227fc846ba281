// Transitions: the base state machine, the fade overlays over the duration on a
// manual tween clock, the crossfade's capture, and creation and access by name.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/graphics/transitions/CrossfadeTransition.h"
#include "engine/graphics/transitions/FadeInTransition.h"
#include "engine/graphics/transitions/FadeOutTransition.h"
#include "engine/graphics/transitions/FadeTransition.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/world/Actor.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/tween/Actuate.h"
#include "runtime/ClassInfo.h"
#include "runtime/Error.h"

using namespace quarvel;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// An engine with a transition layer, a 320 x 240 logical screen at scale 2 and
// a tween clock the test moves by hand.
class TransitionFixture : public ::testing::Test {
protected:
    // The clock reads this fixture's own member through the captured pointer, so every tween in a
    // test starts from a time the test has chosen.
    void SetUp() override {
        platform::Actuate::reset();
        platform::Actuate::setTimeSource([this] { return now; });
        engine = make<Engine>();
        engine->transitionLayer = make<platform::Sprite>();
        Engine::screenWidth = 320;
        Engine::screenHeight = 240;
        Engine::SCALE = 2;
    }
    // The time source holds a pointer to this fixture and the engine pointer and scale are static,
    // so all three are put back before the fixture is destroyed.
    void TearDown() override {
        platform::Actuate::reset();
        platform::Actuate::setTimeSource(nullptr);
        engine->transitionLayer = nullptr;
        Engine::engine = nullptr;
        Engine::SCALE = 1;
    }
    // Moves the clock to t milliseconds after the start and advances the tweens.
    void at(double ms) {
        // The time is absolute, not a step: at(1000) followed by at(2000) ends at 2000. Overlay
        // alpha and completion change in the update, so setting the clock alone moves nothing.
        now = ms;
        platform::Actuate::update();
    }
    // Valid between SetUp and TearDown only, since TearDown clears the layer it dereferences.
    platform::Sprite& layer() { return *engine->transitionLayer; }

    double now = 0;
    Ref<Engine> engine;
};

// A duration of zero completes the transition in its constructor, so no start() is needed before
// isComplete() is true.
TEST_F(TransitionFixture, PlainTransitionOfZeroIsCompleteAtOnce) {
    auto t = make<Transition>(0);
    EXPECT_TRUE(t->isComplete());
    EXPECT_FALSE(t->isActive());
    EXPECT_TRUE(t->direction.isNull());
}

// The base class runs no tween: with a duration other than zero, start() neither activates it nor
// adds an overlay, and five seconds later it is still not complete.
TEST_F(TransitionFixture, PlainTransitionOfOneNeverStartsOrCompletes) {
    auto t = make<Transition>(1);
    t->start();
    at(5000);
    EXPECT_FALSE(t->isComplete());
    EXPECT_FALSE(t->isActive());
    EXPECT_EQ(t->getDuration(), 1);
    EXPECT_EQ(layer().numChildren(), 0);
}

// Complete and active are separate flags: stop() sets the first and leaves the second,
// deactivate() clears the second, and reset() clears the first so the transition can be used
// again.
TEST_F(TransitionFixture, StopResetAndDeactivate) {
    auto t = make<FadeOutTransition>(1);
    t->start();
    t->stop();
    EXPECT_TRUE(t->isComplete());
    EXPECT_TRUE(t->isActive());  // until the engine deactivates it
    t->deactivate();
    EXPECT_FALSE(t->isActive());
    t->reset();
    EXPECT_FALSE(t->isComplete());
    t->update(10);  // plays no part
    EXPECT_FALSE(t->isComplete());
    t->cleanup();
    EXPECT_EQ(layer().numChildren(), 0);
}

TEST_F(TransitionFixture, FadesAreInwardAndOpaqueBlackByDefault) {
    auto out = make<FadeOutTransition>(1);
    auto in = make<FadeInTransition>(1);
    // Colours are held as signed 32-bit numbers, so the opaque black constant has to be cast
    // before it can compare equal.
    EXPECT_EQ(out->color, static_cast<std::int32_t>(0xFF000000u));
    EXPECT_EQ(in->color, static_cast<std::int32_t>(0xFF000000u));
    EXPECT_EQ(out->direction, Dynamic("in"));
    EXPECT_EQ(in->direction, Dynamic("in"));
    // The overlay shape is made by start(), not by the constructor.
    EXPECT_TRUE(out->rect == nullptr);
}

struct FadeCase {
    const char* name;
    bool fadeIn;
    // These are the alphas of the overlay, not of the scene: a fade in goes from 1 to 0 because
    // the cover disappears and reveals the scene.
    double alphaAtStart, alphaAtHalf, alphaAtEnd;
};

class FadeOverDuration : public TransitionFixture, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(FadeOverDuration, OverlayAlphaFollowsTheClock) {
    const FadeCase& c = GetParam();
    // Holding the base type lets both fades go through the same steps below, which use only the
    // shared interface.
    Ref<Transition> t;
    if (c.fadeIn)
        t = make<FadeInTransition>(2.0, static_cast<std::int32_t>(0xFF336699u));
    else
        t = make<FadeOutTransition>(2.0, static_cast<std::int32_t>(0xFF336699u));
    t->start();
    ASSERT_TRUE(t->isActive());
    ASSERT_EQ(layer().numChildren(), 1);
    // The overlay is the last child, so it lies on top of the layer; the cast gives null for
    // another kind of object, which the next check stops on.
    auto rect = runtime::cast<platform::Shape>(layer().getChildAt(layer().numChildren() - 1));
    ASSERT_TRUE(rect);
    // The overlay covers the whole layer: screen size times the image scale.
    platform::Rectangle bounds = rect->localBounds();
    EXPECT_EQ(bounds.x, 0);
    EXPECT_EQ(bounds.y, 0);
    EXPECT_EQ(bounds.width, 640);
    EXPECT_EQ(bounds.height, 480);

    // The start alpha is in place right after start(), before any update, so the first frame does
    // not show a wrong overlay.
    EXPECT_DOUBLE_EQ(rect->alpha(), c.alphaAtStart);
    // The duration of 2.0 is in seconds, so 1000 ms is half way and both fades stand at 0.5.
    at(1000);
    EXPECT_DOUBLE_EQ(rect->alpha(), c.alphaAtHalf);
    EXPECT_FALSE(t->isComplete());
    at(2000);
    EXPECT_DOUBLE_EQ(rect->alpha(), c.alphaAtEnd);
    EXPECT_TRUE(t->isComplete());
    // Reaching the end completes the transition but leaves it active; the caller has to deactivate
    // it and then clean up.
    EXPECT_TRUE(t->isActive());

    t->deactivate();
    t->cleanup();
    EXPECT_EQ(layer().numChildren(), 0);
    t->cleanup();  // a second clean-up changes nothing
    EXPECT_EQ(layer().numChildren(), 0);
}

// The last argument turns the case name into the test's suffix, so names must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Fades, FadeOverDuration,
                         ::testing::Values(FadeCase{"FadeOut", false, 0, 0.5, 1}, FadeCase{"FadeIn", true, 1, 0.5, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both fade names stay in the registry as kinds of the one fade: created by
// name, each runs its overlay from its own start alpha to its own end alpha.
struct NamedFadeCase {
    const char* name;
    const char* className;
    double from, to;
};

class NamedFade : public TransitionFixture, public ::testing::WithParamInterface<NamedFadeCase> {};

TEST_P(NamedFade, RunsFromItsStartAlphaToItsEndAlpha) {
    const NamedFadeCase& c = GetParam();
    registerTransitionClasses();
    // The null second argument stands for the colour and selects the default, as when the argument
    // is left out in C++.
    auto made = runtime::ClassRegistry::create(c.className, std::vector<Dynamic>{Dynamic(2.0), Dynamic()});
    // Both registered names yield an object that casts to FadeTransition, yet its class info still
    // reports the name it was created under.
    auto fade = runtime::cast<FadeTransition>(made);
    ASSERT_TRUE(fade);
    EXPECT_EQ(made->classInfo().name(), c.className);
    EXPECT_EQ(fade->fromAlpha(), c.from);
    EXPECT_EQ(fade->toAlpha(), c.to);
    EXPECT_EQ(fade->direction, Dynamic("in"));

    runtime::reflect::callMethod(made, "start", {});
    ASSERT_TRUE(fade->rect);
    EXPECT_EQ(fade->rect->alpha(), c.from);
    at(1000);
    // The middle is 0.5 for both cases, so only the checks at the start and the end can tell the
    // direction of the fade.
    EXPECT_DOUBLE_EQ(fade->rect->alpha(), (c.from + c.to) / 2);
    at(2000);
    EXPECT_EQ(fade->rect->alpha(), c.to);
    EXPECT_TRUE(fade->isComplete());
    runtime::reflect::callMethod(made, "cleanup", {});
    EXPECT_EQ(layer().numChildren(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Fades, NamedFade,
    ::testing::Values(NamedFadeCase{"FadeIn", "com.quarvel.graphics.transitions.FadeInTransition", 1, 0},
                      NamedFadeCase{"FadeOut", "com.quarvel.graphics.transitions.FadeOutTransition", 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransitionFixture, CleanupBeforeStartChangesNothing) {
    // An unrelated child is placed in the layer first, so a cleanup that removed the topmost child
    // without having added one would be noticed.
    auto keep = make<platform::Shape>();
    layer().addChild(keep);
    make<FadeInTransition>(1)->cleanup();
    make<CrossfadeTransition>(nullptr, 1)->cleanup();
    EXPECT_EQ(layer().numChildren(), 1);
}

TEST_F(TransitionFixture, FinishedFadeRunsAgainAfterReset) {
    auto t = make<FadeOutTransition>(1.0);
    t->start();
    at(1000);
    ASSERT_TRUE(t->isComplete());
    t->deactivate();
    t->cleanup();
    t->reset();
    // The clock is set without an update, so the second run takes 5000 as its origin and is half
    // way at 5500.
    now = 5000;
    t->start();
    EXPECT_FALSE(t->isComplete());
    ASSERT_TRUE(t->rect);
    // The second start() builds a new overlay at the start alpha and does not continue from the
    // finished one.
    EXPECT_EQ(t->rect->alpha(), 0);
    at(5500);
    EXPECT_DOUBLE_EQ(t->rect->alpha(), 0.5);
    at(6000);
    EXPECT_TRUE(t->isComplete());
}

TEST_F(TransitionFixture, CrossfadeKeepsThePictureItCaptured) {
    auto scene = make<platform::Sprite>();
    // The picture is smaller than the screen on purpose, which leaves an uncovered area for the
    // check outside it.
    auto red = platform::BitmapData::create(16, 16, true, 0xFFFF0000u);
    auto shown = make<platform::Bitmap>(red);
    scene->addChild(shown);

    auto t = make<CrossfadeTransition>(scene, 1.0);
    EXPECT_TRUE(t->direction.isNull());
    t->start();
    ASSERT_TRUE(t->bitmap);
    // The capture has the size of the scaled screen, 320 x 2 by 240 x 2, whatever the size of the
    // scene's content.
    EXPECT_EQ(t->bitmap->width(), 640);
    EXPECT_EQ(t->bitmap->height(), 480);
    EXPECT_EQ(t->bitmap->getPixel32(3, 3), 0xFFFF0000u);
    // Outside the captured picture: the bitmap's opaque white default.
    EXPECT_EQ(t->bitmap->getPixel32(100, 100), 0xFFFFFFFFu);

    scene->removeChild(shown);  // the old scene goes away
    // The pixel is read again after the scene has lost its child: the capture is a copy, not a
    // view of the live scene.
    EXPECT_EQ(t->bitmap->getPixel32(3, 3), 0xFFFF0000u);

    ASSERT_EQ(layer().numChildren(), 1);
    // The old picture lies on top at full alpha and fades away, so the new scene shows through
    // more and more.
    EXPECT_EQ(t->rect->alpha(), 1);
    at(500);
    EXPECT_DOUBLE_EQ(t->rect->alpha(), 0.5);
    at(1000);
    EXPECT_EQ(t->rect->alpha(), 0);
    EXPECT_TRUE(t->isComplete());

    t->cleanup();
    // Cleanup lets go of the source container, the captured bitmap and the overlay, so the
    // transition no longer keeps them alive.
    EXPECT_FALSE(t->oldImg);
    EXPECT_FALSE(t->bitmap);
    EXPECT_FALSE(t->rect);
    EXPECT_EQ(layer().numChildren(), 0);
}

TEST_F(TransitionFixture, CrossfadeWithoutAPictureShowsNothing) {
    auto t = make<CrossfadeTransition>(nullptr, 1.0);
    t->start();
    ASSERT_TRUE(t->bitmap);
    // With no scene to capture, the bitmap is fully transparent and not the opaque white seen
    // around a small picture, so the overlay hides nothing; the transition still takes its full
    // time.
    EXPECT_EQ(t->bitmap->getPixel32(0, 0), 0x00000000u);
    at(1000);
    EXPECT_TRUE(t->isComplete());
}

TEST_F(TransitionFixture, WithoutAnEngineTheOverlayIsBuiltButShownNowhere) {
    // Only the static pointer is cleared; the fixture's own reference keeps the engine alive, so
    // TearDown can still reach its layer.
    Engine::engine = nullptr;
    auto t = make<FadeInTransition>(1.0);
    t->start();
    EXPECT_TRUE(t->rect);
    // Completion depends on the tween clock alone, so it arrives although no layer shows the
    // overlay.
    at(1000);
    EXPECT_TRUE(t->isComplete());
    t->cleanup();
    EXPECT_FALSE(t->rect);
}

TEST_F(TransitionFixture, CreatedAndReachedByName) {
    namespace reflect = runtime::reflect;
    using runtime::ClassRegistry;
    registerTransitionClasses();

    auto plain = ClassRegistry::create("com.quarvel.graphics.transitions.Transition", std::vector<Dynamic>{0.0});
    ASSERT_TRUE(plain);
    EXPECT_EQ(reflect::getField(plain, "complete"), Dynamic(true));

    auto fade = ClassRegistry::create("com.quarvel.graphics.transitions.FadeOutTransition",
                                      std::vector<Dynamic>{Dynamic(1.5), Dynamic()});
    ASSERT_TRUE(fade);
    // The null colour passed above has become opaque black, read back as a signed number.
    EXPECT_EQ(reflect::getField(fade, "color"), Dynamic(static_cast<std::int32_t>(0xFF000000u)));
    EXPECT_EQ(reflect::getField(fade, "duration"), Dynamic(1.5));
    EXPECT_EQ(reflect::getField(fade, "direction"), Dynamic("in"));
    EXPECT_EQ(reflect::callMethod(fade, "getDuration", {}), Dynamic(1.5));
    EXPECT_EQ(reflect::callMethod(fade, "isComplete", {}), Dynamic(false));
    // A colour above 0x7FFFFFFF given as a number keeps its 32 bits.
    auto white = ClassRegistry::create("com.quarvel.graphics.transitions.FadeInTransition",
                                       std::vector<Dynamic>{Dynamic(1.0), Dynamic(4294967295.0)});
    // 4294967295 is 0xFFFFFFFF, and the same 32 bits read as a signed number are -1.
    EXPECT_EQ(reflect::getField(white, "color"), Dynamic(-1));

    // Every field can be written by name (the tween kit depends on it).
    reflect::setField(fade, "duration", Dynamic(3));
    // The whole number 3 comes back as 3.0 because the field holds a floating-point value.
    EXPECT_EQ(reflect::getField(fade, "duration"), Dynamic(3.0));
    reflect::setField(fade, "complete", Dynamic(true));
    // The method sees the value written by name, so both work on the same field.
    EXPECT_EQ(reflect::callMethod(fade, "isComplete", {}), Dynamic(true));

    auto cross = ClassRegistry::create("com.quarvel.graphics.transitions.CrossfadeTransition",
                                       std::vector<Dynamic>{Dynamic(make<platform::Sprite>()), Dynamic(2.0)});
    ASSERT_TRUE(cross);
    // The source container is kept from construction on, while the overlay shape is null until
    // start().
    EXPECT_TRUE(reflect::getField(cross, "oldImg").isObject());
    EXPECT_TRUE(reflect::getField(cross, "rect").isNull());

    const auto& base = Transition::staticClass();
    EXPECT_EQ(reflect::getStatic(base, "IN"), Dynamic("in"));
    EXPECT_EQ(reflect::getStatic(base, "OUT"), Dynamic("out"));
    EXPECT_EQ(reflect::getStatic(base, "THROUGH"), Dynamic("through"));
}

}  // namespace
