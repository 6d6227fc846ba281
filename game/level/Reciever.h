#pragma once
// "Reciever": an actor that answers the floor buttons of its channel
// `buttonID`. On and off signals send, after `onDelay` / `offDelay`, the
// messages `onEventName` / `offEventName` to the behaviour `behavior` of the
// same actor; its own ready-made reactions (testOn, oneTimeOn, twoSideOff...)
// can be those messages. A shape in "Button_Off" is its holding zone: while
// anything touches it, twoSideOff waits.
//
// The registry of a scene's receivers is emptied by "Level" at the start of
// each level, and loses a receiver when it goes with its scene; a channel's
// receivers are visited in the order they registered.

#include <cstdint>
#include <string>
#include <vector>

#include "game/support/GameScript.h"

namespace quarvel {
class Collision;
}

namespace scripts {

class Reciever : public ActorBehavior<Reciever> {
    RUNTIME_CLASS()
public:
    using GameScript::GameScript;
    ~Reciever() override;
    static const auto& attributes();

    std::int32_t buttonID = 0;
    double onDelay = 0;
    double offDelay = 0;
    std::string behavior;
    std::string onEventName;
    std::string offEventName;
    bool autoOff = false;
    double autoOffTime = 0;
    bool byOrder = true;
    std::string initEventName;
    bool inversed = false;
    bool collisionControl = false;
    bool onEnabled = true;
    bool offEnabled = true;
    runtime::Ref<runtime::Object> buttonOffGroup;
    bool hitButton = false;
    bool onButton = false;
    bool isOn = false;

    void init() override;
    void collide(const runtime::Ref<quarvel::Collision>& collision);
    void recieverInit();
    void On();
    void Off();
    void testOn();
    void testOff();
    void oneTimeOn();
    void twoSideOn();
    void twoSideOff();
    void twoInit();
    void onUpdate();
    void update();

    static void initRecievers();
    static void recieversOn(std::int32_t id);
    static void recieversOff(std::int32_t id);
    static void recieversInit(std::int32_t id);
    // The registered receivers, in registration order.
    static std::vector<Reciever*> registered();

private:
    // Sends `message` to `behavior` when the actor has it; true when it did.
    bool send(const std::string& message);
    void unregister();
    template <class F>
    static void forChannel(std::int32_t id, F&& f);
};

}  // namespace scripts
