// The by-name tables of Attribute and BehaviorInstance.
#include "engine/data/Attribute.h"

#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::Dynamic;

// Built once, on the first call, and shared by later ones.
const runtime::ClassInfo& Attribute::staticClass() {
    using B = runtime::ClassBuilder<Attribute>;
    static const runtime::ClassInfo& info =
        runtime::define<Attribute>("com.quarvel.behavior.Attribute", &Object::staticClass(), [](B& b) {
            // Seven arguments are taken in the C++ order. The sixth is the parent, which the
            // constructor drops, so a by-name caller has to write the parent field before
            // "thisactor" can resolve.
            b.constructor<std::int32_t, std::string, std::string, Dynamic, std::string, Dynamic, bool>()
                .field("ID", &Attribute::ID)
                .field("fieldName", &Attribute::fieldName)
                .field("fullName", &Attribute::fullName)
                .field("type", &Attribute::type)
                .field("defaultValue", &Attribute::defaultValue)
                .field("value", &Attribute::value)
                .field("realValue", &Attribute::realValue)
                .field("parent", &Attribute::parent)
                .field("hidden", &Attribute::hidden)
                .method("getRealValue", &Attribute::getRealValue);
        });
    // Since realValue is exposed as a field, writing null to it makes getRealValue convert the
    // current value again.
    return info;
}

// Made once, like the table above.
const runtime::ClassInfo& BehaviorInstance::staticClass() {
    using B = runtime::ClassBuilder<BehaviorInstance>;
    static const runtime::ClassInfo& info =
        runtime::define<BehaviorInstance>("com.quarvel.behavior.BehaviorInstance", &Object::staticClass(), [](B& b) {
            // Both arguments are required. The enabled flag is not among them, so a new instance
            // starts enabled and is switched off through its field.
            b.constructor<std::int32_t, runtime::Ref<runtime::Map>>()
                .field("behaviorID", &BehaviorInstance::behaviorID)
                .field("values", &BehaviorInstance::values)
                .field("enabled", &BehaviorInstance::enabled);
        });
    return info;
}

}  // namespace quarvel
