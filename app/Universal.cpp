/*
 * Brings the game up from the moment its root object reaches the stage: the screen is fitted first
 * and the engine is made after it. The two halves meet in shared statics, as initScreen writes the
 * scale, image folder and stage size into Engine and MyAssets, and engineDef reads the game's
 * settings afterwards. In full-screen mode a stage resize runs the fit again, so initScreen has to
 * give the same result when repeated. The members that remember the design size and the fit
 * exchange exist for that.
 */
#include "app/Universal.h"

#include <exception>
#include <string>

#include "app/ScreenFit.h"
#include "engine/Engine.h"
#include "engine/world/Actor.h"
#include "game/MyAssets.h"
#include "platform/app/Application.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/system/Capabilities.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

using platform::Capabilities;
using quarvel::Engine;
using runtime::numberToString;
using runtime::truncate;
using scripts::MyAssets;

namespace {

// The application's root container, which holds this object.
platform::Sprite* libCurrent() {
    auto* app = platform::Application::current();
    return app ? app->root().get() : nullptr;
}

platform::Stage* libStage() {
    auto* app = platform::Application::current();
    return app ? app->stage().get() : nullptr;
}

void setStageDefaults(platform::Stage* stage) {
    if (!stage) return;
    stage->align = "TL";
    stage->scaleMode = "noScale";
}

// The game's screen settings as the screen setup reads them.
screenfit::Settings screenSettings() {
    screenfit::Settings s;
    s.stage = {MyAssets::stageWidth, MyAssets::stageHeight};
    s.landscape = MyAssets::landscape;
    s.maxScale = MyAssets::maxScale;
    s.stretchToFit = MyAssets::stretchToFit;
    s.scaleToFit1 = MyAssets::scaleToFit1;
    s.scaleToFit2 = MyAssets::scaleToFit2;
    s.scaleToFit3 = MyAssets::scaleToFit3;
    return s;
}

// The engine's flag for a known handheld screen, or null.
bool* handheldFlag(screenfit::Handheld h) {
    switch (h) {
        case screenfit::Handheld::StandardIOS: return &Engine::isStandardIOS;
        case screenfit::Handheld::ExtendedIOS: return &Engine::isExtendedIOS;
        case screenfit::Handheld::IPhone6: return &Engine::isIPhone6;
        case screenfit::Handheld::IPhone6Plus: return &Engine::isIPhone6Plus;
        case screenfit::Handheld::TabletIOS: return &Engine::isTabletIOS;
        case screenfit::Handheld::None: break;
    }
    return nullptr;
}

}  // namespace

// Listens from construction on, so the event can't be missed however soon the object is added. The
// id is kept because init needs it to remove the listener.
Universal::Universal(std::optional<std::int32_t> firstScene) : firstScene_(firstScene) {
    addedListener_ = addEventListener(platform::Event::ADDED_TO_STAGE, [this](platform::Event& e) { onAdded(e); });
    listeningForAdded_ = true;
}

Universal::~Universal() = default;

// The engine isn't made here but in init, which the added-to-stage listener calls. Without an
// application there is no container to add to, and this call starts nothing.
void Universal::main(std::optional<std::int32_t> firstScene) {
    setStageDefaults(libStage());
    auto root = runtime::make<Universal>(firstScene);
    if (auto* current = libCurrent()) current->addChild(root);
}

void Universal::onAdded(platform::Event&) { init(); }

void Universal::init() {
    initServices();
    // init can also be called by name through the class table, so the flag keeps the listener from
    // being removed twice. Removing it means that adding the object to a stage again doesn't make
    // another engine.
    if (listeningForAdded_) {
        removeEventListener(platform::Event::ADDED_TO_STAGE, addedListener_);
        listeningForAdded_ = false;
    }
    if (MyAssets::startInFullScreen) {
        platform::Stage* stage = documentStage();
        // Asked for before the fit, because initScreen reads the stage's display state and size.
        if (stage) stage->setDisplayState(platform::Stage::FULL_SCREEN_INTERACTIVE);
        initScreen(true);
        if (stage) {
            runtime::Ref<Universal> self(this);
            stage->addEventListener("keyDown", [self](platform::Event& e) { self->onKeyDown(e); }, false, 2);
            // The stage holds this object by a plain pointer: the root lives for the run.
            Universal* root = this;
            // Added after the first fit, so the handler already has a fitted size to compare with.
            // A windowed start adds no such listener.
            stage->addEventListener(platform::Event::RESIZE, [root](platform::Event&) { root->onStageResized(); });
        }
    } else {
        initScreen(false);
    }
    // Has to come last: the engine's definition is built from the stage size that initScreen has
    // just settled.
    createEngine();
}

void Universal::onKeyDown(platform::Event&) {}

void Universal::onStageResized() {
    platform::Stage* stage = documentStage();
    if (!stage || stage->displayState() == platform::Stage::NORMAL) return;
    // A resize event that reports the size already fitted changes nothing, so it costs no new fit.
    if (stage->stageWidth == fittedWidth_ && stage->stageHeight == fittedHeight_) return;
    // As a full-screen switch does: each run starts from what the last one left.
    initScreen(true);
    if (Engine::engine) Engine::engine->refitScreen();
}

void Universal::initServices() {}

platform::Stage* Universal::documentStage() const { return stage(); }

quarvel::EngineDef Universal::engineDef() const {
    quarvel::EngineDef def = quarvel::EngineDef::fromSettings();
    // Tests whether a scene was given, not its value, so scene 0 can be asked for too.
    if (firstScene_) def.firstScene = *firstScene_;
    return def;
}

void Universal::createEngine() {
    auto engine = runtime::make<Engine>(runtime::Ref<platform::Sprite>(this), engineDef());
    // A failure the engine recorded while starting is thrown again here, so it reaches the caller
    // of init instead of leaving a half-started game running.
    if (engine->startFailure) std::rethrow_exception(engine->startFailure);
}

void Universal::initScreen(bool isFullScreen) {
    // The application's root and this object start from the identity, so a
    // second run (full-screen switch) gives the same transform as the first.
    if (auto* current = libCurrent()) {
        current->setX(0);
        current->setY(0);
        current->setScaleX(1);
        current->setScaleY(1);
    }
    setX(0);
    setY(0);
    setScaleX(1);
    setScaleY(1);

    platform::Stage* stage = documentStage();
    // Set before the early return below, so the engine has its stage in both the measured and the
    // unmeasured case.
    Engine::stage = runtime::Ref<platform::Stage>(stage);
    if (stage && isFullScreen) {
        // Only full-screen fits are remembered, since onStageResized ignores a windowed stage.
        fittedWidth_ = stage->stageWidth;
        fittedHeight_ = stage->stageHeight;
    }

    // Full screen, or a stage of another width than the game's, is measured;
    // a window of the game's own width keeps the game's scale.
    screenfit::Size screen;
    double resolutionX = Capabilities::screenResolutionX();
    double resolutionY = Capabilities::screenResolutionY();
    if (isFullScreen || !stage) {
        screen = {truncate(resolutionX), truncate(resolutionY)};
        // A full-screen window that did not get the screen's size (the
        // platform traced why) is fitted as the screen it is.
        if (stage && stage->displayState() != platform::Stage::NORMAL && stage->stageWidth > 0 &&
            stage->stageHeight > 0 && (stage->stageWidth != screen.width || stage->stageHeight != screen.height)) {
            QTRACE("Full screen: the stage is " + numberToString(stage->stageWidth) + " x " +
                   numberToString(stage->stageHeight) + ", not the screen's " + numberToString(screen.width) + " x " +
                   numberToString(screen.height) + "; fitting to the stage");
            screen = {stage->stageWidth, stage->stageHeight};
            // The resolution has to follow the replaced screen size, because fit takes its
            // orientation and its width and height limits from it.
            resolutionX = screen.width;
            resolutionY = screen.height;
        }
    } else {
        screen = {stage->stageWidth, stage->stageHeight};
    }
    // Only the width is compared: a 640 x 480 game in a 640 x 600 window isn't measured.
    const bool measured = isFullScreen || (stage && MyAssets::stageWidth != stage->stageWidth);

    QTRACE("Stage Width: " + numberToString(MyAssets::stageWidth));
    QTRACE("Stage Height: " + numberToString(MyAssets::stageHeight));
    QTRACE("Screen Width: " + numberToString(screen.width));
    QTRACE("Screen Height: " + numberToString(screen.height));
    QTRACE("Screen DPI: " + numberToString(Capabilities::screenDPI()));

    // Takes the configured scale and leaves the transform at the identity set above. A 640 x 480
    // stage at scale 2 is clipped to 1280 x 960, and the stage size in the settings stays as it
    // is.
    if (!measured) {
        Engine::SCALE = MyAssets::gameScale;
        Engine::IMG_BASE = MyAssets::gameImageBase;
        QTRACE("Max Scale: " + numberToString(MyAssets::maxScale));
        QTRACE("Engine Scale: " + Engine::IMG_BASE);
        setScrollRect(platform::Rectangle(0, 0, truncate(MyAssets::stageWidth * Engine::SCALE),
                                          truncate(MyAssets::stageHeight * Engine::SCALE)));
        QTRACE("Scale X: " + numberToString(scaleX()));
        QTRACE("Scale Y: " + numberToString(scaleY()));
        return;
    }

    if (designWidth_ < 0) {
        designWidth_ = MyAssets::stageWidth;
        designHeight_ = MyAssets::stageHeight;
    }
    screenfit::Settings settings = screenSettings();
    // screenSettings returns the size the last fit wrote, which may be 854 x 480 for a 640 x 480
    // game. Starting from that would fit an already widened stage.
    settings.stage = {designWidth_, designHeight_};
    const screenfit::ScaleChoice choice = screenfit::chooseScale(screen, settings, fitExchanged_);
    // The flags and fitExchanged_ must be stored together. With the flags alone, the next run on a
    // wide screen would trade them back.
    MyAssets::scaleToFit1 = choice.scaleToFit1;
    MyAssets::scaleToFit2 = choice.scaleToFit2;
    fitExchanged_ = choice.fitsExchanged;
    if (choice.wide) QTRACE("Widescreen (Aspect Ratio > 1.5)");
    // The flag is only raised here; a later run on another screen size doesn't clear it.
    if (bool* flag = handheldFlag(choice.handheld)) *flag = true;
    Engine::SCALE = choice.scale;
    Engine::IMG_BASE = choice.imageBase;
    QTRACE("Theoretical Scale: " + numberToString(choice.theoretical));
    QTRACE("Max Scale: " + numberToString(MyAssets::maxScale));
    QTRACE("Engine Scale: " + Engine::IMG_BASE);

    // settings still holds the flags from before the trade, so fit reads those two from choice.
    const screenfit::Fit fit = screenfit::fit(screen, resolutionX, resolutionY, settings, choice);
    for (const std::string& line : fit.trace) QTRACE(line);
    const screenfit::Offset offset = screenfit::centre(screen, fit);
    if (fit.centred) {
        // Adding works because the position was reset to 0 above; otherwise each run would move
        // the object further.
        setX(x() + offset.x);
        setY(y() + offset.y);
    }
    // This factor multiplies the image scale: with SCALE at 2 and a factor of 1.125, a stage 480
    // high covers 2.25 times 480, or 1080 pixels.
    setScaleX(fit.scaleX);
    setScaleY(fit.scaleY);
    setScrollRect(platform::Rectangle(0, 0, fit.clip.width, fit.clip.height));
    // Written after the fit, for engineDef and the next resize to read. The stage size traced
    // above is therefore the one from before this fit.
    MyAssets::stageWidth = fit.stage.width;
    MyAssets::stageHeight = fit.stage.height;
    QTRACE("Scale X: " + numberToString(scaleX()));
    QTRACE("Scale Y: " + numberToString(scaleY()));
}

const runtime::ClassInfo& Universal::staticClass() {
    using B = runtime::ClassBuilder<Universal>;
    // The definition runs once, on the first call; later calls return the same record.
    static const runtime::ClassInfo& info =
        runtime::define<Universal>("Universal", &platform::Sprite::staticClass(), [](B& b) {
            b.constructor<>()
                .method("onAdded", 1,
                        [](Universal& u, runtime::Args) {
                            // The arguments are ignored and a fresh event is made, so a call by
                            // name works without one.
                            platform::Event e(platform::Event::ADDED_TO_STAGE);
                            u.onAdded(e);
                            return runtime::Dynamic();
                        })
                .method("init", &Universal::init)
                .method("onKeyDown", 1,
                        [](Universal& u, runtime::Args) {
                            platform::Event e("keyDown");
                            u.onKeyDown(e);
                            return runtime::Dynamic();
                        })
                .method("initServices", &Universal::initServices)
                .method("initScreen", &Universal::initScreen, {runtime::Dynamic(false)})
                .staticFunction("main", 0, [](runtime::Args) {
                    // Start-up looks for this entry by name to choose between Universal and the
                    // fallback document class. Called through the table, it passes no scene, so
                    // the game's first one is used.
                    Universal::main();
                    return runtime::Dynamic();
                });
        });
    return info;
}
