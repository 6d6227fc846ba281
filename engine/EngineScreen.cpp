// Engine: the full-screen switch and the list of full-screen shaders.
#include "engine/Engine.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/system/Capabilities.h"
#include "runtime/ClassInfo.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Array;
using runtime::Dynamic;
using runtime::Ref;

namespace {

constexpr std::int32_t kEscape = 27;

}  // namespace

// Takes an event as a loose object and reads keyCode by name, so one without that field is
// ignored. Escape passes true, which leaves full screen and never enters it.
void Engine::onKeyDown(const Dynamic& event) {
    Ref<runtime::Object> e = event.as<runtime::Object>();
    if (e && runtime::reflect::hasField(e, "keyCode") && runtime::reflect::getField(e, "keyCode").toInt() == kEscape)
        toggleFullscreen(Dynamic(true));
}

void Engine::onStageKeyDown(const platform::KeyboardEvent& e) {
    if (e.keyCode == kEscape) toggleFullscreen(Dynamic(true));
}

// Asks the stage, not the isFullScreen flag that toggleFullscreen works by; without a stage the
// answer is false.
bool Engine::isInFullScreen() {
    return stage && stage->displayState() == platform::Stage::FULL_SCREEN_INTERACTIVE;
}

void Engine::toggleFullscreen(const Dynamic& leaveFullScreen) {
    // A true argument raises the flag first, so the leaving branch runs whatever the state was. An
    // already windowed engine thus stays windowed but has its root, screen values and stats laid
    // out again.
    if (leaveFullScreen.toBool()) isFullScreen = true;
    if (isFullScreen) {
        isFullScreen = false;
        if (stage) stage->setDisplayState(platform::Stage::NORMAL);
        if (root) {
            root->setScaleX(1);
            root->setScaleY(1);
            root->setX(0);
            root->setY(0);
        }
        readScreenFromRoot();
        if (stats) {
            const EngineDef def = settings();
            // Right-aligns the stats: a stageWidth of 640 at gameScale 1.5 gives 960, so stats 70
            // wide go to x = 890.
            double width = runtime::truncate(def.stageWidth * def.gameScale);
            stats->setX(width - stats->width());
            stats->setY(0);
        }
        if (stage && keyDownListener_) stage->removeEventListener("keyDown", keyDownListener_);
        keyDownListener_ = 0;
    } else {
        isFullScreen = true;
        if (stage) stage->setDisplayState(platform::Stage::FULL_SCREEN_INTERACTIVE);
        if (root) {
            // Looked up by name, so a root without an initScreen method is simply left as it is.
            if (Ref<runtime::Function> initScreen = runtime::reflect::boundMethod(root, "initScreen"))
                initScreen->call({Dynamic(true)});
        }
        readScreenFromRoot();
        if (stats) {
            stats->setX(runtime::truncate(platform::Capabilities::screenResolutionX()) - stats->width());
            stats->setY(0);
        }
        if (stage) {
            // Drops a listener still registered from before, so that one key press is not handled
            // twice. A handle of 0 stands for no listener.
            if (keyDownListener_) stage->removeEventListener("keyDown", keyDownListener_);
            Engine* self = this;
            keyDownListener_ = stage->addEventListener(
                "keyDown",
                [self](platform::Event& e) {
                    if (auto* k = dynamic_cast<platform::KeyboardEvent*>(&e)) self->onStageKeyDown(*k);
                },
                false, 2);
        }
    }
    // Runs after either switch, once the screen values have been read again.
    resetShaders();
}

void Engine::addShader(const Ref<platform::DisplayObject>& postProcess, const Dynamic& addToLayer) {
    if (!postProcess) return;
    // A pass counts as drawing to the screen when it has no renderTo field or a null one.
    auto rendersToScreen = [](const Dynamic& p) {
        Ref<runtime::Object> o = p.as<runtime::Object>();
        return !o || !runtime::reflect::hasField(o, "renderTo") || runtime::reflect::getField(o, "renderTo").isNull();
    };
    if (shaders && rendersToScreen(Dynamic(postProcess))) {
        for (const Dynamic& s : shaders->items) {
            if (!rendersToScreen(s)) continue;
            QTRACE("Enabling a shader over an existing shader. Clearing existing shader first.");
            // Clearing drops the whole list, passes with a renderTo target included. It also
            // replaces the array being walked, so the loop must end here.
            clearShaders();
            break;
        }
    }
    // Null counts as yes. A pass kept off the layer by false is still listed below, so
    // resetShaders rebuilds it too.
    if ((addToLayer.isNull() || addToLayer.toBool()) && shaderLayer) shaderLayer->addChild(postProcess);
    if (!shaders) shaders = runtime::make<Array>();
    shaders->push(Dynamic(postProcess));
}

void Engine::clearShaders() {
    if (shaderLayer) shaderLayer->removeChildren();
    shaders = runtime::make<Array>();
}

void Engine::resetShaders() {
    if (!shaders) return;
    // Walk a copy: a rebuild may change the list.
    std::vector<Dynamic> passes = shaders->items;
    for (const Dynamic& p : passes) {
        Ref<runtime::Object> o = p.as<runtime::Object>();
        if (!o) continue;
        if (Ref<runtime::Function> rebuild = runtime::reflect::boundMethod(o, "rebuild")) rebuild->call({});
    }
}

void Engine::toggleShadersForHUD() {
    if (!shaderLayer || !hudLayer || !root) return;
    // Both must be direct children of the root before they can trade places; a second call
    // restores the order.
    if (root->getChildIndex(shaderLayer) < 0 || root->getChildIndex(hudLayer) < 0) return;
    root->swapChildren(shaderLayer, hudLayer);
}

}  // namespace quarvel
