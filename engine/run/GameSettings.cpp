#include "engine/run/GameSettings.h"

#include "runtime/ClassInfo.h"

namespace quarvel {

using runtime::Dynamic;

namespace {

std::string& settingsClass() {
    static std::string name;
    return name;
}

// The settings class as last found, while neither the name nor the registry changed.
struct FoundClass {
    const runtime::ClassInfo* cls = nullptr;
    std::uint64_t generation = 0;
    bool valid = false;
};
FoundClass& found() {
    static FoundClass f;
    return f;
}

std::optional<std::int32_t>& startScene() {
    static std::optional<std::int32_t> id;
    return id;
}

}  // namespace

void GameSettings::use(std::string className, std::optional<std::int32_t> firstScene) {
    settingsClass() = std::move(className);
    found().valid = false;
    startScene() = firstScene;
}

const std::string& GameSettings::className() { return settingsClass(); }

std::int32_t GameSettings::firstScene() {
    if (startScene()) return *startScene();
    return integer("initSceneID", 0);
}

Dynamic GameSettings::get(std::string_view name) {
    if (settingsClass().empty()) return {};
    FoundClass& f = found();
    if (!f.valid || f.generation != runtime::ClassRegistry::generation()) {
        f.cls = runtime::ClassRegistry::find(settingsClass());
        f.generation = runtime::ClassRegistry::generation();
        f.valid = true;
    }
    const runtime::ClassInfo* cls = f.cls;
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
