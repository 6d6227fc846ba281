#pragma once
// The shape lists the descriptions hold, by name: each shape a read-only view
// handle that finds it by its place in the list at each use (gone once the
// list is shorter or its holder let it go), and shape handles turned back
// into shapes.

#include <cstddef>
#include <vector>

#include "engine/data/RegionShape.h"
#include "engine/physics/PhysicsHandles.h"
#include "runtime/Dynamic.h"

namespace quarvel {

inline const b2Shape& shapeOf(const RegionShape& s) { return asB2Shape(s); }
inline const b2Shape& shapeOf(const b2PolygonShape& s) { return s; }
inline const b2Shape& shapeOf(const b2EdgeShape& s) { return s; }

// Views of the shapes of the list `list()` gives (null once its holder has none).
template <class List>
runtime::Ref<runtime::Array> shapeViews(List list) {
    auto out = runtime::make<runtime::Array>();
    const auto* shapes = list();
    for (std::size_t i = 0; shapes && i < shapes->size(); ++i)
        out->push(runtime::Dynamic(ShapeRef::view(shapeOf((*shapes)[i]).GetType(), [list, i]() -> const b2Shape* {
            const auto* now = list();
            return now && i < now->size() ? &shapeOf((*now)[i]) : nullptr;
        })));
    return out;
}

// A definition's `shapes` by name, and the first of them (null for none).
template <class D>
runtime::Dynamic shapesField(D& d) {
    runtime::Ref<D> self(&d);
    return runtime::Dynamic(shapeViews([self] { return &self->shapes; }));
}
template <class D>
runtime::Dynamic firstShapeField(D& d) {
    runtime::Ref<runtime::Array> views = shapesField(d).asArray();
    return views->length() ? views->items[0] : runtime::Dynamic();
}

// The circles and set polygons of a list of shape handles, copied; anything
// else in the list is left out.
std::vector<RegionShape> shapesIn(const runtime::Dynamic& list);

}  // namespace quarvel
