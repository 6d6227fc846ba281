/*
 * Plays short generated tones and checks when, where and how often their completion is reported,
 * first through SDL's disk driver and then with no usable device. A typical test builds a WAV in
 * memory, plays it, and lets listen record the event in a Completion. The handler runs only when
 * the test's own thread drains the MainThreadQueue, so a test that expects an event has to keep
 * draining. The fixture opens the device before a test and closes it after. The SoundWithoutDevice
 * tests change the device state and driver variable themselves and put them back, since both are
 * shared by the whole process.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/media/AudioDevice.h"
#include "platform/media/Sound.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceCapture.h"
#include "tests/support/WavBytes.h"

using namespace platform;
using runtime::Ref;
using Clock = std::chrono::steady_clock;

namespace {

// Only length and rate vary between tests. A length need not be a whole number of frames (150 ms
// at 22050 Hz is 3307.5), so lengths are compared with a small tolerance.
std::vector<std::uint8_t> makeWav(int ms, int rate = 22050) { return testsupport::toneWav(ms, rate, 8000, 0.05); }

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Drains the main-thread queue until `done` or the time runs out.
template <class F>
bool drainUntil(F done, double maxMs = 3000) {
    const auto t0 = Clock::now();
    // The condition is tested before the time limit, so one that already holds returns true
    // without draining at all.
    while (!done()) {
        if (msSince(t0) > maxMs) return false;
        MainThreadQueue::drain();
        // The short sleep leaves the processor to the audio thread and adds only a few
        // milliseconds to the times measured.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Has no early exit: it is for showing that something does not happen. An unwanted or second
// completion would be dispatched during this time and counted.
void drainFor(double ms) {
    const auto t0 = Clock::now();
    while (msSince(t0) < ms) {
        MainThreadQueue::drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// A count rather than a flag, so that a duplicate event shows. A time of -1 means that no event
// has come.
struct Completion {
    int count = 0;
    bool onMainThread = false;
    double atMs = -1;
};

// The calling thread is taken as the main one, so call this from the test's body. The handler
// keeps a reference to out, which must outlive any drain that can still deliver the event.
void listen(const Ref<SoundChannel>& c, Completion& out, Clock::time_point t0) {
    const auto main = std::this_thread::get_id();
    c->addEventListener(Event::SOUND_COMPLETE, [&out, t0, main](Event& e) {
        ++out.count;
        out.onMainThread = std::this_thread::get_id() == main;
        out.atMs = msSince(t0);
        EXPECT_EQ(e.type, "soundComplete");
    });
}

class SoundTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The disk driver keeps real time unless told not to wait.
        unsetenv("SDL_DISKAUDIODELAY");
        // SDL reads the driver name when its audio starts, so these variables must be set before
        // SetUp first calls ensureOpen.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        // The disk driver writes the mixed samples to this file. Sending them to /dev/null means
        // no sound card is needed and no file is left behind.
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    }
    void SetUp() override {
        // Clears a flag that an earlier test may have left set; with it set, ensureOpen fails.
        AudioDevice::setDisabled(false);
        ASSERT_TRUE(AudioDevice::ensureOpen()) << SDL_GetError();
        MainThreadQueue::drain();
    }
    void TearDown() override {
        // The device closes before the drain, so that events still queued run here and not in the
        // next test.
        AudioDevice::close();
        MainThreadQueue::drain();
    }
};

}  // namespace

TEST_F(SoundTest, CompletionArrivesOnTheMainThreadAfterTheLength) {
    auto sound = Sound::fromBytes(makeWav(150));
    ASSERT_TRUE(sound);
    EXPECT_NEAR(sound->length(), 150, 1);
    EXPECT_FALSE(sound->streaming());

    Completion done;
    const auto t0 = Clock::now();
    auto channel = sound->play();
    ASSERT_TRUE(channel);
    // Listening after play misses nothing: the event can only be dispatched by a later drain on
    // this same thread.
    listen(channel, done, t0);
    EXPECT_TRUE(channel->playing());

    // Nothing is dispatched outside drain, however long the sound has ended.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(done.count, 0);
    // The position stops at the length: 400 ms have passed but it reads 150, even before the
    // completion is dispatched.
    EXPECT_NEAR(channel->position(), 150, 1);
    MainThreadQueue::drain();
    EXPECT_EQ(done.count, 1);
    EXPECT_TRUE(done.onMainThread);
    EXPECT_FALSE(channel->playing());

    // With draining all along it still waits for the sound's length.
    Completion again;
    const auto t1 = Clock::now();
    auto second = sound->play();
    ASSERT_TRUE(second);
    listen(second, again, t1);
    ASSERT_TRUE(drainUntil([&] { return again.count > 0; }));
    EXPECT_GE(again.atMs, 150 - 40);  // the mixer runs a buffer ahead
    // Another 100 ms of draining would bring out a second completion.
    drainFor(100);
    EXPECT_EQ(again.count, 1);
}

TEST_F(SoundTest, StopPreventsCompletionAndFreezesThePosition) {
    auto sound = Sound::fromBytes(makeWav(200));
    ASSERT_TRUE(sound);
    Completion done;
    auto channel = sound->play();
    ASSERT_TRUE(channel);
    listen(channel, done, Clock::now());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    channel->stop();
    const double at = channel->position();
    // About 50 ms were slept, but the position depends on how far the mixer has come, so the
    // bounds only say that it started and had not ended.
    EXPECT_GT(at, 20);
    EXPECT_LT(at, 200);
    channel->stop();  // again: harmless
    // Twice the length of the sound, so a completion that stop had failed to prevent would have
    // arrived.
    drainFor(400);
    EXPECT_EQ(done.count, 0);
    EXPECT_DOUBLE_EQ(channel->position(), at);
}

TEST_F(SoundTest, LoopsAndStartTime) {
    auto sound = Sound::fromBytes(makeWav(100));
    ASSERT_TRUE(sound);
    Completion looped, late;
    const auto t0 = Clock::now();
    // The second argument counts the plays in total: 3 gives 3 x 100 = 300 ms, while 0 plays once.
    // Starting at 60 leaves the other channel 40 ms to play.
    auto three = sound->play(0, 3);
    auto tail = sound->play(60, 0);
    ASSERT_TRUE(three && tail);
    listen(three, looped, t0);
    listen(tail, late, t0);
    EXPECT_GE(tail->position(), 60);
    ASSERT_TRUE(drainUntil([&] { return looped.count > 0; }));
    EXPECT_EQ(late.count, 1);
    EXPECT_GE(looped.atMs, 300 - 40);
    EXPECT_GE(late.atMs, 40 - 40);
    // The nominal gap is 300 - 40 = 260 ms; asking for 150 leaves 110 ms for buffering and for the
    // pace of draining.
    EXPECT_LT(late.atMs, looped.atMs - 150);  // the tail ended long before the three plays
}

TEST_F(SoundTest, TransformIsCopiedReadBackAndReplaced) {
    auto sound = Sound::fromBytes(makeWav(300));
    ASSERT_TRUE(sound);
    auto given = runtime::make<SoundTransform>(0.5, -0.25);
    auto channel = sound->play(0, 0, given);
    ASSERT_TRUE(channel);
    given->volume = 0.9;  // the channel keeps its own copy
    auto t = channel->soundTransform();
    EXPECT_DOUBLE_EQ(t->volume, 0.5);
    EXPECT_DOUBLE_EQ(t->pan, -0.25);
    t->volume = 0.2;
    t->pan = 1;
    channel->setSoundTransform(t);
    EXPECT_DOUBLE_EQ(channel->soundTransform()->volume, 0.2);
    EXPECT_DOUBLE_EQ(channel->soundTransform()->pan, 1);
    channel->setSoundTransform(nullptr);  // ignored
    EXPECT_DOUBLE_EQ(channel->soundTransform()->volume, 0.2);

    // The transform's fields answer by name (tweens write them so).
    runtime::reflect::setProperty(t, "volume", 0.75);
    EXPECT_DOUBLE_EQ(t->volume, 0.75);
    // Created by its full class name with no arguments, the transform starts at volume 1.0.
    auto byName = runtime::ClassRegistry::create("platform.media.SoundTransform", {});
    ASSERT_TRUE(byName);
    EXPECT_EQ(runtime::reflect::getField(byName, "volume"), runtime::Dynamic(1.0));
}

TEST_F(SoundTest, MissingAndBadFilesGiveNullAndOneTraceLine) {
    testsupport::TempDir dir;
    Assets::setRoot(dir.path());
    std::filesystem::create_directories(dir.path() / "assets/sfx");
    std::ofstream(dir.path() / "assets/sfx/junk.ogg") << "not a sound at all";
    // A missing effect, a missing piece of music, a file that is there but does not decode, and a
    // path that climbs out of the asset root. Each gets its own capture, so the count of lines
    // belongs to one path.
    for (const char* path : {"assets/sfx/none.ogg", "assets/music/none.ogg", "assets/sfx/junk.ogg", "../x.wav"}) {
        testsupport::TraceCapture trace;
        EXPECT_FALSE(Sound::load(path)) << path;
        EXPECT_EQ(trace.lines().size(), 1u) << path;
    }
    testsupport::TraceCapture trace;
    EXPECT_FALSE(Sound::fromBytes({1, 2, 3}));
    EXPECT_EQ(trace.lines().size(), 1u);
}

// A sound decoded whole is refused from its header when it would last too
// long or be resampled from an absurd rate (a 200 KB file at 1 Hz decoded to
// almost 1 GB): one trace line, no sound.
TEST_F(SoundTest, SoundsBeyondTheLengthAndRateCapsAreRefusedBeforeDecoding) {
    struct Case {
        const char* what;
        int ms, rate;
        const char* trace;  // null: decoded
    };
    // The 1 Hz case lasts 100000 s and so breaks the length cap too, yet its one trace line names
    // the rate. The lengths 301 s and 299 s lie on either side of the cap, and 4000 Hz keeps them
    // small, at about 1.2 million samples each.
    const Case cases[] = {
        {"1 Hz", 100000000, 1, "a sample rate of 1 Hz"},
        {"300 kHz", 100, 300000, "a sample rate of 300000 Hz"},
        {"301 s", 301000, 4000, "a length of 301 s"},
        {"150 ms at 22050 Hz", 150, 22050, nullptr},
        {"299 s at 4000 Hz", 299000, 4000, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto bytes = makeWav(c.ms, c.rate);
        testsupport::TraceCapture trace;
        auto sound = Sound::fromBytes(bytes);
        if (c.trace) {
            EXPECT_FALSE(sound);
            // Stops the test here on a mismatch, because the next check reads the first line.
            ASSERT_EQ(trace.lines().size(), 1u);
            EXPECT_TRUE(trace.contains(c.trace)) << trace.lines()[0];
            // decodeFault looks at the same bytes on its own and must agree with fromBytes, in
            // this branch and the other.
            EXPECT_NE(Sound::decodeFault(bytes), "");
        } else {
            EXPECT_TRUE(sound);
            EXPECT_EQ(Sound::decodeFault(bytes), "");
        }
    }
}

TEST_F(SoundTest, MusicStreamsFromTheMusicFolder) {
    testsupport::TempDir dir;
    Assets::setRoot(dir.path());
    std::filesystem::create_directories(dir.path() / "assets/music");
    std::filesystem::create_directories(dir.path() / "assets/sfx");
    // The same bytes go into both folders, so only the path can decide which sound streams. Each
    // temporary stream closes at the end of its statement, which completes the file before it is
    // loaded.
    auto wav = makeWav(150);
    std::ofstream(dir.path() / "assets/music/tune.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    std::ofstream(dir.path() / "assets/sfx/beep.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));

    auto music = Sound::load("assets/music/tune.wav");
    auto effect = Sound::load("assets/sfx/beep.wav");
    ASSERT_TRUE(music && effect);
    EXPECT_TRUE(music->streaming());
    EXPECT_FALSE(effect->streaming());
    EXPECT_NEAR(music->length(), 150, 2);

    Completion first, second;
    const auto t0 = Clock::now();
    auto a = music->play();
    ASSERT_TRUE(a);
    listen(a, first, t0);
    auto b = music->play();  // one stream at a time: the first ends silently
    ASSERT_TRUE(b);
    listen(b, second, t0);
    EXPECT_FALSE(a->playing());
    ASSERT_TRUE(drainUntil([&] { return second.count > 0; }));
    // The first play began earlier and has the same length, so its completion would have come by
    // now if it were still due.
    EXPECT_EQ(first.count, 0);
    EXPECT_GE(second.atMs, 150 - 40);
    EXPECT_TRUE(second.onMainThread);
}

TEST_F(SoundTest, CloseStopsPlaybackWithoutCompletion) {
    auto sound = Sound::fromBytes(makeWav(200));
    ASSERT_TRUE(sound);
    Completion done;
    auto channel = sound->play();
    ASSERT_TRUE(channel);
    listen(channel, done, Clock::now());
    // Closing the sound, not the device, ends its channel at once and makes later plays return
    // null.
    sound->close();
    EXPECT_FALSE(channel->playing());
    EXPECT_FALSE(sound->play());
    drainFor(300);
    EXPECT_EQ(done.count, 0);
}

TEST_F(SoundTest, ManyPlaybacksAtOnceUseSeparateChannels) {
    auto sound = Sound::fromBytes(makeWav(100));
    ASSERT_TRUE(sound);
    std::vector<Ref<SoundChannel>> channels;
    int completions = 0;
    for (int i = 0; i < AudioDevice::kChannels; ++i) {
        auto c = sound->play();
        ASSERT_TRUE(c) << i;
        // One plain counter is enough, as the handlers all run on this thread inside drain.
        c->addEventListener(Event::SOUND_COMPLETE, [&](Event&) { ++completions; });
        channels.push_back(c);
    }
    testsupport::TraceCapture trace;
    EXPECT_FALSE(sound->play());  // all mixer channels busy
    EXPECT_TRUE(trace.contains("no free sound channel"));
    ASSERT_TRUE(drainUntil([&] { return completions == AudioDevice::kChannels; }));
    EXPECT_TRUE(sound->play());  // freed again
}

TEST(SoundWithoutDevice, SilentPlaybackStillCompletes) {
    AudioDevice::close();
    AudioDevice::setDisabled(true);
    EXPECT_FALSE(AudioDevice::ensureOpen());
    EXPECT_EQ(AudioDevice::state(), AudioDevice::State::Unavailable);

    auto sound = Sound::fromBytes(makeWav(120));
    ASSERT_TRUE(sound);
    EXPECT_NEAR(sound->length(), 120, 1);
    Completion done, stopped;
    const auto t0 = Clock::now();
    // Two plays of 120 ms make 240 ms. The slack below is only 5 ms, not the 40 ms that the device
    // tests allow for the mixer's buffer.
    auto channel = sound->play(0, 2);
    auto other = sound->play();
    ASSERT_TRUE(channel && other);
    listen(channel, done, t0);
    listen(other, stopped, t0);
    other->stop();
    EXPECT_GT(channel->position(), -1);
    ASSERT_TRUE(drainUntil([&] { return done.count > 0; }));
    EXPECT_GE(done.atMs, 240 - 5);
    EXPECT_TRUE(done.onMainThread);
    // The stopped channel's 120 ms ran out long before this, so a completion for it would already
    // have been counted.
    drainFor(50);
    EXPECT_EQ(stopped.count, 0);

    // Lengths of Ogg Vorbis data come from its pages: granule 44100 at 22050 Hz.
    std::vector<std::uint8_t> ogg(64, 0);
    std::copy_n("OggS", 4, ogg.begin());
    // An Ogg page header is 27 bytes plus its segment table. With room for one entry the first
    // packet starts at 28, with its type byte and then the codec name; the sample rate lies 12
    // bytes into the packet.
    ogg[28] = 1;
    std::copy_n("vorbis", 6, ogg.begin() + 29);
    ogg[28 + 12] = 0x22;  // 22050 little-endian
    ogg[28 + 13] = 0x56;
    std::copy_n("OggS", 4, ogg.begin() + 44);
    // The granule position starts 6 bytes into a page, low byte first: 0x44, 0xAC is 0xAC44 =
    // 44100. Divided by 22050 Hz that is 2 s, the 2000 ms expected below.
    ogg[44 + 6] = 0x44;  // granule 44100
    ogg[44 + 7] = 0xAC;
    auto vorbis = Sound::fromBytes(ogg);
    ASSERT_TRUE(vorbis);
    EXPECT_DOUBLE_EQ(vorbis->length(), 2000);

    // Restores the shared state for tests that run later in this process.
    AudioDevice::setDisabled(false);
    AudioDevice::close();
    MainThreadQueue::drain();
}

TEST(SoundWithoutDevice, FallsBackToTheSilentDriver) {
    AudioDevice::close();
    // SDL cannot start a driver of this name. ensureOpen still succeeds by falling back, and the
    // trace line is the sign of it.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testsupport::TraceCapture trace;
    EXPECT_TRUE(AudioDevice::ensureOpen());
    EXPECT_TRUE(trace.contains("cannot open the audio device"));
    auto sound = Sound::fromBytes(makeWav(80));
    ASSERT_TRUE(sound);
    Completion done;
    auto c = sound->play();
    ASSERT_TRUE(c);
    listen(c, done, Clock::now());
    EXPECT_TRUE(drainUntil([&] { return done.count > 0; }));
    AudioDevice::close();
    // The fixture sets this variable only once for its suite, so it is put back here.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    MainThreadQueue::drain();
}
