/*
 * Maps a kind of scene to a sound name and keeps one loop running on the music channel. A level id
 * reaches selectMusic through Achieve's level lists, and init must fill the map before a kind can
 * start a sound.
 */
#include "game/services/BackMusic.h"

#include "engine/script/Script.h"
#include "engine/data/Sound.h"
#include "game/services/Achieve.h"
#include "game/services/Progress.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Trace.h"

namespace scripts {

using runtime::Dynamic;
using runtime::Ref;


BackMusic::BackMusic() = default;

void BackMusic::init() {
    musicList = runtime::make<runtime::Map>();
    // "main" and "normal" share one sound, so going between them does not interrupt it.
    musicList->set("menu", Dynamic("menu_loop"));
    musicList->set("main", Dynamic("normal_fast_loop"));
    musicList->set("normal", Dynamic("normal_fast_loop"));
    musicList->set("hardcore", Dynamic("hardcore_fast_loop"));
    musicList->set("comix", Dynamic("comix_loop"));
}

// Compares sounds, not just kinds: from "main" to "normal" only currentMusic changes, while "menu"
// to "comix" stops the channel and starts the new loop.
void BackMusic::selectMusic(const std::string& kind) {
    QTRACE("try to set music: " + kind);
    if (kind == currentMusic) return;
    if (musicList && musicList->exists(kind)) {
        std::string newSound = musicList->get(kind).toString();
        // Before the first choice currentMusic is empty and has no entry, so the old sound is
        // empty and the first known kind starts.
        std::string oldSound = musicList->exists(currentMusic) ? musicList->get(currentMusic).toString() : std::string();
        if (newSound != oldSound) {
            // The level table puts the stored settings on the channels when
            // it opens: the music starts at its stored volume.
            if (const Progress& p = Progress::link(); p.open) p.open();
            quarvel::Script::stopSoundOnChannel(kMusicChannel);
            quarvel::Script::loopSoundOnChannel(quarvel::Script::getSoundByName(newSound), kMusicChannel);
        }
    }
    currentMusic = kind;
}

// Level 35 selects "hardcore" and level 5 "normal"; an id in neither list leaves the music as it
// is.
void BackMusic::onStartLevel(std::int32_t levelID) {
    Ref<Achieve> achieve = Achieve::getInstance();
    if (achieve->isHardcore(levelID)) selectMusic("hardcore");
    else if (achieve->isNormal(levelID)) selectMusic("normal");
}

}  // namespace scripts
