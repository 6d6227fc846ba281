// Script's scene, layer, camera and screen-shake statics.

#include <cctype>
#include <cmath>
#include <exception>
#include <string>

#include "engine/script/Script.h"
#include "engine/script/ScriptCatalogue.h"
#include "engine/script/ScriptSupport.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/data/GameModel.h"
#include "engine/world/Actor.h"
#include "engine/layers/Layer.h"
#include "engine/data/Scene.h"
#include "engine/layers/TileLayer.h"
#include "platform/tween/Actuate.h"
#include "platform/tween/Ease.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::Ref;

namespace {

// Returns a plain pointer that does not own the scene: use it at once and do not store it. Null
// means that there is no engine or that it has no scene, and the getters below then answer 0 or an
// empty text.
Scene* currentScriptScene() {
    Ref<Engine> e = scriptsupport::engine();
    return e ? e->scene.get() : nullptr;
}

// The game model, or null (traced) when the game data cannot be read.
GameModel* scriptGameModel() {
    // A model that is already loaded is returned directly. Otherwise get may throw while reading
    // the data; the exception stops here, so a script call sees a null model instead.
    if (GameModel::instance) return GameModel::instance.get();
    try {
        return GameModel::get();
    } catch (const std::exception& e) {
        QTRACE(std::string("The game model cannot be read: ") + e.what());
        return nullptr;
    }
}

}  // namespace

// ---- scenes ----

Ref<Scene> Script::getScene() { return Ref<Scene>(currentScriptScene()); }

std::int32_t Script::getCurrentScene() {
    Scene* s = currentScriptScene();
    // 0 can mean the scene with that id or no scene at all.
    return s ? s->ID : 0;
}

std::int32_t Script::getIDForScene(const std::string& sceneName) {
    if (GameModel* model = scriptGameModel()) {
        // The names must match exactly, case included. If two scenes share a name, the first in
        // the map's order wins; null entries are skipped.
        for (const auto& [id, scene] : model->scenes)
            if (scene && scene->name == sceneName) return scene->ID;
    }
    // 0 is also a scene id: the trace tells the two apart.
    QTRACE("getIDForScene: no scene is named \"" + sceneName + "\"; answering 0");
    return 0;
}

std::string Script::getCurrentSceneName() {
    Scene* s = currentScriptScene();
    return s ? s->name : std::string();
}

std::int32_t Script::getSceneWidth() {
    Scene* s = currentScriptScene();
    return s ? s->sceneWidth : 0;
}

std::int32_t Script::getSceneHeight() {
    Scene* s = currentScriptScene();
    return s ? s->sceneHeight : 0;
}

std::int32_t Script::getTileWidth() {
    Scene* s = currentScriptScene();
    return s ? s->tileWidth : 0;
}

std::int32_t Script::getTileHeight() {
    Scene* s = currentScriptScene();
    return s ? s->tileHeight : 0;
}

void Script::reloadCurrentScene(const Ref<Transition>& leave, const Ref<Transition>& enter) {
    // A reload is an ordinary switch to the scene's own id, so it follows the same path and the
    // same checks.
    switchScene(getCurrentScene(), leave, enter);
}

void Script::switchScene(std::int32_t sceneID, const Ref<Transition>& leave, const Ref<Transition>& enter) {
    Ref<Engine> e = scriptsupport::engine();
    if (!e) return;
    // The id is looked up only to trace an unknown one, and not while a transition is running. The
    // engine gets the call in every case and decides what to do with it.
    GameModel* model = e->isTransitioning() ? nullptr : scriptGameModel();
    if (model && !model->scene(sceneID))
        QTRACE("switchScene: no scene has the id " + runtime::numberToString(sceneID) +
               "; the default scene will load");
    e->switchScene(sceneID, leave, enter);
}

// ---- layers and camera ----

Ref<RegularLayer> Script::getLayer(std::int32_t refType, const std::string& ref) {
    Ref<Engine> e = scriptsupport::engine();
    return e ? e->layers().getLayer(refType, ref) : nullptr;
}

void Script::setBlendModeForLayer(std::int32_t refType, const std::string& ref, const Dynamic& mode) {
    // Only a Layer has tiles; a RegularLayer of another kind, like a null one, is left alone
    // without a trace.
    auto layer = runtime::cast<Layer>(getLayer(refType, ref));
    if (!layer || !layer->tiles) return;
    // Null resets the layer to NORMAL. Names are put in capitals, so "multiply" is stored as
    // "MULTIPLY".
    std::string name = mode.isNull() ? std::string("NORMAL") : mode.toString();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    layer->tiles->blendName = name;
    // Drawn again at once, so the new mode shows without waiting for the camera to move. The layer
    // scrolls by its own share of the camera offset: a factor of 0.5 with the camera at -300 draws
    // at -150.
    layer->tiles->draw(runtime::truncate(layer->scrollFactorX * Engine::cameraX),
                       runtime::truncate(layer->scrollFactorY * Engine::cameraY));
}

void Script::showTileLayer(std::int32_t refType, const std::string& ref) {
    // Showing and hiding only set the opacity to 1 or 0. The layer stays in place, and a partial
    // fade is overwritten.
    if (Ref<RegularLayer> layer = scriptsupport::layerOrTrace(refType, ref, "showTileLayer")) layer->setAlpha(1);
}

void Script::hideTileLayer(std::int32_t refType, const std::string& ref) {
    if (Ref<RegularLayer> layer = scriptsupport::layerOrTrace(refType, ref, "hideTileLayer")) layer->setAlpha(0);
}

void Script::fadeTileLayerTo(std::int32_t refType, const std::string& ref, double alphaValue, double duration,
                             const Ref<platform::Ease>& easing) {
    Ref<RegularLayer> layer = scriptsupport::layerOrTrace(refType, ref, "fadeTileLayerTo");
    if (!layer) return;
    auto tween = platform::Actuate::tween(Ref<runtime::Object>(layer), duration, {{"alpha", alphaValue}}, true);
    // A null easing, which is also the default in the registration below, is replaced by the
    // linear one.
    if (tween) tween->ease(easing ? easing : platform::Linear::easeNone());
}

// The view's top-left corner in the scene: left of 0 over a scene narrower than the screen.
double Script::getScreenX() { return 0.0 - Engine::cameraX / Engine::SCALE; }
// The camera offset is at most 0, so its sign is turned round: -200 at SCALE 2 gives 100.
// Subtracting from 0.0 also yields plain 0 for a camera at 0, where negating a double would give
// -0.
double Script::getScreenY() { return 0.0 - Engine::cameraY / Engine::SCALE; }
// The screen size is already in logical pixels, so half of it is added without dividing by SCALE.
// A left edge of 100 and a width of 640 give 420.
double Script::getScreenXCenter() { return getScreenX() + Engine::screenWidth * 0.5; }
double Script::getScreenYCenter() { return getScreenY() + Engine::screenHeight * 0.5; }

Ref<Actor> Script::getCamera() {
    Ref<Engine> e = scriptsupport::engine();
    // Null without an engine; scripts otherwise get the camera actor itself and not a copy.
    return e ? e->state().camera : nullptr;
}

// ---- screen shake and the layer order ----

void Script::startShakingScreen(double intensity, double duration) {
    // Without an engine the call does nothing, and the same holds for stopping.
    if (Ref<Engine> e = scriptsupport::engine()) e->shakeScreen(intensity, duration);
}

void Script::stopShakingScreen() {
    if (Ref<Engine> e = scriptsupport::engine()) e->stopShakingScreen();
}

std::int32_t Script::getTopLayer() {
    Ref<Engine> e = scriptsupport::engine();
    // The three layer-order getters answer 0 when there is no engine, which a script cannot tell
    // from a real answer of 0.
    return e ? e->layers().getTopLayer() : 0;
}

std::int32_t Script::getBottomLayer() {
    Ref<Engine> e = scriptsupport::engine();
    return e ? e->layers().getBottomLayer() : 0;
}

std::int32_t Script::getMiddleLayer() {
    Ref<Engine> e = scriptsupport::engine();
    return e ? e->layers().getMiddleLayer() : 0;
}

void describeSceneStatics(ScriptClassBuilder& b) {
    // Both transitions have no default here, so scripts pass them explicitly, null included.
    b.staticFunction("getScene", &Script::getScene)
        .staticFunction("getCurrentScene", &Script::getCurrentScene)
        .staticFunction("getIDForScene", &Script::getIDForScene)
        .staticFunction("getCurrentSceneName", &Script::getCurrentSceneName)
        .staticFunction("getSceneWidth", &Script::getSceneWidth)
        .staticFunction("getSceneHeight", &Script::getSceneHeight)
        .staticFunction("getTileWidth", &Script::getTileWidth)
        .staticFunction("getTileHeight", &Script::getTileHeight)
        .staticFunction("reloadCurrentScene", &Script::reloadCurrentScene)
        .staticFunction("switchScene", &Script::switchScene);
}

void describeLayerStatics(ScriptClassBuilder& b) {
    // The only default is the null easing of the fade; its duration has to be given.
    b.staticFunction("getLayer", &Script::getLayer)
        .staticFunction("setBlendModeForLayer", &Script::setBlendModeForLayer)
        .staticFunction("showTileLayer", &Script::showTileLayer)
        .staticFunction("hideTileLayer", &Script::hideTileLayer)
        .staticFunction("fadeTileLayerTo", &Script::fadeTileLayerTo, {Dynamic()});
}

void describeCameraStatics(ScriptClassBuilder& b) {
    b.staticFunction("getScreenX", &Script::getScreenX)
        .staticFunction("getScreenY", &Script::getScreenY)
        .staticFunction("getScreenXCenter", &Script::getScreenXCenter)
        .staticFunction("getScreenYCenter", &Script::getScreenYCenter)
        .staticFunction("getCamera", &Script::getCamera);
}

void describeScreenShakeStatics(ScriptClassBuilder& b) {
    // Called without arguments, the shake uses an intensity of 0.05 and a duration of 0.5. The
    // layer-order getters are registered here too, not with the layer statics.
    b.staticFunction("startShakingScreen", &Script::startShakingScreen, {Dynamic(0.05), Dynamic(0.5)})
        .staticFunction("stopShakingScreen", &Script::stopShakingScreen)
        .staticFunction("getTopLayer", &Script::getTopLayer)
        .staticFunction("getBottomLayer", &Script::getBottomLayer)
        .staticFunction("getMiddleLayer", &Script::getMiddleLayer);
}

}  // namespace quarvel
