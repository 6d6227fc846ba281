#pragma once
// The system mouse cursor over the window: shown or hidden. The state is kept
// here, and applied to the window whenever the video system is running.

namespace platform {

class Mouse {
public:
    static void show();
    static void hide();
    static bool visible() { return visible_; }
    // Shown again, as at start (tests).
    static void reset();

private:
    static void apply();
    static bool visible_;
};

}  // namespace platform
