#include "platform/media/sdl/LoopedMusic.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace platform {

namespace {

struct MemoryFile {
    const std::vector<std::uint8_t>* bytes;
    std::size_t at = 0;
};

std::size_t memRead(void* into, std::size_t size, std::size_t count, void* source) {
    auto* f = static_cast<MemoryFile*>(source);
    const std::size_t left = f->bytes->size() - f->at;
    const std::size_t n = size ? std::min(left / size, count) : 0;
    std::memcpy(into, f->bytes->data() + f->at, n * size);
    f->at += n * size;
    return n;
}

int memSeek(void* source, ogg_int64_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(source);
    const auto size = static_cast<ogg_int64_t>(f->bytes->size());
    ogg_int64_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? static_cast<ogg_int64_t>(f->at) + offset
                                                                       : size + offset;
    if (to < 0 || to > size) return -1;
    f->at = static_cast<std::size_t>(to);
    return 0;
}

long memTell(void* source) { return static_cast<long>(static_cast<MemoryFile*>(source)->at); }

struct VorbisFile {
    OggVorbis_File vf{};
    bool open = false;
    VorbisFile() = default;
    VorbisFile(const VorbisFile&) = delete;
    VorbisFile& operator=(const VorbisFile&) = delete;
    ~VorbisFile() {
        if (open) ov_clear(&vf);
    }
};

struct Converter {
    SDL_AudioStream* s = nullptr;
    explicit Converter(SDL_AudioStream* stream) : s(stream) {}
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    ~Converter() {
        if (s) SDL_FreeAudioStream(s);
    }
    bool drain(std::vector<std::uint8_t>& out) {
        std::uint8_t buf[16384];
        for (;;) {
            const int n = SDL_AudioStreamGet(s, buf, sizeof buf);
            if (n < 0) return false;
            if (n == 0) return true;
            out.insert(out.end(), buf, buf + n);
        }
    }
};

// The track's words as the mixer's Vorbis music reads them: a seek to the
// start, then reads of one chunk's words; `reads` keeps each read's size.
bool decodePass(VorbisFile& file, int readBytes, std::vector<char>& pcm, std::vector<int>& reads) {
    if (ov_time_seek(&file.vf, 0.0) != 0) return false;
    for (;;) {
        const std::size_t at = pcm.size();
        pcm.resize(at + static_cast<std::size_t>(readBytes));
        int section = 0;
        const long n = ov_read(&file.vf, pcm.data() + at, readBytes, SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0, 2, 1,
                               &section);
        pcm.resize(at + static_cast<std::size_t>(std::max(n, 0L)));
        if (n < 0 || section != 0) return false;
        if (n == 0) return true;
        reads.push_back(static_cast<int>(n));
    }
}

// `passes` passes through a new converter, each read put in and taken out
// before the next, then the flush at the end.
bool convert(SDL_AudioStream* stream, int passes, const std::vector<char>& pcm, const std::vector<int>& reads,
             std::vector<std::uint8_t>& out) {
    if (!stream) return false;
    Converter conv(stream);
    for (int i = 0; i < passes; ++i) {
        std::size_t at = 0;
        for (int n : reads) {
            if (SDL_AudioStreamPut(conv.s, pcm.data() + at, n) != 0 || !conv.drain(out)) return false;
            at += static_cast<std::size_t>(n);
        }
    }
    return SDL_AudioStreamFlush(conv.s) == 0 && conv.drain(out);
}

bool hasLoopTags(OggVorbis_File& vf) {
    const vorbis_comment* vc = ov_comment(&vf, -1);
    if (!vc) return false;
    for (int i = 0; i < vc->comments; ++i)
        if (vc->comment_lengths[i] >= 4 && SDL_strncasecmp(vc->user_comments[i], "LOOP", 4) == 0) return true;
    return false;
}

}  // namespace

std::shared_ptr<const LoopedMusic> LoopedMusic::render(const std::vector<std::uint8_t>& ogg, int freq,
                                                        std::uint16_t format, int channels, int chunkFrames,
                                                        std::string& why) {
    MemoryFile source{&ogg};
    VorbisFile file;
    const ov_callbacks calls{memRead, memSeek, nullptr, memTell};
    if (ov_open_callbacks(&source, &file.vf, nullptr, 0, calls) != 0) {
        why = "not an Ogg Vorbis file";
        return nullptr;
    }
    file.open = true;
    const vorbis_info* vi = ov_info(&file.vf, -1);
    if (!vi || ov_streams(&file.vf) != 1 || !ov_seekable(&file.vf)) {
        why = "a chained or unseekable stream";
        return nullptr;
    }
    if (hasLoopTags(file.vf)) {
        why = "loop tags";
        return nullptr;
    }
    const ogg_int64_t frames = ov_pcm_total(&file.vf, -1);
    auto music = std::shared_ptr<LoopedMusic>(new LoopedMusic());
    music->lengthMs_ = frames > 0 ? static_cast<double>(frames) / vi->rate * 1000 : 0;
    if (frames <= 0 || music->lengthMs_ > kMaxMs) {
        why = "longer than the limit";
        return nullptr;
    }
    const int readBytes = chunkFrames * static_cast<int>(sizeof(Sint16)) * vi->channels;
    std::vector<char> pcm;
    std::vector<int> reads;
    if (!decodePass(file, readBytes, pcm, reads) || pcm.empty()) {
        why = "a decoding fault";
        return nullptr;
    }
    auto newStream = [&] {
        return SDL_NewAudioStream(AUDIO_S16LSB, static_cast<Uint8>(vi->channels), static_cast<int>(vi->rate), format,
                                  static_cast<Uint8>(channels), freq);
    };
    // Four passes: the second and third must be equal, the first differs
    // from them at its start only and the last at its end only. A pass must
    // give whole frames, the same count each time.
    std::vector<std::uint8_t> once, four;
    const std::size_t estimate = pcm.size() / vi->channels * channels * SDL_AUDIO_BITSIZE(format) / 16 *
                                 static_cast<std::size_t>(freq) / static_cast<std::size_t>(vi->rate);
    four.reserve(4 * estimate + 65536);
    once.reserve(estimate + 65536);
    if (!convert(newStream(), 4, pcm, reads, four) || !convert(newStream(), 1, pcm, reads, once)) {
        why = "a conversion fault";
        return nullptr;
    }
    const std::size_t pass = once.size();
    const auto at = [&](std::size_t i) { return four.begin() + static_cast<std::ptrdiff_t>(i); };
    if (pass == 0 || four.size() != 4 * pass || !std::equal(at(pass), at(2 * pass), at(2 * pass))) {
        why = "passes that do not repeat";
        return nullptr;
    }
    std::size_t head = pass;
    while (head > 0 && four[head - 1] == four[pass + head - 1]) --head;
    std::size_t same = 0;
    while (same < pass && four[3 * pass + same] == four[pass + same]) ++same;
    const std::size_t tail = pass - same;
    if (head + tail > pass) {
        why = "a converter reaching over a whole pass";
        return nullptr;
    }
    music->loop_.assign(at(pass), at(2 * pass));
    music->head_.assign(at(0), at(head));
    music->tail_.assign(at(4 * pass - tail), at(4 * pass));
    // Played once: its start and end are those of the parts.
    std::vector<std::uint8_t> check;
    check.reserve(pass);
    music->append(1, check);
    if (check != once) {
        why = "a single pass unlike the parts";
        return nullptr;
    }
    return music;
}

std::uint64_t LoopedMusic::copy(std::uint64_t at, std::uint64_t total, std::uint8_t* out,
                                 std::uint64_t n) const {
    const std::uint64_t pass = loop_.size();
    const std::uint64_t tailStart = total - tail_.size();
    n = std::min(n, total - std::min(at, total));
    std::uint64_t done = 0;
    while (done < n) {
        const std::uint64_t t = at + done;
        const std::uint8_t* from;
        std::uint64_t run;
        if (t < head_.size()) {
            from = head_.data() + t;
            run = head_.size() - t;
        } else if (t >= tailStart) {
            from = tail_.data() + (t - tailStart);
            run = total - t;
        } else {
            const std::uint64_t in = t % pass;
            from = loop_.data() + in;
            run = std::min(pass - in, tailStart - t);
        }
        run = std::min(run, n - done);
        std::memcpy(out + done, from, run);
        done += run;
    }
    return n;
}

void LoopedMusic::append(std::int64_t plays, std::vector<std::uint8_t>& out) const {
    const std::uint64_t total = static_cast<std::uint64_t>(std::max<std::int64_t>(plays, 1)) * loop_.size();
    const std::size_t at = out.size();
    out.resize(at + total);
    copy(0, total, out.data() + at, total);
}

namespace {

// Read and written by the audio thread inside the mixer's callback; the main
// thread changes it only with the hook removed (the mixer takes the device
// lock to change its hook), except the volume.
struct PlayerState {
    std::shared_ptr<const LoopedMusic> music;
    std::uint64_t at = 0;     // bytes given out
    std::uint64_t total = 0;  // bytes of all passes (the most there is: for ever)
    Uint16 format = AUDIO_S16SYS;
    void (*finished)() = nullptr;
    std::atomic<int> volume{MIX_MAX_VOLUME};
    bool hooked = false;
};

PlayerState g_player;

}  // namespace

// The mixer's stream is silence when its music hook is called; music at full
// volume is copied in, at any other volume mixed in at that volume, as the
// mixer does with its own music.
extern "C" {
static void SDLCALL mixLoopedMusic(void*, Uint8* stream, int len) {
    PlayerState& p = g_player;
    if (!p.music || len <= 0) return;
    const int volume = p.volume.load(std::memory_order_relaxed);
    std::uint64_t n = 0;
    if (volume == MIX_MAX_VOLUME) {
        n = p.music->copy(p.at, p.total, stream, static_cast<std::uint64_t>(len));
    } else {
        Uint8 buf[8192];
        for (std::uint64_t step = 1; n < static_cast<std::uint64_t>(len) && step > 0; n += step) {
            step = p.music->copy(p.at + n, p.total, buf, std::min<std::uint64_t>(sizeof buf, len - n));
            SDL_MixAudioFormat(stream + n, buf, p.format, static_cast<Uint32>(step), volume);
        }
    }
    p.at += n;
    // Like the mixer's own music, the end is told in the call that finds
    // nothing more to give.
    if (n < static_cast<std::uint64_t>(len) && p.finished) {
        auto finished = p.finished;
        p.finished = nullptr;
        finished();
    }
}
}

void LoopedMusicPlayer::play(std::shared_ptr<const LoopedMusic> music, std::int64_t plays, int volume,
                             void (*finished)()) {
    stop();
    PlayerState& p = g_player;
    const std::uint64_t pass = music->loop_.size();
    p.total = plays < 0 || static_cast<std::uint64_t>(plays) > UINT64_MAX / pass - 1
                  ? UINT64_MAX / pass * pass
                  : static_cast<std::uint64_t>(std::max<std::int64_t>(plays, 1)) * pass;
    p.music = std::move(music);
    p.at = 0;
    int freq = 0, channels = 0;
    Uint16 format = AUDIO_S16SYS;
    Mix_QuerySpec(&freq, &format, &channels);
    p.format = format;
    p.finished = finished;
    p.volume.store(std::clamp(volume, 0, MIX_MAX_VOLUME));
    p.hooked = true;
    Mix_HookMusic(mixLoopedMusic, nullptr);
}

void LoopedMusicPlayer::setVolume(int volume) { g_player.volume.store(std::clamp(volume, 0, MIX_MAX_VOLUME)); }

void LoopedMusicPlayer::stop() {
    PlayerState& p = g_player;
    if (!p.hooked) return;
    Mix_HookMusic(nullptr, nullptr);  // waits out a call in progress
    p.hooked = false;
    p.music.reset();
    p.finished = nullptr;
}

bool LoopedMusicPlayer::active() { return g_player.hooked; }

}  // namespace platform
