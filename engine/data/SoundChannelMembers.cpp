// The by-name table of SoundChannel.
#include "engine/data/SoundChannel.h"

#include "engine/data/Sound.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::Ref;

// The table is built on the first call; the function-local static keeps it, so later calls return
// the same object.
const runtime::ClassInfo& SoundChannel::staticClass() {
    using runtime::ClassBuilder;
    using runtime::CastMode;
    // Two entries differ from their C++ methods: looped and stopped accept one argument by name
    // and drop it, so a completion listener that is handed an event can be bound to them. The
    // engine entry has only a getter, which wraps the raw pointer in a Ref for the reader.
    static const runtime::ClassInfo& info = runtime::define<SoundChannel>(
        "com.quarvel.models.SoundChannel", &runtime::Object::staticClass(), [](ClassBuilder<SoundChannel>& b) {
            b.factory([](runtime::Args args) -> Ref<runtime::Object> {
                 // Argument 0 is the engine, argument 1 the channel number. The channel gets only
                 // the raw pointer and this reference ends with the call, so something else must
                 // keep the engine alive for as long as the channel uses it.
                 Ref<runtime::Object> e = runtime::arg(args, 0).as<runtime::Object>();
                 return runtime::make<SoundChannel>(e.get(), runtime::arg(args, 1).toInt());
             })
                .field("currentSource", &SoundChannel::currentSource)
                .field("currentSound", &SoundChannel::currentSound)
                .field("currentClip", &SoundChannel::currentClip)
                .field("volume", &SoundChannel::volume)
                .field("channelNum", &SoundChannel::channelNum)
                .field("looping", &SoundChannel::looping)
                .field("position", &SoundChannel::position)
                .computedField("engine", [](SoundChannel& c) { return Dynamic(Ref<runtime::Object>(c.engine)); })
                .field("transform", &SoundChannel::transform)
                .staticVar("muted", &SoundChannel::muted)
                .staticVar("masterVolume", &SoundChannel::masterVolume)
                .method("playSound", &SoundChannel::playSound, {}, CastMode::Lenient)
                .method("loopSound", &SoundChannel::loopSound, {}, CastMode::Lenient)
                .method("setPause", &SoundChannel::setPause)
                .method("looped", 1, [](SoundChannel& c, runtime::Args) { c.looped(); return Dynamic(); })
                .method("stopped", 1, [](SoundChannel& c, runtime::Args) { c.stopped(); return Dynamic(); })
                .method("stopSound", &SoundChannel::stopSound)
                .method("fadeInSound", &SoundChannel::fadeInSound)
                .method("fadeOutSound", &SoundChannel::fadeOutSound)
                .method("onUpdate", &SoundChannel::onUpdate)
                .method("setVolume", &SoundChannel::setVolume);
        });
    return info;
}

}  // namespace quarvel
