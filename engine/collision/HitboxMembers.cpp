// The by-name table of Hitbox.
#include "engine/collision/Hitbox.h"

#include "runtime/ClassBuilder.h"

namespace quarvel {

// Defined once, on the first call, with Mask's table as the parent. The geometry is reachable
// under two sets of names: _x, _y, _width and _height are bound straight to the members, while x,
// y, width and height go through the setters. Only the second set tells an owning list that the
// box has changed.
const runtime::ClassInfo& Hitbox::staticClass() {
    using B = runtime::ClassBuilder<Hitbox>;
    static const runtime::ClassInfo& info =
        runtime::define<Hitbox>("com.quarvel.models.collision.Hitbox", &Mask::staticClass(), [](B& b) {
            // Six defaults for six parameters, so a hitbox made by name without arguments matches
            // the C++ defaults: 1 by 1 at offset (0, 0), solid, group 0.
            b.constructor<std::int32_t, std::int32_t, std::int32_t, std::int32_t, bool, std::int32_t>(
                 {1, 1, 0, 0, true, 0})
                .field("_width", &Hitbox::_width)
                .field("_height", &Hitbox::_height)
                .field("_x", &Hitbox::_x)
                .field("_y", &Hitbox::_y)
                .property("x", &Hitbox::get_x, &Hitbox::set_x)
                .property("y", &Hitbox::get_y, &Hitbox::set_y)
                .property("width", &Hitbox::get_width, &Hitbox::set_width)
                .property("height", &Hitbox::get_height, &Hitbox::set_height)
                .method("clone", &Hitbox::clone)
                .method("collideHitbox", 1,
                        [](Hitbox& h, runtime::Args a) {
                            // collideHitbox is virtual, and a call through a member pointer still
                            // picks the override of the object's real class.
                            return collideByName(h, &Hitbox::collideHitbox, runtime::arg(a, 0));
                        })
                .method("get_x", &Hitbox::get_x)
                .method("set_x", &Hitbox::set_x)
                .method("get_y", &Hitbox::get_y)
                .method("set_y", &Hitbox::set_y)
                .method("get_width", &Hitbox::get_width)
                .method("set_width", &Hitbox::set_width)
                .method("get_height", &Hitbox::get_height)
                .method("set_height", &Hitbox::set_height);
        });
    return info;
}

}  // namespace quarvel
