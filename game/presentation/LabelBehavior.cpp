/*
 * Draws a short text into a bitmap, hangs it on the actor and lets it rise and fade until the
 * actor is recycled. _customBlock_FlyLabel() stores the type, text and time that
 * _customEvent_FlyLabel() reads, so new values have to be stored before the event runs.
 */
#include "game/presentation/LabelBehavior.h"

#include "engine/world/TimedTask.h"
#include "engine/data/Sound.h"
#include "engine/data/ActorType.h"
#include "engine/run/RunValues.h"
#include "engine/graphics/BitmapWrapper.h"
#include "engine/data/Font.h"
#include "game/support/BehaviorClass.h"
#include "game/support/BehaviorSupport.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/tween/Ease.h"
#include "runtime/Trace.h"

namespace scripts {

using quarvel::Script;
using runtime::Dynamic;
using runtime::Ref;

const auto& Design_174_174_LabelBehavior::attributes() {
    static constexpr auto rows = scripts::attributes(
        attr("font", "_font", &Self::_font), attr("text", "_text", &Self::_text), attr("time", "_time", &Self::_time),
        attr("type", "_type", &Self::_type), attr("image", "_image", &Self::_image));
    return rows;
}

// Returns 0 for a type other than exactly 0, 1 or 2. Both callers take that as "keep the current
// _font", so a type of 3 draws with whatever font was set before.
int Design_174_174_LabelBehavior::fontOfType(double type) {
    if (type == 0) return kPointsFont;
    if (type == 1) return kTimeFont;
    if (type == 2) return kStarsFont;
    return 0;
}

void Design_174_174_LabelBehavior::_customEvent_FlyLabel() {
    if (const int id = fontOfType(_type)) set(&Self::_font, Script::getFont(id));
    // A scale of zero or less falls back to 1, so the bitmap keeps a usable size. Scaled sizes are
    // truncated: 75 at a scale of 1.5 gives 112.
    const double scale = quarvel::RunValues::SCALE > 0 ? quarvel::RunValues::SCALE : 1;
    auto image = runtime::make<platform::BitmapData>(static_cast<std::int32_t>(kWidth * scale),
                                                     static_cast<std::int32_t>(kHeight * scale), true, 0);
    set(&Self::_image, Dynamic(image));
    // Without a font there is nothing to draw the text with: the label still
    // flies, empty, and goes back to its pool.
    if (_font && _font->font) Script::drawTextOnImage(image, _text, 0, 0, _font);
    else QTRACE("LabelBehavior: no font for the label \"" + _text + "\"; drawing no text");
    auto bitmap = runtime::make<platform::Bitmap>(image, "auto", true);
    Script::attachImageToActor(runtime::make<quarvel::BitmapWrapper>(bitmap), actor, 0, 0, 1);
    // The rise, the fade and the recycle timer share _time, so the label reaches zero alpha about
    // when it is recycled. _time is in seconds, and the timer takes milliseconds.
    actor->moveBy(0, -kRise, _time, platform::Linear::easeNone());
    actor->fadeTo(0, _time, platform::Linear::easeNone());
    Ref<quarvel::Actor> self = actor;
    Script::runLater(_time * 1000, listener([self](runtime::Args) { Script::recycleActor(self); }), actor);
}

void Design_174_174_LabelBehavior::_customBlock_FlyLabel(double type, const std::string& text, double time) {
    set(&Self::_type, type);
    if (const int id = fontOfType(type)) set(&Self::_font, Script::getFont(id));
    set(&Self::_time, time);
    set(&Self::_text, text);
    // Negative Y is upward. This move eases out, unlike the even rise of the event, and nothing is
    // drawn or recycled here.
    actor->moveBy(0, -64, _time, platform::Quad::easeOut());
}

const runtime::ClassInfo& Design_174_174_LabelBehavior::staticClass() {
    return defineBehavior<Self>("scripts.Design_174_174_LabelBehavior", [](auto& b) {
        b.method("_customBlock_FlyLabel", &Self::_customBlock_FlyLabel)
            .method("_customEvent_FlyLabel", &Self::_customEvent_FlyLabel)
            .method("init", &Self::init);
    });
}

}  // namespace scripts
