// The comic frame's attributes and by-name table: its fields, the statics of
// the page and its blocks.
#include "game/presentation/ComixFrame.h"

#include "game/support/BehaviorClass.h"
#include "runtime/ClassBuilder.h"
#include "runtime/IntMap.h"

namespace scripts {

// The return type is deduced from this body, so it must stand before any use of attributes() in
// the same source file; other files that include the header cannot call it.
const auto& ComixFrame::attributes() {
    static constexpr auto rows = scripts::attributes(attr("Order", "Order", &Self::Order),
                                                     attr("ShowTime", "ShowTime", &Self::ShowTime),
                                                     attr("DontMove", "DontMove", &Self::DontMove));
    return rows;
}

// Names in this table are what by-name access relies on, so renaming a C++ member must leave its
// string alone. runOrder(), holdEnded() and resetForTesting() are not listed.
const runtime::ClassInfo& ComixFrame::staticClass() {
    return defineBehavior<Self>("scripts.ComixFrame", [](auto& b) {
        b.field("x", &Self::x)
            .field("y", &Self::y)
            .field("scale", &Self::scale)
            // Read by name: the panels registered now, by Order; null before
            // the first comic.
            .staticValue("frames",
                         [] {
                             if (!hasRegistry()) return runtime::Dynamic();
                             // A new map is filled on each run of this lambda, so adding or
                             // removing entries in it leaves the registry as it was. Before a
                             // registry exists the answer is null; after a scene ends it is an
                             // empty map.
                             auto byOrder = runtime::make<runtime::IntMap>();
                             for (const auto& [order, panel] : frames()) byOrder->set(order, runtime::Dynamic(panel));
                             return runtime::Dynamic(byOrder);
                         })
            .staticVar("currentFrame", &Self::currentFrame)
            .staticVar("skipped", &Self::skipped)
            .staticFunction("initFrames", &Self::initFrames)
            .staticFunction("next", &Self::next)
            .staticFunction("skip", &Self::skip)
            .method("init", &Self::init)
            .method("update", &Self::update)
            .method("draw", &Self::draw)
            .method("runFrame", &Self::runFrame)
            .method("skipFrame", &Self::skipFrame)
            .method("onUpdate", &Self::onUpdate)
            .method("onDraw", &Self::onDraw);
    });
}

}  // namespace scripts
