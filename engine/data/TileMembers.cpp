// The by-name table of Tile.
#include "engine/data/Tile.h"

#include "engine/data/Tileset.h"
#include "runtime/ClassBuilder.h"
#include "runtime/IntList.h"

namespace quarvel {

using platform::Rectangle;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;
using runtime::intList;
using runtime::intsFrom;

// By-name access to a tile goes through conversions wherever the C++ type is a vector, a raw
// pointer or a reference parameter; the remaining fields and methods are bound directly.
const runtime::ClassInfo& Tile::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<Tile>(
        "com.quarvel.models.scene.Tile", &runtime::Object::staticClass(), [](runtime::ClassBuilder<Tile>& b) {
            b.factory([](runtime::Args args) -> Ref<runtime::Object> {
                 // Null metadata is turned into an empty string here, so the text form of a null
                 // value never reaches the tile.
                 const Dynamic& meta = runtime::arg(args, 2);
                 // The parent is passed on as a raw pointer, so the new tile does not keep its
                 // tileset alive.
                 return make<Tile>(runtime::arg(args, 0).toInt(), runtime::arg(args, 1).toInt(),
                                   meta.isNull() ? std::string() : meta.toString(), runtime::arg(args, 3).toInt(),
                                   intsFrom(runtime::arg(args, 4)), runtime::arg(args, 5).as<AutotileFormat>(),
                                   runtime::arg(args, 6).as<runtime::IntMap>(), runtime::arg(args, 7).as<Tileset>().get());
             })
                .field("tileID", &Tile::tileID)
                .field("collisionID", &Tile::collisionID)
                .field("metadata", &Tile::metadata)
                .field("frameIndex", &Tile::frameIndex)
                .computedField("parent", [](Tile& t) { return Dynamic(t.parent); })
                .field("autotileFormat", &Tile::autotileFormat)
                .computedField("autotiles",
                               [](Tile& t) {
                                   // A tile that is no autotile reads as null by name, although
                                   // its C++ vector is merely empty.
                                   if (!t.autotileFormat) return Dynamic();
                                   // The array is a copy made for this read: pushing to it does
                                   // not add a piece to the tile. The durations entry below can
                                   // also be written, and replaces the whole list.
                                   auto a = make<runtime::Array>();
                                   for (const auto& x : t.autotiles) a->push(Dynamic(x));
                                   return Dynamic(a);
                               })
                .field("autotileMergeSet", &Tile::autotileMergeSet)
                .field("pixels", &Tile::pixels)
                .computedField(
                    "durations", [](Tile& t) { return intList(t.durations); },
                    [](Tile& t, const Dynamic& v) { t.durations = intsFrom(v); })
                .field("frames", &Tile::frames)
                .field("currFrame", &Tile::currFrame)
                .field("currTime", &Tile::currTime)
                .field("updateSource", &Tile::updateSource)
                .field("data", &Tile::data)
                .method("update", &Tile::update)
                .method("getSource", &Tile::getSource)
                .method("loadGraphics", &Tile::loadGraphics)
                .method("unloadGraphics", &Tile::unloadGraphics)
                .method("loadAnimationPixels", &Tile::loadAnimationPixels)
                .method("createAutotileAnimations", 2,
                        [](Tile& t, runtime::Args args) {
                            Ref<platform::BitmapData> img = runtime::arg(args, 0).as<platform::BitmapData>();
                            Ref<AutotileFormat> format = runtime::arg(args, 1).as<AutotileFormat>();
                            // The format is dereferenced below, so it must not be null. A null
                            // image also returns null here, while the C++ method would return an
                            // empty list.
                            if (!img || !format) return Dynamic();
                            auto out = make<runtime::Array>();
                            // An image that yields no pieces, for example because the format has
                            // no columns, gives an empty array, so callers can tell it from the
                            // null above.
                            for (const auto& piece : t.createAutotileAnimations(img, *format)) out->push(Dynamic(piece));
                            return Dynamic(out);
                        })
                .method("sourceRect", 2,
                        [](Tile& t, runtime::Args args) {
                            Ref<platform::Point> p = runtime::arg(args, 0).as<platform::Point>();
                            // The C++ method takes the point by reference, so a missing one has to
                            // be caught before the call.
                            if (!p) return Dynamic();
                            // The result is the shared Tile::rect, not a copy. A caller that keeps
                            // it will see its position change with the next sourceRect call. The
                            // "rect" entry below can also swap that object for another.
                            return Dynamic(t.sourceRect(*p, runtime::arg(args, 1).toInt()));
                        })
                .staticValue(
                    "rect", [] { return Dynamic(Tile::rect); },
                    [](const Dynamic& v) { Tile::rect = v.as<Rectangle>(); });
        });
    return info;
}

}  // namespace quarvel
