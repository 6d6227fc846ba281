/*
 * Gives each listed scene and actor type a class in the registry, under a name that ends in its
 * id. registerEventScripts sends the two id lists through defineEach, which picks a script from
 * the matching table or falls back to the empty one; the chosen template instance then registers
 * the class together with its factory. An object made by such a factory keeps a pointer to the
 * ClassInfo it came from, so one C++ type can stand behind many registered names and still report
 * the right one.
 */
#include "game/events/EventScripts.h"

#include <string>

#include "engine/world/Actor.h"
#include "game/events/CalibrationEvents.h"
#include "game/events/ComicEvents.h"
#include "game/events/EmptySceneEvents.h"
#include "game/events/PanEvents.h"
#include "game/events/TitleEvents.h"
#include "runtime/ClassBuilder.h"

namespace scripts {

using runtime::Dynamic;
using runtime::Ref;

const std::vector<std::int32_t>& sceneEventIds() {
    // Built on the first call and shared afterwards. The loops add 54 and 12 ids to the 4, which
    // makes 67; ids 5 and 60 are left out.
    static const std::vector<std::int32_t> ids = [] {
        std::vector<std::int32_t> v{4};
        for (std::int32_t id = 6; id <= 59; ++id) v.push_back(id);
        for (std::int32_t id = 61; id <= 72; ++id) v.push_back(id);
        return v;
    }();
    return ids;
}

const std::vector<std::int32_t>& actorEventIds() {
    static const std::vector<std::int32_t> ids = {
        2,   8,   14,  16,  18,  20,  26,  36,  38,  40,  42,  47,  51,  53,  55,  57,  59,  61,  66,  68,  70,
        72,  74,  106, 108, 113, 116, 134, 136, 138, 140, 142, 145, 147, 149, 151, 154, 156, 163, 166, 182, 184,
        186, 188, 190, 192, 194, 196, 202, 204, 206, 208, 210, 212, 214, 218, 220, 222, 224, 226, 228, 233, 239,
        241, 243, 245, 247, 250, 252, 254, 256, 258, 260, 264, 267, 272, 279, 281, 283, 289, 291, 293, 295, 297,
        299, 301, 303, 305, 307, 309, 311, 313, 315, 317, 319, 323, 325, 327, 329, 331, 333, 335, 337, 339, 343,
        345, 347, 349, 351, 353, 355, 357, 359, 361, 363, 365, 367, 369, 371, 373, 375, 377, 379, 381, 383, 385,
        387, 389, 391, 393, 395, 397, 399, 401, 403, 405, 407, 409, 412, 414, 416, 418, 420, 422, 424, 426, 428,
        430, 435, 437, 439, 441, 444, 446, 448, 450, 452, 454, 456, 458, 460, 462, 464, 466, 468, 470, 472, 477,
        479, 481, 483, 485, 487, 489, 491, 493, 495, 497, 499, 501, 503, 506, 508,
    };
    return ids;
}

// Only the address of cls is kept, so the ClassInfo must outlive the script.
ActorEvents::ActorEvents(const runtime::ClassInfo& cls, Ref<quarvel::Actor> actor)
    : ActorScript(std::move(actor)), cls_(&cls) {}

void ActorEvents337::init() {
    // The actor comes from a cast of the factory's argument and can be null; then nothing is set
    // spinning.
    if (actor) actor->setAngularVelocity(SPIN);
}

namespace {

// The two members every event script has by name: its own init and forwardMessage.
template <class C>
void eventScriptMembers(runtime::ClassBuilder<C>& b) {
    b.method("init", &C::init).method("forwardMessage", &C::forwardMessage);
}

// The id goes only into the name: defineSceneEvents<SceneEvents64>(66) registers
// "scripts.SceneEvents_66", whose objects are of the same C++ type as those of 64.
template <class C>
void defineSceneEvents(std::int32_t id) {
    runtime::defineClass("scripts.SceneEvents_" + std::to_string(id), &quarvel::SceneScript::staticClass(),
                         [](runtime::ClassInfo& info) {
                             runtime::ClassBuilder<C> b(info);
                             // The factory runs after this callback has returned, so it captures
                             // the address of the ClassInfo by value.
                             const runtime::ClassInfo* cls = &info;
                             // Arguments (placeholder, engine): both ignored.
                             b.factory([cls](runtime::Args) -> Ref<runtime::Object> {
                                 return runtime::make<C>(*cls);
                             });
                             eventScriptMembers(b);
                         });
}

template <class C>
void defineActorEvents(std::int32_t id) {
    runtime::defineClass("scripts.ActorEvents_" + std::to_string(id), &quarvel::ActorScript::staticClass(),
                         [](runtime::ClassInfo& info) {
                             runtime::ClassBuilder<C> b(info);
                             const runtime::ClassInfo* cls = &info;
                             // Arguments (placeholder, actor, engine): only the actor is kept.
                             b.factory([cls](runtime::Args args) -> Ref<runtime::Object> {
                                 return runtime::make<C>(*cls, runtime::arg(args, 1).as<quarvel::Actor>());
                             });
                             eventScriptMembers(b);
                         });
}

// The event scripts that do something of their own, by id; every other id
// gets the empty script of its kind.
struct EventScriptClass {
    std::int32_t id;
    void (*define)(std::int32_t id);
};
// A row takes effect only if its id is also in sceneEventIds(), because defineEach walks that list
// and not this table.
constexpr EventScriptClass kSceneEventClasses[] = {
    {32, &defineSceneEvents<SceneEvents32>},
    {62, &defineSceneEvents<SceneEvents62>},
    {63, &defineSceneEvents<SceneEvents63>},
    {64, &defineSceneEvents<SceneEvents64>},
    {65, &defineSceneEvents<SceneEvents65>},
    {66, &defineSceneEvents<SceneEvents64>},  // the closing comic: the same page script
    {71, &defineSceneEvents<SceneEvents71>},
};
constexpr EventScriptClass kActorEventClasses[] = {
    {337, &defineActorEvents<ActorEvents337>},
};

template <std::size_t N>
void defineEach(const std::vector<std::int32_t>& ids, const EventScriptClass (&own)[N], void (*empty)(std::int32_t)) {
    for (std::int32_t id : ids) {
        void (*define)(std::int32_t) = empty;
        // The search does not stop at a match, so of two rows with the same id the later one would
        // win. A null define leaves the empty script in place.
        for (const EventScriptClass& c : own)
            if (c.id == id && c.define) define = c.define;
        define(id);
    }
}

}  // namespace

void registerEventScripts() {
    // The initializer of a local static runs once, so a repeated call does not define the names a
    // second time.
    static const bool done = [] {
        defineEach(sceneEventIds(), kSceneEventClasses, &defineSceneEvents<SceneEvents>);
        defineEach(actorEventIds(), kActorEventClasses, &defineActorEvents<ActorEvents>);
        return true;
    }();
    (void)done;
}

}  // namespace scripts
