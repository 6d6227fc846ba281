// The by-name table of SheetAnimation.
#include "engine/graphics/animation/SheetAnimation.h"

#include "engine/data/Animation.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::Ref;

// The class record is made on the first call and kept in a function-local static, so later calls
// return the same reference without running the table code again. C++ also makes that first
// initialization thread-safe.
const runtime::ClassInfo& SheetAnimation::staticClass() {
    using B = runtime::ClassBuilder<SheetAnimation>;
    // The strings here and below are the names scripts or other by-name callers use; they are
    // separate from the C++ identifiers, so renaming a member in C++ leaves its public name as it
    // was. The second argument names Sprite as the parent class.
    static const runtime::ClassInfo& info = runtime::define<SheetAnimation>(
        "com.quarvel.graphics.SheetAnimation", &platform::Sprite::staticClass(), [](B& b) {
            // Arguments come by position: 0 tile sheet, 1 frame list, 2 and 3 integers, 4 a
            // boolean, 5 the model. They are handed to the C++ constructor in the same order, so a
            // change to its parameters has to be matched here.
            b.factory([](runtime::Args args) -> Ref<runtime::Object> {
                 auto sheet = runtime::arg(args, 0).as<platform::Tilesheet>();
                 std::vector<std::int32_t> list;
                 // When argument 1 is not an array the list stays empty and construction still
                 // goes on.
                 if (auto a = runtime::arg(args, 1).as<runtime::Array>())
                     for (std::int32_t i = 0; i < a->length(); ++i) list.push_back(a->get(i).toInt());
                 auto model = runtime::arg(args, 5).as<Animation>();
                 // The list is moved since it is not used again after this call.
                 return runtime::make<SheetAnimation>(sheet, std::move(list), runtime::arg(args, 2).toInt(),
                                                      runtime::arg(args, 3).toInt(),
                                                      runtime::arg(args, 4).toBool(), model);
             })
                .field("tint", &SheetAnimation::tint)
                .field("redValue", &SheetAnimation::redValue)
                .field("greenValue", &SheetAnimation::greenValue)
                .field("blueValue", &SheetAnimation::blueValue)
                .field("blendName", &SheetAnimation::blendName)
                .field("frameIndex", &SheetAnimation::frameIndex)
                .field("looping", &SheetAnimation::looping)
                .field("timer", &SheetAnimation::timer)
                .field("finished", &SheetAnimation::finished)
                .field("needsUpdate", &SheetAnimation::needsUpdate)
                .field("framesAcross", &SheetAnimation::framesAcross)
                .field("frameWidth", &SheetAnimation::frameWidth)
                .field("frameHeight", &SheetAnimation::frameHeight)
                .field("tilesheet", &SheetAnimation::tilesheet)
                .field("individualDurations", &SheetAnimation::individualDurations)
                .field("numFrames", &SheetAnimation::numFrames)
                .field("model", &SheetAnimation::model)
                .method("update", &SheetAnimation::update)
                .method("getCurrentFrame", &SheetAnimation::getCurrentFrame)
                .method("getNumFrames", &SheetAnimation::getNumFrames)
                .method("setFrame", &SheetAnimation::setFrame)
                .method("isFinished", &SheetAnimation::isFinished)
                .method("needsBitmapUpdate", &SheetAnimation::needsBitmapUpdate)
                .method("reset", &SheetAnimation::reset)
                .method("updateBitmap", &SheetAnimation::updateBitmap)
                .method("draw", &SheetAnimation::draw)
                .method("getFrameDurations", 0,
                        [](SheetAnimation& self, runtime::Args) {
                            // Callers get a new array filled with the durations, so pushing to it
                            // or changing its entries leaves the animation alone. New durations go
                            // in through setFrameDurations or setFrameDuration.
                            auto out = runtime::make<runtime::Array>();
                            for (auto d : self.durations) out->push(runtime::Dynamic(d));
                            return runtime::Dynamic(out);
                        })
                .method("setFrameDurations", &SheetAnimation::setFrameDurations)
                .method("setFrameDuration", &SheetAnimation::setFrameDuration)
                .method("getCurrentImage", &SheetAnimation::getCurrentImage)
                .method("getBitmap", &SheetAnimation::getBitmap);
        });
    return info;
}

}  // namespace quarvel
