// The by-name table of BitmapAnimation.
#include "engine/graphics/BitmapAnimation.h"

#include "engine/data/Animation.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::make;
using runtime::Ref;

// Bitmap is the one parent named here, so the methods that come from AbstractAnimation are listed
// one by one. A member added to the class needs an entry as well before this table offers it.
const runtime::ClassInfo& BitmapAnimation::staticClass() {
    using B = runtime::ClassBuilder<BitmapAnimation>;
    // Fields are bound straight to the members: writing frameIndex by name copies no pixels until
    // updateBitmap runs.
    static const runtime::ClassInfo& info = runtime::define<BitmapAnimation>(
        "com.quarvel.graphics.BitmapAnimation", &platform::Bitmap::staticClass(), [](B& b) {
            // A factory instead of a plain constructor entry, because the durations arrive as a
            // script Array and the constructor wants a vector of integers. The arguments go by
            // position: 0 sheet, 1 number of frames, 2 across, 3 down, 4 durations, 5 looping, 6
            // model.
            b.factory([](runtime::Args args) -> Ref<runtime::Object> {
                 std::vector<std::int32_t> list;
                 // Anything but an Array leaves the durations empty. The elements are copied, so a
                 // script that changes its array later does not change the animation.
                 if (auto a = runtime::arg(args, 4).as<runtime::Array>())
                     for (std::int32_t i = 0; i < a->length(); ++i) list.push_back(a->get(i).toInt());
                 // An across or down of 0 may be passed on as it is, since the constructor raises
                 // it to 1.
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
                            // A new Array is filled on each call, so writing to the result leaves
                            // the animation as it was. `durations` has no field entry; scripts
                            // read it here and change it through setFrameDurations and
                            // setFrameDuration.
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
