// Sound resources and the engine's sound channels, played through the disk
// audio driver with short tones made in the test.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/data/Sound.h"
#include "engine/data/SoundChannel.h"
#include "platform/assets/Assets.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/media/AudioDevice.h"
#include "platform/tween/Actuate.h"
#include "runtime/ClassBuilder.h"
#include "tests/support/TempDir.h"
#include "tools/datagen/Sounds.h"
#include "tests/support/TraceCapture.h"
#include "tests/support/WavBytes.h"

using quarvel::Engine;
using quarvel::Sound;
using quarvel::SoundChannel;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;
using Clock = std::chrono::steady_clock;

namespace {

std::vector<std::uint8_t> makeWav(int ms, int rate = 22050) { return testsupport::toneWav(ms, rate, 6000, 0.07); }

// Ogg Vorbis bytes of a tone of `seconds`.
std::vector<std::uint8_t> makeOgg(double seconds) {
    quarvel::datagen::Tune tune;
    tune.wave = quarvel::datagen::Wave::Sine;
    tune.notes.push_back({440.0, seconds, 0.0, 0.5});
    return quarvel::datagen::encodeOgg(quarvel::datagen::synthesize(tune, 1), "test tone", 1);
}

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Runs queued main-thread work until done() holds. Nothing else drains the queue in these tests,
// so end reports arrive only through calls like this. The condition is tested before the time
// limit, so success in the last round still counts; false means the time ran out.
template <class F>
bool drainUntil(F done, double maxMs = 3000) {
    const auto t0 = Clock::now();
    while (!done()) {
        if (msSince(t0) > maxMs) return false;
        platform::MainThreadQueue::drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Waits out a fixed time while running queued work. Tests use it to show that nothing arrives, so
// the time should exceed the rest of the sound concerned.
void drainFor(double ms) {
    const auto t0 = Clock::now();
    while (msSince(t0) < ms) {
        platform::MainThreadQueue::drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// An engine that answers "channels" and "soundFinished" by name the way the
// channels use them, and records the end reports.
class ReportingEngine : public Engine {
    RUNTIME_CLASS()
public:
    Ref<runtime::Array> ownChannels = make<runtime::Array>();
    std::vector<std::int32_t> reports;

    // The index is the channel number and is not range-checked, so it has to be one that SetUp
    // filled.
    Ref<SoundChannel> channel(std::int32_t i) const { return ownChannels->items[static_cast<std::size_t>(i)].as<SoundChannel>(); }

    void finished(std::int32_t channelNum) {
        reports.push_back(channelNum);
        // Clearing currentSound is what marks the channel as free; the report alone would leave it
        // holding the ended handle.
        channel(channelNum)->currentSound = nullptr;
    }
};

const runtime::ClassInfo& ReportingEngine::staticClass() {
    // The static local makes the class definition run once, on first use.
    static const runtime::ClassInfo& info = runtime::define<ReportingEngine>(
        "tests.ReportingEngine", &Engine::staticClass(), [](runtime::ClassBuilder<ReportingEngine>& b) {
            // Computed on each read, so a lookup by name sees the array as it is now. Unloading a
            // sound finds the playing channels this way.
            b.computedField("channels", [](ReportingEngine& e) { return Dynamic(e.ownChannels); })
                .method("soundFinished", 1, [](ReportingEngine& e, runtime::Args a) {
                    e.finished(runtime::arg(a, 0).toInt());
                    return Dynamic();
                });
        });
    return info;
}

// Creates the parent directories first, since the temporary root starts empty. Binary mode keeps
// the audio bytes unchanged, and the temporary stream closes before the function returns.
void writeFile(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
}

// Gives a test a temporary asset root with short sounds, a ReportingEngine with 32 channels, and a
// tween clock moved by hand. Playback runs in real time while fades follow the clock member, so
// waiting for a sound and advancing a fade are separate steps.
class SoundChannelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Real time, so that playback positions and ends can be waited for.
        unsetenv("SDL_DISKAUDIODELAY");
        // SDL reads these when the audio device opens, so they are set before the first SetUp. The
        // disk driver needs no sound hardware, and /dev/null discards what it writes.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        quarvel::registerSoundClasses();
    }

    void SetUp() override {
        platform::AudioDevice::setDisabled(false);
        ASSERT_TRUE(platform::AudioDevice::ensureOpen());
        previousRoot = platform::Assets::root();
        platform::Assets::setRoot(dir.path());
        // Effects 12 (150 ms), 14 (300 ms) and 15 (80 ms) hold WAV data under
        // ".ogg" (the mixer reads either); effect 16 and music 13 are Ogg Vorbis.
        writeFile(dir.path() / "assets/sfx/sound-12.ogg", makeWav(150));
        writeFile(dir.path() / "assets/sfx/sound-14.ogg", makeWav(300));
        writeFile(dir.path() / "assets/sfx/sound-15.ogg", makeWav(80));
        // The same 150 ms of Ogg data serves as an effect and as music, so differences between
        // them come from the Sound and not from the file.
        const auto ogg = makeOgg(0.15);
        ASSERT_FALSE(ogg.empty());
        writeFile(dir.path() / "assets/sfx/sound-16.ogg", ogg);
        writeFile(dir.path() / "assets/music/sound-13.ogg", ogg);

        engine = make<ReportingEngine>();
        // Position in the array equals channel number, which is how soundFinished finds the
        // channel. The channels are given a plain pointer to the engine, so the engine has to
        // outlive them.
        for (std::int32_t i = 0; i < 32; ++i) engine->ownChannels->push(Dynamic(make<SoundChannel>(engine.get(), i)));
        SoundChannel::masterVolume = 1;
        platform::Actuate::reset();
        // Fades move only when a test changes clock and calls update. The lambda captures the
        // fixture, so TearDown must remove it before the fixture goes.
        platform::Actuate::setTimeSource([this] { return clock; });
    }

    void TearDown() override {
        platform::Actuate::reset();
        platform::Actuate::setTimeSource(nullptr);
        // Channels are released while the engine they point to still exists; only then is the
        // engine dropped.
        engine->ownChannels->items.clear();
        engine = nullptr;
        Engine::engine = nullptr;
        platform::AudioDevice::close();
        // Drained after the device is closed, so that work queued up to then runs here and not in
        // the next test.
        platform::MainThreadQueue::drain();
        platform::Assets::setRoot(previousRoot);
        SoundChannel::masterVolume = 1;
    }

    // The ID chooses the file, sound-<id>.ogg under assets/sfx; an ID without a file gives a Sound
    // whose src is empty.
    Ref<Sound> effect(std::int32_t id, const std::string& name = "Beep") {
        return make<Sound>(id, name, false, false, 0, 1, "ogg");
    }
    Ref<SoundChannel> channel(std::int32_t i) const { return engine->channel(i); }

    testsupport::TempDir dir;
    std::filesystem::path previousRoot;
    Ref<ReportingEngine> engine;
    // Tween time in milliseconds, while fade lengths are given in seconds.
    double clock = 0;
};

}  // namespace

TEST_F(SoundChannelTest, ResourceLoadsItsEffectAtOnceAndMusicAtEveryPlay) {
    auto beep = make<Sound>(12, "Beep", false, true, 0.5, 0.7, "mp3");
    EXPECT_EQ(beep->ext, "ogg");  // whatever the data said
    EXPECT_EQ(beep->atlasID, -1);
    EXPECT_TRUE(beep->looping);
    EXPECT_DOUBLE_EQ(beep->panning, 0.5);
    EXPECT_DOUBLE_EQ(beep->volume, 0.7);
    EXPECT_EQ(beep->assetPath(), "assets/sfx/sound-12.ogg");
    ASSERT_TRUE(beep->src);
    // An effect is decoded up front; music, below, is streamed and so is opened anew for a play.
    EXPECT_FALSE(beep->src->streaming());

    auto theme = make<Sound>(13, "Theme", true, true, 0, 1, "ogg");
    EXPECT_EQ(theme->assetPath(), "assets/music/sound-13.ogg");
    EXPECT_FALSE(theme->src);  // opened by play
    auto first = theme->play();
    ASSERT_TRUE(first);
    // Holding the first source keeps it alive, so the second one cannot reuse its address and the
    // inequality below means something.
    Ref<platform::Sound> opened = theme->src;
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->streaming());
    ASSERT_TRUE(theme->play());
    EXPECT_NE(theme->src, opened);  // opened anew

    // A channel keeps the data that the play just opened, and hears its end.
    ASSERT_TRUE(channel(0)->playSound(theme));
    EXPECT_EQ(channel(0)->currentSource, theme->src);
    // The two earlier plays went straight through the Sound and belong to no channel, so the only
    // report expected is that of channel 0.
    ASSERT_TRUE(drainUntil([&] { return !engine->reports.empty(); }));
    EXPECT_EQ(engine->reports, std::vector<std::int32_t>{0});

    // An Ogg Vorbis effect plays to its end as well.
    auto vorbis = effect(16);
    ASSERT_TRUE(vorbis->src);
    ASSERT_TRUE(channel(1)->playSound(vorbis));
    ASSERT_TRUE(drainUntil([&] { return engine->reports.size() == 2; }));
    EXPECT_EQ(engine->reports.back(), 1);
}

// No file exists for ID 99. Four attempts must give four messages, so a channel call passes the
// Sound's own message on without adding another, and leaves the channel free.
TEST_F(SoundChannelTest, SoundWithoutDataTracesAndLeavesTheChannelWithoutClip) {
    auto missing = effect(99, "Ghost");
    EXPECT_FALSE(missing->src);
    auto free = channel(3);
    testsupport::TraceCapture trace;
    EXPECT_FALSE(missing->play());
    EXPECT_FALSE(missing->loop(3, 10));
    EXPECT_FALSE(free->playSound(missing));
    EXPECT_FALSE(free->loopSound(missing));
    EXPECT_FALSE(free->currentClip);
    EXPECT_FALSE(free->currentSound);
    ASSERT_EQ(trace.messages().size(), 4u);
    for (const auto& m : trace.messages()) EXPECT_EQ(m, "Trying to play uninitialized sound: Ghost - 99");
}

TEST_F(SoundChannelTest, VolumeIsTheChannelsTimesTheMasterVolume) {
    auto beep = effect(12);
    auto c = channel(0);
    c->setVolume(0.5);
    EXPECT_DOUBLE_EQ(c->volume, 0.5);
    EXPECT_DOUBLE_EQ(c->transform->volume, 1);  // a free channel only keeps the number
    // Changed after setVolume, so the product is formed when playing starts: 0.5 * 0.8 = 0.4.
    SoundChannel::masterVolume = 0.8;
    auto handle = c->playSound(beep);
    ASSERT_TRUE(handle);
    // Playing writes the product into the clip as well, replacing the volume the Sound was made
    // with.
    EXPECT_DOUBLE_EQ(beep->volume, 0.4);
    EXPECT_DOUBLE_EQ(c->transform->volume, 0.4);
    EXPECT_DOUBLE_EQ(handle->soundTransform()->volume, 0.4);
    c->setVolume(0.25);
    // On a playing channel setVolume takes effect at once: 0.25 * 0.8 = 0.2.
    EXPECT_DOUBLE_EQ(handle->soundTransform()->volume, 0.2);
    EXPECT_FALSE(c->looping);
    EXPECT_DOUBLE_EQ(c->position, 0);
    EXPECT_EQ(c->currentClip, beep);
    EXPECT_EQ(c->currentSource, beep->src);
}

TEST_F(SoundChannelTest, NaturalEndIsReportedOnceAndFreesTheChannel) {
    auto c = channel(5);
    ASSERT_TRUE(c->playSound(effect(15)));
    ASSERT_TRUE(drainUntil([&] { return !engine->reports.empty(); }));
    // Leaves time for a second report, which would show that the end was signalled twice.
    drainFor(50);
    EXPECT_EQ(engine->reports, std::vector<std::int32_t>{5});
    EXPECT_FALSE(c->currentSound);

    // Without an engine the channel frees itself.
    auto alone = make<SoundChannel>(nullptr, 7);
    ASSERT_TRUE(alone->playSound(effect(15)));
    ASSERT_TRUE(drainUntil([&] { return !alone->currentSound; }));
    // The engine's list must not grow, because this channel was given no engine to report to.
    EXPECT_EQ(engine->reports.size(), 1u);
}

TEST_F(SoundChannelTest, PlayingNothingStopsAndFreesTheChannel) {
    auto c = channel(1);
    ASSERT_TRUE(c->loopSound(effect(12)));
    EXPECT_TRUE(c->looping);
    // Keeps the stopped handle alive so that its state can still be checked after the channel lets
    // go of it.
    Ref<platform::SoundChannel> old = c->currentSound;
    EXPECT_FALSE(c->playSound(nullptr));
    EXPECT_FALSE(old->playing());
    // Free, not holding the stopped handle: pause and resume do nothing.
    EXPECT_FALSE(c->currentSound);
    EXPECT_FALSE(c->looping);
    EXPECT_DOUBLE_EQ(c->position, 0);
    c->setPause(false);
    EXPECT_FALSE(c->currentSound);
    // Longer than the 150 ms clip, so a report caused by the stop or by a natural end would have
    // come by now.
    drainFor(250);
    EXPECT_TRUE(engine->reports.empty());
}

TEST_F(SoundChannelTest, ResumedSoundPlaysOnFromItsPositionAndReportsItsEnd) {
    auto c = channel(2);
    ASSERT_TRUE(c->playSound(effect(14)));
    // A third of the 300 ms clip. The bounds on position below are wide because audio advances in
    // buffers, not in step with this sleep.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Ref<platform::SoundChannel> first = c->currentSound;
    c->setPause(true);
    EXPECT_FALSE(first->playing());
    EXPECT_EQ(c->currentSound, first);  // paused, not free
    EXPECT_GT(c->position, 40);
    EXPECT_LT(c->position, 300);
    const double saved = c->position;
    // Longer than the whole clip, so an end report from the paused sound would show up here.
    drainFor(350);  // the stopped handle reports nothing
    EXPECT_TRUE(engine->reports.empty());

    c->setPause(false);
    ASSERT_TRUE(c->currentSound);
    // Resuming starts a new handle at the saved position; the paused one is not started again.
    EXPECT_NE(c->currentSound, first);
    EXPECT_GE(c->currentSound->position(), saved);
    ASSERT_TRUE(drainUntil([&] { return !engine->reports.empty(); }));
    EXPECT_EQ(engine->reports, std::vector<std::int32_t>{2});
    EXPECT_FALSE(c->currentSound);
}

// Pausing 120 ms into a 300 ms loop leaves roughly 180 ms. Resume plays that rest once, and its
// end starts the loop again instead of being reported, so currentSound changes without passing
// through the engine.
TEST_F(SoundChannelTest, ResumedLoopPlaysItsRemainderThenLoopsFromTheStart) {
    auto c = channel(4);
    ASSERT_TRUE(c->loopSound(effect(14)));
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    c->setPause(true);
    const double saved = c->position;
    EXPECT_GT(saved, 60);
    c->setPause(false);
    Ref<platform::SoundChannel> remainder = c->currentSound;
    ASSERT_TRUE(remainder);
    EXPECT_GE(remainder->position(), saved);
    // A new handle is the sign that the remainder ended and the loop took over.
    ASSERT_TRUE(drainUntil([&] { return c->currentSound != remainder; }));
    // Looping again from the beginning, through loopSound.
    ASSERT_TRUE(c->currentSound);
    EXPECT_TRUE(c->currentSound->playing());
    EXPECT_LT(c->currentSound->position(), 150);
    EXPECT_TRUE(c->looping);
    EXPECT_DOUBLE_EQ(c->position, 0);
    EXPECT_TRUE(engine->reports.empty());
    c->stopSound();
}

// Contrast with playing nothing, which also clears looping. stopSound keeps clip and looping but
// drops currentSource, and without a source resume has nothing to start.
TEST_F(SoundChannelTest, StopKeepsTheClipButNotTheDataSoResumeDoesNothing) {
    auto c = channel(6);
    auto beep = effect(12);
    ASSERT_TRUE(c->loopSound(beep));
    c->stopSound();
    EXPECT_FALSE(c->currentSound);
    EXPECT_FALSE(c->currentSource);
    EXPECT_EQ(c->currentClip, beep);
    EXPECT_TRUE(c->looping);
    c->setPause(false);
    EXPECT_FALSE(c->currentSound);
    c->stopSound();  // again: nothing
    drainFor(200);
    EXPECT_TRUE(engine->reports.empty());
}

TEST_F(SoundChannelTest, FadesTweenTheTransformOnTheTweenClock) {
    auto c = channel(8);
    // A free channel has no sound to fade, so no tween may be created.
    c->fadeInSound(2);  // free: nothing
    EXPECT_EQ(platform::Actuate::activeCount(), 0);

    c->setVolume(0.3);
    auto handle = c->loopSound(effect(12));
    ASSERT_TRUE(handle);
    EXPECT_DOUBLE_EQ(handle->soundTransform()->volume, 0.3);
    c->fadeInSound(2);
    clock = 1000;
    platform::Actuate::update();
    // Halfway through the 2 s fade from 0.3 to 1: 0.3 + 0.7 / 2 = 0.65.
    EXPECT_NEAR(c->transform->volume, 0.65, 1e-9);
    EXPECT_NEAR(handle->soundTransform()->volume, 0.65, 1e-9);
    // Past the end at 2000 ms; the value stops at the target and does not overshoot.
    clock = 2500;
    platform::Actuate::update();
    // The target is absolute: 1, whatever the channel and master volume.
    EXPECT_DOUBLE_EQ(handle->soundTransform()->volume, 1);
    // The fade moves the transform and leaves the channel's own volume as it was set.
    EXPECT_DOUBLE_EQ(c->volume, 0.3);

    // A fade-out replaces a running fade-in and leaves the sound playing, silent.
    c->fadeInSound(10);
    c->fadeOutSound(1);
    // One tween, not two: both fades act on the same transform and would otherwise pull it in
    // opposite directions.
    EXPECT_EQ(platform::Actuate::activeCount(), 1);
    // The fade-out began at 2500 ms and lasts 1000 ms, so it is over by 3500 ms.
    clock = 4000;
    platform::Actuate::update();
    EXPECT_DOUBLE_EQ(handle->soundTransform()->volume, 0);
    EXPECT_TRUE(handle->playing());
    EXPECT_EQ(c->currentSound, handle);
    c->stopSound();
}

// Two channels play the unloaded effect, one plays another effect and one plays music. Only the
// first two may stop, so the match is made on the clip and not on the mere fact of playing.
TEST_F(SoundChannelTest, UnloadingAnEffectStopsTheChannelsThatPlayIt) {
    auto beep = effect(12);
    auto other = effect(14);
    auto theme = make<Sound>(13, "Theme", true, false, 0, 1, "ogg");
    ASSERT_TRUE(channel(0)->loopSound(beep));
    ASSERT_TRUE(channel(1)->playSound(beep));
    ASSERT_TRUE(channel(2)->loopSound(other));
    ASSERT_TRUE(channel(3)->loopSound(theme));
    // Unloading reaches the channels through this static, so it has to name the engine that owns
    // them.
    Engine::engine = engine;

    beep->unloadGraphics();
    EXPECT_FALSE(beep->src);
    EXPECT_FALSE(channel(0)->currentSound);
    EXPECT_FALSE(channel(1)->currentSound);
    EXPECT_TRUE(channel(2)->currentSound);
    theme->unloadGraphics();  // music is not stopped by unloading
    EXPECT_TRUE(channel(3)->currentSound);
    EXPECT_TRUE(theme->src);

    // Loaded again it plays again.
    testsupport::TraceCapture trace;
    EXPECT_FALSE(beep->play());
    // Without this reload the effect has no data, and play returns nothing but a trace. The single
    // trace line checked below comes from the attempt before it.
    beep->loadGraphics();
    EXPECT_TRUE(beep->play());
    EXPECT_EQ(trace.lines().size(), 1u);
    drainFor(30);
    EXPECT_TRUE(engine->reports.empty());
}

TEST_F(SoundChannelTest, ChannelGoneBeforeItsSoundEndsOrFadeMoves) {
    {
        // The inner scope drops the channel while its sound plays and its fade runs. The tween
        // update and the drain that follow must cope with the missing channel, and its end must
        // not reach the engine.
        auto c = make<SoundChannel>(engine.get(), 9);
        ASSERT_TRUE(c->playSound(effect(15)));
        c->fadeOutSound(1);
    }
    clock = 500;
    platform::Actuate::update();
    drainFor(200);
    EXPECT_TRUE(engine->reports.empty());
}

TEST_F(SoundChannelTest, ReachableByName) {
    // Goes through the class registry and reflection, so names, argument order and conversions are
    // tested along with the objects. The given "wav" still becomes "ogg".
    auto beep = runtime::ClassRegistry::create("com.quarvel.models.Sound",
                                               std::vector<Dynamic>{12, "Beep", false, false, 0, 0.5, "wav"});
    ASSERT_TRUE(beep);
    EXPECT_EQ(runtime::reflect::getField(beep, "ext"), Dynamic("ogg"));
    EXPECT_EQ(runtime::reflect::getField(beep, "ID"), Dynamic(12));
    Dynamic handle = runtime::reflect::callMethod(beep, "play", {});
    EXPECT_TRUE(handle.isObject());

    const Dynamic args[] = {Dynamic(engine), Dynamic(11)};
    auto c = runtime::ClassRegistry::create("com.quarvel.models.SoundChannel", args);
    ASSERT_TRUE(c);
    EXPECT_EQ(runtime::reflect::getField(c, "channelNum"), Dynamic(11));
    EXPECT_EQ(runtime::reflect::getField(c, "volume"), Dynamic(1.0));
    const Dynamic clip[] = {Dynamic(beep)};
    EXPECT_TRUE(runtime::reflect::callMethod(c, "loopSound", clip).isObject());
    EXPECT_EQ(runtime::reflect::getField(c, "looping"), Dynamic(true));
    runtime::reflect::callMethod(c, "stopSound", {});
    EXPECT_TRUE(runtime::reflect::getField(c, "currentSound").isNull());
    const auto& cls = SoundChannel::staticClass();
    // SetUp has put masterVolume back to 1, so a value left by another test cannot disturb this
    // check.
    EXPECT_EQ(runtime::reflect::getStatic(cls, "masterVolume"), Dynamic(1.0));
    EXPECT_EQ(runtime::reflect::getStatic(cls, "muted"), Dynamic(false));
}

TEST_F(SoundChannelTest, TheEnginesOwnChannels) {
    auto real = make<Engine>();  // now Engine::engine
    auto channels = make<runtime::Array>();
    for (std::int32_t i = 0; i < 32; ++i) channels->push(Dynamic(make<SoundChannel>(real.get(), i)));
    // Set by name, the same way unloading looks the channels up.
    runtime::reflect::setField(real, "channels", Dynamic(channels));
    auto on = [&](std::int32_t i) { return channels->items[static_cast<std::size_t>(i)].as<SoundChannel>(); };

    // The engine's end report frees the channel.
    ASSERT_TRUE(on(4)->playSound(effect(15)));
    ASSERT_TRUE(drainUntil([&] { return !on(4)->currentSound; }));

    // Unloading finds the channels through the engine.
    auto beep = effect(12);
    ASSERT_TRUE(on(30)->loopSound(beep));
    beep->unloadGraphics();
    EXPECT_FALSE(on(30)->currentSound);
    // The fixture's engine stays silent: the channels used here were made for the other engine and
    // report to that one.
    EXPECT_TRUE(engine->reports.empty());
    // The engine also holds this array, so dropping the local reference would not release the
    // channels. Emptying it frees them while their engine still exists.
    channels->items.clear();
}
