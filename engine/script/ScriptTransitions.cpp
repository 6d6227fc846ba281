// The transition factories of the scripting interface: each builds one kind
// with the interface's fixed defaults and starts nothing.
#include "engine/script/ScriptSupport.h"
#include "engine/script/Script.h"
#include "engine/script/ScriptCatalogue.h"
#include "engine/graphics/transitions/BlindsTransition.h"
#include "engine/graphics/transitions/BubblesTransition.h"
#include "engine/graphics/transitions/CircleTransition.h"
#include "engine/graphics/transitions/CrossfadeTransition.h"
#include "engine/graphics/transitions/FadeInTransition.h"
#include "engine/graphics/transitions/FadeOutTransition.h"
#include "engine/graphics/transitions/PixelizeTransition.h"
#include "engine/graphics/transitions/RectangleTransition.h"
#include "engine/graphics/transitions/SlideTransition.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Opaque black as 0xAARRGGBB. The cast is needed because 0xFF000000 is above the largest signed
// 32-bit value, so the constant is negative.
constexpr std::int32_t kFactoryColor = static_cast<std::int32_t>(0xFF000000u);

// Single place where the factories with a colour argument turn a script value into a packed
// colour, so they share one default.
std::int32_t factoryColor(const Dynamic& color) { return transitionColor(color, kFactoryColor); }

// A direction given by name arrives as text; any other value as its text form.
Dynamic slideDirectionText(const Dynamic& direction) {
    // Null stays null instead of becoming text, so the transition can still tell that no direction
    // was given. A number such as 3 is passed on as "3".
    if (direction.isNull() || direction.isString()) return direction;
    return Dynamic(direction.toString());
}

// Common end of the five slide factories. It reads the scene display and the colour layer from the
// engine at the moment of the call; without an engine both stay null and the transition is still
// made.
Ref<Transition> makeSlide(double duration, const Dynamic& direction) {
    Ref<platform::DisplayObject> scene, colour;
    if (Script::engine) {
        scene = Script::engine->master;
        colour = Script::engine->colorLayer;
    }
    return make<SlideTransition>(scene, colour, duration, slideDirectionText(direction));
}

}  // namespace

// Passes 1 before pixelSize, and createPixelizeIn passes them the other way round. With the
// default of 15, Out gets 1 and 15, In gets 15 and 1.
Ref<Transition> Script::createPixelizeOut(double duration, std::int32_t pixelSize) {
    return make<PixelizeTransition>(duration, 1, pixelSize);
}

Ref<Transition> Script::createPixelizeIn(double duration, std::int32_t pixelSize) {
    return make<PixelizeTransition>(duration, pixelSize, 1);
}

// The number of bubbles is fixed to the class default; scripts choose just the duration and
// colour. The In variant differs only in the direction constant.
Ref<Transition> Script::createBubblesOut(double duration, const Dynamic& color) {
    return make<BubblesTransition>(Dynamic(Transition::OUT), duration, BubblesTransition::DEFAULT_BUBBLES,
                                   factoryColor(color));
}

Ref<Transition> Script::createBubblesIn(double duration, const Dynamic& color) {
    return make<BubblesTransition>(Dynamic(Transition::IN), duration, BubblesTransition::DEFAULT_BUBBLES,
                                   factoryColor(color));
}

// As with the bubbles, the number of blinds is the class default and cannot be set from a script.
Ref<Transition> Script::createBlindsOut(double duration, const Dynamic& color) {
    return make<BlindsTransition>(Dynamic(Transition::OUT), duration, BlindsTransition::DEFAULT_BLINDS,
                                  factoryColor(color));
}

Ref<Transition> Script::createBlindsIn(double duration, const Dynamic& color) {
    return make<BlindsTransition>(Dynamic(Transition::IN), duration, BlindsTransition::DEFAULT_BLINDS,
                                  factoryColor(color));
}

// Out and In share one class here and differ in the constant passed first, so a change to one call
// usually belongs in the other too.
Ref<Transition> Script::createRectangleOut(double duration, const Dynamic& color) {
    return make<RectangleTransition>(Dynamic(Transition::OUT), duration, factoryColor(color));
}

Ref<Transition> Script::createRectangleIn(double duration, const Dynamic& color) {
    return make<RectangleTransition>(Dynamic(Transition::IN), duration, factoryColor(color));
}

// The one slide factory whose direction comes from the script; it may be text, another value or
// null, which slideDirectionText sorts out.
Ref<Transition> Script::createSlideTransition(double duration, const Dynamic& direction) {
    return makeSlide(duration, direction);
}

// This and the three below fix the direction with a SlideTransition constant, which takes the same
// path through slideDirectionText as a script's value.
Ref<Transition> Script::createSlideUpTransition(double duration) {
    return makeSlide(duration, Dynamic(SlideTransition::SLIDE_UP));
}

Ref<Transition> Script::createSlideDownTransition(double duration) {
    return makeSlide(duration, Dynamic(SlideTransition::SLIDE_DOWN));
}

Ref<Transition> Script::createSlideLeftTransition(double duration) {
    return makeSlide(duration, Dynamic(SlideTransition::SLIDE_LEFT));
}

Ref<Transition> Script::createSlideRightTransition(double duration) {
    return makeSlide(duration, Dynamic(SlideTransition::SLIDE_RIGHT));
}

// Works on Engine::root, not on the master and colour layer that the slides use, and takes no
// colour.
Ref<Transition> Script::createCrossfadeTransition(double duration) {
    return make<CrossfadeTransition>(Engine::root, duration);
}

// Fading has a class for each direction, so no IN or OUT constant is passed, unlike for the
// circle, rectangle, blinds and bubbles.
Ref<Transition> Script::createFadeOut(double duration, const Dynamic& color) {
    return make<FadeOutTransition>(duration, factoryColor(color));
}

Ref<Transition> Script::createFadeIn(double duration, const Dynamic& color) {
    return make<FadeInTransition>(duration, factoryColor(color));
}

// The circle goes back to one class for both directions, told apart by the constant.
Ref<Transition> Script::createCircleOut(double duration, const Dynamic& color) {
    return make<CircleTransition>(Dynamic(Transition::OUT), duration, factoryColor(color));
}

Ref<Transition> Script::createCircleIn(double duration, const Dynamic& color) {
    return make<CircleTransition>(Dynamic(Transition::IN), duration, factoryColor(color));
}

void describeTransitionFactoryStatics(ScriptClassBuilder& b) {
    // One default for the last parameter of the two pixelize factories, so a script may leave out
    // the pixel size and get 15.
    const std::vector<Dynamic> pixelSize{Dynamic(15)};
    // The colour factories are registered without defaults; their colour arrives as a Dynamic and
    // is resolved in factoryColor. A new factory needs an entry here before scripts can call it by
    // name.
    b.staticFunction("createPixelizeOut", &Script::createPixelizeOut, pixelSize)
        .staticFunction("createPixelizeIn", &Script::createPixelizeIn, pixelSize)
        .staticFunction("createBubblesOut", &Script::createBubblesOut)
        .staticFunction("createBubblesIn", &Script::createBubblesIn)
        .staticFunction("createBlindsOut", &Script::createBlindsOut)
        .staticFunction("createBlindsIn", &Script::createBlindsIn)
        .staticFunction("createRectangleOut", &Script::createRectangleOut)
        .staticFunction("createRectangleIn", &Script::createRectangleIn)
        .staticFunction("createSlideTransition", &Script::createSlideTransition)
        .staticFunction("createSlideUpTransition", &Script::createSlideUpTransition)
        .staticFunction("createSlideDownTransition", &Script::createSlideDownTransition)
        .staticFunction("createSlideLeftTransition", &Script::createSlideLeftTransition)
        .staticFunction("createSlideRightTransition", &Script::createSlideRightTransition)
        .staticFunction("createCrossfadeTransition", &Script::createCrossfadeTransition)
        .staticFunction("createFadeOut", &Script::createFadeOut)
        .staticFunction("createFadeIn", &Script::createFadeIn)
        .staticFunction("createCircleOut", &Script::createCircleOut)
        .staticFunction("createCircleIn", &Script::createCircleIn);
}

}  // namespace quarvel
