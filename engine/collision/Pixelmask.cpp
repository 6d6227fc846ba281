#include "engine/collision/Pixelmask.h"

#include "engine/collision/Grid.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Error.h"

namespace quarvel {

namespace {

bool isBitmap(const runtime::Ref<runtime::Object>& o) {
    return o && runtime::reflect::getField(o, "width").isNumber() && runtime::reflect::getField(o, "height").isNumber();
}

}  // namespace

Pixelmask::Pixelmask(const runtime::Dynamic& source, std::int32_t x, std::int32_t y)
    : Hitbox(MaskKind::Pixelmask, 1, 1, 0, 0, true, 0) {
    runtime::Ref<runtime::Object> o = source.isObject() ? source.objectValue() : runtime::Ref<runtime::Object>();
    if (!isBitmap(o)) throw runtime::ScriptError("Invalid Pixelmask source image.");
    _data = o;
    _width = runtime::reflect::getField(o, "width").toInt();
    _height = runtime::reflect::getField(o, "height").toInt();
    _x = x;
    _y = y;
}

bool Pixelmask::check(MaskKind key, Mask& other, bool& found) {
    if (key == MaskKind::Pixelmask) {
        found = true;
        return collidePixelmask(static_cast<Pixelmask&>(other));
    }
    return Hitbox::check(key, other, found);
}

// No pixel test exists: nothing collides with a pixel mask.
bool Pixelmask::collideMask(Mask&) { return false; }
bool Pixelmask::collideHitbox(Hitbox&) { return false; }
bool Pixelmask::collidePixelmask(Pixelmask&) { return false; }

runtime::Ref<runtime::Object> Pixelmask::set_data(const runtime::Ref<runtime::Object>& data) {
    _data = data;
    if (isBitmap(data)) {
        _width = runtime::reflect::getField(data, "width").toInt();
        _height = runtime::reflect::getField(data, "height").toInt();
    }
    update();
    return _data;
}

const runtime::ClassInfo& Pixelmask::staticClass() {
    using B = runtime::ClassBuilder<Pixelmask>;
    static const runtime::ClassInfo& info =
        runtime::define<Pixelmask>("com.quarvel.models.collision.Pixelmask", &Hitbox::staticClass(), [](B& b) {
            b.constructor<runtime::Dynamic, std::int32_t, std::int32_t>({0, 0})
                .field("threshold", &Pixelmask::threshold)
                .property("data", &Pixelmask::get_data, &Pixelmask::set_data)
                .computedField(
                    "_data", [](Pixelmask& p) { return runtime::Dynamic(p.get_data()); },
                    [](Pixelmask& p, const runtime::Dynamic& v) {
                        p.set_data(v.isObject() ? v.objectValue() : runtime::Ref<runtime::Object>());
                    })
                .method("collidePixelmask", 1,
                        [](Pixelmask& p, runtime::Args a) {
                            return collideByName(p, &Pixelmask::collidePixelmask, runtime::arg(a, 0));
                        })
                .method("get_data", &Pixelmask::get_data)
                .method("set_data", &Pixelmask::set_data, {}, runtime::CastMode::Lenient);
        });
    return info;
}

}  // namespace quarvel
