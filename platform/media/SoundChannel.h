#pragma once
// One playback of a Sound. Dispatches "soundComplete" on the main thread (from
// MainThreadQueue::drain) when the playback ends by itself - never after
// stop(). Without an audio device the playback is silent and still completes
// after the sound's length.

#include <cstdint>

#include "platform/events/EventDispatcher.h"
#include "platform/media/SoundTransform.h"

struct Mix_Chunk;

namespace platform {

class Sound;

class SoundChannel : public EventDispatcher {
public:
    ~SoundChannel() override;

    // Stops the playback; no "soundComplete" follows. Safe to repeat.
    void stop();
    // Milliseconds into the sound (the end once finished; frozen by stop).
    double position() const;
    bool playing() const { return kind_ != Kind::Ended; }

    // A copy of the transform in use.
    runtime::Ref<SoundTransform> soundTransform() const;
    // Applies volume and pan to the playing sound at once (music ignores pan).
    void setSoundTransform(const runtime::Ref<SoundTransform>& transform);

    const runtime::Ref<Sound>& sound() const { return sound_; }

private:
    friend class Sound;
    friend struct MixerChannels;
    enum class Kind { Mixer, Music, Timer, Ended };

    SoundChannel() = default;
    static runtime::Ref<SoundChannel> start(const runtime::Ref<Sound>& sound, double startTime, std::int32_t loops,
                                            const runtime::Ref<SoundTransform>& transform);
    void applyTransform();
    // Ends the playback: frees the mixer slot and, for a natural end,
    // dispatches "soundComplete".
    void finish(bool natural);

    runtime::Ref<Sound> sound_;
    Kind kind_ = Kind::Ended;
    bool fromMemory_ = false;        // Music kind: played by LoopedMusicPlayer
    int slot_ = -1;                  // mixer channel
    Mix_Chunk* part_ = nullptr;      // the tail of the sound when starting late
    double startTime_ = 0;           // ms into the sound
    double startTicks_ = 0;          // clock at the start
    double endTicks_ = 0;            // Timer kind: when it ends
    std::int32_t plays_ = 1;
    double stoppedAt_ = 0;           // position once ended
    double volume_ = 1;
    double pan_ = 0;
};

}  // namespace platform
