// The by-name tables of Autotile, Corners and AutotileFormat.
#include "engine/data/AutotileFormat.h"

#include <utility>

#include "runtime/ClassBuilder.h"
#include "runtime/IntList.h"

namespace quarvel {

using runtime::intList;
using runtime::ClassBuilder;
using runtime::define;
using runtime::Dynamic;
using runtime::make;
using runtime::Object;
using runtime::Ref;

namespace {

// Turns a script value into the corner list the AutotileFormat constructor takes. A value that is
// not an array gives an empty list. Every item is pushed in its place, since the position in the
// list is the neighbour mask: leaving out item 3 would make the corners of mask 4 answer for mask
// 3, and so on to the end.
std::vector<Ref<Corners>> cornersFrom(const Dynamic& list) {
    std::vector<Ref<Corners>> out;
    if (Ref<runtime::Array> a = list.asArray())
        for (const Dynamic& d : a->items) out.push_back(d.as<Corners>());
    return out;
}

}  // namespace

const runtime::ClassInfo& Autotile::staticClass() {
    static const runtime::ClassInfo& info = define<Object>(
        "com.quarvel.models.scene.Autotile", &Object::staticClass(), [](ClassBuilder<Object>& b) {
            // The first entry spells out std::pair so that the list has an element type, and the
            // bare braces after it convert to that type. Each getter captures its own copy of the
            // number, so it does not depend on the loop variables.
            for (auto [name, value] : {std::pair{"NO_AUTOTILE_DATA", NO_AUTOTILE_DATA}, {"CORNER_TL", CORNER_TL},
                                       {"CORNER_TR", CORNER_TR}, {"CORNER_BR", CORNER_BR}, {"CORNER_BL", CORNER_BL},
                                       {"SIDE_L", SIDE_L}, {"SIDE_T", SIDE_T}, {"SIDE_R", SIDE_R}, {"SIDE_B", SIDE_B}})
                b.staticValue(name, [value] { return Dynamic(value); });
        });
    return info;
}

const runtime::ClassInfo& Corners::staticClass() {
    static const runtime::ClassInfo& info =
        define<Corners>("com.quarvel.models.scene.Corners", &Object::staticClass(), [](ClassBuilder<Corners>& b) {
            // The order is tl, tr, bl, br, as in the C++ constructor. The corner bits of Autotile
            // run differently, with CORNER_BR (4) before CORNER_BL (8), so the two orders must not
            // be mixed when corners are built from a mask.
            b.constructor<Ref<platform::Point>, Ref<platform::Point>, Ref<platform::Point>, Ref<platform::Point>>()
                .field("tl", &Corners::tl)
                .field("tr", &Corners::tr)
                .field("bl", &Corners::bl)
                .field("br", &Corners::br)
                .method("toString", 0, [](Corners& c, runtime::Args) { return Dynamic(c.toString()); });
        });
    return info;
}

const runtime::ClassInfo& AutotileFormat::staticClass() {
    static const runtime::ClassInfo& info = define<AutotileFormat>(
        "com.quarvel.models.scene.AutotileFormat", &Object::staticClass(), [](ClassBuilder<AutotileFormat>& b) {
            // A factory stands in for a plain constructor binding because the fifth argument
            // arrives as a script array and has to pass through cornersFrom first. A null name is
            // replaced with an empty string before toString is reached.
            b.factory([](runtime::Args args) -> Ref<Object> {
                 const Dynamic& n = runtime::arg(args, 0);
                 return make<AutotileFormat>(n.isNull() ? std::string() : n.toString(), runtime::arg(args, 1).toInt(),
                                             runtime::arg(args, 2).toInt(), runtime::arg(args, 3).toInt(),
                                             cornersFrom(runtime::arg(args, 4)));
             })
                .field("autotileArrayLength", &AutotileFormat::autotileArrayLength)
                .field("defaultAnimationIndex", &AutotileFormat::defaultAnimationIndex)
                .field("name", &AutotileFormat::name)
                .field("id", &AutotileFormat::id)
                .field("tilesAcross", &AutotileFormat::tilesAcross)
                .field("tilesDown", &AutotileFormat::tilesDown)
                .computedField("animIndex", [](AutotileFormat& f) { return intList(f.animIndex); })
                .computedField("animCorners", [](AutotileFormat& f) {
                    // Each read builds a new array, so pushing to it leaves the format as it was,
                    // while the Corners objects in it are the format's own. Null entries are kept
                    // so that positions still match the numbers in animIndex.
                    auto a = make<runtime::Array>();
                    for (const auto& c : f.animCorners) a->push(Dynamic(c));
                    return Dynamic(a);
                });
        });
    return info;
}

}  // namespace quarvel
