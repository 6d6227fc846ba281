#pragma once
// An animation drawn from a tile sheet of its frames: a sprite, child of the
// actor, holding one frame in its graphics. It advances at most one frame per
// update, loops or stops on its last frame, or follows the shared clock of a
// synchronised animation record.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/animation/AbstractAnimation.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tilesheet.h"
#include "runtime/ClassInfo.h"

namespace quarvel {

class Animation;

class SheetAnimation : public platform::Sprite, public AbstractAnimation {
    RUNTIME_CLASS()
public:
    SheetAnimation(runtime::Ref<platform::Tilesheet> tilesheet, std::vector<std::int32_t> durations,
                   std::int32_t width, std::int32_t height, bool looping, runtime::Ref<Animation> model);
    // The same, its first frame drawn as updateBitmap draws it while the sheet's image measures
    // imageWidth by imageHeight (whatever the image has become since).
    SheetAnimation(runtime::Ref<platform::Tilesheet> tilesheet, std::vector<std::int32_t> durations,
                   std::int32_t width, std::int32_t height, bool looping, runtime::Ref<Animation> model,
                   std::int32_t imageWidth, std::int32_t imageHeight);

    bool tint = false;
    double redValue = 0, greenValue = 0, blueValue = 0;
    std::string blendName = "NORMAL";
    std::int32_t frameIndex = 0;
    bool looping = false;
    double timer = 0;
    bool finished = false;
    bool needsUpdate = false;
    std::int32_t framesAcross = 0;
    std::int32_t frameWidth = 0, frameHeight = 0;
    runtime::Ref<platform::Tilesheet> tilesheet;
    std::vector<std::int32_t> durations;
    // durations is this animation's own, changed copy.
    bool individualDurations = false;
    std::int32_t numFrames = 0;
    // The tile record, rewritten in place for every draw.
    std::vector<double> data;
    runtime::Ref<Animation> model;

    void update(double elapsed) override;
    std::int32_t getCurrentFrame() override { return frameIndex; }
    std::int32_t getNumFrames() override { return numFrames; }
    void setFrame(std::int32_t frame) override;
    bool isFinished() override { return finished; }
    bool needsBitmapUpdate() override { return needsUpdate; }
    void reset() override;
    void updateBitmap() override;
    void draw(const runtime::Ref<runtime::Object>& g, double x, double y, double angle, double alpha) override;
    const std::vector<std::int32_t>& getFrameDurations() override { return durations; }
    void setFrameDurations(std::int32_t time) override;
    void setFrameDuration(std::int32_t frame, std::int32_t time) override;
    runtime::Ref<platform::BitmapData> getCurrentImage() override;
    // The whole source image.
    runtime::Ref<platform::BitmapData> getBitmap();

    // Tile-sheet flags of an untinted frame for a blend name ("ADD", "MULTIPLY", "SCREEN", else none).
    static std::int32_t blendFlags(const std::string& blendName);

private:
    // The fields and place both constructors share; no frame drawn yet.
    struct Unframed {};
    SheetAnimation(Unframed, runtime::Ref<platform::Tilesheet> tilesheet, std::vector<std::int32_t> durations,
                   std::int32_t width, std::int32_t height, bool looping, runtime::Ref<Animation> model);
    void setRecord(double x, double y);
};

}  // namespace quarvel
