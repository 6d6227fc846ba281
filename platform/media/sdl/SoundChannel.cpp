/*
 * Runs a sound by one of three routes: the single music stream (the mixer's own or
 * LoopedMusicPlayer), a mixer channel, or a silent timer when no device is open or nothing is left
 * to play. start() picks the route and enters the channel in the MixerChannels tables, whose
 * reference keeps it alive while it plays. The end hooks just post a report to the main thread,
 * and a report whose generation still matches leads to finish(). Stops and natural ends both go
 * through finish(), which clears the table entry; a natural end also sends SOUND_COMPLETE.
 * Positions come from the clock, not from the mixer.
 */
#include "platform/media/SoundChannel.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <vector>

#include "platform/core/MainThreadQueue.h"
#include "platform/media/AudioDevice.h"
#include "platform/media/sdl/LoopedMusic.h"
#include "platform/media/Sound.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Trace.h"

namespace platform {

using runtime::Ref;

const runtime::ClassInfo& SoundTransform::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<SoundTransform>(
        "platform.media.SoundTransform", &runtime::Object::staticClass(), [](runtime::ClassBuilder<SoundTransform>& b) {
            b.constructor<double, double>({runtime::Dynamic(1.0), runtime::Dynamic(0.0)})
                .field("volume", &SoundTransform::volume)
                .field("pan", &SoundTransform::pan);
        });
    return info;
}

// Who plays where. Touched on the main thread only, except the generation
// counters, which the mixer's callbacks (audio thread) read to stamp the
// end report they post: a report whose stamp no longer matches belongs to a
// playback that was stopped or replaced, and is dropped.
struct MixerChannels {
    // An entry stays set until finish() clears it, so a slot whose end report is still queued
    // counts as taken.
    std::array<Ref<SoundChannel>, AudioDevice::kChannels> mixer;
    std::array<std::atomic<std::uint32_t>, AudioDevice::kChannels> mixerGen{};
    Ref<SoundChannel> music;
    std::atomic<std::uint32_t> musicGen{0};
    std::vector<Ref<SoundChannel>> timers;  // silent playbacks
    bool timerPosted = false;

    static MixerChannels& get() {
        static MixerChannels m;
        return m;
    }

    static double now() { return static_cast<double>(SDL_GetTicks64()); }

    // Posted from the audio thread when a mixer channel ends.
    static void mixerEnded(int slot, std::uint32_t gen) {
        auto& m = get();
        if (slot < 0 || slot >= AudioDevice::kChannels) return;
        if (m.mixerGen[slot].load() != gen || !m.mixer[slot]) return;
        Ref<SoundChannel> c = m.mixer[slot];
        c->finish(true);
    }

    static void musicEnded(std::uint32_t gen) {
        auto& m = get();
        if (m.musicGen.load() != gen || !m.music) return;
        Ref<SoundChannel> c = m.music;
        c->finish(true);
    }

    // Silent playbacks are checked at every drain until they end.
    static void scheduleTimers() {
        auto& m = get();
        if (m.timerPosted || m.timers.empty()) return;
        m.timerPosted = true;
        MainThreadQueue::post([] {
            auto& m = get();
            m.timerPosted = false;
            const double t = now();
            // Collected first, because finish() erases from m.timers and would upset a loop
            // running over it. Listeners may also start new silent sounds meanwhile.
            std::vector<Ref<SoundChannel>> due;
            for (const auto& c : m.timers)
                if (c->endTicks_ <= t) due.push_back(c);
            for (const auto& c : due) c->finish(true);
            scheduleTimers();
        });
    }
};

extern "C" {
static void SDLCALL onChannelFinished(int slot) {
    if (slot < 0 || slot >= AudioDevice::kChannels) return;
    // The stamp is read here, when the end happens, and not when the report is handled; by then
    // the slot may belong to another playback. SDL_mixer forbids calling its functions from this
    // callback, so the rest is left to the main thread.
    const std::uint32_t gen = MixerChannels::get().mixerGen[slot].load();
    MainThreadQueue::post([slot, gen] { MixerChannels::mixerEnded(slot, gen); });
}
static void SDLCALL onMusicFinished() {
    const std::uint32_t gen = MixerChannels::get().musicGen.load();
    MainThreadQueue::post([gen] { MixerChannels::musicEnded(gen); });
}
}

// Without these hooks a sound that plays out would never be finished, and its slot would stay
// taken.
void installMixerCallbacks() {
    Mix_ChannelFinished(onChannelFinished);
    Mix_HookMusicFinished(onMusicFinished);
}

void stopAllPlayback() {
    auto& m = MixerChannels::get();
    // Works on a copy of the references: each stop() clears table entries and shrinks the timer
    // list.
    std::vector<Ref<SoundChannel>> all(m.mixer.begin(), m.mixer.end());
    all.push_back(m.music);
    all.insert(all.end(), m.timers.begin(), m.timers.end());
    for (const auto& c : all)
        if (c) c->stop();
}

void stopPlaybackOf(const Sound* sound) {
    auto& m = MixerChannels::get();
    std::vector<Ref<SoundChannel>> all(m.mixer.begin(), m.mixer.end());
    all.push_back(m.music);
    all.insert(all.end(), m.timers.begin(), m.timers.end());
    for (const auto& c : all)
        if (c && c->sound().get() == sound) c->stop();
}

Ref<SoundChannel> SoundChannel::start(const Ref<Sound>& sound, double startTime, std::int32_t loops,
                                      const Ref<SoundTransform>& transform) {
    auto& m = MixerChannels::get();
    auto c = Ref<SoundChannel>::adopt(new SoundChannel());
    c->sound_ = sound;
    // NaN, infinite and negative starts become 0, and a start past the end becomes the length.
    // With an unknown length (0) the sound starts at its beginning.
    c->startTime_ = std::clamp(std::isfinite(startTime) ? startTime : 0.0, 0.0,
                               sound->length_ > 0 ? sound->length_ : 0.0);
    c->plays_ = std::max(1, loops);
    c->startTicks_ = MixerChannels::now();
    if (transform) {
        c->volume_ = transform->volume;
        c->pan_ = transform->pan;
    }
    const bool open = AudioDevice::state() == AudioDevice::State::Open;
    const bool late = c->startTime_ > 0;

    if (open && (sound->music_ || sound->looped_)) {
        if (m.music) m.music->stop();  // one stream at a time
        // Halting the old music fires the finished hook after finish() has already moved the
        // generation on, so this second step is needed to make that report stale. From generation
        // 5, finish() makes 6, the halt reports 6, and the new music runs as 7.
        m.musicGen.fetch_add(1);
        const int plays = c->plays_ >= 0x7fffffff ? -1 : c->plays_;
        // The memory player takes no start offset, so a late start goes through the mixer's
        // stream, opened on demand below and then kept in the sound.
        if (sound->looped_ && !late) {
            c->kind_ = Kind::Music;
            c->fromMemory_ = true;
            m.music = c;
            c->applyTransform();
            // Passing -1 reads the music volume without changing it: the level applyTransform()
            // has just set.
            LoopedMusicPlayer::play(sound->looped_, plays, Mix_VolumeMusic(-1), onMusicFinished);
            return c;
        }
        if (!sound->music_ && !sound->openStream()) return nullptr;
        if (Mix_PlayMusic(sound->music_, plays) != 0) {
            QTRACE(std::string("Sound: cannot play music: ") + Mix_GetError());
            return nullptr;
        }
        if (late) Mix_SetMusicPosition(c->startTime_ / 1000);
        c->kind_ = Kind::Music;
        m.music = c;
        c->applyTransform();
        return c;
    }

    if (open && sound->chunk_ && !(late && c->startTime_ >= sound->length_)) {
        int slot = -1;
        for (int i = 0; i < AudioDevice::kChannels; ++i)
            if (!m.mixer[i] && !Mix_Playing(i)) {
                slot = i;
                break;
            }
        if (slot < 0) {
            QTRACE("Sound: no free sound channel");
            return nullptr;
        }
        Mix_Chunk* chunk = sound->chunk_;
        if (late) {
            // Play the tail: a chunk over the same samples from the start frame.
            int freq = 0, channels = 0;
            Uint16 format = 0;
            Mix_QuerySpec(&freq, &format, &channels);
            const Uint32 frame = SDL_AUDIO_BITSIZE(format) / 8 * channels;
            // Counted in whole frames so that samples and channels stay aligned. At 44100 Hz,
            // 16-bit stereo, a start of 500 ms is 22050 frames of 4 bytes, offset 88200.
            Uint32 offset = static_cast<Uint32>(c->startTime_ / 1000 * freq) * frame;
            offset = std::min(offset, chunk->alen - chunk->alen % frame);
            // The new chunk points into the sound's samples without copying them, so the sound's
            // chunk must outlive this playback; Sound::close() stops its channels before freeing
            // it.
            c->part_ = Mix_QuickLoad_RAW(chunk->abuf + offset, chunk->alen - offset);
            c->part_->volume = chunk->volume;
            chunk = c->part_;
        }
        m.mixerGen[slot].fetch_add(1);
        c->slot_ = slot;
        c->kind_ = Kind::Mixer;
        m.mixer[slot] = c;
        c->applyTransform();
        // Mix_PlayChannel counts repeats after the first pass, whereas the music calls count
        // passes: 3 plays are 2 here and 3 there. The largest int means for ever, -1 in both.
        const int repeats = c->plays_ >= 0x7fffffff ? -1 : c->plays_ - 1;
        if (Mix_PlayChannel(slot, chunk, repeats) < 0) {
            QTRACE(std::string("Sound: cannot play sound: ") + Mix_GetError());
            // The slot was already entered in the table, so it has to be given back.
            c->finish(false);
            return nullptr;
        }
        return c;
    }

    // No device (or nothing left to play): silent, ending after its length.
    c->kind_ = Kind::Timer;
    // A length of 2000 ms started at 500 and played 3 times ends after 3 * 1500 = 4500 ms: repeats
    // begin again at the start time, not at 0.
    c->endTicks_ = c->startTicks_ + (sound->length_ - c->startTime_) * c->plays_;
    m.timers.push_back(c);
    MixerChannels::scheduleTimers();
    return c;
}

SoundChannel::~SoundChannel() {
    if (part_) Mix_FreeChunk(part_);
}

void SoundChannel::finish(bool natural) {
    if (kind_ == Kind::Ended) return;
    Ref<SoundChannel> self(this);  // the tables may hold the last reference
    // Must come before kind_ becomes Ended, since position() then returns stoppedAt_ itself.
    // Setting Ended early also turns a nested finish() into a no-op.
    stoppedAt_ = position();
    auto& m = MixerChannels::get();
    const Kind kind = kind_;
    kind_ = Kind::Ended;
    switch (kind) {
    case Kind::Mixer:
        m.mixerGen[slot_].fetch_add(1);  // any report still on its way is stale
        if (!natural) Mix_HaltChannel(slot_);
        if (m.mixer[slot_].get() == this) m.mixer[slot_].reset();
        slot_ = -1;
        break;
    case Kind::Music:
        m.musicGen.fetch_add(1);
        if (fromMemory_)
            LoopedMusicPlayer::stop();
        else if (!natural)
            Mix_HaltMusic();
        if (m.music.get() == this) m.music.reset();
        break;
    case Kind::Timer:
        std::erase_if(m.timers, [this](const Ref<SoundChannel>& c) { return c.get() == this; });
        break;
    case Kind::Ended:
        break;
    }
    // Sent last, when the slot and tables are already free, so a listener can start another sound
    // at once. A stop sends no event.
    if (natural) {
        stoppedAt_ = sound_->length_;
        Event e(Event::SOUND_COMPLETE);
        dispatchEvent(e);
    }
}

void SoundChannel::stop() { finish(false); }

// Estimated from the time since start(). With length 2000, start 500 and 3 plays, 3200 ms elapsed
// gives 500 + 3200 mod 1500 = 700; from 4500 ms on it stays at 2000.
double SoundChannel::position() const {
    if (kind_ == Kind::Ended) return stoppedAt_;
    const double length = sound_->length_;
    const double elapsed = MixerChannels::now() - startTicks_;
    const double segment = length - startTime_;
    if (segment <= 0) return startTime_;
    if (elapsed >= segment * plays_) return length;
    return startTime_ + std::fmod(elapsed, segment);
}

// Returns a new object, so changing it has no effect until it is passed to setSoundTransform().
Ref<SoundTransform> SoundChannel::soundTransform() const { return runtime::make<SoundTransform>(volume_, pan_); }

void SoundChannel::setSoundTransform(const Ref<SoundTransform>& transform) {
    if (!transform) return;
    volume_ = transform->volume;
    pan_ = transform->pan;
    applyTransform();
}

void SoundChannel::applyTransform() {
    const double v = std::isfinite(volume_) ? std::clamp(volume_, 0.0, 1.0) : 0.0;
    const int level = static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
    if (kind_ == Kind::Music) {
        Mix_VolumeMusic(level);
        if (fromMemory_) LoopedMusicPlayer::setVolume(level);
    } else if (kind_ == Kind::Mixer) {
        Mix_Volume(slot_, level);
        const double p = std::isfinite(pan_) ? std::clamp(pan_, -1.0, 1.0) : 0.0;
        // Panning only lowers the opposite side: pan 0.5 gives left 128 and right 255, pan -1
        // gives 255 and 0. Music gets the volume but no pan.
        const auto left = static_cast<Uint8>(std::lround(255 * (p > 0 ? 1 - p : 1.0)));
        const auto right = static_cast<Uint8>(std::lround(255 * (p < 0 ? 1 + p : 1.0)));
        Mix_SetPanning(slot_, left, right);
    }
}

}  // namespace platform
