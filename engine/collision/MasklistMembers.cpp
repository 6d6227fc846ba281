// The by-name table of Masklist.
#include "engine/collision/Masklist.h"

#include "engine/collision/CollisionOwner.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::Ref;

const runtime::ClassInfo& Masklist::staticClass() {
    using B = runtime::ClassBuilder<Masklist>;
    static const runtime::ClassInfo& info =
        runtime::define<Masklist>("com.quarvel.models.collision.Masklist", &Hitbox::staticClass(), [](B& b) {
            b.factory([](runtime::Args args) -> Ref<runtime::Object> {
                 std::vector<Ref<Mask>> masks;
                 if (auto a = runtime::arg(args, 0).asArray())
                     for (const auto& v : a->items) masks.push_back(v.as<Mask>());
                 const runtime::Dynamic& p = runtime::arg(args, 1);
                 auto* owner = p.isObject() ? dynamic_cast<CollisionOwner*>(p.objectValue().get()) : nullptr;
                 auto list = runtime::make<Masklist>(std::vector<Ref<Mask>>{}, owner);
                 for (const auto& m : masks)
                     if (m) list->add(m);
                 return list;
             })
                .property("count", &Masklist::get_count, nullptr)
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
