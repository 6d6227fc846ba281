// The receiver's attributes and by-name table: its blocks, the registry and
// the statics that switch every receiver of the scene.
#include "game/level/Reciever.h"

#include "engine/collision/Collision.h"
#include "game/support/BehaviorClass.h"
#include "runtime/ClassBuilder.h"
#include "runtime/IntMap.h"

namespace scripts {

// Working state is listed beside the settings, but init resets hitButton, onButton and isOn and
// computes onEnabled and offEnabled anew, so values given to these before init do not last. After
// init an inversed receiver also shows its two event names swapped, since init exchanges the
// attributes themselves.
const auto& Reciever::attributes() {
    static constexpr auto rows = scripts::attributes(
        attr("buttonID", "buttonID", &Self::buttonID), attr("onDelay", "onDelay", &Self::onDelay),
        attr("offDelay", "offDelay", &Self::offDelay), attr("behavior", "behavior", &Self::behavior),
        attr("onEventName", "onEventName", &Self::onEventName), attr("offEventName", "offEventName", &Self::offEventName),
        attr("autoOff", "autoOff", &Self::autoOff), attr("autoOffTime", "autoOffTime", &Self::autoOffTime),
        attr("byOrder", "byOrder", &Self::byOrder), attr("initEventName", "initEventName", &Self::initEventName),
        attr("inversed", "inversed", &Self::inversed), attr("collisionControl", "collisionControl", &Self::collisionControl),
        attr("onEnabled", "onEnabled", &Self::onEnabled), attr("offEnabled", "offEnabled", &Self::offEnabled),
        attr("buttonOffGroup", "buttonOffGroup", &Self::buttonOffGroup), attr("hitButton", "hitButton", &Self::hitButton),
        attr("onButton", "onButton", &Self::onButton), attr("isOn", "isOn", &Self::isOn));
    return rows;
}

const runtime::ClassInfo& Reciever::staticClass() {
    // The reactions are listed under the names that onEventName, offEventName and initEventName
    // can carry as messages to this behaviour. Renaming a row such as "twoSideOff" would cut off
    // the receivers whose settings use that text, even though the C++ code would still build.
    return defineBehavior<Self>("scripts.Reciever", [](auto& b) {
        b.method("init", &Self::init)
            .method("collide", &Self::collide, {}, runtime::CastMode::Lenient)
            .method("recieverInit", &Self::recieverInit)
            .method("On", &Self::On)
            .method("Off", &Self::Off)
            .method("testOn", &Self::testOn)
            .method("testOff", &Self::testOff)
            .method("oneTimeOn", &Self::oneTimeOn)
            .method("twoSideOn", &Self::twoSideOn)
            .method("twoSideOff", &Self::twoSideOff)
            .method("twoInit", &Self::twoInit)
            .method("update", &Self::update);
        emptyHooks(b, Hooks::Draw);
        b.method("onUpdate", &Self::onUpdate);
        emptyHooks(b, Hooks::OnDraw);
        // Read by name: the registry as it is now, actor id -> receiver.
        b.staticValue("recievers", [] {
             // A new map is filled on each call, so changing the result does not alter the
             // registry. The actor's ID is the key, so a receiver without an actor is left out:
             // receivers on actors 4 and 9 give the keys 4 and 9.
             auto byActor = runtime::make<runtime::IntMap>();
             for (Reciever* r : registered())
                 if (r->actor) byActor->set(r->actor->ID, runtime::Dynamic(runtime::Ref<Reciever>(r)));
             return runtime::Dynamic(byActor);
         })
            .staticFunction("initRecievers", &Self::initRecievers)
            .staticFunction("recieversOn", &Self::recieversOn)
            .staticFunction("recieversOff", &Self::recieversOff)
            .staticFunction("recieversInit", &Self::recieversInit);
    });
}

}  // namespace scripts
