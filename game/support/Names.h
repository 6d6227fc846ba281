#pragma once
// The names by which the game's behaviours reach one another: display names
// of behaviours, and the messages and attributes that more than one of them
// uses. A behaviour that only answers to its own name keeps it in its source.

namespace scripts::names {

// Display names of behaviours, as the data gives them.
inline constexpr const char* kLevel = "Level";
inline constexpr const char* kGravityControl = "GravityControl";
inline constexpr const char* kWalking = "Walking";
inline constexpr const char* kOnGround = "OnGround";
inline constexpr const char* kDiePlayer = "DiePlayer";
inline constexpr const char* kPlayerCollide = "PlayerCollide";
inline constexpr const char* kAnimationPlayer = "AnimationPlayer";
inline constexpr const char* kCameraFollow = "Camera Follow";
inline constexpr const char* kUnbreakable = "Unbreakable";
inline constexpr const char* kLabelBehavior = "LabelBehavior";
inline constexpr const char* kScreenButton = "ScreenButton";
inline constexpr const char* kTitleScript = "TitleScript";
inline constexpr const char* kButtonEvent = "buttonEvent";
inline constexpr const char* kDoorEvent = "doorEvent";
inline constexpr const char* kBreakingPlatform = "BreakingPlatform";
inline constexpr const char* kMainLevel = "MainLevel";
inline constexpr const char* kLevelDoor = "LevelDoor";

// The control that opens level doors and boards.
inline constexpr const char* kDoorEnterKey = "DoorEnterKey";

// "MainLevel"
inline constexpr const char* kCalculateScore = "_customBlock_CalculateScore";
inline constexpr const char* kShowFlyLabel = "_customBlock_showFlyLabel";
inline constexpr const char* kVirtualButton = "Multitouch VirtualButton";
inline constexpr const char* kTouchControl = "TouchControl";

// "GravityControl"
inline constexpr const char* kGetGravityDirection = "_customBlock_getGravityDirection";
inline constexpr const char* kGravityChanged = "_customBlock_GravityChanged";
inline constexpr const char* kIsHorizontal = "_customBlock_IsHorizontal";
inline constexpr const char* kGravityDown = "_customBlock_GravityDown";
// Shouted to the scene's behaviours and said to the player's animation when
// gravity turns.
inline constexpr const char* kUpdateGravity = "_customEvent_UpdateGravity";

// "AnimationPlayer": the state to show, and the event that shows it.
inline constexpr const char* kNewAnimation = "_newAnimation";
inline constexpr const char* kChangeAnimationEvent = "_customEvent_ChangeAnimationEvent";

// "Level"
inline constexpr const char* kCollectStar = "_customBlock_collectStar";
inline constexpr const char* kCompleteLevel = "_customBlock_CompleteLevel";
// The player has reached the exit: the run is recorded and the clock stops.
inline constexpr const char* kReachExit = "_customBlock_ReachExit";
inline constexpr const char* kWithoutHands = "_withoutHands";

// "DiePlayer"
inline constexpr const char* kKillPlayer = "_customBlock_KillPlayer";
// Set on "Walking" and "Camera Follow" when the player dies.
inline constexpr const char* kIsDied = "_isDied";

// "Walking"
inline constexpr const char* kOnExit = "_onExit";

// "OnGround": what "Walking" reads of it, and the actor value naming the
// platform the player stands on.
inline constexpr const char* kOnGroundField = "_onGround";
inline constexpr const char* kPlatformDeltaX = "_platformDeltaX";
inline constexpr const char* kPlatformDeltaY = "_platformDeltaY";
inline constexpr const char* kPlatformActor = "PlatformActor";

// "Unbreakable"
inline constexpr const char* kStepOnBrick = "_customEvent_stepOnBrick";

// "doorEvent": the open request buttons send, and the id they compare.
inline constexpr const char* kOpenDoor = "_customEvent_OpenDoor";
inline constexpr const char* kDoorButtonId = "_buttonId";

// "BreakingPlatform"
inline constexpr const char* kBreakNow = "breakNow";

// "LabelBehavior"
inline constexpr const char* kFlyLabel = "_customEvent_FlyLabel";

// "ScreenButton": a press, as a click gives it.
inline constexpr const char* kPress = "_customEvent_press";

// Decoration and signs, by their display names.
inline constexpr const char* kBird = "Bird";
inline constexpr const char* kMouseFly = "MouseFly";
inline constexpr const char* kShowHint = "ShowHint";
inline constexpr const char* kShowLabelOnTop = "showLabelOnTop";

}  // namespace scripts::names
