#pragma once

#include <cstdint>
#include <optional>
// The root display object of the game. Put on the stage by Universal::main, it
// measures the screen, picks the image scale and folder, scales, centres and clips
// itself, fixes the logical stage size, and then creates the engine with itself
// as the engine's root. initScreen runs again at every switch to full screen.

#include "engine/run/EngineDef.h"
#include "platform/display/Sprite.h"
#include "platform/events/EventDispatcher.h"

namespace platform {
class Event;
class Stage;
}  // namespace platform

class Universal : public platform::Sprite {
    RUNTIME_CLASS()
public:
    // `firstScene`: the scene the engine starts on in place of the game's first.
    explicit Universal(std::optional<std::int32_t> firstScene = std::nullopt);
    ~Universal() override;

    // Creates the root and adds it to the application's root container; the
    // engine it makes starts on `firstScene` when given.
    static void main(std::optional<std::int32_t> firstScene = std::nullopt);

    // The engine's settings: the game's, read when asked (after the screen
    // setup has fixed the stage size), with the first scene this root was
    // made with.
    quarvel::EngineDef engineDef() const;

    // "addedToStage": runs init().
    virtual void onAdded(platform::Event& event);
    // Full screen when the settings ask for it, the screen setup, then the engine.
    virtual void init();
    virtual void onKeyDown(platform::Event& event);
    virtual void initServices();
    // Measures the screen and sets the engine's scale, image folder, this object's
    // transform and clip, and the logical stage size in the settings.
    virtual void initScreen(bool isFullScreen = false);

protected:
    // The stage the screen setup measures.
    virtual platform::Stage* documentStage() const;
    // Creates the single engine with this object as its root.
    virtual void createEngine();
    // The stage changed size (the window manager, a resolution change): a
    // full-screen stage of another size is fitted again, as a full-screen
    // switch fits it; a window keeps its set-up.
    void onStageResized();

private:
    std::optional<std::int32_t> firstScene_;
    platform::ListenerId addedListener_ = 0;
    bool listeningForAdded_ = false;
    // The wide-screen exchange of the two fit settings happens once per run, so
    // that a later full-screen switch does not exchange them back.
    bool fitExchanged_ = false;
    // The stage size the last full-screen fit was made for.
    std::int32_t fittedWidth_ = -1;
    std::int32_t fittedHeight_ = -1;
    // The game's own stage size, taken before the first fit widens it: every
    // later fit starts from it again.
    std::int32_t designWidth_ = -1;
    std::int32_t designHeight_ = -1;
};
