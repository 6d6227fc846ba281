#pragma once
// "Camera Follow": puts the camera on the player when it starts, then each
// step moves the point the camera is centred on toward the player's centre by
// at most |Scroll Speed| pixels on each axis (straight onto it when the speed
// is 0), and further when the player would otherwise come nearer than a
// quarter of the view to an edge of the view around the point: it then stays
// a quarter of the view inside that edge. The followed actor
// is always simulated, so it and this step go on while it is off screen.
// Once _isDied is set the camera stays where it is.

#include "game/support/GameScript.h"

namespace scripts {

class Design_43_43_CameraFollow : public ActorBehavior<Design_43_43_CameraFollow> {
    RUNTIME_CLASS()
public:
    using GameScript::GameScript;
    static const auto& attributes();

    double _intendedCameraX = 0;
    double _intendedCameraY = 0;
    double _currentCameraX = 0;
    double _currentCameraY = 0;
    double _ScrollSpeed = 0;
    bool _isDied = false;

    void init() override;
    // One step of the follow (the update listener's body).
    void step();

    // One axis of the easing: the current value moved toward the target by at
    // most |speed|; the speed's magnitude bounds both the test and the move.
    static double eased(double current, double target, double speed);
    // The point moved no further from the target than `reach` (at least 0):
    // how far the view's centre may be from the actor with the actor kept in
    // the middle half of the view.
    static double keptInView(double point, double target, double reach);
};

}  // namespace scripts
