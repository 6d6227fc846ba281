#include "engine/run/GameSettings.h"

#include "runtime/ClassInfo.h"

namespace quarvel {

using runtime::Dynamic;

Dynamic GameSettings::get(std::string_view name) {
    const runtime::ClassInfo* cls = runtime::ClassRegistry::find(CLASS_NAME);
    if (!cls || !runtime::reflect::hasStatic(*cls, name)) return {};
    return runtime::reflect::getStatic(*cls, name);
}

bool GameSettings::flag(std::string_view name, bool fallback) {
    Dynamic v = get(name);
    return v.isNull() ? fallback : v.toBool();
}

std::int32_t GameSettings::integer(std::string_view name, std::int32_t fallback) {
    Dynamic v = get(name);
    return v.isNumber() ? v.toInt() : fallback;
}

double GameSettings::number(std::string_view name, double fallback) {
    Dynamic v = get(name);
    return v.isNumber() ? v.toFloat() : fallback;
}

}  // namespace quarvel
