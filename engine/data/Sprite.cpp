/*
 * Passes graphics loading and unloading on to the animations a sprite owns, and gives the runtime
 * by-name access to its fields. The sprite keeps no pixels of its own here, so its graphics state
 * is that of its animations.
 */
#include "engine/data/Sprite.h"

#include "runtime/ClassBuilder.h"
#include "runtime/IntMap.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

Sprite::Sprite(std::int32_t ID, std::int32_t atlasID, std::string name, std::int32_t width, std::int32_t height,
               std::int32_t defaultAnimation)
    : Resource(ID, std::move(name), atlasID), width(width), height(height), defaultAnimation(defaultAnimation) {}

// Null entries in the map are skipped; a sprite without animations loads nothing.
void Sprite::loadGraphics() {
    for (const auto& [id, a] : animations)
        if (a) a->loadGraphics();
}

void Sprite::unloadGraphics() {
    for (const auto& [id, a] : animations)
        if (a) a->unloadGraphics();
}

const runtime::ClassInfo& Sprite::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<Sprite>(
        "com.quarvel.models.actor.Sprite", &Resource::staticClass(), [](runtime::ClassBuilder<Sprite>& b) {
            b.constructor<std::int32_t, std::int32_t, std::string, std::int32_t, std::int32_t, std::int32_t>(
                 {Dynamic(0), Dynamic(0), Dynamic(""), Dynamic(0), Dynamic(0), Dynamic(0)})
                .field("width", &Sprite::width)
                .field("height", &Sprite::height)
                .field("defaultAnimation", &Sprite::defaultAnimation)
                .computedField("animations", [](Sprite& s) {
                    // A new map is built at each read, so adding or removing entries by name
                    // leaves the sprite's own map as it was.
                    auto m = make<runtime::IntMap>();
                    for (const auto& [k, v] : s.animations) m->set(k, Dynamic(v));
                    return Dynamic(m);
                });
        });
    return info;
}

}  // namespace quarvel
