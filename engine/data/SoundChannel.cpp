/*
 * Plays one sound at a time on a numbered channel and follows it until it ends. start() replaces
 * whatever was playing, and the end of a handle comes back through one of two listeners: stopped()
 * reports it to the engine, looped() starts the clip again. Volume goes through one transform that
 * setVolume(), fades and resuming share. A paused channel keeps its stopped handle in
 * currentSound, which is how resuming differs from a channel freed by stopSound().
 */
#include "engine/data/SoundChannel.h"

#include "engine/data/Sound.h"
#include "platform/events/Event.h"
#include "platform/tween/Actuate.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::Ref;

bool SoundChannel::muted = false;
// Shared by the channels; each picks up a change at its next setVolume() or successful start.
double SoundChannel::masterVolume = 1;

SoundChannel::SoundChannel(runtime::Object* engine, std::int32_t channelNum)
    : channelNum(channelNum), engine(engine), transform(runtime::make<platform::SoundTransform>(1, 0)) {}

SoundChannel::~SoundChannel() {
    // The listeners and the fade's update handler point at this channel.
    unlistenStopped();
    unlistenLooped();
    platform::Actuate::unload(transform);
    if (currentSound) currentSound->stop();
}

void SoundChannel::listenStopped(const Ref<platform::SoundChannel>& handle) {
    unlistenStopped();
    if (!handle) return;
    // Remembered apart from currentSound so that removal goes to the handle the id belongs to.
    stoppedOn_ = handle;
    stoppedId_ = handle->addEventListener(platform::Event::SOUND_COMPLETE, [this](platform::Event&) { stopped(); });
}

void SoundChannel::listenLooped(const Ref<platform::SoundChannel>& handle) {
    unlistenLooped();
    if (!handle) return;
    loopedOn_ = handle;
    loopedId_ = handle->addEventListener(platform::Event::SOUND_COMPLETE, [this](platform::Event&) { looped(); });
}

void SoundChannel::unlistenStopped() {
    if (stoppedOn_) stoppedOn_->removeEventListener(platform::Event::SOUND_COMPLETE, stoppedId_);
    stoppedOn_ = nullptr;
    stoppedId_ = 0;
}

void SoundChannel::unlistenLooped() {
    if (loopedOn_) loopedOn_->removeEventListener(platform::Event::SOUND_COMPLETE, loopedId_);
    loopedOn_ = nullptr;
    loopedId_ = 0;
}

Ref<platform::SoundChannel> SoundChannel::start(const Ref<Sound>& clip, bool loop) {
    if (currentSound) currentSound->stop();
    // A stopped handle never completes; its listeners go with it.
    unlistenStopped();
    unlistenLooped();
    if (clip) {
        // With volume 0.5 and master volume 0.8 the clip gets 0.4.
        clip->volume = volume * masterVolume;
        currentClip = clip;
        currentSound = loop ? clip->loop(channelNum) : clip->play(channelNum);
        if (!currentSound) {
            currentClip = nullptr;
            return nullptr;
        }
        setVolume(volume);
        listenStopped(currentSound);
    } else {
        // Nothing to play: the channel is free, not holding a stopped handle.
        currentSound = nullptr;
        currentSource = nullptr;
    }
    position = 0;
    // Read after playing, because a streamed clip opens its data during play().
    if (clip) currentSource = clip->src;
    looping = loop && clip;
    return currentSound;
}

Ref<platform::SoundChannel> SoundChannel::playSound(const Ref<Sound>& clip) { return start(clip, false); }

Ref<platform::SoundChannel> SoundChannel::loopSound(const Ref<Sound>& clip) { return start(clip, true); }

void SoundChannel::setPause(bool pause) {
    if (!currentSound) return;
    if (pause) {
        unlistenLooped();
        // A stopped handle reports nothing; resuming registers anew.
        unlistenStopped();
        // The position is taken while the handle is still playing, as the resume point.
        position = currentSound->position();
        currentSound->stop();
        return;
    }
    if (!currentSource || !currentClip) return;
    currentSound->stop();
    unlistenStopped();
    unlistenLooped();
    currentSound = currentClip->play(channelNum, position);
    if (!currentSound) return;
    // The transform is passed as it stands, so a volume reached by a fade survives the pause;
    // setVolume() would reset it.
    currentSound->setSoundTransform(transform);
    // The remainder plays once: a looping sound starts over through looped(),
    // any other reports its end like a fresh playback.
    if (looping) listenLooped(currentSound);
    else listenStopped(currentSound);
}

void SoundChannel::looped() {
    if (currentSound) unlistenLooped();
    loopSound(currentClip);
}

void SoundChannel::stopped() {
    // Removed before reporting: if the engine starts another sound on this channel in response,
    // that sound's new listener must not be the one removed.
    if (currentSound) unlistenStopped();
    reportEnd();
}

void SoundChannel::reportEnd() {
    // An engine with a soundFinished method is told the channel number and the channel's fields
    // are left alone; otherwise the handle is dropped here.
    Ref<runtime::Object> e(engine);
    if (e && runtime::reflect::boundMethod(e, "soundFinished")) {
        const Dynamic args[] = {Dynamic(channelNum)};
        runtime::reflect::callMethod(e, "soundFinished", args);
        return;
    }
    currentSound = nullptr;
}

void SoundChannel::stopSound() {
    if (!currentSound) return;
    currentSound->stop();
    unlistenStopped();
    unlistenLooped();
    position = 0;
    currentSource = nullptr;
    currentSound = nullptr;
}

void SoundChannel::fadeTo(double time, double target) {
    if (!currentSound) return;
    // The tween changes the transform, and onUpdate() passes it to whichever handle is current at
    // that moment.
    platform::Actuate::tween(transform, time, {{"volume", target}}, true)->onUpdate([this] { onUpdate(); });
}

void SoundChannel::fadeInSound(double time) { fadeTo(time, 1); }

void SoundChannel::fadeOutSound(double time) { fadeTo(time, 0); }

void SoundChannel::onUpdate() {
    if (currentSound) currentSound->setSoundTransform(transform);
}

void SoundChannel::setVolume(double v) {
    // Stored even when nothing plays, so the next start() uses it.
    volume = v;
    if (!currentSound) return;
    transform->volume = v * masterVolume;
    currentSound->setSoundTransform(transform);
}

}  // namespace quarvel
