/*
 * Registers four script classes under fixed names and supplies the helpers that build actors,
 * attributes and behaviours around them. A test first calls registerTestScripts, then makes an
 * engine, then uses newActor and liveBehavior, whose results are also kept in two static lists.
 * cleanUp walks those lists at the end, cuts the links between the objects and empties them. It
 * must run after each test, or objects from one test stay alive into the next.
 */
#include "tests/engine/behavior/TestScripts.h"

#include <stdexcept>

#include "engine/script/Registration.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"

namespace behaviortest {

using namespace quarvel;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

// The map lets the attribute name "Text" reach the field "_text", the case that the tests of names
// and reading rely on.
Plate::Plate(Ref<Actor> a) : ActorScript(std::move(a)) { nameMap->set("Text", Dynamic("_text")); }

// The flag selects the kind of error, so one class can exercise both the script error and the
// ordinary C++ exception.
void FailingInit::init() {
    if (textError) throw runtime::ScriptError("init failed");
    throw std::runtime_error("not a text");
}

// The function-local static makes the definition run once, on the first call; later calls return
// the same info. The factory takes the actor from index 1 of its arguments, not 0. The fields
// forwarded and lastForward are not registered, so tests read them through a Plate reference.
const runtime::ClassInfo& Plate::staticClass() {
    static const runtime::ClassInfo& info =
        runtime::define<Plate>("scripts.Design_1_1_Plate", &ActorScript::staticClass(), [](runtime::ClassBuilder<Plate>& b) {
            b.factory([](runtime::Args args) -> Ref<Object> { return make<Plate>(runtime::arg(args, 1).as<Actor>()); })
                .field("_text", &Plate::_text)
                .field("count", &Plate::count)
                .field("speed", &Plate::speed)
                .field("flag", &Plate::flag)
                .field("anything", &Plate::anything)
                .field("items", &Plate::items)
                .field("table", &Plate::table)
                .field("target", &Plate::target)
                .field("area", &Plate::area)
                .field("group", &Plate::group)
                .field("joint", &Plate::joint)
                .field("initCount", &Plate::initCount)
                .method("ping", &Plate::ping)
                .method("fail", &Plate::fail);
        });
    return info;
}

const runtime::ClassInfo& Board::staticClass() {
    static const runtime::ClassInfo& info =
        runtime::define<Board>("scripts.Design_2_2_Board", &SceneScript::staticClass(), [](runtime::ClassBuilder<Board>& b) {
            b.factory([](runtime::Args) -> Ref<Object> { return make<Board>(); })
                .field("actor", &Board::actor)
                .field("owner", &Board::owner)
                .field("initCount", &Board::initCount)
                .method("ping", &Board::ping);
        });
    return info;
}

// The class can be found by name, but making an object of it throws. That separates a failing
// constructor from an unknown class.
const runtime::ClassInfo& Broken::staticClass() {
    static const runtime::ClassInfo& info =
        runtime::define<Broken>("scripts.Broken", &SceneScript::staticClass(), [](runtime::ClassBuilder<Broken>& b) {
            b.factory([](runtime::Args) -> Ref<Object> { throw runtime::ScriptError("cannot build"); });
        });
    return info;
}

const runtime::ClassInfo& FailingInit::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<FailingInit>(
        "scripts.FailingInit", &SceneScript::staticClass(), [](runtime::ClassBuilder<FailingInit>& b) {
            b.factory([](runtime::Args) -> Ref<Object> { return make<FailingInit>(); })
                .field("textError", &FailingInit::textError);
        });
    return info;
}

// The staticClass calls are made for their side effect of registering. Repeating them before each
// test is harmless, as each keeps its info in a static.
void registerTestScripts() {
    registerEngineBehaviorClasses();
    Plate::staticClass();
    Board::staticClass();
    Broken::staticClass();
    FailingInit::staticClass();
}

namespace {
std::vector<Ref<Actor>>& actors() {
    static std::vector<Ref<Actor>> list;
    return list;
}
std::vector<Ref<Behavior>>& behaviors() {
    static std::vector<Ref<Behavior>> list;
    return list;
}
}  // namespace

Ref<Actor> newActor() {
    actors().push_back(make<Actor>());
    return actors().back();
}

// The lists hold strong references, so clearing them alone would not free objects that also refer
// to each other. Listeners, managers and the script's wrapper are therefore cut first, the wrapper
// while the script can still be reached through its behaviour. The engine may be null.
void cleanUp(const Ref<Engine>& engine) {
    for (const Ref<Actor>& a : actors()) {
        a->removeAllListeners();
        a->behaviors->destroy();
    }
    actors().clear();
    for (const Ref<Behavior>& b : behaviors()) {
        if (b->script) b->script->wrapper = nullptr;
        b->script = nullptr;
    }
    behaviors().clear();
    if (engine && engine->behaviors) engine->behaviors->destroy();
    if (engine) engine->tasks->items.clear();
}

Ref<Attribute> attr(std::int32_t id, const std::string& field, const std::string& type, Dynamic value, bool hidden) {
    return make<Attribute>(id, field, field, std::move(value), type, Dynamic(), hidden);
}

// The attributes are keyed by their ID as text, so ID 1 is stored under "1". The engine is read
// from the static at the time of the call, so it must have been made beforehand. Every behaviour
// gets the same id, 7, and tests tell them apart by name.
Ref<Behavior> liveBehavior(Dynamic parent, const std::string& name, const std::string& classname,
                           const std::string& type, std::initializer_list<Ref<Attribute>> attributes, bool enabled) {
    auto map = make<runtime::Map>();
    for (const auto& a : attributes) map->set(runtime::numberToString(a->ID), Dynamic(a));
    behaviors().push_back(
        make<Behavior>(std::move(parent), Engine::engine, 7, name, classname, enabled, false, map, type, false));
    return behaviors().back();
}

}  // namespace behaviortest
