// The by-name tables of FontSymbol and BitmapFont; and the registration call.
#include "engine/graphics/fonts/BitmapFont.h"

#include "engine/graphics/fonts/DefaultFontGenerator.h"
#include "platform/display/Graphics.h"
#include "platform/geom/Rectangle.h"
#include "runtime/LiveTable.h"
#include "runtime/ClassBuilder.h"

namespace quarvel::fonts {

using platform::BitmapData;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

// The static local keeps the record from the first call, so later calls return the same one.
const runtime::ClassInfo& FontSymbol::staticClass() {
    using runtime::ClassBuilder;
    static const runtime::ClassInfo& info = runtime::define<FontSymbol>(
        "com.quarvel.graphics.fonts.FontSymbol", &runtime::Object::staticClass(), [](ClassBuilder<FontSymbol>& b) {
            // A default constructor is enough because the four integers start at 0 and are open as
            // fields afterwards.
            b.constructor<>()
                .field("xoffset", &FontSymbol::xoffset)
                .field("yoffset", &FontSymbol::yoffset)
                .field("xadvance", &FontSymbol::xadvance)
                .field("tileID", &FontSymbol::tileID);
        });
    return info;
}

// Members whose C++ signature fits are bound directly; those taking vectors, XML nodes or
// references go through lambdas that convert the arguments first. _flags is offered through a
// getter that returns its present value, whereas skipFlags is bound by address.
const runtime::ClassInfo& BitmapFont::staticClass() {
    using runtime::Args;
    using runtime::ClassBuilder;
    static const runtime::ClassInfo& info = runtime::define<BitmapFont>(
        "com.quarvel.graphics.fonts.BitmapFont", &runtime::Object::staticClass(), [](ClassBuilder<BitmapFont>& b) {
            b.constructor<>()
                .computedField("_glyphs",
                               [](BitmapFont& f) -> Dynamic {
                                   // A disposed font shows a null value here, which callers can
                                   // tell apart from a font with an empty table.
                                   if (!f._glyphs) return {};
                                   // A new map is built on each read, keyed by the code in
                                   // decimal, so "A" is found under "65". Adding or removing keys
                                   // in it does not reach the font; use setGlyph for that. Reading
                                   // it in a loop rebuilds it each time.
                                   auto m = make<runtime::Map>();
                                   for (const auto& [code, s] : *f._glyphs) m->set(std::to_string(code), Dynamic(s));
                                   return Dynamic(m);
                               })
                .field("_num_letters", &BitmapFont::_num_letters)
                .field("_tileSheet", &BitmapFont::_tileSheet)
                .field("_glyphString", &BitmapFont::_glyphString)
                .field("_maxHeight", &BitmapFont::_maxHeight)
                .field("_point", &BitmapFont::_point)
                .property("numLetters", &BitmapFont::get_numLetters, nullptr)
                .method("get_numLetters", &BitmapFont::get_numLetters)
                .method("loadPixelizer", 2,
                        [](BitmapFont& f, Args a) {
                            // A null letters argument becomes an empty string, so the cells are
                            // still cut but get code 0. The loader returns the font itself,
                            // wrapped again in a Ref so that calls can be chained.
                            return Dynamic(Ref<BitmapFont>(f.loadPixelizer(runtime::arg(a, 0).as<BitmapData>(),
                                                                           runtime::arg(a, 1).isNull()
                                                                               ? std::string()
                                                                               : runtime::arg(a, 1).toString())));
                        })
                // The description as its XML text; text that is not XML loads nothing.
                .method("loadAngelCode", 2,
                        [](BitmapFont& f, Args a) {
                            pugi::xml_document doc;
                            const Dynamic& text = runtime::arg(a, 1);
                            // Both tests run before the loader, so a bad description leaves the
                            // glyphs already in the font untouched, where a call to the loader
                            // would have reset them first. The caller sees a null result instead
                            // of the font.
                            if (!text.isString() || !doc.load_string(text.stringValue().c_str())) return Dynamic();
                            // Takes the overload with a single image, so glyphs on pages other
                            // than 0 are left out. The XML document lives only for this call.
                            return Dynamic(Ref<BitmapFont>(f.loadAngelCode(runtime::arg(a, 0).as<BitmapData>(), doc)));
                        })
                .method("reset", &BitmapFont::reset)
                // Fills the given list with the cells' rectangles.
                .method("prepareBitmapData", 2,
                        [](BitmapFont& f, Args a) {
                            // The C++ method fills a vector of plain rectangles, so they are
                            // gathered here and then turned into objects for the caller's list.
                            std::vector<platform::Rectangle> cells;
                            Ref<BitmapData> out = f.prepareBitmapData(runtime::arg(a, 0).as<BitmapData>(), cells);
                            // If argument 1 is not an array the rectangles are dropped, but the
                            // keyed image is still returned. Entries already in the list stay,
                            // with the new ones after them.
                            if (Ref<runtime::Array> list = runtime::arg(a, 1).asArray())
                                for (const platform::Rectangle& r : cells)
                                    list->push(Dynamic(make<platform::Rectangle>(r.x, r.y, r.width, r.height)));
                            return Dynamic(out);
                        })
                .method("setGlyph", 6,
                        [](BitmapFont& f, Args a) {
                            Ref<platform::Rectangle> r = runtime::arg(a, 1).as<platform::Rectangle>();
                            // setGlyph takes the rectangle by reference, so a missing one has to
                            // be stopped here; the font is then left unchanged.
                            if (!r) return Dynamic();
                            f.setGlyph(runtime::arg(a, 0).toInt(), *r, runtime::arg(a, 2).toInt(), runtime::arg(a, 3).toInt(),
                                       runtime::arg(a, 4).toInt(), runtime::arg(a, 5).toInt());
                            return Dynamic();
                        })
                .method("dispose", &BitmapFont::dispose)
                .method("render", 10,
                        [](BitmapFont& f, Args a) {
                            Ref<runtime::Array> out = runtime::arg(a, 0).as<runtime::Array>();
                            // Without an output array there is nowhere to put the records, so
                            // nothing is rendered and the pen stays where it was.
                            if (!out) return Dynamic();
                            std::vector<double> data;
                            // Argument 9 decides whether the colour is applied; leaving it null
                            // means true, the same default as in C++.
                            const auto& u = runtime::arg(a, 9);
                            // Positions follow the C++ parameters. A null text is rendered as
                            // empty, a null scale counts as 1.0 and not as zero, and argument 8 is
                            // ignored, with 0 passed in its place.
                            f.render(data, runtime::arg(a, 1).isNull() ? std::string() : runtime::arg(a, 1).toString(),
                                     runtime::arg(a, 2).toInt(), runtime::arg(a, 3).toFloat(),
                                     runtime::arg(a, 4).toInt(), runtime::arg(a, 5).toInt(),
                                     runtime::arg(a, 6).toInt(),
                                     runtime::arg(a, 7).isNull() ? 1.0 : runtime::arg(a, 7).toFloat(), 0,
                                     u.isNull() ? true : u.toBool());
                            // The records are added after whatever the array already holds, so
                            // several render calls can build one batch.
                            for (double d : data) out->push(Dynamic(d));
                            return Dynamic();
                        })
                .method("toARGB", &BitmapFont::toARGB)
                .method("drawText", 4,
                        [](BitmapFont& f, Args a) {
                            Ref<platform::Graphics> target = runtime::arg(a, 0).as<platform::Graphics>();
                            Ref<runtime::Array> records = runtime::arg(a, 1).asArray();
                            // The target is dereferenced below, so both arguments have to be
                            // present; otherwise nothing is drawn.
                            if (!target || !records) return Dynamic();
                            std::vector<double> data;
                            // Each entry is converted to a double in order. The order matters
                            // because the array is a flat run of records, nine numbers per glyph,
                            // or three when skipFlags was set during render.
                            for (const Dynamic& d : records->items) data.push_back(d.toFloat());
                            f.drawText(*target, data, runtime::arg(a, 2).toBool(), runtime::arg(a, 3).toInt());
                            return Dynamic();
                        })
                .method("getTextWidth", &BitmapFont::getTextWidth, {Dynamic(0), Dynamic(1.0)},
                        runtime::CastMode::Lenient)
                .method("getFontHeight", &BitmapFont::getFontHeight)
                .method("containsCharacter", &BitmapFont::containsCharacter)
                .staticValue("_flags", [] { return Dynamic(BitmapFont::_flags); })
                .staticVar("skipFlags", &BitmapFont::skipFlags)
                .staticValue("_storedFonts",
                             [] {
                                 // Unlike _glyphs, no entries are copied: the table is given a
                                 // getter for the address of _storedFonts, along with conversions
                                 // for keys and for values in both directions. A null key is
                                 // turned into the empty string.
                                 return Dynamic(runtime::liveTable<decltype(BitmapFont::_storedFonts)>(
                                     [] { return &BitmapFont::_storedFonts; },
                                     [](const Dynamic& k) { return k.isNull() ? std::string() : k.toString(); },
                                     [](const Ref<BitmapFont>& f) { return Dynamic(f); },
                                     [](const Dynamic& v) { return v.as<BitmapFont>(); }));
                             })
                .staticValue("ZERO_POINT", [] { return Dynamic(BitmapFont::ZERO_POINT); })
                .staticFunction("store", 2,
                                [](Args a) {
                                    // Goes through the same store as C++ callers, so a name
                                    // already in use gets the new font in place of the old one.
                                    BitmapFont::store(runtime::arg(a, 0).toString(),
                                                      runtime::arg(a, 1).as<BitmapFont>());
                                    return Dynamic();
                                })
                .staticFunction("fetch", 1, [](Args a) {
                    // An unknown name yields a null font, so the result has to be tested before
                    // use.
                    return Dynamic(BitmapFont::fetch(runtime::arg(a, 0).toString()));
                });
        });
    return info;
}

// Each call is made for its side effect of building the class record, and the returned references
// are not needed. Calling this again does no harm for the two classes above, since their records
// sit in static locals. A class added to this group needs its own line here to be registered along
// with the others.
void registerBitmapFontClasses() {
    FontSymbol::staticClass();
    BitmapFont::staticClass();
    DefaultFontGenerator::staticClass();
}

}  // namespace quarvel::fonts
