#include "platform/media/Sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/assets/Assets.h"
#include "platform/media/AudioDevice.h"
#include "platform/media/sdl/LoopedMusic.h"
#include "runtime/Trace.h"

namespace platform {

namespace {

constexpr std::string_view kMusicFolder = "assets/music/";
// A music file larger than this is not read to be kept decoded (five seconds
// of Vorbis at 500 kbit/s is about 310 KB).
constexpr std::uintmax_t kMaxLoopedFileBytes = 512 * 1024;

// Length of a WAV file without a device, through SDL's own reader.
double wavLength(const std::vector<std::uint8_t>& bytes, bool& ok) {
    SDL_AudioSpec wavFormat;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    ok = SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, &wavFormat, &buf, &len) !=
         nullptr;
    if (!ok) return 0;
    SDL_FreeWAV(buf);
    const double frameBytes = SDL_AUDIO_BITSIZE(wavFormat.format) / 8.0 * wavFormat.channels;
    return wavFormat.freq > 0 && frameBytes > 0 ? len / frameBytes / wavFormat.freq * 1000 : 0;
}

// Length of an Ogg Vorbis file: the last page's granule position over the
// sample rate of the identification header. 0 when it cannot be told.
double oggLength(const std::vector<std::uint8_t>& b, bool& ok) {
    ok = b.size() >= 4 && std::memcmp(b.data(), "OggS", 4) == 0;
    if (!ok) return 0;
    const std::uint8_t* id = nullptr;
    for (std::size_t i = 0; i + 16 <= b.size() && i < 512; ++i)
        if (b[i] == 1 && std::memcmp(&b[i + 1], "vorbis", 6) == 0) {
            id = &b[i];
            break;
        }
    if (!id) return 0;
    const std::uint32_t rate = id[12] | id[13] << 8 | id[14] << 16 | static_cast<std::uint32_t>(id[15]) << 24;
    for (std::size_t i = b.size() - 4; i-- > 0;) {
        if (std::memcmp(&b[i], "OggS", 4) != 0 || i + 14 > b.size()) continue;
        std::uint64_t granule = 0;
        for (int k = 7; k >= 0; --k) granule = granule << 8 | b[i + 6 + k];
        return rate ? static_cast<double>(granule) / rate * 1000 : 0;
    }
    return 0;
}

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

bool isWav(const std::vector<std::uint8_t>& b) {
    return b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "WAVE", 4) == 0;
}

// The rate and length a WAV file's header claims, for the cap before decoding;
// empty, or why the chunks do not add up (the decoder would allocate what a
// data chunk claims, however short the file).
std::string wavHeader(const std::vector<std::uint8_t>& b, std::uint32_t& rate, double& ms) {
    std::uint32_t byteRate = 0;
    rate = 0;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::uint32_t size = le32(b, at + 4);
        if (size > b.size() - at - 8) return "a WAV chunk running past the end of the file";
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16) {
            rate = le32(b, at + 12);
            byteRate = le32(b, at + 16);
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            if (!byteRate) return "a WAV file without a usable format chunk";
            ms = static_cast<double>(size) / byteRate * 1000;
            return {};
        }
        at += 8 + std::size_t{size} + (size & 1);
    }
    return "a WAV file without its format and data chunks";
}

}  // namespace

std::string Sound::decodeFault(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t rate = 0;
    double ms = 0;
    bool known = isWav(bytes);
    if (known) {
        if (std::string why = wavHeader(bytes, rate, ms); !why.empty()) return why;
    } else if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
        for (std::size_t i = 0; i + 16 <= bytes.size() && i < 512; ++i)
            if (bytes[i] == 1 && std::memcmp(&bytes[i + 1], "vorbis", 6) == 0) {
                rate = le32(bytes, i + 12);
                break;
            }
        bool ok = false;
        ms = oggLength(bytes, ok);
        known = true;
    }
    if (!known) return {};  // the decoder says what it is not
    if (rate < MIN_SOUND_RATE || rate > MAX_SOUND_RATE)
        return "a sample rate of " + std::to_string(rate) + " Hz is outside " + std::to_string(MIN_SOUND_RATE) + " to " +
               std::to_string(MAX_SOUND_RATE) + " Hz";
    if (!(ms <= MAX_SOUND_MS))
        return "a length of " + std::to_string(static_cast<long long>(ms / 1000)) + " s is over the " +
               std::to_string(MAX_SOUND_MS / 1000) + " s a sound may last";
    return {};
}

runtime::Ref<Sound> Sound::load(std::string_view assetPath) {
    const bool streaming = assetPath.substr(0, kMusicFolder.size()) == kMusicFolder;
    if (streaming && AudioDevice::ensureOpen()) {
        // Streamed from the file itself.
        if (!Assets::resolve(assetPath)) {
            QTRACE("Sound: refused path outside the asset folder: " + std::string(assetPath));
            return nullptr;
        }
        if (!Assets::exists(assetPath)) {
            QTRACE("Sound: missing sound: " + std::string(assetPath));
            return nullptr;
        }
        auto s = runtime::Ref<Sound>::adopt(new Sound());
        s->streaming_ = true;
        s->file_ = Assets::resolve(assetPath)->string();
        s->label_ = std::string(assetPath);
        if (!s->decode(true)) return nullptr;
        return s;
    }
    auto bytes = Assets::getBytes(assetPath);  // traces a missing file
    if (!bytes) return nullptr;
    return create(std::move(*bytes), streaming, std::string(assetPath));
}

runtime::Ref<Sound> Sound::fromBytes(std::vector<std::uint8_t> bytes, bool streaming) {
    return create(std::move(bytes), streaming, "sound data");
}

runtime::Ref<Sound> Sound::create(std::vector<std::uint8_t> bytes, bool streaming, const std::string& label) {
    auto s = runtime::Ref<Sound>::adopt(new Sound());
    s->bytes_ = std::move(bytes);
    s->streaming_ = streaming;
    s->label_ = label;
    if (!s->decode(AudioDevice::ensureOpen())) return nullptr;
    return s;
}

bool Sound::decode(bool deviceOpen) {
    // Sounds held decoded in memory are refused from their header when they
    // would be too long or resampled from an absurd rate; streams stay streams.
    if (!streaming_) {
        if (std::string why = decodeFault(bytes_); !why.empty()) {
            QTRACE("Sound: not decoded, " + why + ": " + label_);
            return false;
        }
    }
    if (!deviceOpen) {
        bool ok = false;
        length_ = wavLength(bytes_, ok);
        if (!ok) length_ = oggLength(bytes_, ok);
        if (!ok) QTRACE("Sound: not a WAV or OGG sound: " + label_);
        return ok;
    }
    if (streaming_) {
        // A short Ogg track is kept decoded: read from its file when small.
        std::vector<std::uint8_t> fileBytes;
        if (!file_.empty()) {
            std::error_code ec;
            const auto size = std::filesystem::file_size(file_, ec);
            if (!ec && size <= kMaxLoopedFileBytes) {
                fileBytes.resize(size);
                std::ifstream in(file_, std::ios::binary);
                if (!in.read(reinterpret_cast<char*>(fileBytes.data()), static_cast<std::streamsize>(size)))
                    fileBytes.clear();
            }
        }
        const std::vector<std::uint8_t>& ogg = file_.empty() ? bytes_ : fileBytes;
        bool isOgg = false;
        const double ms = oggLength(ogg, isOgg);
        if (isOgg && ms > 0 && ms <= LoopedMusic::kMaxMs) {
            int freq = 0, channels = 0;
            Uint16 format = 0;
            Mix_QuerySpec(&freq, &format, &channels);
            std::string why;
            looped_ = LoopedMusic::render(ogg, freq, format, channels, AudioDevice::kChunkFrames, why);
            if (looped_) {
                length_ = looped_->lengthMs();
                return true;
            }
        }
        return openStream();
    }
    chunk_ = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size())), 1);
    if (!chunk_) {
        QTRACE("Sound: cannot decode " + label_ + ": " + Mix_GetError());
        return false;
    }
    bytes_.clear();
    bytes_.shrink_to_fit();
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    const double frameBytes = SDL_AUDIO_BITSIZE(format) / 8.0 * channels;
    length_ = freq > 0 && frameBytes > 0 ? chunk_->alen / frameBytes / freq * 1000 : 0;
    return true;
}

bool Sound::openStream() {
    music_ = file_.empty() ? Mix_LoadMUS_RW(SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size())), 1)
                           : Mix_LoadMUS(file_.c_str());
    if (!music_) {
        QTRACE("Sound: cannot open music " + label_ + ": " + Mix_GetError());
        return false;
    }
    // A track kept decoded keeps its length (a late start opens its stream).
    const double seconds = Mix_MusicDuration(music_);
    if (!looped_) length_ = seconds > 0 ? seconds * 1000 : 0;
    return true;
}

Sound::~Sound() {
    // Channels hold their sound, so nothing plays this data any more.
    if (chunk_) Mix_FreeChunk(chunk_);
    if (music_) Mix_FreeMusic(music_);
}

runtime::Ref<SoundChannel> Sound::play(double startTime, std::int32_t loops,
                                       const runtime::Ref<SoundTransform>& transform) {
    if (closed_) return nullptr;
    return SoundChannel::start(runtime::Ref<Sound>(this), startTime, loops, transform);
}

}  // namespace platform

namespace platform {

void stopPlaybackOf(const Sound* sound);

void Sound::close() {
    if (closed_) return;
    closed_ = true;
    stopPlaybackOf(this);
    if (chunk_) Mix_FreeChunk(chunk_);
    if (music_) Mix_FreeMusic(music_);
    chunk_ = nullptr;
    music_ = nullptr;
    looped_.reset();
    bytes_.clear();
}

}  // namespace platform
