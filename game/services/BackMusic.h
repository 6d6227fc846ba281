#pragma once
// The looping background music: each kind of scene asks for its music by kind
// ("menu", "main", "normal", "hardcore", "comix"); the music loops on sound
// channel 31 and runs on across scenes until a kind with other music is asked
// for.

#include <cstdint>
#include <string>

#include "game/support/RunSingleton.h"
#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

namespace scripts {

class BackMusic : public runtime::Object, public RunSingleton<BackMusic> {
    RUNTIME_CLASS()
public:
    static constexpr std::int32_t kMusicChannel = 31;

    BackMusic();

    runtime::Ref<runtime::Map> musicList;  // kind -> sound resource name
    std::string currentMusic;


    virtual void init();
    virtual void selectMusic(const std::string& kind);
    virtual void onStartLevel(std::int32_t levelID);
};

}  // namespace scripts
