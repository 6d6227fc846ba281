/*
 * Loads the data of a sound and starts or stops its playback. Effects keep one loaded `src` that
 * each start() shares, while streamed music replaces `src` at every start. play() and loop()
 * differ only in the repeat count they hand to start().
 */
#include "engine/data/Sound.h"
#include "engine/data/SoundHost.h"

#include "engine/data/SoundChannel.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::Ref;

Sound::Sound(std::int32_t ID, std::string name, bool streaming, bool looping, double panning, double volume,
             std::string /*ext*/)
    : Resource(ID, std::move(name), -1), streaming(streaming), looping(looping), panning(panning), volume(volume) {
    // `ext` already has its member default here, so assetPath() is complete. A virtual call inside
    // a constructor runs this class's version, not that of a derived class.
    loadGraphics();
}

Sound::~Sound() = default;

std::string Sound::assetPath() const {
    return std::string(streaming ? "assets/music/sound-" : "assets/sfx/sound-") + std::to_string(ID) + "." + ext;
}

void Sound::loadGraphics() {
    if (streaming) return;
    src = platform::Sound::load(assetPath());
}

void Sound::unloadGraphics() {
    if (streaming) return;
    if (src) {
        // Must come before `src` is cleared, since channels are matched by comparing their
        // currentSource with it.
        stopInstances();
        src->close();
    }
    src = nullptr;
}

Ref<platform::SoundChannel> Sound::start(double position, std::int32_t loops) {
    if (streaming) src = platform::Sound::load(assetPath());
    if (!src) {
        QTRACE("Trying to play uninitialized sound: " + name + " - " + std::to_string(ID));
        return nullptr;
    }
    return src->play(position, loops);
}

Ref<platform::SoundChannel> Sound::play(std::int32_t /*channelNum*/, double position) { return start(position, 1); }

Ref<platform::SoundChannel> Sound::loop(std::int32_t /*channelNum*/, double position) {
    return start(position, LOOP_COUNT);
}

void Sound::stopInstances() {
    if (!src) return;
    // Without a current host there are no channels to search.
    Ref<runtime::Array> channels = SoundHost::current ? SoundHost::current->soundChannels() : nullptr;
    if (!channels) return;
    const auto items = channels->items;  // a copy: stopping a channel must not disturb the walk
    for (const Dynamic& d : items)
        if (Ref<SoundChannel> c = d.as<SoundChannel>(); c && c->currentSource == src) c->stopSound();
}

}  // namespace quarvel
