#include "engine/graphics/BitmapAnimation.h"

#include <cmath>

#include "engine/graphics/animation/FrameClock.h"
#include "engine/graphics/G.h"
#include "engine/data/Animation.h"
#include "engine/run/GameSettings.h"
#include "engine/run/RunValues.h"
#include "platform/display/BitmapData.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::make;
using runtime::Ref;

BitmapAnimation::BitmapAnimation(Ref<platform::BitmapData> sheetImage, std::int32_t frames, std::int32_t framesAcross,
                                 std::int32_t framesDown, std::vector<std::int32_t> frameDurations, bool loops,
                                 Ref<Animation> shared)
    : model(std::move(shared)),
      looping(loops),
      sheet(std::move(sheetImage)),
      durations(std::move(frameDurations)),
      numFrames(frames),
      across(framesAcross < 1 ? 1 : framesAcross),
      down(framesDown < 1 ? 1 : framesDown),
      region(make<platform::Rectangle>()),
      pt(make<platform::Point>(0, 0)),
      finished(frames <= 1) {
    const double S = RunValues::SCALE;
    if (sheet) {
        frameWidth = sheet->width() / across;
        frameHeight = sheet->height() / down;
        bitmapData = make<platform::BitmapData>(frameWidth, frameHeight);
        setX(-sheet->width() / (2.0 * across) * S);
        setY(-sheet->height() / (2.0 * down) * S);
    }
    smoothing = GameSettings::antialias();
    region->width = frameWidth * S;
    region->height = frameHeight * S;
    updateBitmap();
}

void BitmapAnimation::update(double elapsed) { frameclock::advance(*this, elapsed); }

void BitmapAnimation::setFrame(std::int32_t frame) { frameclock::setFrame(*this, frame); }

void BitmapAnimation::reset() { frameclock::rewind(*this); }

void BitmapAnimation::updateBitmap() {
    needsUpdate = false;
    if (!sheet || !bitmapData) return;
    region->x = (frameIndex % across) * frameWidth;
    region->y = std::floor(frameIndex / static_cast<double>(across)) * frameHeight;
    bitmapData->fillRect(bitmapData->rect(), 0);
    bitmapData->copyPixels(*sheet, *region, *pt);
}

void BitmapAnimation::draw(const Ref<runtime::Object>& g, double px, double py, double angle, double) {
    if (!bitmapData) return;
    if (auto drawing = runtime::cast<G>(g)) {
        drawing->drawImage(bitmapData, px, py, angle);
        return;
    }
    if (Ref<runtime::Function> f = runtime::reflect::boundMethod(g, "drawImage"))
        f->call({runtime::Dynamic(bitmapData), runtime::Dynamic(px), runtime::Dynamic(py), runtime::Dynamic(angle)});
}

void BitmapAnimation::setFrameDurations(std::int32_t time) {
    durations.assign(durations.size(), time);
    individualDurations = true;
}

void BitmapAnimation::setFrameDuration(std::int32_t frame, std::int32_t time) {
    individualDurations = true;
    if (frame >= 0 && frame < static_cast<std::int32_t>(durations.size()))
        durations[static_cast<std::size_t>(frame)] = time;
}

const runtime::ClassInfo& BitmapAnimation::staticClass() {
    using B = runtime::ClassBuilder<BitmapAnimation>;
    static const runtime::ClassInfo& info = runtime::define<BitmapAnimation>(
        "com.quarvel.graphics.BitmapAnimation", &platform::Bitmap::staticClass(), [](B& b) {
            b.factory([](runtime::Args args) -> Ref<runtime::Object> {
                 std::vector<std::int32_t> list;
                 if (auto a = runtime::arg(args, 4).as<runtime::Array>())
                     for (std::int32_t i = 0; i < a->length(); ++i) list.push_back(a->get(i).toInt());
                 return make<BitmapAnimation>(runtime::arg(args, 0).as<platform::BitmapData>(),
                                              runtime::arg(args, 1).toInt(), runtime::arg(args, 2).toInt(),
                                              runtime::arg(args, 3).toInt(), std::move(list),
                                              runtime::arg(args, 5).toBool(), runtime::arg(args, 6).as<Animation>());
             })
                .field("model", &BitmapAnimation::model)
                .field("frameIndex", &BitmapAnimation::frameIndex)
                .field("looping", &BitmapAnimation::looping)
                .field("timer", &BitmapAnimation::timer)
                .field("sheet", &BitmapAnimation::sheet)
                .field("individualDurations", &BitmapAnimation::individualDurations)
                .field("numFrames", &BitmapAnimation::numFrames)
                .field("across", &BitmapAnimation::across)
                .field("down", &BitmapAnimation::down)
                .field("frameWidth", &BitmapAnimation::frameWidth)
                .field("frameHeight", &BitmapAnimation::frameHeight)
                .field("region", &BitmapAnimation::region)
                .field("pt", &BitmapAnimation::pt)
                .field("finished", &BitmapAnimation::finished)
                .field("needsUpdate", &BitmapAnimation::needsUpdate)
                .method("update", &BitmapAnimation::update)
                .method("getCurrentFrame", &BitmapAnimation::getCurrentFrame)
                .method("getNumFrames", &BitmapAnimation::getNumFrames)
                .method("setFrame", &BitmapAnimation::setFrame)
                .method("isFinished", &BitmapAnimation::isFinished)
                .method("needsBitmapUpdate", &BitmapAnimation::needsBitmapUpdate)
                .method("reset", &BitmapAnimation::reset)
                .method("updateBitmap", &BitmapAnimation::updateBitmap)
                .method("draw", &BitmapAnimation::draw)
                .method("getFrameDurations", 0,
                        [](BitmapAnimation& self, runtime::Args) {
                            auto out = make<runtime::Array>();
                            for (auto d : self.durations) out->push(runtime::Dynamic(d));
                            return runtime::Dynamic(out);
                        })
                .method("setFrameDurations", &BitmapAnimation::setFrameDurations)
                .method("setFrameDuration", &BitmapAnimation::setFrameDuration)
                .method("getCurrentImage", &BitmapAnimation::getCurrentImage);
        });
    return info;
}

}  // namespace quarvel
