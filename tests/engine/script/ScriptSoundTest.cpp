// Script's sound statics on the engine's 32 channels, played through the disk
// audio driver with a long silent clip.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/data/Sound.h"
#include "engine/data/SoundChannel.h"
#include "engine/data/ActorType.h"
#include "engine/physics/PhysicsTypes.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/media/AudioDevice.h"
#include "runtime/ClassInfo.h"
#include "tests/engine/script/ScriptFixture.h"
#include "tests/support/TraceCapture.h"
#include "tests/support/WavBytes.h"

using namespace quarvel;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Plays a four-second silent clip through a real audio device whose driver writes to /dev/null, so
// channel handling is tested without sound hardware. SetUp opens the device, fills the engine with
// 32 numbered channels, and writes the clip's file before the Sound is created and registered.
// Tests then act through Script and inspect the channels with channel() and busy(). TearDown stops
// playback while the channels still exist, then drops them, closes the device and drains the
// main-thread queue before the base fixture goes.
class ScriptSoundTest : public scripttest::ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        // SDL reads these variables when audio is initialised, so they must be set before
        // ensureOpen().
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        platform::AudioDevice::setDisabled(false);
        // GTEST_SKIP returns from SetUp here: the test body is not run, but TearDown still is.
        if (!platform::AudioDevice::ensureOpen()) GTEST_SKIP() << "no audio device here";
        engine->channels = make<runtime::Array>();
        for (std::int32_t i = 0; i < 32; ++i) engine->channels->push(Dynamic(make<SoundChannel>(engine.get(), i)));
        SoundChannel::masterVolume = 1;
        const std::vector<std::uint8_t> wav = testsupport::silentWav(4000);
        std::filesystem::create_directories(dir.path() / "assets/sfx");
        // The name is built from the clip's id 40 and its "ogg" extension, and must agree with the
        // Sound below; the bytes themselves are WAV.
        std::ofstream(dir.path() / "assets/sfx/sound-40.ogg", std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
        clip = make<Sound>(40, "Hum", false, false, 0, 1, "ogg");
        addResource(clip);
    }
    void TearDown() override {
        Script::stopAllSounds();
        engine->channels = nullptr;
        platform::AudioDevice::close();
        platform::MainThreadQueue::drain();
        // The master volume is static and would otherwise carry over into later tests.
        SoundChannel::masterVolume = 1;
        ScriptFixture::TearDown();
    }
    Ref<SoundChannel> channel(std::int32_t i) { return engine->channels->get(i).as<SoundChannel>(); }
    // A channel counts as busy while it holds a sound, even a paused one.
    bool busy(std::int32_t i) { return static_cast<bool>(channel(i)->currentSound); }
    Ref<Sound> clip;
};

}  // namespace

TEST_F(ScriptSoundTest, SoundsFillTheLowestFreeChannelsAndTheThirtyThirdFindsNone) {
    // Stops at once if the clip did not load, since the channel checks below would then fail for
    // an unrelated reason.
    ASSERT_TRUE(clip->src);
    for (std::int32_t i = 0; i < 32; ++i) {
        Script::playSound(clip);
        // Checking after each call shows the order: call number i takes channel i, the lowest one
        // still free.
        ASSERT_TRUE(busy(i)) << "channel " << i;
    }
    testsupport::TraceCapture trace;
    Script::playSound(clip);
    EXPECT_TRUE(trace.contains("No channels available to play sound"));
    Script::loopSound(clip);
    EXPECT_TRUE(trace.contains("No channels available to loop sound"));

    Script::stopSoundOnChannel(5);
    EXPECT_FALSE(busy(5));
    // Channel 5 is now the only free one. Clearing the trace makes the emptiness check below cover
    // just the next call.
    trace.clear();
    Script::loopSound(clip);
    EXPECT_TRUE(busy(5));
    EXPECT_TRUE(channel(5)->looping);
    EXPECT_TRUE(trace.messages().empty());
}

TEST_F(ScriptSoundTest, APausedChannelStaysBusyAndANullClipPlaysNothing) {
    Script::playSoundOnChannel(clip, 0);
    Script::pauseSoundOnChannel(0);
    Script::playSound(clip);
    EXPECT_TRUE(busy(0));
    EXPECT_TRUE(busy(1));
    Script::playSound(nullptr);
    // Channel 2 is the next free one, so it is where a null clip would have shown up.
    EXPECT_FALSE(busy(2));
    Script::resumeSoundOnChannel(0);
    EXPECT_TRUE(busy(0));
}

TEST_F(ScriptSoundTest, ChannelNumbersOutsideTheChannelsAreIgnored) {
    testsupport::TraceCapture trace;
    for (std::int32_t n : {-1, 32, 1000, -2147483647}) {
        Script::playSoundOnChannel(clip, n);
        Script::loopSoundOnChannel(clip, n);
        Script::stopSoundOnChannel(n);
        Script::pauseSoundOnChannel(n);
        Script::resumeSoundOnChannel(n);
        Script::setVolumeForChannel(0.5, n);
        Script::fadeInSoundOnChannel(n, 1);
        Script::fadeOutSoundOnChannel(n, 1);
        EXPECT_EQ(Script::getPositionForChannel(n), 0);
        EXPECT_EQ(Script::getSoundLengthForChannel(n), 0);
    }
    // Shows that a bad number is not clamped to a channel at either end.
    for (std::int32_t i = 0; i < 32; ++i) EXPECT_FALSE(busy(i));
    // By name too: a float channel number truncates, a huge one stays outside.
    const runtime::ClassInfo& cls = Script::staticClass();
    // 3.9 becomes channel 3. The 1e12 below does not fit 32 bits, and channel 3 must still be
    // playing after it.
    runtime::reflect::getStatic(cls, "playSoundOnChannel")({Dynamic(clip), Dynamic(3.9)});
    EXPECT_TRUE(busy(3));
    runtime::reflect::getStatic(cls, "stopSoundOnChannel")({Dynamic(1e12)});
    EXPECT_TRUE(busy(3));
}

TEST_F(ScriptSoundTest, VolumesMultiplyWithTheMasterVolumeAndMuteChangesNothing) {
    Script::playSoundOnChannel(clip, 3);
    Script::setVolumeForChannel(0.5, 3);
    Script::setVolumeForAllSounds(0.5);
    EXPECT_DOUBLE_EQ(channel(3)->volume, 0.5);
    EXPECT_DOUBLE_EQ(SoundChannel::masterVolume, 0.5);
    // The channel keeps its own 0.5, and only the transform holds the product: 0.5 * 0.5 = 0.25.
    EXPECT_DOUBLE_EQ(channel(3)->transform->volume, 0.25);
    Script::mute();
    Script::unmute();
    EXPECT_DOUBLE_EQ(channel(3)->transform->volume, 0.25);
}

TEST_F(ScriptSoundTest, LengthsAndPositionsAndLookupsByIdAndName) {
    EXPECT_EQ(Script::getSoundLength(nullptr), 0);
    // The length is in milliseconds; the margin of 50 allows for rounding in the decoded clip.
    EXPECT_NEAR(Script::getSoundLength(clip), 4000, 50);
    EXPECT_EQ(Script::getPositionForChannel(7), 0);
    Script::playSoundOnChannel(clip, 7);
    EXPECT_NEAR(Script::getSoundLengthForChannel(7), 4000, 50);

    EXPECT_EQ(Script::getSound(40), clip);
    EXPECT_EQ(Script::getSound(41), nullptr);
    EXPECT_EQ(Script::getSoundByName("Hum"), clip);
    // Names match by exact case.
    EXPECT_EQ(Script::getSoundByName("hum"), nullptr);

    // A resource of another kind: one trace line and null, not an error.
    addResource(make<ActorType>(41, -1, "Crate", 3, -1, nullptr, BodyDef{}, 0, true, true, false));
    testsupport::TraceCapture trace;
    EXPECT_EQ(Script::getSound(41), nullptr);
    EXPECT_EQ(trace.messages().size(), 1u);
    EXPECT_TRUE(trace.contains("getSound: resource 41 is not a"));
}
