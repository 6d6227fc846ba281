#pragma once
// A loaded sound: a decoded effect held in memory, or music (files under
// "assets/music/"). Music is streamed from disk while it plays, except a short
// Ogg Vorbis track, which is decoded at load into the device's format and
// played from memory (LoopedMusic: the same samples the stream gives); a late
// start of such a track streams it. Loading never caches: every load reads the
// file anew. OGG and WAV (anything the mixer decodes).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/media/SoundChannel.h"
#include "platform/media/SoundTransform.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace platform {

class LoopedMusic;

class Sound : public runtime::Object {
public:
    // From an asset path; null and one trace line when the file is missing,
    // refused or not audio.
    static runtime::Ref<Sound> load(std::string_view assetPath);
    // From file bytes held in memory; `streaming` decodes while playing.
    static runtime::Ref<Sound> fromBytes(std::vector<std::uint8_t> bytes, bool streaming = false);

    ~Sound() override;

    // A sound decoded whole lasts at most this long and is recorded at a rate
    // in this range (it is resampled to the device's rate when decoded).
    static constexpr double MAX_SOUND_MS = 300000;
    static constexpr std::uint32_t MIN_SOUND_RATE = 4000;
    static constexpr std::uint32_t MAX_SOUND_RATE = 192000;
    // Why a WAV or Ogg file is refused before decoding, from its header;
    // empty when it is inside the caps (or not a format it knows).
    static std::string decodeFault(const std::vector<std::uint8_t>& bytes);

    // Length in milliseconds (0 when unknown: an OGG without a device).
    double length() const { return length_; }
    bool streaming() const { return streaming_; }
    // Music decoded whole and played from memory (see LoopedMusic).
    bool musicInMemory() const { return looped_ != nullptr; }
    bool closed() const { return closed_; }

    // Starts playback at `startTime` ms, played max(1, loops) times (each
    // repeat starts again at startTime; music repeats from its beginning), with
    // the transform (copied; null = volume 1, pan 0). Null when the sound is
    // closed or no mixer channel is free (traced).
    runtime::Ref<SoundChannel> play(double startTime = 0, std::int32_t loops = 0,
                                    const runtime::Ref<SoundTransform>& transform = nullptr);
    // Stops its playbacks and releases the data; later plays give null.
    void close();

private:
    friend class SoundChannel;
    Sound() = default;
    static runtime::Ref<Sound> create(std::vector<std::uint8_t> bytes, bool streaming, const std::string& label);
    bool decode(bool deviceOpen);
    // Opens the mixer's stream of the music (music_); false when it cannot.
    bool openStream();

    std::string label_;                // for trace lines

    std::vector<std::uint8_t> bytes_;  // music decoded from memory, or no device
    std::string file_;                 // music streamed from a file
    Mix_Chunk* chunk_ = nullptr;
    _Mix_Music* music_ = nullptr;
    std::shared_ptr<const LoopedMusic> looped_;
    double length_ = 0;
    bool streaming_ = false;
    bool closed_ = false;
};

}  // namespace platform
