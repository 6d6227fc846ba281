#pragma once
// What the machine offers: screen resolution of the desktop and its DPI. Without a
// display (video not started, or no mode reported) the answers are 640 x 480
// at 72 dpi.

#include <optional>

namespace platform {

class Capabilities {
public:
    static constexpr double DEFAULT_WIDTH = 640;
    static constexpr double DEFAULT_HEIGHT = 480;
    static constexpr double DEFAULT_DPI = 72;

    static double screenResolutionX();
    static double screenResolutionY();
    static double screenDPI();

    struct Screen {
        double width;
        double height;
        double dpi;
    };
    // Fixes the answers (headless runs and tests); nullopt asks the display again.
    static void overrideScreen(std::optional<Screen> screen);
};

}  // namespace platform
