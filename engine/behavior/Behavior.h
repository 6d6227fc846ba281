#pragma once
// A behaviour: a definition read from the data, or a live behaviour bound to one
// owner (an actor, or the engine for the scene) holding the script made from the
// behaviour's class name. The scripts are made through the class registry and
// known here only as BehaviorScript; the engine only as a by-name object.

#include <cstdint>
#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

namespace quarvel {

class BehaviorScript;

class Behavior : public runtime::Object {
    RUNTIME_CLASS()
public:
    Behavior() = default;
    Behavior(runtime::Dynamic parent, runtime::Ref<runtime::Object> engine, std::int32_t ID, std::string name,
             std::string classname, bool enabled, bool drawable, runtime::Ref<runtime::Map> attributes,
             std::string type, bool isEvent);
    // The same with the script class already found (kept only with an engine).
    Behavior(const runtime::ClassInfo* found, runtime::Dynamic parent, runtime::Ref<runtime::Object> engine,
             std::int32_t ID, std::string name, std::string classname, bool enabled, bool drawable,
             runtime::Ref<runtime::Map> attributes, std::string type, bool isEvent);
    ~Behavior() override;
    // A definition as the game data declares it: no parent, no engine, enabled and drawable.
    static runtime::Ref<Behavior> definition(std::int32_t ID, std::string name, std::string classname,
                                             runtime::Ref<runtime::Map> attributes, std::string type, bool isEvent);

    runtime::Dynamic parent;
    runtime::Ref<runtime::Object> engine;  // the Engine, or null for a definition
    bool enabled = false;
    bool drawable = false;
    bool isEvent = false;
    std::int32_t ID = 0;
    std::string name;
    std::string type;
    std::string classname;
    const runtime::ClassInfo* cls = nullptr;
    runtime::Ref<BehaviorScript> script;
    runtime::Ref<runtime::Map> attributes;  // key -> Attribute

    // Creates the script, sets its attributes and, unless skipInit, runs its init.
    virtual void initScript(bool skipInit = false);
    // A class that cannot be made is traced once per run (Engine::resetStatics
    // starts the count again).
    static void forgetReportedClasses();
    // Converts every attribute and writes it into the script's field of that name.
    virtual void initAttributes();
    // The registered class classname names; looked up again only when the
    // name or the class registry has changed since the last time.
    const runtime::ClassInfo* namedClass();

private:
    std::string lookedUpName_;
    const runtime::ClassInfo* lookedUp_ = nullptr;
    std::uint64_t lookedUpAt_ = ~std::uint64_t{0};
};

}  // namespace quarvel
