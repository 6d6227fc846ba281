// The by-name table of G.
#include "engine/graphics/G.h"

#include "engine/data/Font.h"
#include "engine/world/Actor.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

// Describes the drawing class to the runtime, so that its state and drawing calls can be reached
// by string name. Most fields are bound straight to members, so a write by name takes effect at
// the next call that reads them. The pen coordinates go through setters instead, because they
// share hidden camera-shift state with the drawing methods. The blend mode is exchanged as its
// name, and the two number lists are handed out as runtime arrays. drawImage restates its default
// angle of 0 here, which must stay in step with the class declaration.
const runtime::ClassInfo& G::staticClass() {
    using B = runtime::ClassBuilder<G>;
    // The description is built once, on the first call, and shared by later ones.
    static const runtime::ClassInfo& info =
        runtime::define<G>("com.quarvel.graphics.G", &runtime::Object::staticClass(), [](B& b) {
            b.constructor<>()
                .field("defaultFont", &G::defaultFont)
                .field("graphics", &G::graphics)
                .field("canvas", &G::canvas)
                // A pen put in place by name (the engine's drawing pass) holds no shift.
                .computedField(
                    "x", [](G& g) { return runtime::Dynamic(g.x); },
                    [](G& g, const runtime::Dynamic& v) {
                        // The recorded shift must go before the pen is replaced, or a later
                        // undoShift would subtract it from a value that never held it. With a
                        // shift of 50 recorded, writing 10 and then ending the graphics would
                        // leave x at -40.
                        g.dropShift();
                        g.x = v.toFloat();
                    })
                .computedField(
                    "y", [](G& g) { return runtime::Dynamic(g.y); },
                    [](G& g, const runtime::Dynamic& v) {
                        // If x was written just before, the record is already empty and this
                        // changes nothing; it matters when y is written first or alone.
                        g.dropShift();
                        g.y = v.toFloat();
                    })
                .field("scaleX", &G::scaleX)
                .field("scaleY", &G::scaleY)
                .field("alpha", &G::alpha)
                .computedField(
                    "blendMode", [](G& g) { return runtime::Dynamic(platform::blendModeName(g.blendMode)); },
                    [](G& g, const runtime::Dynamic& v) {
                        // A name that does not parse falls back to NORMAL rather than keeping the
                        // previous mode.
                        g.blendMode = platform::parseBlendMode(v.toString()).value_or(platform::BlendMode::NORMAL);
                    })
                .field("strokeSize", &G::strokeSize)
                .field("fillColor", &G::fillColor)
                .field("strokeColor", &G::strokeColor)
                .field("font", &G::font)
                .field("fontData", &G::fontData)
                .field("mtx", &G::mtx)
                .field("rect", &G::rect)
                .field("rect2", &G::rect2)
                .field("point", &G::point)
                .field("point2", &G::point2)
                .computedField("data",
                               [](G& g) {
                                   // The array is a copy and no setter is given, so changing it
                                   // does not alter the next tile record. It holds three zeros at
                                   // first, then four numbers after an image drawn at angle 0, or
                                   // five after a rotated one.
                                   auto out = runtime::make<runtime::Array>();
                                   for (double d : g.data) out->push(runtime::Dynamic(d));
                                   return runtime::Dynamic(out);
                               })
                .field("drawPoly", &G::drawPoly)
                .field("pointCounter", &G::pointCounter)
                .field("firstX", &G::firstX)
                .field("firstY", &G::firstY)
                .field("drawActor", &G::drawActor)
                .field("actor", &G::actor)
                .computedField("drawData",
                               [](G& g) {
                                   // Also a copy, taken from the buffer that drawString clears and
                                   // refills, so it shows what the latest rendered text left
                                   // there.
                                   auto out = runtime::make<runtime::Array>();
                                   for (double d : g.drawData) out->push(runtime::Dynamic(d));
                                   return runtime::Dynamic(out);
                               })
                .staticVar("fontCache", &G::fontCache)
                .method("resetGraphicsSettings", &G::resetGraphicsSettings)
                .method("setFont", &G::setFont, {}, runtime::CastMode::Lenient)
                .method("startGraphics", &G::startGraphics)
                .method("endGraphics", &G::endGraphics)
                .method("translate", &G::translate)
                .method("moveTo", &G::moveTo)
                .method("translateToScreen", &G::translateToScreen)
                .method("translateToActor", &G::translateToActor, {}, runtime::CastMode::Lenient)
                .method("drawString", &G::drawString)
                .method("drawLine", &G::drawLine)
                .method("fillPixel", &G::fillPixel)
                .method("drawRect", &G::drawRect)
                .method("fillRect", &G::fillRect)
                .method("drawRoundRect", &G::drawRoundRect)
                .method("fillRoundRect", &G::fillRoundRect)
                .method("drawCircle", &G::drawCircle)
                .method("fillCircle", &G::fillCircle)
                .method("beginFillPolygon", &G::beginFillPolygon)
                .method("endDrawingPolygon", &G::endDrawingPolygon)
                .method("beginDrawPolygon", &G::beginDrawPolygon)
                .method("addPointToPolygon", &G::addPointToPolygon)
                .method("drawImage", &G::drawImage, {runtime::Dynamic(0.0)}, runtime::CastMode::Lenient)
                .method("toARGB", &G::toARGB)
                .method("resetFont", &G::resetFont);
        });
    return info;
}

}  // namespace quarvel
