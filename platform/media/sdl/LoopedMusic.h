#pragma once
// A short Ogg Vorbis track decoded once and converted to the device's format,
// played as the mixer's music from memory, so the audio thread only copies
// (and scales) samples. It holds exactly what the mixer's own Vorbis stream
// gives: the same decoder (vorbisfile, read as 16-bit words in reads of one
// device chunk) feeding the same SDL audio stream pass after pass, with no
// flush at a loop seam and one at the end.
//
// The converter carries a few frames across a seam, so the first pass starts
// from silence and the last one ends on the flushed silence; every pass in
// between is the same. Kept: that middle pass, the first pass's start where it
// differs from it (the head) and the last pass's end where it differs (the
// tail). Checked when rendered: of four passes the middle two are equal, and
// one pass is exactly what the parts make; else the track stays streamed.
// Tracks with loop tags in their comments, chained streams, and tracks longer
// than kMaxMs stay streamed too.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class LoopedMusic {
public:
    // Tracks longer than this stream from their file while they play. Five
    // seconds at 44.1 kHz stereo hold 0.88 MB, and keeping them (one decode,
    // five passes through the converter) takes some 25-40 ms when the track
    // is loaded; the game's loops last 1.3-3.6 s (5-18 ms).
    static constexpr double kMaxMs = 5000;

    // Null (and `why` says why) when the track is not kept in memory.
    // freq/format/channels: the device's (Mix_QuerySpec); chunkFrames: the
    // device's chunk, which sizes the decoder's reads as the mixer does.
    static std::shared_ptr<const LoopedMusic> render(const std::vector<std::uint8_t>& ogg, int freq,
                                                      std::uint16_t format, int channels, int chunkFrames,
                                                      std::string& why);

    // The track's length: decoded frames over its rate.
    double lengthMs() const { return lengthMs_; }
    std::size_t bytesHeld() const { return head_.size() + loop_.size() + tail_.size(); }
    std::size_t passBytes() const { return loop_.size(); }

    // Bytes [at, at + n) of `total` bytes (a whole number of passes) into
    // `out`; the count copied (less at the end).
    std::uint64_t copy(std::uint64_t at, std::uint64_t total, std::uint8_t* out, std::uint64_t n) const;
    // The bytes of `plays` passes (plays >= 1) in order, into `out`.
    void append(std::int64_t plays, std::vector<std::uint8_t>& out) const;

private:
    friend class LoopedMusicPlayer;
    LoopedMusic() = default;

    std::vector<std::uint8_t> head_, loop_, tail_;
    double lengthMs_ = 0;
};

// The one track playing from memory, through the mixer's music hook (so it is
// mixed where the mixer's music is, before the sound channels). All calls on
// the main thread, with the mixer open.
class LoopedMusicPlayer {
public:
    // plays < 0: for ever. `finished` is called on the audio thread when the
    // last pass has been given out, as the mixer calls its music-finished hook.
    static void play(std::shared_ptr<const LoopedMusic> music, std::int64_t plays, int volume,
                     void (*finished)());
    // Mixer volume 0..128, as Mix_VolumeMusic.
    static void setVolume(int volume);
    static void stop();
    static bool active();
};

}  // namespace platform
