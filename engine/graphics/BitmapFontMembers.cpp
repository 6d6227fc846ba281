// The by-name table of BitmapFont.
#include "engine/graphics/BitmapFont.h"

#include "runtime/ClassBuilder.h"

namespace quarvel::graphics {

using platform::BitmapData;
using runtime::make;

// Describes the bitmap font class to the runtime, so that its fields, statics and methods can be
// reached by string name. The description is chained to that of platform::Bitmap, which is passed
// as the parent. Plain fields are bound straight to members, while text goes through get_text and
// set_text, so writing it by name runs the setter, which a write to _text does not. The cell map
// and the call that takes a plain reference pass through small adapters. Default arguments are
// restated because member pointers carry none, so they must be changed together with the class
// declaration.
const runtime::ClassInfo& BitmapFont::staticClass() {
    using B = runtime::ClassBuilder<BitmapFont>;
    using F = BitmapFont;
    // The local static is initialised on the first call and later calls return the same
    // description.
    static const runtime::ClassInfo& info =
        runtime::define<F>("com.quarvel.graphics.BitmapFont", &platform::Bitmap::staticClass(), [](B& b) {
            // The four defaults belong to the last four parameters, the spacings and offsets. The
            // by-name constructor takes the font as a string; the overload over a ready image is
            // not registered.
            b.constructor<std::string, std::int32_t, std::int32_t, std::string, std::int32_t, std::int32_t,
                          std::int32_t, std::int32_t, std::int32_t>(
                 {runtime::Dynamic(0), runtime::Dynamic(0), runtime::Dynamic(0), runtime::Dynamic(0)})
                .field("align", &F::align)
                .field("multiLine", &F::multiLine)
                .field("autoUpperCase", &F::autoUpperCase)
                .field("customSpacingX", &F::customSpacingX)
                .field("customSpacingY", &F::customSpacingY)
                .field("_text", &F::_text)
                .field("fontSet", &F::fontSet)
                .field("offsetX", &F::offsetX)
                .field("offsetY", &F::offsetY)
                .field("characterWidth", &F::characterWidth)
                .field("characterHeight", &F::characterHeight)
                .field("characterSpacingX", &F::characterSpacingX)
                .field("characterSpacingY", &F::characterSpacingY)
                .field("characterPerRow", &F::characterPerRow)
                .computedField("grabData",
                               [](F& f) {
                                   // A new array with new rectangles is built on each read, so
                                   // changing the result leaves the font's cells as they are.
                                   auto out = make<runtime::Array>();
                                   for (const auto& [code, r] : f.grabData) {
                                       // The map yields codes in no fixed order, so the array may
                                       // only grow. With codes 65 and then 32, the first makes 66
                                       // slots and the second fits into them; resizing without the
                                       // test would cut the array to 33 and lose cell 65.
                                       if (code >= out->length()) out->items.resize(static_cast<std::size_t>(code) + 1);
                                       out->items[static_cast<std::size_t>(code)] =
                                           runtime::Dynamic(make<platform::Rectangle>(r.x, r.y, r.width, r.height));
                                   }
                                   return runtime::Dynamic(out);
                               })
                .property("text", &F::get_text, &F::set_text, true)
                .staticValue("ALIGN_LEFT", [] { return runtime::Dynamic(ALIGN_LEFT); })
                .staticValue("ALIGN_RIGHT", [] { return runtime::Dynamic(ALIGN_RIGHT); })
                .staticValue("ALIGN_CENTER", [] { return runtime::Dynamic(ALIGN_CENTER); })
                .hiddenStatic("TEXT_SET1")
                .hiddenStatic("TEXT_SET2")
                .hiddenStatic("TEXT_SET25")
                .staticValue("TEXT_SET3", [] { return runtime::Dynamic(TEXT_SET3); })
                .staticValue("TEXT_SET4", [] { return runtime::Dynamic(TEXT_SET4); })
                .staticValue("TEXT_SET5", [] { return runtime::Dynamic(TEXT_SET5); })
                .staticValue("TEXT_SET6", [] { return runtime::Dynamic(TEXT_SET6); })
                .staticValue("TEXT_SET7", [] { return runtime::Dynamic(TEXT_SET7); })
                .staticValue("TEXT_SET8", [] { return runtime::Dynamic(TEXT_SET8); })
                .staticValue("TEXT_SET9", [] { return runtime::Dynamic(TEXT_SET9); })
                .staticValue("TEXT_SET10", [] { return runtime::Dynamic(TEXT_SET10); })
                .staticValue("TEXT_SET11", [] { return runtime::Dynamic(TEXT_SET11); })
                .method("set_text", &F::set_text)
                .method("get_text", &F::get_text)
                .method("setText", &F::setText,
                        {runtime::Dynamic(false), runtime::Dynamic(0), runtime::Dynamic(0), runtime::Dynamic("left"),
                         runtime::Dynamic(false)})
                .method("buildBitmapFontText", &F::buildBitmapFontText)
                .method("getCharacter", &F::getCharacter)
                .method("pasteLine", 5,
                        [](F& f, runtime::Args a) {
                            // pasteLine takes its target by reference, so the argument is cast and
                            // tested before it is dereferenced. An argument that is no BitmapData
                            // pastes nothing.
                            if (auto target = runtime::arg(a, 0).as<BitmapData>())
                                f.pasteLine(*target, runtime::arg(a, 1).toString(), runtime::arg(a, 2).toInt(),
                                            runtime::arg(a, 3).toInt(), runtime::arg(a, 4).toInt());
                            return runtime::Dynamic();
                        })
                .method("getLongestLine", &F::getLongestLine)
                .method("removeUnsupportedCharacters", &F::removeUnsupportedCharacters, {runtime::Dynamic(true)});
        });
    return info;
}

}  // namespace quarvel::graphics
