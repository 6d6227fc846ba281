#include "engine/data/AutotileFormat.h"

#include <map>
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

Corners::Corners(Ref<platform::Point> tl, Ref<platform::Point> tr, Ref<platform::Point> bl, Ref<platform::Point> br)
    : tl(std::move(tl)), tr(std::move(tr)), bl(std::move(bl)), br(std::move(br)) {}

std::string Corners::toString() const {
    auto text = [](const Ref<platform::Point>& p) { return p ? p->toString() : std::string("null"); };
    return "TL: " + text(tl) + ", TR: " + text(tr) + ", BL: " + text(bl) + ", BR: " + text(br);
}

AutotileFormat::AutotileFormat(std::string name, std::int32_t id, std::int32_t tilesAcross, std::int32_t tilesDown,
                               const std::vector<Ref<Corners>>& corners)
    : name(std::move(name)), id(id), tilesAcross(tilesAcross), tilesDown(tilesDown) {
    animIndex.assign(MASKS, 0);
    std::map<const Corners*, std::int32_t> seen;
    std::int32_t next = 0;
    auto entry = [&](std::int32_t mask) -> Ref<Corners> {
        auto i = static_cast<std::size_t>(mask);
        return i < corners.size() ? corners[i] : Ref<Corners>();
    };
    for (std::int32_t mask = 0; mask < MASKS; ++mask) {
        const Corners* c = entry(mask).get();
        auto it = seen.find(c);
        if (it != seen.end()) {
            animIndex[static_cast<std::size_t>(mask)] = it->second;
        } else {
            animIndex[static_cast<std::size_t>(mask)] = next;
            seen.emplace(c, next++);
        }
    }
    defaultAnimationIndex = animIndex[MASKS - 1];
    autotileArrayLength = next;
    animCorners.assign(static_cast<std::size_t>(next), {});
    for (std::int32_t mask = 0; mask < MASKS; ++mask)
        animCorners[static_cast<std::size_t>(animIndex[static_cast<std::size_t>(mask)])] = entry(mask);
}

Ref<Corners> AutotileFormat::cornersFor(std::int32_t mask) const {
    if (mask < 0 || mask >= MASKS) return {};
    auto piece = static_cast<std::size_t>(animIndex[static_cast<std::size_t>(mask)]);
    return piece < animCorners.size() ? animCorners[piece] : Ref<Corners>();
}

namespace {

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
                    auto a = make<runtime::Array>();
                    for (const auto& c : f.animCorners) a->push(Dynamic(c));
                    return Dynamic(a);
                });
        });
    return info;
}

}  // namespace quarvel
