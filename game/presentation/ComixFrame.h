#pragma once
// "ComixFrame": one panel of a comic page. initFrames() starts a comic: 2 s
// later the panel of Order 1 starts, and each panel in turn is
//   - moving: centred on the scene, shown, faded in over 2 s, held ShowTime s,
//     then glided to its placed position over 0.4 s;
//   - fixed (DontMove): faded in while still hidden, shown at its place when
//     its hold ends, and that unlocks the page's "next" buttons;
// and the panel of the next Order starts 1 s after a hold ends. skip() puts
// every panel in its place at once, at full alpha, stops the sequence and
// unlocks "next".
// The first start locks "next". A gap in the Orders ends the sequence.
//
// The registry (Order -> panel) is made on demand by a panel that starts
// before any initFrames(), and forgets its panels when their scene ends.

#include <cstdint>
#include <map>

#include "game/support/GameScript.h"

namespace scripts {

class ComixFrame : public ActorBehavior<ComixFrame> {
    RUNTIME_CLASS()
public:
    static constexpr double kStartDelay = 2000, kFadeIn = 2, kGlide = 0.4, kAdvance = 1000;  // ms, s, s, ms
    static constexpr double kDefaultShowTime = 3;  // s
    static constexpr const char* kNextGroup = "next";

    explicit ComixFrame(runtime::Ref<quarvel::Actor> actor);
    static const auto& attributes();

    std::int32_t Order = 0;
    double ShowTime = 0;  // s
    bool DontMove = false;
    double x = 0, y = 0;  // the placed position
    double scale = 1.0;

    // Order of the panel started last; 0 before the first.
    static std::int32_t currentFrame;
    static bool skipped;

    static void initFrames();
    static void skip();
    static void next();
    // The registered panels, by Order (empty without a registry).
    static const std::map<std::int32_t, runtime::Ref<ComixFrame>>& frames();
    static bool hasRegistry();
    static void resetForTesting();

    void init() override;
    void runFrame();
    void skipFrame();
    void update() {}
    void draw() {}
    void onUpdate() {}
    void onDraw() {}

private:
    static void runOrder(std::int32_t order);
    void holdEnded();
};

}  // namespace scripts
