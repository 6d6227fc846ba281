/*
 * Turns the raw value of a behaviour attribute into the form its type name calls for, on first
 * request, and keeps the result. Plain types are parsed from text, while resources are found
 * through a hook and scenes through the game model, so those depend on both being set up first.
 */
#include "engine/data/Attribute.h"

#include "engine/data/DataHooks.h"
#include "engine/data/GameModel.h"
#include "engine/data/Scene.h"
#include "runtime/Number.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::make;

// Empty until assigned. getRealValue tests it first, because calling an empty std::function
// throws.
std::function<Dynamic(std::int32_t, std::string_view)> DataHooks::resourceOfKind;
std::function<runtime::Ref<Behavior>(std::int32_t)> DataHooks::behaviorDefinition;

Dynamic integerFromText(const Dynamic& value) {
    // Failure to parse gives null and not 0, so callers can tell a missing number from a real
    // zero.
    auto v = runtime::parseInt(value.toString());
    return v ? Dynamic(*v) : Dynamic();
}

Attribute::Attribute(std::int32_t ID, std::string fieldName, std::string fullName, Dynamic value, std::string type,
                     Dynamic, bool hidden)
    : ID(ID),
      fieldName(std::move(fieldName)),
      fullName(std::move(fullName)),
      type(std::move(type)),
      value(std::move(value)),
      hidden(hidden) {}

namespace {

bool isNullOrEmpty(const Dynamic& v) { return v.isNull() || (v.isString() && v.stringValue().empty()); }

// The text lists red, green, blue, alpha, and the result is packed as 0xAARRGGBB. "255,128,0,255"
// gives 0xFFFF8000. Null or empty text gives opaque black.
Dynamic colorFromText(const Dynamic& value) {
    if (isNullOrEmpty(value)) return Dynamic(static_cast<std::int32_t>(0xFF000000u));
    std::string text = value.toString();
    std::uint32_t parts[4] = {0, 0, 0, 0};
    std::size_t start = 0;
    // The test allows start to equal the length, so a trailing comma yields an empty last piece,
    // read as 0. Missing parts stay 0 too: "255,0,0" has alpha 0.
    for (int i = 0; i < 4 && start <= text.size(); ++i) {
        std::size_t comma = text.find(',', start);
        std::string_view piece(text.data() + start, (comma == std::string::npos ? text.size() : comma) - start);
        parts[i] = static_cast<std::uint32_t>(runtime::parseInt(piece).value_or(0));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    const std::uint32_t r = parts[0], g = parts[1], b = parts[2], a = parts[3];
    // Parts are joined without masking, so each must lie in 0 to 255 or it spills into its
    // neighbours.
    std::uint32_t c = ((((a << 8) | r) << 8 | g) << 8) | b;
    return Dynamic(static_cast<std::int32_t>(c));
}

}  // namespace

Dynamic Attribute::getRealValue() {
    // Null doubles as "not converted yet", so a null result is tried again on each call. After a
    // non-null one, a new value has no effect until realValue is set to null.
    if (!realValue.isNull()) return realValue;
    const std::string& t = type;
    Dynamic out;
    if (t == "int") {
        out = integerFromText(value);
    } else if (t == "float" || t == "number") {
        out = Dynamic(runtime::parseFloat(value.toString()));
    } else if (t == "bool" || t == "boolean") {
        // Only the exact text "true" gives true.
        out = Dynamic(value.isString() && value.stringValue() == "true");
    } else if (t == "color") {
        out = colorFromText(value);
    } else if (t == "sound" || t == "actortype" || t == "font") {
        // The word "null" counts as no resource, like empty text.
        if (isNullOrEmpty(value) || (value.isString() && value.stringValue() == "null")) return Dynamic();
        Dynamic id = integerFromText(value);
        if (!id.isNull() && DataHooks::resourceOfKind) out = DataHooks::resourceOfKind(id.intValue(), t);
    } else if (t == "actorgroup") {
        out = integerFromText(value);
    } else if (t == "control" || t == "effect" || t == "animation" || t == "game-attribute" || t == "text") {
        out = value;
    } else if (t == "scene") {
        // A null value means scene 0, whereas text without a number gives no scene.
        Dynamic id = value.isNull() ? Dynamic(0) : integerFromText(value);
        // The game model's scene; none before the game model exists.
        if (!id.isNull() && GameModel::instance) out = Dynamic(GameModel::instance->scene(id.intValue()));
    } else if (t == "list") {
        // The new array is kept in realValue, so later calls return the same one with whatever was
        // added.
        out = isNullOrEmpty(value) ? Dynamic(make<runtime::Array>()) : value;
    } else if (t == "map") {
        out = isNullOrEmpty(value) ? Dynamic(make<runtime::Map>()) : value;
    } else if (value.isNull()) {
        // Stops null here, before the branches below try to read it as text.
        out = Dynamic();
    } else if (t == "actor") {
        // "thisactor" is the owning actor (null for a scene behaviour).
        if (value.isString() && value.stringValue() == "thisactor") out = parent;
        else out = integerFromText(value);
    } else if (t == "joint" || t == "region") {
        out = integerFromText(value);
    }
    // A null stored here leaves the way open for a later call, for instance once parent or the
    // game model has been set.
    realValue = out;
    return out;
}

}  // namespace quarvel
