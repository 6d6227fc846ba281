// The by-name table of Sound; and the registration call.
#include "engine/data/Sound.h"

#include "engine/data/SoundChannel.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::Dynamic;

const runtime::ClassInfo& Sound::staticClass() {
    using runtime::ClassBuilder;
    static const runtime::ClassInfo& info =
        runtime::define<Sound>("com.quarvel.models.Sound", &Resource::staticClass(), [](ClassBuilder<Sound>& b) {
            // The seven defaults match the seven constructor types by position, so a new parameter
            // has to go into both lists at the same place. Both play and loop have a default of 0
            // for each of their two arguments.
            b.constructor<std::int32_t, std::string, bool, bool, double, double, std::string>(
                 {Dynamic(0), Dynamic(""), Dynamic(false), Dynamic(false), Dynamic(0), Dynamic(1), Dynamic("ogg")})
                .field("streaming", &Sound::streaming)
                .field("looping", &Sound::looping)
                .field("panning", &Sound::panning)
                .field("volume", &Sound::volume)
                .field("ext", &Sound::ext)
                .field("src", &Sound::src)
                .method("loadGraphics", &Sound::loadGraphics)
                .method("unloadGraphics", &Sound::unloadGraphics)
                .method("play", &Sound::play, {Dynamic(0), Dynamic(0)}, runtime::CastMode::Lenient)
                .method("loop", &Sound::loop, {Dynamic(0), Dynamic(0)}, runtime::CastMode::Lenient)
                .method("stopInstances", &Sound::stopInstances);
        });
    return info;
}

// Calling staticClass is enough to have the tables built, so the returned references are ignored.
// Repeated calls change nothing, because each table sits in a static variable.
void registerSoundClasses() {
    Sound::staticClass();
    SoundChannel::staticClass();
}

}  // namespace quarvel
