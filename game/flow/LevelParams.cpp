/*
 * Converts loosely typed values into the typed fields of a level record and registers those fields
 * for access by name. The setters use the same two conversions as the reading of stored progress,
 * so a flag or a time means the same by either path. They do not limit ranges: the 0..3 for stars
 * and 0..120 for the time are applied by the progress reader.
 */
#include "game/flow/LevelParams.h"

#include <cmath>

#include "platform/storage/StorageRecord.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"

namespace scripts {

using runtime::Dynamic;

bool LevelParams::storedFlag(const Dynamic& v) { return v.isBool() ? v.boolValue() : v.toInt() != 0; }

double LevelParams::storedNumber(const Dynamic& v) {
    if (v.isNull()) return 0;
    if (v.isNumber()) return v.toFloat();
    if (v.isBool()) return v.boolValue() ? 1 : 0;
    if (v.isString()) return runtime::parseFloat(v.stringValue());
    // A value of any other kind, such as a list, is no number; readStoredLevel sees that NaN is
    // not finite and takes the default time.
    return std::nan("");
}

const runtime::ClassInfo& LevelParams::staticClass() {
    using B = runtime::ClassBuilder<LevelParams>;
    // Built on the first call only; later calls return the same description.
    static const runtime::ClassInfo& info =
        runtime::define<LevelParams>("scripts.LevelParams", &Object::staticClass(), [](B& b) {
            b.constructor<>()
                .computedField(
                    "name", [](LevelParams& p) { return p.name; },
                    [](LevelParams& p, const Dynamic& v) { p.name = v.isNull() ? Dynamic() : Dynamic(v.toString()); })
                .computedField(
                    "stars", [](LevelParams& p) { return Dynamic(p.stars); },
                    [](LevelParams& p, const Dynamic& v) { p.stars = v.toInt(); })
                .computedField(
                    "completed", [](LevelParams& p) { return Dynamic(p.completed); },
                    [](LevelParams& p, const Dynamic& v) { p.completed = storedFlag(v); })
                .computedField(
                    "tm", [](LevelParams& p) { return Dynamic(p.tm); },
                    [](LevelParams& p, const Dynamic& v) { p.tm = storedNumber(v); })
                .computedField(
                    "withoutHands", [](LevelParams& p) { return Dynamic(p.withoutHands); },
                    [](LevelParams& p, const Dynamic& v) { p.withoutHands = storedFlag(v); });
        });
    // The progress record holds one of these per level.
    static const bool storable = (platform::LocalStorage::markStorable(info.name()), true);
    (void)storable;
    return info;
}

}  // namespace scripts
