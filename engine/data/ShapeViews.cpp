/*
 * Turns a value holding shape handles into shapes the caller owns, in list order; a value that is
 * no array gives an empty list.
 */
#include "engine/data/ShapeViews.h"

namespace quarvel {

std::vector<RegionShape> shapesIn(const runtime::Dynamic& list) {
    std::vector<RegionShape> out;
    const runtime::Ref<runtime::Array> items = list.asArray();
    if (!items) return out;
    for (const runtime::Dynamic& v : items->items) {
        const runtime::Ref<ShapeRef> handle = v.as<ShapeRef>();
        std::optional<RegionShape> shape = handle ? handle->copy() : std::nullopt;
        if (!shape) continue;
        // A default-made Box2D polygon has no vertices, so it is dropped here.
        if (const auto* polygon = std::get_if<b2PolygonShape>(&*shape); polygon && polygon->m_count < 3) continue;
        out.push_back(std::move(*shape));
    }
    return out;
}

}  // namespace quarvel
