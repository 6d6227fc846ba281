/*
 * Writes a few screen and font values to the trace once at start, then leaves two listeners that
 * trace gamepad and keyboard input while the behaviour is enabled.
 */
#include "game/menus/TestSceneTraces.h"

#include "engine/run/RunValues.h"
#include "engine/input/Input.h"
#include "engine/data/Font.h"
#include "game/support/BehaviorClass.h"
#include "game/support/BehaviorSupport.h"
#include "platform/input/KeyboardEvent.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace scripts {

using quarvel::Script;
using runtime::Ref;

const auto& Design_261_261_testScene::attributes() {
    static constexpr auto rows = scripts::attributes();
    return rows;
}

void Design_261_261_testScene::init() {
    QTRACE(runtime::numberToString(Script::getScreenXCenter()));
    Ref<quarvel::Font> font = Script::getFont(kFont);
    // Divides the scale out of the font height: 48 at a SCALE of 2 is traced as 24. A SCALE of
    // zero or less counts as 1, which avoids a division by zero.
    const double scale = quarvel::RunValues::SCALE > 0 ? quarvel::RunValues::SCALE : 1;
    QTRACE(runtime::numberToString(font ? font->getHeight() / scale : 0));
    if (Ref<quarvel::Actor> last = Script::getLastCreatedActor()) last->setAnimation(kTestAnimation);
    Self* self = this;
    addAnyGamepadReleasedListener(listener([self](runtime::Args a) {
        if (self->enabled()) QTRACE(runtime::arg(a, 0).toString());
    }));
    addAnyKeyPressedListener(listener([self](runtime::Args a) {
        if (!self->enabled()) return;
        // Comes before the check of the event, so the joystick is enabled even when the argument
        // is not a KeyboardEvent.
        quarvel::Input::enableJoystick();
        Ref<platform::KeyboardEvent> e = runtime::arg(a, 0).as<platform::KeyboardEvent>();
        if (!e) return;
        QTRACE(runtime::numberToString(e->keyCode));
        QTRACE(Script::charFromCharCode(e->charCode).value_or(""));
    }));
}

const runtime::ClassInfo& Design_261_261_testScene::staticClass() {
    return defineBehavior<Self>("scripts.Design_261_261_testScene", [](auto& b) { b.method("init", &Self::init); });
}

}  // namespace scripts
