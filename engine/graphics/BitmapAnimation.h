#pragma once
// An animation shown as a bitmap: the current frame is copied out of a sheet
// image cut into `across` x `down` frames in reading order. Timing, looping and
// synchronisation are those of SheetAnimation. Without a sheet it shows and
// draws nothing.

#include <cstdint>
#include <vector>

#include "engine/graphics/animation/AbstractAnimation.h"
#include "platform/display/Bitmap.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "runtime/ClassInfo.h"

namespace quarvel {

class Animation;

class BitmapAnimation : public platform::Bitmap, public AbstractAnimation {
    RUNTIME_CLASS()
public:
    // An `across` or `down` below 1 counts as 1.
    BitmapAnimation(runtime::Ref<platform::BitmapData> sheet, std::int32_t numFrames, std::int32_t across,
                    std::int32_t down, std::vector<std::int32_t> durations, bool looping,
                    runtime::Ref<Animation> model);

    runtime::Ref<Animation> model;
    std::int32_t frameIndex = 0;
    bool looping = false;
    double timer = 0;
    runtime::Ref<platform::BitmapData> sheet;
    std::vector<std::int32_t> durations;
    bool individualDurations = false;
    std::int32_t numFrames = 0;
    std::int32_t across = 1, down = 1;
    std::int32_t frameWidth = 0, frameHeight = 0;
    runtime::Ref<platform::Rectangle> region;
    runtime::Ref<platform::Point> pt;
    bool finished = false;
    bool needsUpdate = false;

    void update(double elapsed) override;
    std::int32_t getCurrentFrame() override { return frameIndex; }
    std::int32_t getNumFrames() override { return numFrames; }
    void setFrame(std::int32_t frame) override;
    bool isFinished() override { return finished; }
    bool needsBitmapUpdate() override { return needsUpdate; }
    void reset() override;
    void updateBitmap() override;
    // Draws the own bitmap as the drawing interface's drawImage does; its alpha applies.
    void draw(const runtime::Ref<runtime::Object>& g, double x, double y, double angle, double alpha) override;
    const std::vector<std::int32_t>& getFrameDurations() override { return durations; }
    void setFrameDurations(std::int32_t time) override;
    void setFrameDuration(std::int32_t frame, std::int32_t time) override;
    // The live frame bitmap itself, not a copy.
    runtime::Ref<platform::BitmapData> getCurrentImage() override { return bitmapData; }
};

}  // namespace quarvel
