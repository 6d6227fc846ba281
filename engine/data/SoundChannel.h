#pragma once
// One of the engine's numbered playback slots. It plays one Sound at a time,
// once or looping, with its own volume (times the master volume), pause and
// resume, and volume fades; the natural end of a sound is reported to the
// engine ("soundFinished"), which calls the sound listeners and frees the slot.
//
// Completion arrives through the platform's main-thread queue; fades move with
// the tween kit (Actuate::update).

#include <cstdint>

#include "platform/media/Sound.h"
#include "runtime/ClassInfo.h"

namespace quarvel {

class Sound;

class SoundChannel : public runtime::Object {
    RUNTIME_CLASS()
public:
    // `engine` is not owned (the engine owns its channels); it may be null. It
    // is told of ended playbacks by name ("soundFinished").
    SoundChannel(runtime::Object* engine, std::int32_t channelNum);
    ~SoundChannel() override;

    // The audio data now on the channel (compared by Sound::stopInstances).
    runtime::Ref<platform::Sound> currentSource;
    // The current playback; null when the channel is free.
    runtime::Ref<platform::SoundChannel> currentSound;
    runtime::Ref<Sound> currentClip;
    double volume = 1;
    std::int32_t channelNum = 0;
    bool looping = false;
    double position = 0;  // ms, saved at pause
    runtime::Object* engine = nullptr;
    // Applied to every playback of this channel; the fades tween its volume.
    runtime::Ref<platform::SoundTransform> transform;

    static bool muted;
    static double masterVolume;

    // Plays the clip once (null: only stops the current playback). Returns the
    // handle, or null when the clip has no data (the channel keeps no clip).
    virtual runtime::Ref<platform::SoundChannel> playSound(const runtime::Ref<Sound>& clip);
    virtual runtime::Ref<platform::SoundChannel> loopSound(const runtime::Ref<Sound>& clip);
    // Pause saves the position and stops the handle; resume plays on from it.
    virtual void setPause(bool pause);
    // Completion of a resumed looping sound: loop again from the start.
    virtual void looped();
    // Completion of a playback: report the end to the engine.
    virtual void stopped();
    virtual void stopSound();
    // Tweens the transform's volume to 1 / 0 over `time` seconds.
    virtual void fadeInSound(double time);
    virtual void fadeOutSound(double time);
    // Tween step: applies the transform to the playback.
    virtual void onUpdate();
    virtual void setVolume(double volume);

private:
    runtime::Ref<platform::SoundChannel> start(const runtime::Ref<Sound>& clip, bool loop);
    void fadeTo(double time, double target);
    // Listener bookkeeping on a playback handle.
    void listenStopped(const runtime::Ref<platform::SoundChannel>& handle);
    void listenLooped(const runtime::Ref<platform::SoundChannel>& handle);
    void unlistenStopped();
    void unlistenLooped();
    // The engine's end report, or a plain release of the slot without an engine.
    void reportEnd();

    runtime::Ref<platform::SoundChannel> stoppedOn_;
    platform::ListenerId stoppedId_ = 0;
    runtime::Ref<platform::SoundChannel> loopedOn_;
    platform::ListenerId loopedId_ = 0;
};

}  // namespace quarvel
