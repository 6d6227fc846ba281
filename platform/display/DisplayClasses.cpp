// Registry tables of the display classes.
#include "platform/display/DisplayClasses.h"

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/GLView.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/Tilesheet.h"
#include "platform/geom/GeomClasses.h"
#include "runtime/ClassBuilder.h"

namespace platform {

using runtime::ClassBuilder;
using runtime::define;
using runtime::Dynamic;

// The table is held in a function-local static, so define runs on the first call only and later
// calls return the same reference. Passing the base's staticClass() as an argument means the base
// table is complete before define starts on this one. The other staticClass functions here work
// the same way.
const runtime::ClassInfo& DisplayObject::staticClass() {
    static const runtime::ClassInfo& info = define<DisplayObject>(
        "platform.display.DisplayObject", &runtime::Object::staticClass(), [](ClassBuilder<DisplayObject>& b) {
            // Most entries bind a getter and setter pair directly. blendMode goes through the text
            // accessors, so callers of the table see a mode as its name and not as an enum number.
            // name turns null into an empty string before setName, which takes text. parent has a
            // getter and no setter.
            b.property("x", &DisplayObject::x, &DisplayObject::setX, true)
                .property("y", &DisplayObject::y, &DisplayObject::setY, true)
                .property("scaleX", &DisplayObject::scaleX, &DisplayObject::setScaleX, true)
                .property("scaleY", &DisplayObject::scaleY, &DisplayObject::setScaleY, true)
                .property("rotation", &DisplayObject::rotation, &DisplayObject::setRotation, true)
                .property("alpha", &DisplayObject::alpha, &DisplayObject::setAlpha, true)
                .property("visible", &DisplayObject::visible, &DisplayObject::setVisible, true)
                .property("width", &DisplayObject::width, &DisplayObject::setWidth, true)
                .property("height", &DisplayObject::height, &DisplayObject::setHeight, true)
                .property("mouseEnabled", &DisplayObject::mouseEnabled, &DisplayObject::setMouseEnabled, true)
                .property("blendMode", &DisplayObject::blendModeText, &DisplayObject::setBlendModeText, true)
                .computedField(
                    "name", [](DisplayObject& o) { return Dynamic(o.name()); },
                    [](DisplayObject& o, const Dynamic& v) { o.setName(v.isNull() ? std::string() : v.toString()); })
                .computedField(
                    "filters", [](DisplayObject& o) { return o.filters(); },
                    [](DisplayObject& o, const Dynamic& v) { o.setFilters(v); })
                .computedField("parent", [](DisplayObject& o) {
                    // static_cast makes no check at run time, so this relies on parent() pointing
                    // to a DisplayObject. A null pointer stays null through the cast.
                    return Dynamic(runtime::Ref<DisplayObject>(static_cast<DisplayObject*>(o.parent())));
                });
        });
    return info;
}

const runtime::ClassInfo& DisplayObjectContainer::staticClass() {
    static const runtime::ClassInfo& info =
        define<DisplayObjectContainer>("platform.display.DisplayObjectContainer", &DisplayObject::staticClass(),
                                       [](ClassBuilder<DisplayObjectContainer>& b) {
                                           // These take fixed arguments and can be bound as member
                                           // pointers with no lambda. The nullptr in place of a
                                           // setter leaves numChildren without a way to write it
                                           // from here; the count follows from the add and remove
                                           // calls.
                                           b.method("addChild", &DisplayObjectContainer::addChild)
                                               .method("addChildAt", &DisplayObjectContainer::addChildAt)
                                               .method("removeChild", &DisplayObjectContainer::removeChild)
                                               .method("removeChildAt", &DisplayObjectContainer::removeChildAt)
                                               .method("getChildAt", &DisplayObjectContainer::getChildAt)
                                               .method("contains", &DisplayObjectContainer::contains)
                                               .property("numChildren", &DisplayObjectContainer::numChildren, nullptr);
                                       });
    return info;
}

// Unlike its two bases, whose tables list no constructor, this one registers one without
// arguments. Child handling is not repeated here, since it belongs to the DisplayObjectContainer
// table named as the base.
const runtime::ClassInfo& Sprite::staticClass() {
    static const runtime::ClassInfo& info = define<Sprite>(
        "platform.display.Sprite", &DisplayObjectContainer::staticClass(),
        [](ClassBuilder<Sprite>& b) { b.constructor<>().property("graphics", &Sprite::graphicsRef, nullptr); });
    return info;
}

// Offers the same graphics property as Sprite but names DisplayObject as its base, so the child
// methods are not part of its chain of tables.
const runtime::ClassInfo& Shape::staticClass() {
    static const runtime::ClassInfo& info =
        define<Shape>("platform.display.Shape", &DisplayObject::staticClass(),
                      [](ClassBuilder<Shape>& b) { b.constructor<>().property("graphics", &Shape::graphicsRef, nullptr); });
    return info;
}

const runtime::ClassInfo& Bitmap::staticClass() {
    static const runtime::ClassInfo& info =
        define<Bitmap>("platform.display.Bitmap", &DisplayObject::staticClass(), [](ClassBuilder<Bitmap>& b) {
            // The braced values are the defaults for the three constructor parameters, in the same
            // order: a null bitmapData, "auto" and false. Adding or moving a parameter means
            // changing this list with it.
            b.constructor<runtime::Ref<BitmapData>, std::string, bool>({Dynamic(), Dynamic("auto"), Dynamic(false)})
                .field("bitmapData", &Bitmap::bitmapData)
                .field("smoothing", &Bitmap::smoothing)
                .field("pixelSnapping", &Bitmap::pixelSnapping);
        });
    return info;
}

const runtime::ClassInfo& Stage::staticClass() {
    static const runtime::ClassInfo& info =
        define<Stage>("platform.display.Stage", &DisplayObjectContainer::staticClass(), [](ClassBuilder<Stage>& b) {
            // No constructor or factory is registered, unlike Sprite or Shape. The first five
            // members are bound as plain fields, so a write stores the value and runs no setter,
            // while displayState goes through setDisplayState.
            b.field("stageWidth", &Stage::stageWidth)
                .field("stageHeight", &Stage::stageHeight)
                .field("align", &Stage::align)
                .field("scaleMode", &Stage::scaleMode)
                .field("frameRate", &Stage::frameRate)
                .property("displayState", &Stage::displayState, &Stage::setDisplayState, true);
        });
    return info;
}

const runtime::ClassInfo& GLView::staticClass() {
    static const runtime::ClassInfo& info =
        define<GLView>("platform.display.GLView", &DisplayObject::staticClass(), [](ClassBuilder<GLView>& b) {
            b.constructor<>();
        });
    return info;
}

const runtime::ClassInfo& Graphics::staticClass() {
    static const runtime::ClassInfo& info =
        define<Graphics>("platform.display.Graphics", &runtime::Object::staticClass(), [](ClassBuilder<Graphics>& b) {
            // Calls whose arguments are all required are bound directly. The three below use
            // lambdas because they have optional arguments, and a null there has to be told apart
            // from a given number.
            b.method("clear", &Graphics::clear)
                .method("endFill", &Graphics::endFill)
                .method("moveTo", &Graphics::moveTo)
                .method("lineTo", &Graphics::lineTo)
                .method("drawRect", &Graphics::drawRect)
                .method("drawCircle", &Graphics::drawCircle)
                .method("drawRoundRect", 6,
                        [](Graphics& g, runtime::Args a) {
                            // eh stays empty when argument 5 is null, so drawRoundRect can tell a
                            // missing value from an explicit 0.
                            std::optional<double> eh;
                            if (!runtime::arg(a, 5).isNull()) eh = runtime::arg(a, 5).toFloat();
                            g.drawRoundRect(runtime::arg(a, 0).toFloat(), runtime::arg(a, 1).toFloat(),
                                            runtime::arg(a, 2).toFloat(), runtime::arg(a, 3).toFloat(),
                                            runtime::arg(a, 4).toFloat(), eh);
                            return Dynamic();
                        })
                .method("beginFill", 2,
                        [](Graphics& g, runtime::Args a) {
                            // The colour arrives as a signed integer and the cast keeps its bits.
                            // A null alpha means fully opaque, 1.0, whereas an explicit 0 is
                            // passed on as 0.
                            g.beginFill(static_cast<std::uint32_t>(runtime::arg(a, 0).toInt()),
                                        runtime::arg(a, 1).isNull() ? 1.0 : runtime::arg(a, 1).toFloat());
                            return Dynamic();
                        })
                .method("lineStyle", 3, [](Graphics& g, runtime::Args a) {
                    // A null first argument selects the overload without arguments, and the colour
                    // and alpha are then not read. A thickness of 0 is not null and takes the
                    // other branch with its colour and alpha.
                    if (runtime::arg(a, 0).isNull())
                        g.lineStyle();
                    else
                        g.lineStyle(runtime::arg(a, 0).toFloat(), static_cast<std::uint32_t>(runtime::arg(a, 1).toInt()),
                                    runtime::arg(a, 2).isNull() ? 1.0 : runtime::arg(a, 2).toFloat());
                    return Dynamic();
                });
        });
    return info;
}

const runtime::ClassInfo& BitmapData::staticClass() {
    static const runtime::ClassInfo& info = define<BitmapData>(
        "platform.display.BitmapData", &runtime::Object::staticClass(), [](ClassBuilder<BitmapData>& b) {
            // Uses a factory, not a constructor binding, so that objects come from
            // BitmapData::create and the null checks below can supply the defaults.
            b.factory([](runtime::Args a) -> runtime::Ref<runtime::Object> {
                 // Null gives opaque white, the same default create declares. An explicit 0 is
                 // kept, so a transparent image can start out clear.
                 std::uint32_t fill = runtime::arg(a, 3).isNull() ? 0xFFFFFFFFu
                                                                  : static_cast<std::uint32_t>(runtime::arg(a, 3).toInt());
                 bool transparent = runtime::arg(a, 2).isNull() ? true : runtime::arg(a, 2).toBool();
                 return BitmapData::create(runtime::arg(a, 0).toInt(), runtime::arg(a, 1).toInt(), transparent, fill);
             })
                .property("width", &BitmapData::width, nullptr, true)
                .property("height", &BitmapData::height, nullptr, true)
                .property("transparent", &BitmapData::transparent, nullptr, true)
                .method("clone", &BitmapData::clone)
                .method("dispose", &BitmapData::dispose)
                .method("fillRect", 2,
                        [](BitmapData& d, runtime::Args a) {
                            // When the first argument yields no Rectangle the call leaves the
                            // image alone and still returns an empty Dynamic, with no error
                            // raised.
                            if (auto r = runtime::arg(a, 0).as<Rectangle>())
                                d.fillRect(*r, static_cast<std::uint32_t>(runtime::arg(a, 1).toInt()));
                            return Dynamic();
                        })
                .method("copyPixels", 6,
                        [](BitmapData& d, runtime::Args a) {
                            auto src = runtime::arg(a, 0).as<BitmapData>();
                            auto r = runtime::arg(a, 1).as<Rectangle>();
                            auto p = runtime::arg(a, 2).as<Point>();
                            // Source, rectangle and destination point are dereferenced below, so a
                            // missing one ends the call before any pixel is copied.
                            if (!src || !r || !p) return Dynamic();
                            // These two are optional. copyPixels takes them as pointers whose
                            // default is null, so an empty result here means no alpha image or no
                            // alpha point. The local variables stay in scope until the copy has
                            // returned, which keeps the pointers from get() valid.
                            auto alpha = runtime::arg(a, 3).as<BitmapData>();
                            auto ap = runtime::arg(a, 4).as<Point>();
                            d.copyPixels(*src, *r, *p, alpha.get(), ap.get(), runtime::arg(a, 5).toBool());
                            return Dynamic();
                        })
                .method("getPixel", 2,
                        [](BitmapData& d, runtime::Args a) {
                            // getPixel masks the alpha off, so the result is between 0 and
                            // 0xFFFFFF and does not turn negative in the cast.
                            return Dynamic(static_cast<std::int32_t>(d.getPixel(runtime::arg(a, 0).toInt(), runtime::arg(a, 1).toInt())));
                        })
                .method("getPixel32", 2,
                        [](BitmapData& d, runtime::Args a) {
                            // The alpha fills the top byte, so a pixel with alpha 128 or more
                            // comes back negative: opaque black, 0xFF000000, reads as -16777216.
                            // Callers should compare bits and not order.
                            return Dynamic(static_cast<std::int32_t>(d.getPixel32(runtime::arg(a, 0).toInt(), runtime::arg(a, 1).toInt())));
                        })
                .method("setPixel", 3,
                        [](BitmapData& d, runtime::Args a) {
                            d.setPixel(runtime::arg(a, 0).toInt(), runtime::arg(a, 1).toInt(),
                                       static_cast<std::uint32_t>(runtime::arg(a, 2).toInt()));
                            return Dynamic();
                        })
                .method("setPixel32", 3, [](BitmapData& d, runtime::Args a) {
                    // The reverse of the cast in getPixel32: -16777216 becomes 0xFF000000 again,
                    // so a value read there can be written back unchanged.
                    d.setPixel32(runtime::arg(a, 0).toInt(), runtime::arg(a, 1).toInt(),
                                 static_cast<std::uint32_t>(runtime::arg(a, 2).toInt()));
                    return Dynamic();
                });
        });
    return info;
}

const runtime::ClassInfo& Tilesheet::staticClass() {
    static const runtime::ClassInfo& info = define<Tilesheet>(
        "platform.display.Tilesheet", &runtime::Object::staticClass(), [](ClassBuilder<Tilesheet>& b) {
            // The constructor has no default for its image, unlike Bitmap's. The constants are
            // supplied by small lambdas that read the C++ values, so the numbers are kept in one
            // place.
            b.constructor<runtime::Ref<BitmapData>>()
                .staticValue("TILE_SCALE", [] { return Dynamic(Tilesheet::TILE_SCALE); })
                .staticValue("TILE_ROTATION", [] { return Dynamic(Tilesheet::TILE_ROTATION); })
                .staticValue("TILE_RGB", [] { return Dynamic(Tilesheet::TILE_RGB); })
                .staticValue("TILE_ALPHA", [] { return Dynamic(Tilesheet::TILE_ALPHA); })
                .staticValue("TILE_BLEND_NORMAL", [] { return Dynamic(Tilesheet::TILE_BLEND_NORMAL); })
                .staticValue("TILE_BLEND_ADD", [] { return Dynamic(Tilesheet::TILE_BLEND_ADD); })
                .staticValue("TILE_BLEND_MULTIPLY", [] { return Dynamic(Tilesheet::TILE_BLEND_MULTIPLY); })
                .staticValue("TILE_BLEND_SCREEN", [] { return Dynamic(Tilesheet::TILE_BLEND_SCREEN); })
                .method("addTileRect", 2, [](Tilesheet& t, runtime::Args a) {
                    auto r = runtime::arg(a, 0).as<Rectangle>();
                    auto c = runtime::arg(a, 1).as<Point>();
                    // Without a Rectangle no tile is added and the result is an empty Dynamic,
                    // which a caller can tell from the value addTileRect returns.
                    if (!r) return Dynamic();
                    // The point is optional: c.get() is null when none was given, and addTileRect
                    // receives that null.
                    return Dynamic(t.addTileRect(*r, c.get()));
                });
        });
    return info;
}

// Calls each staticClass() for its side effect of running define and drops the result. A new
// display class needs a line here, or its table is not built until something else asks for it.
// Bases are listed before derived classes, though each table would pull in its own base anyway.
// Calling this again does not rebuild the tables in this file, since their statics are already
// set.
void registerDisplayClasses() {
    // The geometry classes come first because the BitmapData and Tilesheet methods take Rectangle
    // and Point arguments.
    registerGeomClasses();
    DisplayObject::staticClass();
    DisplayObjectContainer::staticClass();
    Sprite::staticClass();
    Shape::staticClass();
    Bitmap::staticClass();
    Stage::staticClass();
    GLView::staticClass();
    Graphics::staticClass();
    BitmapData::staticClass();
    Tilesheet::staticClass();
}

}  // namespace platform
