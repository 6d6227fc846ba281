#pragma once
// An image background that drifts at a constant speed.

#include "engine/data/background/ImageBackground.h"

namespace quarvel {

class ScrollingBackground : public ImageBackground {
    RUNTIME_CLASS()
public:
    ScrollingBackground(std::int32_t ID, std::int32_t atlasID, std::string name, std::vector<std::int32_t> durations,
                        double parallaxX, double parallaxY, bool repeats, double xVelocity, double yVelocity);

    double xVelocity = 0;
    double yVelocity = 0;
};

}  // namespace quarvel
