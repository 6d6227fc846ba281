#pragma once
// A sound effect or a piece of music of the game data. Effects are loaded from
// "assets/sfx/sound-<ID>.ogg" when the resource is made; music is opened anew
// from "assets/music/sound-<ID>.ogg" at every play.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/data/Resource.h"
#include "platform/media/Sound.h"

namespace quarvel {

class Sound : public Resource {
    RUNTIME_CLASS()
public:
    Sound() : Sound(0, "", false, false, 0, 1, "ogg") {}
    // `ext` is ignored: the files are always "ogg". Loads an effect's data.
    Sound(std::int32_t ID, std::string name, bool streaming, bool looping, double panning, double volume,
          std::string ext);
    ~Sound() override;

    bool streaming = false;
    bool looping = false;  // as read; the caller chooses once or looping
    double panning = 0;
    // Overwritten with the channel's volume x master volume at every channel play.
    double volume = 1;
    std::string ext = "ogg";
    runtime::Ref<platform::Sound> src;

    void loadGraphics() override;
    void unloadGraphics() override;

    // Starts the sound once at `position` ms; null (traced) when it has no data.
    // The channel number is not used.
    virtual runtime::Ref<platform::SoundChannel> play(std::int32_t channelNum = 0, double position = 0);
    // The same, repeated LOOP_COUNT times.
    virtual runtime::Ref<platform::SoundChannel> loop(std::int32_t channelNum = 0, double position = 0);
    // Stops every engine channel whose current data is this sound's.
    virtual void stopInstances();

    // "assets/sfx/sound-<ID>.<ext>" or "assets/music/sound-<ID>.<ext>".
    std::string assetPath() const;

    // Repeat count of a looping sound.
    static constexpr std::int32_t LOOP_COUNT = 100000000;

private:
    runtime::Ref<platform::SoundChannel> start(double position, std::int32_t loops);
};

// Registers Sound and SoundChannel with the class registry.
void registerSoundClasses();

}  // namespace quarvel
