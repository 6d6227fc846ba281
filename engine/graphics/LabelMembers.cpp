// The by-name table of Label.
#include "engine/graphics/Label.h"

#include "runtime/ClassBuilder.h"

namespace quarvel {

using fonts::BitmapFont;
using runtime::Ref;

// Gives access to a label by name at two levels. The entries starting with an underscore bind the
// data members themselves, so writing one changes the value without any redraw; the properties and
// set_ methods go through the setters, which do redraw. After writing raw fields, call
// updateBitmapData, or set _pendingTextChange and call update, to make the change visible. The
// field width has no property: setWidth raises 0 or less to 1, while a write to _fieldWidth skips
// that rule. A new setting needs its field, property and method entries added here by hand.
const runtime::ClassInfo& Label::staticClass() {
    using B = runtime::ClassBuilder<Label>;
    using L = Label;
    // A function-local static is initialised once, on the first call, and the language makes that
    // safe when several threads arrive together. Sprite's staticClass is an argument of define, so
    // the parent's entry is obtained before this one is defined. The registered name is a string
    // of its own whose package path differs from the C++ namespace; renaming the class or moving
    // it to another namespace does not change it, and code that looks it up by name depends on
    // that string. The factory hands its first argument to the constructor as the font, and a null
    // one leads to the default font.
    static const runtime::ClassInfo& info =
        runtime::define<Label>("com.quarvel.graphics.fonts.Label", &platform::Sprite::staticClass(), [](B& b) {
            b.factory([](runtime::Args args) -> Ref<runtime::Object> {
                 return runtime::make<Label>(runtime::arg(args, 0).as<BitmapFont>());
             })
                .field("_font", &L::_font)
                .field("_text", &L::_text)
                .field("_color", &L::_color)
                .field("_useColor", &L::_useColor)
                .field("_outline", &L::_outline)
                .field("_outlineColor", &L::_outlineColor)
                .field("_shadow", &L::_shadow)
                .field("_shadowColor", &L::_shadowColor)
                .field("_background", &L::_background)
                .field("_backgroundColor", &L::_backgroundColor)
                .field("_alignment", &L::_alignment)
                .field("_padding", &L::_padding)
                .field("_lineSpacing", &L::_lineSpacing)
                .field("_letterSpacing", &L::_letterSpacing)
                .field("_fontScale", &L::_fontScale)
                .field("_autoUpperCase", &L::_autoUpperCase)
                .field("_wordWrap", &L::_wordWrap)
                .field("_fixedWidth", &L::_fixedWidth)
                .field("_pendingTextChange", &L::_pendingTextChange)
                .field("_fieldWidth", &L::_fieldWidth)
                .field("_multiLine", &L::_multiLine)
                .field("_alpha", &L::_alpha)
                .computedField("_drawData",
                               [](L& l) {
                                   // The member is a plain vector of doubles, so each read builds
                                   // a new runtime array from it. Changing that array has no
                                   // effect on the label, and an array read earlier does not
                                   // follow later redraws; read it again after a change.
                                   auto out = runtime::make<runtime::Array>();
                                   // Each number is wrapped on its own and pushed in order, so
                                   // positions in the array match those in _drawData. The cost
                                   // grows with the amount of text, and an outline adds nine
                                   // renderings of each line.
                                   for (double d : l._drawData) out->push(runtime::Dynamic(d));
                                   return runtime::Dynamic(out);
                               })
                .field("canvas", &L::canvas)
                .property("text", &L::get_text, &L::set_text, true)
                .property("background", &L::get_background, &L::set_background, true)
                .property("backgroundColor", &L::get_backgroundColor, &L::set_backgroundColor, true)
                .property("shadow", &L::get_shadow, &L::set_shadow, true)
                .property("shadowColor", &L::get_shadowColor, &L::set_shadowColor, true)
                .property("padding", &L::get_padding, &L::set_padding, true)
                .property("color", &L::get_color, &L::set_color, true)
                .property("useColor", &L::get_useColor, &L::set_useColor, true)
                .property("alignment", &L::get_alignment, &L::set_alignment, true)
                .property("multiLine", &L::get_multiLine, &L::set_multiLine, true)
                .property("outline", &L::get_outline, &L::set_outline, true)
                .property("outlineColor", &L::get_outlineColor, &L::set_outlineColor, true)
                .property("font", &L::get_font, &L::set_font, true)
                .property("lineSpacing", &L::get_lineSpacing, &L::set_lineSpacing, true)
                .property("fontScale", &L::get_fontScale, &L::set_fontScale, true)
                .property("letterSpacing", &L::get_letterSpacing, &L::set_letterSpacing, true)
                .property("autoUpperCase", &L::get_autoUpperCase, &L::set_autoUpperCase, true)
                .property("wordWrap", &L::get_wordWrap, &L::set_wordWrap, true)
                .property("fixedWidth", &L::get_fixedWidth, &L::set_fixedWidth, true)
                // The label's alpha is its glyphs'; by name it reads and writes that.
                .property("alpha", &L::getAlpha, &L::setAlpha, true)
                .method("destroy", &L::destroy)
                .method("get_text", &L::get_text)
                .method("set_text", 1,
                        [](L& l, runtime::Args a) {
                            // A lambda stands in for the member pointer because set_text takes a
                            // string reference, which has no null state, while a caller by name
                            // may pass null. The call still goes through the virtual set_text, so
                            // an override in a subclass is used, as it is for the member pointers
                            // in this table.
                            const runtime::Dynamic& v = runtime::arg(a, 0);
                            // Null becomes the empty string before the call, and any other value
                            // is turned into text, so a number can be given directly. What goes
                            // back is the text as stored, after line breaks and upper-casing have
                            // been applied, and it may differ from the argument.
                            return runtime::Dynamic(l.set_text(v.isNull() ? std::string() : v.toString()));
                        })
                .method("updateBitmapData", &L::updateBitmapData)
                .method("update", &L::update)
                .method("get_background", &L::get_background)
                .method("set_background", &L::set_background)
                .method("get_backgroundColor", &L::get_backgroundColor)
                .method("set_backgroundColor", &L::set_backgroundColor)
                .method("get_shadow", &L::get_shadow)
                .method("set_shadow", &L::set_shadow)
                .method("get_shadowColor", &L::get_shadowColor)
                .method("set_shadowColor", &L::set_shadowColor)
                .method("get_padding", &L::get_padding)
                .method("set_padding", &L::set_padding)
                .method("get_color", &L::get_color)
                .method("set_color", &L::set_color)
                .method("get_useColor", &L::get_useColor)
                .method("set_useColor", &L::set_useColor)
                .method("setWidth", &L::setWidth)
                .method("get_alignment", &L::get_alignment)
                .method("set_alignment", &L::set_alignment)
                .method("get_multiLine", &L::get_multiLine)
                .method("set_multiLine", &L::set_multiLine)
                .method("get_outline", &L::get_outline)
                .method("set_outline", &L::set_outline)
                .method("get_outlineColor", &L::get_outlineColor)
                .method("set_outlineColor", &L::set_outlineColor)
                .method("get_font", &L::get_font)
                .method("set_font", &L::set_font, {}, runtime::CastMode::Lenient)
                .method("get_lineSpacing", &L::get_lineSpacing)
                .method("set_lineSpacing", &L::set_lineSpacing)
                .method("setAlpha", &L::setAlpha)
                .method("getAlpha", &L::getAlpha)
                .method("get_fontScale", &L::get_fontScale)
                .method("set_fontScale", &L::set_fontScale)
                .method("get_letterSpacing", &L::get_letterSpacing)
                .method("set_letterSpacing", &L::set_letterSpacing)
                .method("get_autoUpperCase", &L::get_autoUpperCase)
                .method("set_autoUpperCase", &L::set_autoUpperCase)
                .method("get_wordWrap", &L::get_wordWrap)
                .method("set_wordWrap", &L::set_wordWrap)
                .method("get_fixedWidth", &L::get_fixedWidth)
                .method("set_fixedWidth", &L::set_fixedWidth)
                .method("updateGlyphs", &L::updateGlyphs, {runtime::Dynamic(false), runtime::Dynamic(false),
                                                          runtime::Dynamic(false)});
        });
    // Later calls skip the whole table and return this same entry. Default arguments are not part
    // of a member pointer, which is why updateGlyphs has its three false values repeated above.
    return info;
}

}  // namespace quarvel
