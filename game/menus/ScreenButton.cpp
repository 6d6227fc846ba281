/*
 * Runs a menu button from mouse state or message to its delayed action. Both inputs end in press,
 * which takes the shared lock waitFor, shows the pressed animation and schedules act; act frees
 * the lock and carries out the first action the attributes ask for. Scene handlers are reached
 * through callHandler, which publishes the button in lastButton so that they can change its
 * caption. The registry has to exist before a button's init runs, or that button joins no group
 * and enableButtons cannot reach it.
 */
#include "game/menus/ScreenButton.h"

#include "engine/script/Script.h"
#include "engine/world/TimedTask.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/input/Input.h"
#include "game/flow/LevelFactory.h"
#include "game/services/Analytics.h"
#include "game/services/Steam.h"
#include "game/support/BehaviorClass.h"
#include "game/support/BehaviorSupport.h"
#include "game/support/Names.h"
#include "game/support/SceneSwitch.h"
#include "runtime/Trace.h"

namespace scripts {

using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

Ref<ScreenButton> ScreenButton::lastButton;
bool ScreenButton::waitFor = false;
Ref<runtime::Map> ScreenButton::groups;

const auto& ScreenButton::attributes() {
    static constexpr auto rows = scripts::attributes(
        attr("SceneName", "SceneName", &Self::SceneName), attr("LayerName", "LayerName", &Self::LayerName),
        attr("Command", "Command", &Self::Command), attr("HideLayers", "HideLayers", &Self::HideLayers),
        attr("GrayLayers", "GrayLayers", &Self::GrayLayers), attr("IsEnabled", "IsEnabled", &Self::IsEnabled),
        attr("ButtonName", "ButtonName", &Self::ButtonName), attr("Group", "Group", &Self::Group),
        attr("behavior", "behavior", &Self::behavior), attr("initEventName", "initEventName", &Self::initEventName),
        attr("loadEventName", "loadEventName", &Self::loadEventName),
        attr("changeEventName", "changeEventName", &Self::changeEventName),
        attr("IsSwitcher", "IsSwitcher", &Self::IsSwitcher), attr("animPrefix", "animPrefix", &Self::animPrefix),
        attr("boolValue", "boolValue", &Self::boolValue));
    return rows;
}

void ScreenButton::initButtons() { groups = runtime::make<runtime::Map>(); }

void ScreenButton::enableButtons(const std::string& name, bool enabled) {
    if (!groups || !groups->exists(name)) return;
    Ref<runtime::Array> list = groups->get(name).asArray();
    if (!list) return;
    for (std::int32_t i = 0; i < list->length(); ++i) {
        Ref<ScreenButton> b = list->get(i).as<ScreenButton>();
        // The group is compared again because Group is a plain field: a button whose Group was
        // changed after it joined is still in the old list, and is skipped here.
        if (b && b->Group == name) b->set(&Self::IsEnabled, enabled);
    }
}

void ScreenButton::resetForTesting() {
    lastButton = nullptr;
    waitFor = false;
    groups = nullptr;
}

void ScreenButton::init() {
    // Set before the load handler is called, so "On" is only the starting caption and the handler
    // can replace it.
    if (IsSwitcher) set(&Self::animPrefix, std::string("On"));
    // A press still pending when its scene ended never reaches act, which would have freed the
    // lock. As the lock is static, it would otherwise block the buttons of the next scene.
    waitFor = false;
    if (groups) {
        if (!groups->exists(Group)) groups->set(Group, Dynamic(runtime::make<runtime::Array>()));
        groups->get(Group).asArray()->push(Dynamic(Ref<ScreenButton>(this)));
    }
    // The handler may have changed animPrefix, and setCaption alone does not change the picture,
    // so idle is shown again. If no handler was called, the actor keeps the animation it started
    // with.
    if (!loadEventName.empty() && callHandler(loadEventName)) show("idle");
    ScreenButton* self = this;
    addMouseOverActorListener(actor, listener([self](runtime::Args a) {
                                  self->onMouse(static_cast<std::int32_t>(runtime::arg(a, 0).toInt()));
                              }));
}

void ScreenButton::setCaption(const std::string& prefix) { set(&Self::animPrefix, prefix); }

void ScreenButton::onMouse(std::int32_t state) {
    if (!enabled()) return;
    switch (state) {
        case 1:
            if (IsEnabled && !waitFor) show("selected");
            // The pointer came with the press: the button under it takes it,
            // once it shows the pointer over it.
            if (quarvel::Input::mousePressed) press();
            break;
        case -1:
            if (!waitFor) show("idle");
            break;
        case 3:
            press();
            break;
        case 5:
            // Pressed and let go within one step.
            if (quarvel::Input::mousePressed) press();
            break;
        default:
            break;
    }
}

void ScreenButton::_customEvent_press() { press(); }

void ScreenButton::press() {
    QTRACE("press button ScreenButton");
    // Covers the mouse and the message alike: a disabled button, or any button during another's
    // delay, drops the press and does not queue it.
    if (waitFor || !IsEnabled) return;
    waitFor = true;
    show("pressed");
    // The task holds a counted reference, so the button object still exists when act runs.
    Ref<ScreenButton> self(this);
    // A scene task: it ends with the scene, whatever becomes of the actor.
    Script::runLater(kPressDelay, listener([self](runtime::Args) { self->act(); }));
}

void ScreenButton::act() {
    // Idle and the lock come first, so every way out of act leaves the buttons usable, including
    // the early returns below.
    show("idle");
    waitFor = false;
    if (!behavior.empty() && !initEventName.empty()) {
        // Shown after the handler so that a new caption is used: if it changes animPrefix from
        // "75" to "100", the animation is "selected100". With both names set, act returns here
        // even if the call failed, and Command or SceneName is not tried.
        if (callHandler(initEventName)) show("selected");
        return;
    }
    if (!Command.empty()) {
        QTRACE("command finded");
        if (Command == "exit") exitGame();
        return;
    }
    if (!LayerName.empty()) {
        QTRACE("layer finded");
        return;
    }
    if (!SceneName.empty()) {
        QTRACE("scene finded");
        enterSceneNamed(SceneName, Script::createFadeOut(1, Dynamic(0)), Script::createFadeIn(2, Dynamic(0)),
                        names::kScreenButton);
    }
}

bool ScreenButton::callHandler(const std::string& method) {
    if (behavior.empty() || !Script::isBehaviorEnabledForScene(behavior)) return false;
    // Set before the message because the handler reads it. It is not cleared afterwards, so it
    // keeps naming this button until another one calls its handler.
    lastButton = Ref<ScreenButton>(this);
    Script::sayToScene(behavior, method, nullptr);
    return true;
}

void ScreenButton::show(const char* state) {
    // A behaviour without an actor takes presses as usual and just shows nothing.
    if (actor) actor->setAnimation(state + animPrefix);
}

void ScreenButton::exitGame() {
    LevelFactory::getFactory()->saveParams();
    Steam::getInstance()->Shutdown();
    Analytics::getInstance()->finish();
    Script::exitGame();
}

const runtime::ClassInfo& ScreenButton::staticClass() {
    return defineBehavior<Self>("scripts.ScreenButton", [](auto& b) {
        b.method("init", &Self::init);
        emptyHooks(b, Hooks::Update);
        b.method(names::kPress, &Self::_customEvent_press)
            .method("press", &Self::press)
            .staticVar("lastButton", &Self::lastButton)
            .staticVar("waitFor", &Self::waitFor)
            .staticVar("groups", &Self::groups)
            .staticFunction("initButtons", &Self::initButtons)
            .staticFunction("enableButtons", &Self::enableButtons);
        emptyHooks(b, Hooks::Draw | Hooks::OnUpdate | Hooks::OnDraw);
    });
}

}  // namespace scripts
