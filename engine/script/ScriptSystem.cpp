// Script's system statics: fonts, pause, full screen, screen and stage sizes,
// off-screen tolerance, time scale, random numbers, atlases, the physics debug
// view and quitting.

#include <cmath>
#include <algorithm>

#include "engine/script/Script.h"
#include "engine/script/ScriptCatalogue.h"
#include "engine/script/ScriptSupport.h"
#include "engine/data/Font.h"
#include "engine/data/GameModel.h"
#include "engine/physics/PhysicsDebugDraw.h"
#include "engine/utils/Random.h"
#include "platform/display/Stage.h"
#include "platform/system/System.h"
#include "runtime/ClassBuilder.h"
#include "runtime/IntMap.h"
#include "runtime/Number.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::Ref;

// Null when the id is unknown or belongs to a resource that is not a font; the second case is
// traced.
Ref<Font> Script::getFont(std::int32_t fontID) { return scriptsupport::resourceAs<Font>(fontID, "getFont"); }

// Goes through the engine's own pause method and does nothing without an engine. pauseAll below
// instead sets the static flag directly, which needs no engine and runs none of that method's
// code.
void Script::pause() {
    if (Ref<Engine> e = scriptsupport::engine()) e->pause();
}

void Script::unpause() {
    if (Ref<Engine> e = scriptsupport::engine()) e->unpause();
}

void Script::toggleFullScreen() {
    // The engine's method takes an argument that a script has no value for, so a null Dynamic is
    // passed.
    if (Ref<Engine> e = scriptsupport::engine()) e->toggleFullscreen(Dynamic());
}

void Script::pauseAll() { Engine::paused = true; }
void Script::unpauseAll() { Engine::paused = false; }
std::int32_t Script::getScreenWidth() { return Engine::screenWidth; }
std::int32_t Script::getScreenHeight() { return Engine::screenHeight; }
// Before a stage exists the size is 0, so a script that divides by it has to check first.
std::int32_t Script::getStageWidth() { return Engine::stage ? Engine::stage->stageWidth : 0; }
std::int32_t Script::getStageHeight() { return Engine::stage ? Engine::stage->stageHeight : 0; }

void Script::setOffscreenTolerance(double top, double left, double bottom, double right) {
    Engine::paddingTop = runtime::truncate(top);
    Engine::paddingLeft = runtime::truncate(left);
    Engine::paddingBottom = runtime::truncate(bottom);
    Engine::paddingRight = runtime::truncate(right);
}

bool Script::isTransitioning() {
    Ref<Engine> e = scriptsupport::engine();
    return e && e->isTransitioning();
}

void Script::setTimeScale(double scale) { Engine::timeScale = scale; }
// randomInt draws from here too, so calls to either advance the same generator.
double Script::randomFloat() { return Random::nextFloat(); }

// Both ends are included and fractions are dropped first, so 1.7 and 3.2 give 1 to 3. For 1 and 6
// the span is 6: a draw of 0.5 gives 1 + floor(3.0) = 4, and 0.99 gives 1 + floor(5.94) = 6.
std::int32_t Script::randomInt(double low, double high) {
    // Either order; NaN takes the swapped branch and truncates to 0.
    const bool ordered = high >= low;
    const std::int64_t a = runtime::truncate(ordered ? low : high);
    const std::int64_t b = runtime::truncate(ordered ? high : low);
    // Needed for NaN, where the swap can leave a above b: low NaN and high 5 give a = 5 and b = 0,
    // which would make the span negative.
    const std::int64_t lo = std::min(a, b), hi = std::max(a, b);
    // In 64 bits: b - a + 1 overflows nothing at the 32-bit extremes.
    const auto span = static_cast<double>(hi - lo + 1);
    std::int64_t r = lo + static_cast<std::int64_t>(std::floor(randomFloat() * span));
    // Guards the upper end: a draw of exactly 1.0 with 1 and 6 would give 7 and is brought back to
    // 6.
    if (r > hi) r = hi;
    return static_cast<std::int32_t>(r);
}

// The argument is ignored and the result is a null Dynamic; no tween is stopped here.
Dynamic Script::abortTween(const Dynamic&) { return {}; }

// This only queues the request on the engine. The id is key and value alike, so asking twice for
// the same atlas leaves one entry. Use atlasIsLoaded to learn when it is ready.
void Script::loadAtlas(std::int32_t atlasID) {
    Ref<Engine> e = scriptsupport::engine();
    if (e && e->atlasesToLoad) e->atlasesToLoad->set(atlasID, Dynamic(atlasID));
}

// Queued in a map separate from the load requests; neither call removes an entry from the other's
// map.
void Script::unloadAtlas(std::int32_t atlasID) {
    Ref<Engine> e = scriptsupport::engine();
    if (e && e->atlasesToUnload) e->atlasesToUnload->set(atlasID, Dynamic(atlasID));
}

bool Script::atlasIsLoaded(std::int32_t atlasID) {
    GameModel* model = GameModel::instance.get();
    if (!model) return false;
    auto it = model->atlases.find(atlasID);
    // Being listed in the model is not enough: the entry must be non-null and active. An unknown
    // id gives false.
    return it != model->atlases.end() && it->second && it->second->active;
}

namespace {

// The flag is set before the physics test, so it changes even when physics is off. The drawer is
// cleared in both directions, which removes the last drawn shapes when the view is switched off.
void setPhysicsDebugView(bool on) {
    Engine::DEBUG_DRAW = on;
    if (Engine::NO_PHYSICS) return;
    Ref<Engine> e = scriptsupport::engine();
    if (e && e->debugDrawer) e->debugDrawer->clear();
}

}  // namespace

void Script::enableDebugDrawing() { setPhysicsDebugView(true); }
void Script::disableDebugDrawing() { setPhysicsDebugView(false); }
// Status 0 reports a normal end to the system.
void Script::exitGame() { platform::System::exit(0); }

void describeSystemStatics(ScriptClassBuilder& b) {
    b.staticFunction("getFont", &Script::getFont)
        .staticFunction("pause", &Script::pause)
        .staticFunction("unpause", &Script::unpause)
        .staticFunction("toggleFullScreen", &Script::toggleFullScreen)
        .staticFunction("pauseAll", &Script::pauseAll)
        .staticFunction("unpauseAll", &Script::unpauseAll)
        .staticFunction("getScreenWidth", &Script::getScreenWidth)
        .staticFunction("getScreenHeight", &Script::getScreenHeight)
        .staticFunction("getStageWidth", &Script::getStageWidth)
        .staticFunction("getStageHeight", &Script::getStageHeight)
        .staticFunction("setOffscreenTolerance", &Script::setOffscreenTolerance)
        .staticFunction("isTransitioning", &Script::isTransitioning)
        .staticFunction("setTimeScale", &Script::setTimeScale)
        .staticFunction("randomFloat", &Script::randomFloat)
        .staticFunction("randomInt", &Script::randomInt)
        .staticFunction("abortTween", &Script::abortTween);
}

// Atlas, debug view and exit have builder functions of their own, so each group can be registered
// separately from the system statics.
void describeAtlasStatics(ScriptClassBuilder& b) {
    b.staticFunction("loadAtlas", &Script::loadAtlas)
        .staticFunction("unloadAtlas", &Script::unloadAtlas)
        .staticFunction("atlasIsLoaded", &Script::atlasIsLoaded);
}

void describeDebugDrawStatics(ScriptClassBuilder& b) {
    b.staticFunction("enableDebugDrawing", &Script::enableDebugDrawing)
        .staticFunction("disableDebugDrawing", &Script::disableDebugDrawing);
}

void describeExitStatics(ScriptClassBuilder& b) { b.staticFunction("exitGame", &Script::exitGame); }

}  // namespace quarvel
