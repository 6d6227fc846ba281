#include "game/GameClasses.h"

#include "game/MyAssets.h"
#include "game/events/EventScripts.h"
#include "game/flow/LevelFactory.h"
#include "game/flow/LevelParams.h"
#include "game/flow/OnStartGame.h"
#include "game/hub/BlockItem.h"
#include "game/hub/LevelDoor.h"
#include "game/hub/MainLevel.h"
#include "game/hub/StatisticBoard.h"
#include "game/level/BreakingPlatform.h"
#include "game/level/ButtonEvent.h"
#include "game/level/DoorEvent.h"
#include "game/level/FollowPath.h"
#include "game/level/GravityControl.h"
#include "game/level/Bird.h"
#include "game/level/MouseFly.h"
#include "game/level/Level.h"
#include "game/level/Platform.h"
#include "game/level/Reciever.h"
#include "game/level/Trigger.h"
#include "game/level/Unbreakable.h"
#include "game/menus/GamepadActor.h"
#include "game/menus/GamepadScene.h"
#include "game/menus/ScreenButton.h"
#include "game/menus/Test11.h"
#include "game/menus/TestScene.h"
#include "game/menus/TestSceneTraces.h"
#include "game/menus/TitleRock.h"
#include "game/menus/TitleScript.h"
#include "game/player/AnimationPlayer.h"
#include "game/player/DiePlayer.h"
#include "game/player/OnGround.h"
#include "game/player/PlayerCollide.h"
#include "game/player/Walking.h"
#include "game/presentation/CameraFollow.h"
#include "game/presentation/LabelBehavior.h"
#include "game/presentation/Pause.h"
#include "game/presentation/Arrow.h"
#include "game/presentation/Plate.h"
#include "game/presentation/ShowHint.h"
#include "game/presentation/ShowLabelOnTop.h"
#include "game/presentation/ComixFrame.h"
#include "game/presentation/MultitouchVirtualButton.h"
#include "game/presentation/NativeJoysticks.h"
#include "game/presentation/PlayerMarker.h"
#include "game/presentation/TouchControl.h"
#include "game/services/Achieve.h"
#include "game/services/Analytics.h"
#include "game/services/BackMusic.h"
#include "game/services/Gamepad.h"
#include "game/services/Steam.h"
#include "platform/store/StoreService.h"

namespace scripts {

namespace {

template <class T>
void define() {
    T::staticClass();
}

struct GameClass {
    void (*define)();
    // Forgets the class's object of the run; null for classes without one.
    void (*reset)() = nullptr;
};

// Every class of the game, in the order of registration.
constexpr GameClass kGameClasses[] = {
    // settings and asset registration
    {&define<MyAssets>},
    // the generated event scripts, one class per scene and per actor type
    {&registerEventScripts},
    // the store's score record
    {&platform::registerStoreClasses},
    // the level table, progress and start-up
    {&define<LevelParams>},
    {[] {
         LevelFactory::staticClass();
         LevelFactory::linkProgress();
     },
     &LevelFactory::resetForTesting},
    // the services
    {&define<Achieve>, &Achieve::resetForTesting},
    {&define<Steam>, &Steam::resetForTesting},
    {&define<Analytics>, &Analytics::resetForTesting},
    {&define<Scoreboards>},
    {&define<OnStartGame>},
    {&define<MyScripts>},
    {&define<Gamepad>, &Gamepad::resetForTesting},
    {&define<BackMusic>, &BackMusic::resetForTesting},
    // the level's scene behaviours and its objects
    {&define<Design_48_48_Level>},
    {&define<Design_19_19_GravityControl>},
    // ravens and fluttering creatures, hints, signs, plates and labels
    {&define<Bird>},
    {&define<MouseFly>},
    {&define<ShowHint>},
    {&define<Design_98_98_showLabelOnTop>},
    {&define<Design_80_80_arrow>},
    {&define<Design_75_75_Plate>},
    // the player
    {&define<Design_47_47_Walking>},
    {&define<Design_45_45_OnGround>},
    {&define<Design_27_27_AnimationPlayer>},
    {&define<Design_43_43_CameraFollow>},
    {&define<Design_47_47_DiePlayer>},
    {&define<Design_50_50_PlayerCollide>},
    {&define<Design_51_51_Unbreakable>},
    // the title menu and the menu buttons
    {&define<ScreenButton>, &ScreenButton::resetForTesting},
    {&define<TitleScript>},
    {&define<TitleRock>, &TitleRock::resetForTesting},
    {&define<TestScene>},
    // the level's moving platforms, buttons, doors and receivers
    {&define<Design_54_54_FollowPath>},
    {&define<Design_103_103_Platform>},
    {&define<Design_101_101_MovingPlatform>},
    {&define<Design_12_12_buttonEvent>},
    {&define<Design_16_16_doorEvent>},
    {&define<Trigger>},
    {&define<Reciever>, &Reciever::initRecievers},
    {&define<BreakingPlatform>},
    // the hub: its doors, blockers and boards, and the flying labels
    {&define<Design_61_61_MainLevel>},
    {&define<Design_49_49_LevelDoor>},
    {&define<Design_59_59_BlockItem>},
    {&define<Design_97_97_statisticBehavior>},
    {&define<Design_174_174_LabelBehavior>},
    {&define<Design_805_805_Pause>},
    // the comic pages
    {&define<ComixFrame>, &ComixFrame::resetForTesting},
    // the gamepad calibration scene
    {&define<GamepadScene>},
    {&define<GamepadActor>},
    // the touch screen's controls, the native joystick settings
    {&define<Design_107_107_MultitouchVirtualButton>},
    {&define<Design_105_105_TouchControl>},
    {&define<Design_104_104_NativeJoysticks>},
    // the player marker and the developer's test behaviours
    {&define<Design_25_25_player>},
    {&define<Design_217_217_test11>},
    {&define<Design_261_261_testScene>},
};

}  // namespace

void registerGameClasses() {
    for (const GameClass& c : kGameClasses) c.define();
}

void resetGameServicesForTesting() {
    for (const GameClass& c : kGameClasses)
        if (c.reset) c.reset();
    platform::StoreService::install(nullptr);
}

}  // namespace scripts
