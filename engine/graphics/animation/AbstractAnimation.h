#pragma once
// What an actor needs of the animation it shows, whatever draws it.

#include <cstdint>
#include <vector>

#include "runtime/Dynamic.h"

namespace platform {
class BitmapData;
}

namespace quarvel {

class AbstractAnimation {
public:
    virtual ~AbstractAnimation() = default;

    virtual void update(double elapsed) = 0;
    virtual std::int32_t getCurrentFrame() = 0;
    virtual std::int32_t getNumFrames() = 0;
    virtual void setFrame(std::int32_t frame) = 0;
    virtual bool isFinished() = 0;
    virtual void reset() = 0;
    virtual bool needsBitmapUpdate() = 0;
    virtual void updateBitmap() = 0;
    // g is a drawing object with a "graphics" field.
    virtual void draw(const runtime::Ref<runtime::Object>& g, double x, double y, double angle, double alpha) = 0;
    virtual const std::vector<std::int32_t>& getFrameDurations() = 0;
    virtual void setFrameDurations(std::int32_t time) = 0;
    virtual void setFrameDuration(std::int32_t frame, std::int32_t time) = 0;
    virtual runtime::Ref<platform::BitmapData> getCurrentImage() = 0;
};

}  // namespace quarvel
