/*
 * Registers the scene, player and brick behaviours by calling staticClass() on each. The returned
 * ClassInfo is ignored because the call itself does the work: in OnGround, Unbreakable and Walking
 * the first call runs runtime::define, and later calls return the same object.
 */
#include "game/behaviors/LevelClasses.h"

#include "game/Level.h"
#include "game/behaviors/AnimationPlayer.h"
#include "game/behaviors/CameraFollow.h"
#include "game/behaviors/DiePlayer.h"
#include "game/behaviors/GravityControl.h"
#include "game/behaviors/OnGround.h"
#include "game/behaviors/PlayerCollide.h"
#include "game/behaviors/Unbreakable.h"
#include "game/behaviors/Walking.h"

namespace scripts {

void registerLevelClasses() {
    Design_48_48_Level::staticClass();
    Design_19_19_GravityControl::staticClass();
    Design_47_47_Walking::staticClass();
    Design_45_45_OnGround::staticClass();
    Design_27_27_AnimationPlayer::staticClass();
    Design_43_43_CameraFollow::staticClass();
    Design_47_47_DiePlayer::staticClass();
    Design_50_50_PlayerCollide::staticClass();
    Design_51_51_Unbreakable::staticClass();
}

}  // namespace scripts
