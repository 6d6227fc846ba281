// Script's sound statics: sound resources by id and name, the choice of a free
// channel, and per-channel and all-channel playback, volume and fades.

#include <string>

#include "engine/script/Script.h"
#include "engine/script/ScriptCatalogue.h"
#include "engine/script/ScriptSupport.h"
#include "engine/data/Sound.h"
#include "engine/data/SoundChannel.h"
#include "platform/media/SoundChannel.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Ref;

namespace {

// The channel of a number, or null outside 0..CHANNELS-1 or the engine's list.
Ref<SoundChannel> soundChannelAt(std::int32_t channelNum) {
    // Both ends are tested before the engine is touched, so a script may pass any number.
    if (channelNum < 0 || channelNum >= Script::CHANNELS) return nullptr;
    Ref<Engine> e = scriptsupport::engine();
    // The engine's list may be shorter than CHANNELS, hence the second bound.
    if (!e || !e->channels || channelNum >= e->channels->length()) return nullptr;
    return e->channels->get(channelNum).as<SoundChannel>();
}

// Hands the clip to the lowest free channel; false when every channel is busy.
bool playOnFreeChannel(const Ref<Sound>& clip, bool loop) {
    // A channel counts as free while its currentSound is null, and missing channels are passed
    // over. With sounds on 0 and 1 and nothing on 2, the clip goes to 2 and the search ends.
    for (std::int32_t i = 0; i < Script::CHANNELS; ++i) {
        Ref<SoundChannel> sc = soundChannelAt(i);
        if (!sc || sc->currentSound) continue;
        if (loop) sc->loopSound(clip);
        else sc->playSound(clip);
        return true;
    }
    return false;
}

// The Ref holds the channel for the duration of f, so f may safely work on the plain reference.
// Numbers without a channel are skipped.
template <class F>
void forEachSoundChannel(F&& f) {
    for (std::int32_t i = 0; i < Script::CHANNELS; ++i)
        if (Ref<SoundChannel> sc = soundChannelAt(i)) f(*sc);
}

}  // namespace

// Neither mute nor unmute changes any volume; setVolumeForAllSounds is the call that does.
void Script::mute() {}
void Script::unmute() {}

// An unknown id gives null silently, while an id of another kind gives null and a trace line
// naming getSound.
Ref<Sound> Script::getSound(std::int32_t soundID) { return scriptsupport::resourceAs<Sound>(soundID, "getSound"); }

// Walks the sounds in the order the database returns them and takes the first exact,
// case-sensitive match. The cost grows with the number of sounds, so a script that plays one often
// does better to keep the result.
Ref<Sound> Script::getSoundByName(const std::string& soundName) {
    Data* d = scriptsupport::data();
    if (!d) return nullptr;
    for (const Ref<Resource>& r : d->getResourcesOfType(Sound::staticClass()))
        if (r && r->name == soundName) return runtime::cast<Sound>(r);
    return nullptr;
}

void Script::playSound(const Ref<Sound>& clip) {
    // A null clip ends here, so it neither takes a channel nor causes the misleading trace about
    // channels.
    if (!clip) return;
    // The line also appears when there is no engine, because every channel lookup then gives null.
    if (!playOnFreeChannel(clip, false)) QTRACE("No channels available to play sound");
}

void Script::loopSound(const Ref<Sound>& clip) {
    if (!clip) return;
    if (!playOnFreeChannel(clip, true)) QTRACE("No channels available to loop sound");
}

// Unlike playSound this does not ask whether the channel is busy; the caller's choice stands. A
// number without a channel does nothing and leaves no trace.
void Script::playSoundOnChannel(const Ref<Sound>& clip, std::int32_t channelNum) {
    if (Ref<SoundChannel> sc = soundChannelAt(channelNum)) sc->playSound(clip);
}

void Script::loopSoundOnChannel(const Ref<Sound>& clip, std::int32_t channelNum) {
    if (Ref<SoundChannel> sc = soundChannelAt(channelNum)) sc->loopSound(clip);
}

void Script::stopSoundOnChannel(std::int32_t channelNum) {
    if (Ref<SoundChannel> sc = soundChannelAt(channelNum)) sc->stopSound();
}

// Pausing and resuming are the same channel call with opposite flags, so both leave the choice of
// clip alone.
void Script::pauseSoundOnChannel(std::int32_t channelNum) {
    if (Ref<SoundChannel> sc = soundChannelAt(channelNum)) sc->setPause(true);
}

void Script::resumeSoundOnChannel(std::int32_t channelNum) {
    if (Ref<SoundChannel> sc = soundChannelAt(channelNum)) sc->setPause(false);
}

void Script::setVolumeForChannel(double volume, std::int32_t channelNum) {
    if (Ref<SoundChannel> sc = soundChannelAt(channelNum)) sc->setVolume(volume);
}

void Script::stopAllSounds() {
    forEachSoundChannel([](SoundChannel& sc) { sc.stopSound(); });
}

void Script::setVolumeForAllSounds(double volume) {
    // The master volume is stored first, so that it is in place when the loop applies each
    // channel's volume again. The loop passes the channel's own value, not the new master, and so
    // keeps the balance between channels.
    SoundChannel::masterVolume = volume;
    forEachSoundChannel([](SoundChannel& sc) { sc.setVolume(sc.volume); });
}

void Script::fadeInSoundOnChannel(std::int32_t channelNum, double time) {
    if (Ref<SoundChannel> sc = soundChannelAt(channelNum)) sc->fadeInSound(time);
}

void Script::fadeOutSoundOnChannel(std::int32_t channelNum, double time) {
    if (Ref<SoundChannel> sc = soundChannelAt(channelNum)) sc->fadeOutSound(time);
}

// The fade starts on each existing channel with the same time, whether or not it is playing; what
// an idle channel does with it is left to SoundChannel.
void Script::fadeInForAllSounds(double time) {
    forEachSoundChannel([time](SoundChannel& sc) { sc.fadeInSound(time); });
}

void Script::fadeOutForAllSounds(double time) {
    forEachSoundChannel([time](SoundChannel& sc) { sc.fadeOutSound(time); });
}

// The result is 0 for a missing channel and for an idle one, so 0 alone does not show that a sound
// has just begun.
double Script::getPositionForChannel(std::int32_t channelNum) {
    Ref<SoundChannel> sc = soundChannelAt(channelNum);
    return sc && sc->currentSound ? sc->currentSound->position() : 0;
}

// The length comes from currentSource, whereas the position comes from currentSound; the two are
// tested separately, so one may be 0 while the other is not.
double Script::getSoundLengthForChannel(std::int32_t channelNum) {
    Ref<SoundChannel> sc = soundChannelAt(channelNum);
    return sc && sc->currentSource ? sc->currentSource->length() : 0;
}

// Needs no channel, so it works before the clip is played. A null clip or one without src gives 0.
double Script::getSoundLength(const Ref<Sound>& clip) { return clip && clip->src ? clip->src->length() : 0; }

void describeSoundStatics(ScriptClassBuilder& b) {
    b.staticFunction("mute", &Script::mute)
        .staticFunction("unmute", &Script::unmute)
        .staticFunction("getSound", &Script::getSound)
        .staticFunction("getSoundByName", &Script::getSoundByName)
        .staticFunction("playSound", &Script::playSound)
        .staticFunction("loopSound", &Script::loopSound)
        .staticFunction("playSoundOnChannel", &Script::playSoundOnChannel)
        .staticFunction("loopSoundOnChannel", &Script::loopSoundOnChannel)
        .staticFunction("stopSoundOnChannel", &Script::stopSoundOnChannel)
        .staticFunction("pauseSoundOnChannel", &Script::pauseSoundOnChannel)
        .staticFunction("resumeSoundOnChannel", &Script::resumeSoundOnChannel)
        .staticFunction("setVolumeForChannel", &Script::setVolumeForChannel)
        .staticFunction("stopAllSounds", &Script::stopAllSounds)
        .staticFunction("setVolumeForAllSounds", &Script::setVolumeForAllSounds)
        .staticFunction("fadeInSoundOnChannel", &Script::fadeInSoundOnChannel)
        .staticFunction("fadeOutSoundOnChannel", &Script::fadeOutSoundOnChannel)
        .staticFunction("fadeInForAllSounds", &Script::fadeInForAllSounds)
        .staticFunction("fadeOutForAllSounds", &Script::fadeOutForAllSounds)
        .staticFunction("getPositionForChannel", &Script::getPositionForChannel)
        .staticFunction("getSoundLengthForChannel", &Script::getSoundLengthForChannel)
        .staticFunction("getSoundLength", &Script::getSoundLength);
}

}  // namespace quarvel
