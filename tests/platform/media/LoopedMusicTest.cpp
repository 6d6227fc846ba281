// Short music kept decoded in memory must sound as the mixer's own stream of
// the same file: what the device is given is captured (SDL's disk driver
// writing to a file, not waiting) and compared byte for byte, over loop seams,
// the end and at other volumes.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/media/AudioDevice.h"
#include "platform/media/sdl/LoopedMusic.h"
#include "platform/media/Sound.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavBytes.h"
#include "tools/datagen/Sounds.h"

using namespace platform;
using runtime::Ref;
namespace dg = quarvel::datagen;

namespace {

std::vector<std::uint8_t> tuneOgg(const std::string& notes, dg::Wave wave) {
    return dg::encodeOgg(dg::synthesize({wave, dg::melody(notes, 0.4)}, 7), "loop", 3);
}

template <class F>
bool waitFor(F done, double maxMs = 20000) {
    const auto t0 = std::chrono::steady_clock::now();
    while (!done()) {
        if (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() > maxMs)
            return false;
        MainThreadQueue::drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The device's output while `play` runs, from the first sound on: the disk
// driver writes every mixer call to a file, at once (no delay). The device is
// opened for the capture and closed after it.
template <class F>
std::vector<std::uint8_t> capture(const testsupport::TempDir& dir, const char* name, F play) {
    AudioDevice::close();
    const auto file = dir.path() / name;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    EXPECT_TRUE(AudioDevice::ensureOpen()) << SDL_GetError();
    play();
    // Some silence after it, however late the audio thread runs.
    std::error_code ec;
    const auto written = std::filesystem::file_size(file, ec);
    waitFor([&] { return std::filesystem::file_size(file, ec) >= written + 65536; }, 5000);
    AudioDevice::close();
    MainThreadQueue::drain();
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    unsetenv("SDL_DISKAUDIODELAY");
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto first = std::find_if(out.begin(), out.end(), [](std::uint8_t b) { return b != 0; });
    out.erase(out.begin(), first);
    return out;
}

// `a` and `b` agree over `n` bytes (and are that long), else where they part.
::testing::AssertionResult sameBytes(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                                     std::size_t n) {
    if (a.size() < n || b.size() < n)
        return ::testing::AssertionFailure() << "captured " << a.size() << " and " << b.size() << " of " << n;
    const auto at = std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n), b.begin());
    if (at.first == a.begin() + static_cast<std::ptrdiff_t>(n)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "first difference at byte " << (at.first - a.begin()) << " of " << n;
}

}  // namespace

TEST(LoopedMusic, PlaysTheSamplesTheMixerStreams) {
    testsupport::TempDir dir;
    Assets::setRoot(dir.path());
    const struct Case {
        const char* what;
        std::vector<std::uint8_t> ogg;
        int plays;
        double volume;
    } cases[] = {
        {"a 1.3 s loop, three plays", tuneOgg("C5:0.15 E5:0.15 G5:0.15 E5:0.15 F5:0.15 A5:0.15 G5:0.3 E5:0.1",
                                              dg::Wave::Triangle), 3, 1.0},
        {"the same at a quarter volume", tuneOgg("C5:0.15 E5:0.15 G5:0.15 E5:0.15 F5:0.15 A5:0.15 G5:0.3 E5:0.1",
                                                 dg::Wave::Triangle), 3, 0.25},
        {"a 3.6 s loop played once", tuneOgg("A4:0.4 C5:0.4 E5:0.4 -:0.1 D5:0.4 F5:0.4 A5:0.6 G5:0.3 E5:0.6",
                                             dg::Wave::Sine), 1, 1.0},
        {"a 0.1 s square loop, five plays", tuneOgg("A4:0.05 C5:0.05", dg::Wave::Square), 5, 0.5},
        {"noise, two plays", tuneOgg("A4:0.4", dg::Wave::Noise), 2, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.ogg.empty());
        std::string why;
        ASSERT_TRUE(LoopedMusic::render(c.ogg, 44100, AUDIO_S16SYS, 2, 1024, why)) << why;
        const int level = static_cast<int>(c.volume * MIX_MAX_VOLUME + 0.5);
        double streamedMs = 0;
        // The mixer's own stream. Its music volume is set before it plays, so
        // no mixer call runs at another one.
        const auto streamed = capture(dir, "streamed.raw", [&] {
            Mix_Music* m = Mix_LoadMUS_RW(SDL_RWFromConstMem(c.ogg.data(), static_cast<int>(c.ogg.size())), 1);
            ASSERT_NE(m, nullptr) << Mix_GetError();
            streamedMs = Mix_MusicDuration(m) * 1000;
            Mix_VolumeMusic(level);
            ASSERT_EQ(Mix_PlayMusic(m, c.plays), 0);
            EXPECT_TRUE(waitFor([] { return !Mix_PlayingMusic(); }));
            Mix_FreeMusic(m);
        });
        std::vector<std::uint8_t> expected;
        int completions = 0;
        double length = 0;
        const auto kept = capture(dir, "kept.raw", [&] {
            auto sound = Sound::fromBytes(c.ogg, true);
            ASSERT_TRUE(sound);
            ASSERT_TRUE(sound->musicInMemory());
            length = sound->length();
            auto channel = sound->play(0, c.plays, runtime::make<SoundTransform>(c.volume, 0.0));
            ASSERT_TRUE(channel);
            channel->addEventListener(Event::SOUND_COMPLETE, [&](Event&) { ++completions; });
            EXPECT_TRUE(waitFor([&] { return completions > 0; }));
            EXPECT_FALSE(channel->playing());
            EXPECT_DOUBLE_EQ(channel->position(), length);
        });
        EXPECT_EQ(completions, 1);
        EXPECT_DOUBLE_EQ(length, streamedMs);
        // The whole music and a call's worth of silence after it.
        const std::size_t n = static_cast<std::size_t>(c.plays * length / 1000 * 44100 * 4) + 4096;
        EXPECT_TRUE(sameBytes(kept, streamed, n));
    }
}

TEST(LoopedMusic, TracksItCannotRepeatExactlyStayStreamed) {
    const auto loop = tuneOgg("C5:0.15 E5:0.15 G5:0.15 E5:0.15 F5:0.15 A5:0.15 G5:0.3 E5:0.1", dg::Wave::Triangle);
    const auto longTune = tuneOgg("C5:1 E5:1 G5:1 E5:1 C5:1.5", dg::Wave::Sine);  // 5.5 s
    const struct Case {
        const char* what;
        const std::vector<std::uint8_t>& ogg;
        int freq;
        const char* why;  // empty: kept
    } cases[] = {
        {"the device's own rate", loop, 44100, ""},
        {"a rate the pass does not fill in whole frames", loop, 48000, "repeat"},
        {"longer than the limit", longTune, 44100, "limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        const auto music = LoopedMusic::render(c.ogg, c.freq, AUDIO_S16SYS, 2, 1024, why);
        EXPECT_EQ(music != nullptr, std::string(c.why).empty()) << why;
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
    std::string why;
    EXPECT_FALSE(LoopedMusic::render(testsupport::toneWav(200, 22050, 8000, 0.05), 44100, AUDIO_S16SYS, 2, 1024, why));
}

// A late start, a stop, and a change between music kept in memory and music
// streamed, through the sound layer with its bookkeeping.
TEST(LoopedMusic, LateStartsStreamAndOneMusicPlaysAtATime) {
    testsupport::TempDir dir;
    int keptDone = 0, lateDone = 0, longerDone = 0;
    capture(dir, "switch.raw", [&] {
        const auto kept = Sound::fromBytes(tuneOgg("C5:0.15 E5:0.15 G5:0.1", dg::Wave::Triangle), true);
        const auto longer = Sound::fromBytes(tuneOgg("C5:1 E5:1 G5:1 E5:1 C5:1.5", dg::Wave::Sine), true);
        ASSERT_TRUE(kept && longer);
        EXPECT_TRUE(kept->musicInMemory());
        EXPECT_FALSE(longer->musicInMemory());
        EXPECT_NEAR(kept->length(), 400, 30);
        EXPECT_NEAR(longer->length(), 5500, 30);

        // Kept, then replaced by a stream: the first ends silently.
        auto a = kept->play(0, 1000);
        ASSERT_TRUE(a);
        a->addEventListener(Event::SOUND_COMPLETE, [&](Event&) { ++keptDone; });
        EXPECT_TRUE(LoopedMusicPlayer::active());
        auto b = longer->play(5000);
        ASSERT_TRUE(b);
        b->addEventListener(Event::SOUND_COMPLETE, [&](Event&) { ++longerDone; });
        EXPECT_FALSE(a->playing());
        EXPECT_FALSE(LoopedMusicPlayer::active());
        EXPECT_TRUE(Mix_PlayingMusic());

        // A late start of a kept track streams it from the start time.
        auto c = kept->play(200, 2);
        ASSERT_TRUE(c);
        c->addEventListener(Event::SOUND_COMPLETE, [&](Event&) { ++lateDone; });
        EXPECT_FALSE(b->playing());
        EXPECT_FALSE(LoopedMusicPlayer::active());
        EXPECT_TRUE(waitFor([&] { return lateDone > 0; }));

        // Kept again, stopped: no completion, the hook is gone.
        auto d = kept->play(0, 1);
        ASSERT_TRUE(d);
        d->addEventListener(Event::SOUND_COMPLETE, [&](Event&) { ++keptDone; });
        EXPECT_TRUE(LoopedMusicPlayer::active());
        d->stop();
        EXPECT_FALSE(LoopedMusicPlayer::active());
        const double at = d->position();
        for (int i = 0; i < 50; ++i) MainThreadQueue::drain();
        EXPECT_DOUBLE_EQ(d->position(), at);
    });
    EXPECT_EQ(keptDone, 0);
    EXPECT_EQ(longerDone, 0);
    EXPECT_EQ(lateDone, 1);
}
