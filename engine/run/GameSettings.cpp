#include "engine/run/GameSettings.h"

#include "runtime/ClassInfo.h"

namespace quarvel {

using runtime::Dynamic;

namespace {

std::string& settingsClass() {
    static std::string name;
    return name;
}

// The settings class as last found by name, and the registry's generation
// then (settings are read every frame; the class is found again only when
// the registry or the name changed).
struct FoundClass {
    const runtime::ClassInfo* cls = nullptr;
    std::uint64_t generation = ~std::uint64_t(0);
};

FoundClass& found() {
    static FoundClass f;
    return f;
}

const runtime::ClassInfo* settingsEntry() {
    FoundClass& f = found();
    const std::uint64_t now = runtime::ClassRegistry::generation();
    if (f.generation != now) {
        f.cls = runtime::ClassRegistry::find(settingsClass());
        f.generation = now;
    }
    return f.cls;
}

}  // namespace

void GameSettings::use(std::string className) {
    settingsClass() = std::move(className);
    found() = FoundClass();
}

const std::string& GameSettings::className() { return settingsClass(); }

std::int32_t GameSettings::firstScene() { return integer("initSceneID", 0); }

Dynamic GameSettings::get(std::string_view name) {
    if (settingsClass().empty()) return {};
    const runtime::ClassInfo* cls = settingsEntry();
    // Null for a static the class lacks or hides, as for no class.
    return cls ? runtime::reflect::getStatic(*cls, name) : Dynamic();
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
