// The by-name table of Masklist.
#include "engine/collision/Masklist.h"

#include "engine/collision/CollisionOwner.h"
#include "runtime/ClassBuilder.h"
#include "runtime/LiveTable.h"

namespace quarvel {

using runtime::Ref;

namespace {

// Serves both member lists, chosen by the member pointer. The view holds a reference to the
// Masklist and fetches the vector's address on each access, so it follows the swap of _masks and
// _temp during a removal.
runtime::Dynamic maskList(Masklist& l, std::vector<Ref<Mask>> Masklist::*list) {
    Ref<Masklist> self(&l);
    return runtime::Dynamic(runtime::liveList<std::vector<Ref<Mask>>>(
        [self, list] { return &((*self).*list); }, [](const Ref<Mask>& m) { return runtime::Dynamic(m); }));
}

}  // namespace

// Defined once, on the first call, with Hitbox's table as the parent. A factory is used because
// the array argument has to be converted item by item.
const runtime::ClassInfo& Masklist::staticClass() {
    using B = runtime::ClassBuilder<Masklist>;
    static const runtime::ClassInfo& info =
        runtime::define<Masklist>("com.quarvel.models.collision.Masklist", &Hitbox::staticClass(), [](B& b) {
            b.factory([](runtime::Args args) -> Ref<runtime::Object> {
                 std::vector<Ref<Mask>> masks;
                 if (auto a = runtime::arg(args, 0).asArray())
                     for (const auto& v : a->items) masks.push_back(v.as<Mask>());
                 const runtime::Dynamic& p = runtime::arg(args, 1);
                 // A second argument that is not a CollisionOwner gives a list without a parent.
                 auto* owner = p.isObject() ? dynamic_cast<CollisionOwner*>(p.objectValue().get()) : nullptr;
                 // The list is made empty but with its owner set, so each add below can pass that
                 // parent to the member and resolve an inherited group from it.
                 auto list = runtime::make<Masklist>(std::vector<Ref<Mask>>{}, owner);
                 // Items that did not convert to a mask are null here and are skipped; the rest
                 // keep their array order.
                 for (const auto& m : masks)
                     if (m) list->add(m);
                 return list;
             })
                .property("count", &Masklist::get_count, nullptr)
                // The member lists read through live views (changed only by the operations).
                .computedField("_masks", [](Masklist& l) { return maskList(l, &Masklist::_masks); })
                .computedField("_temp", [](Masklist& l) { return maskList(l, &Masklist::_temp); })
                .readOnlyField("_count", &Masklist::_count)
                .method("add", &Masklist::add)
                .method("remove", &Masklist::remove)
                .method("removeAt", &Masklist::removeAt, {0})
                .method("removeAll", &Masklist::removeAll)
                .method("getMask", &Masklist::getMask, {0})
                .method("get_count", &Masklist::get_count);
        });
    return info;
}

}  // namespace quarvel
