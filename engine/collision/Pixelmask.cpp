/*
 * Holds a source image and takes the size of its box from the image's width and height. Its check
 * reports a pair as found even though the tests answer false, so Mask::collide accepts that answer
 * and does not try the reverse test. The box still matters to an owning list, which includes it in
 * its union.
 */
#include "engine/collision/Pixelmask.h"

#include "engine/collision/Grid.h"
#include "runtime/Error.h"

namespace quarvel {

namespace {

// Judged by fields, not by class: an object with numeric width and height passes, null does not.
bool isBitmap(const runtime::Ref<runtime::Object>& o) {
    return o && runtime::reflect::getField(o, "width").isNumber() && runtime::reflect::getField(o, "height").isNumber();
}

}  // namespace

Pixelmask::Pixelmask(const runtime::Dynamic& source, std::int32_t x, std::int32_t y)
    : Hitbox(MaskKind::Pixelmask, 1, 1, 0, 0, true, 0) {
    runtime::Ref<runtime::Object> o = source.isObject() ? source.objectValue() : runtime::Ref<runtime::Object>();
    // Thrown before _data is stored, so no mask is created around an unusable source.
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
    // The new object is stored in any case, but one without numeric width and height, null
    // included, leaves the previous size in place.
    if (isBitmap(data)) {
        _width = runtime::reflect::getField(data, "width").toInt();
        _height = runtime::reflect::getField(data, "height").toInt();
    }
    // Comes after the size is set, so an owning list computes its union from the new values.
    update();
    return _data;
}

}  // namespace quarvel
