/*
 * Implements the base class that game behaviours call into, with its actor and scene variants. A
 * listener method picks a list on an actor, on the engine or on the script itself, pushes the
 * function there, and through record tells the script's own actor which list received it. Calls
 * that need the engine get it from theEngine and skip that part when there is none. The
 * staticClass functions at the end publish the members by name, and Script's entry also gathers
 * statics that are described in other files.
 */
#include "engine/script/Script.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

#include "engine/script/Registration.h"
#include "engine/script/ScriptSupport.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/script/ScriptCatalogue.h"
#include "engine/world/TimedTask.h"
#include "engine/event/ListenerMap.h"
#include "engine/world/Actor.h"
#include "engine/collision/Collision.h"
#include "engine/collision/CollisionOwner.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsVector.h"
#include "engine/utils/Utils.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "platform/storage/StorageRecord.h"
#include "platform/tween/Actuate.h"
#include "platform/tween/Ease.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Error.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Array;
using runtime::Dynamic;
using runtime::make;
using runtime::Map;
using runtime::Ref;

// Takes precedence over Engine::engine in theEngine; while it is null, the engine's own static is
// used.
Ref<Engine> Script::engine;
std::int32_t Script::FRONT = 0;
std::int32_t Script::MIDDLE = 1;
std::int32_t Script::BACK = 2;
std::int32_t Script::CHANNELS = 32;
Ref<Actor> Script::lastCreatedActor;

namespace {
// ScriptLink answers from the start of the program, before any registration:
// an engine made first still reaches the statics here.
[[maybe_unused]] const bool scriptLinkInstalled = (installScriptLink(), true);
}  // namespace

namespace {
// A function-local static, so a hook added from another file's static initializer finds the vector
// already built, whatever order the files are initialized in.
std::vector<void (*)()>& sceneEndHooks() {
    static std::vector<void (*)()> hooks;
    return hooks;
}
}  // namespace

// A null hook is ignored, and so is one already in the list, so registering twice still runs it
// once per call of runSceneEndHooks. Hooks stay for the rest of the program.
void Script::addSceneEndHook(void (*hook)()) {
    auto& hooks = sceneEndHooks();
    if (hook && std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

// Runs the hooks in the order they were added. A hook must not add another one from here:
// push_back can move the vector's storage while this loop is still walking it.
void Script::runSceneEndHooks() {
    for (void (*hook)() : sceneEndHooks()) hook();
}
Dynamic Script::lastCreatedJoint;
Ref<Actor> Script::lastCreatedRegion;
Ref<Actor> Script::lastCreatedTerrainRegion;
double Script::mpx = 0;
double Script::mpy = 0;
double Script::mrx = 0;
double Script::mry = 0;
// This object and the ones below are single shared instances made during static initialization, so
// their constructors cannot count on registerEngineClasses having run.
Ref<PhysicsVector> Script::dummyVec = make<PhysicsVector>();
Ref<Array> Script::drawData = make<Array>();
Dynamic Script::ma = Dynamic(make<platform::Matrix>());
Dynamic Script::dummyRect = Dynamic(make<platform::Rectangle>(0, 0, 1, 1));
Dynamic Script::dummyPoint = Dynamic(make<platform::Point>());
const std::string Script::BASE_64_ENCODINGS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const std::string Script::BASE_64_PADDING = "=";

// propertyChangeListeners and equalityPairs are used further down without a null check, so they
// have to exist from construction on.
Script::Script()
    : propertyChangeListeners(make<Map>()), equalityPairs(make<ListenerMap>()), nameMap(make<Map>()) {}

Script::~Script() = default;

// A name without an entry in nameMap, or with a null one, comes back unchanged, so callers can
// pass a name that needs no translation.
std::string Script::toInternalName(const std::string& name) {
    if (nameMap) {
        Dynamic v = nameMap->get(name);
        if (!v.isNull()) return v.toString();
    }
    return name;
}

void Script::forwardMessage(const std::string&) {}

// A plain script has no actor, while ActorScript answers with its own. This one answer decides
// whether record registers a listener, and whether a null actor in the update and drawing methods
// means an actor or the engine.
Ref<Actor> Script::ownActor() const { return nullptr; }
Ref<Actor> ActorScript::ownActor() const { return actor; }

// Swaps in a fresh map. A propertyChanged loop in progress holds its own reference to its list and
// finishes it. equalityPairs and checkProperties stay as they are, so later changes still look up
// their key but find no list.
void Script::clearListeners() { propertyChangeListeners = make<Map>(); }

void Script::init() {}

// ---- listener registration ----

void Script::record(const Ref<Array>& list, const Dynamic& func) {
    // The actor gets the list and the function together, as the pair that identifies this
    // registration. For a script without an actor nothing is noted.
    if (Ref<Actor> own = ownActor()) own->registerListener(list, func);
}

// The null test covers listNamed, which gives null when the region's field holds no array; nothing
// is then pushed or recorded.
void Script::addTo(const Ref<Array>& list, const Dynamic& func) {
    if (!list) return;
    list->push(func);
    record(list, func);
}

// Lets a caller drop the registration with a trace instead of dereferencing null. The message
// names the behaviour by its wrapper's classname, or by the script's registered class name when no
// wrapper is set.
bool Script::requireTarget(const Ref<Actor>& target, const char* what) {
    if (target) return true;
    std::string cls = wrapper ? wrapper->classname : classInfo().name();
    QTRACE("Error in " + cls + ": Cannot add listener function to null " + what + ".");
    return false;
}

namespace {

// Region lists are read by field name, since a region arrives here typed as a plain Actor.
Ref<Array> listNamed(const Ref<Actor>& owner, const char* field) {
    return runtime::reflect::getField(owner, field).asArray();
}

// May return null when neither static is set, so callers test the result before using it.
Ref<Engine> theEngine() { return Script::engine ? Script::engine : Engine::engine; }

}  // namespace

void Script::addWhenCreatedListener(const Ref<Actor>& a, const Dynamic& func) {
    if (requireTarget(a, "actor")) addTo(a->whenCreatedListeners, func);
}

void Script::addWhenKilledListener(const Ref<Actor>& a, const Dynamic& func) {
    if (requireTarget(a, "actor")) addTo(a->whenKilledListeners, func);
}

// A null actor means the script's own actor, and for a script without one, the engine. So a null
// passed from an actor script follows that actor's updates, while the same call from a script with
// no actor lands in the engine's list. addWhenDrawingListener chooses in the same way.
void Script::addWhenUpdatedListener(const Ref<Actor>& a, const Dynamic& func) {
    Ref<Actor> target = a ? a : ownActor();
    if (target) addTo(target->whenUpdatedListeners, func);
    else if (Ref<Engine> e = theEngine()) addTo(e->whenUpdatedListeners, func);
}

void Script::addWhenDrawingListener(const Ref<Actor>& a, const Dynamic& func) {
    Ref<Actor> target = a ? a : ownActor();
    if (target) addTo(target->whenDrawingListeners, func);
    else if (Ref<Engine> e = theEngine()) addTo(e->whenDrawingListeners, func);
}

void Script::addActorEntersRegionListener(const Ref<Actor>& reg, const Dynamic& func) {
    if (requireTarget(reg, "region")) addTo(listNamed(reg, "whenActorEntersListeners"), func);
}

void Script::addActorExitsRegionListener(const Ref<Actor>& reg, const Dynamic& func) {
    if (requireTarget(reg, "region")) addTo(listNamed(reg, "whenActorExitsListeners"), func);
}

// Pushes by hand instead of through addTo, because positionListenerCount has to rise together with
// the list.
void Script::addActorPositionListener(const Ref<Actor>& a, const Dynamic& func) {
    if (!requireTarget(a, "actor")) return;
    a->positionListeners->push(func);
    a->positionListenerCount++;
    record(a->positionListeners, func);
}

// The group is reduced to an integer before the lookup, so an id that arrives as 3.0 reaches the
// list for 3. The type-group created and killed methods further down pass their key on
// unconverted.
void Script::addActorTypeGroupPositionListener(const Dynamic& obj, const Dynamic& func) {
    if (Ref<Engine> e = theEngine()) addTo(e->typeGroupPositionListeners->listFor(Dynamic(obj.toInt())), func);
}

void Script::addSwipeListener(const Dynamic& func) {
    if (Ref<Engine> e = theEngine()) addTo(e->whenSwipedListeners, func);
}

void Script::addMultiTouchStartListener(const Dynamic&) {}
void Script::addMultiTouchMoveListener(const Dynamic&) {}
void Script::addMultiTouchEndListener(const Dynamic&) {}

// Keeps one list per key name in the engine's map, made on first use, so a second script listening
// for the same key joins the existing list. The name is used as given, without going through
// toInternalName.
void Script::addKeyStateListener(const std::string& key, const Dynamic& func) {
    Ref<Engine> e = theEngine();
    if (!e) return;
    Ref<Array> list = e->whenKeyPressedListeners->get(key).asArray();
    if (!list) {
        list = make<Array>();
        e->whenKeyPressedListeners->set(key, Dynamic(list));
    }
    list->push(func);
    e->hasKeyPressedListeners = true;
    record(list, func);
}

void Script::addAnyKeyPressedListener(const Dynamic& func) {
    if (Ref<Engine> e = theEngine()) addTo(e->whenAnyKeyPressedListeners, func);
}
void Script::addAnyKeyReleasedListener(const Dynamic& func) {
    if (Ref<Engine> e = theEngine()) addTo(e->whenAnyKeyReleasedListeners, func);
}
void Script::addAnyGamepadPressedListener(const Dynamic& func) {
    if (Ref<Engine> e = theEngine()) addTo(e->whenAnyGamepadPressedListeners, func);
}
void Script::addAnyGamepadReleasedListener(const Dynamic& func) {
    if (Ref<Engine> e = theEngine()) addTo(e->whenAnyGamepadReleasedListeners, func);
}
void Script::addMousePressedListener(const Dynamic& func) {
    if (Ref<Engine> e = theEngine()) addTo(e->whenMousePressedListeners, func);
}
void Script::addMouseReleasedListener(const Dynamic& func) {
    if (Ref<Engine> e = theEngine()) addTo(e->whenMouseReleasedListeners, func);
}
void Script::addMouseMovedListener(const Dynamic& func) {
    if (Ref<Engine> e = theEngine()) addTo(e->whenMouseMovedListeners, func);
}
void Script::addMouseDraggedListener(const Dynamic& func) {
    if (Ref<Engine> e = theEngine()) addTo(e->whenMouseDraggedListeners, func);
}

void Script::addMouseOverActorListener(const Ref<Actor>& a, const Dynamic& func) {
    if (requireTarget(a, "actor")) addTo(a->mouseOverListeners, func);
}

// Listens to one property or, with a second key, to two. In the second case the same function goes
// into both lists, and equalityPairs stores the two lists under that function. propertyChanged
// needs that record to take the function out of the other list once it has removed itself from
// one.
void Script::addPropertyChangeListener(const std::string& propertyKey, const Dynamic& propertyKey2,
                                       const Dynamic& listener) {
    const bool two = !propertyKey2.isNull();
    const std::string key2 = two ? propertyKey2.toString() : std::string();
    // Makes the list on first use, so a key can be listened to before its property has ever
    // changed. It captures this because the map belongs to the script.
    auto listOf = [this](const std::string& k) {
        Ref<Array> l = propertyChangeListeners->get(k).asArray();
        if (!l) {
            l = make<Array>();
            propertyChangeListeners->set(k, Dynamic(l));
        }
        return l;
    };
    Ref<Array> first = listOf(propertyKey);
    Ref<Array> second = two ? listOf(key2) : nullptr;
    first->push(listener);
    if (two) {
        second->push(listener);
        equalityPairs->set(listener, Dynamic(make<Array>(std::initializer_list<Dynamic>{Dynamic(first), Dynamic(second)})));
    }
    record(first, listener);
    if (two) record(second, listener);
    // propertyChanged returns at once while this is false, which spares a script without property
    // listeners the map lookup.
    checkProperties = true;
}

// Calls each listener with the new value and the list itself; a listener ends its registration by
// removing itself from that list. A ScriptError from one listener is traced and the loop goes on
// with the next.
void Script::propertyChanged(const std::string& propertyKey, const Dynamic& property) {
    if (!checkProperties) return;
    Ref<Array> list = propertyChangeListeners->get(propertyKey).asArray();
    if (!list) return;
    for (std::int32_t r = 0; r < list->length(); ++r) {
        try {
            Dynamic f = list->get(r);
            f({property, Dynamic(list)});
            // A listener that removed itself has moved the later ones down by one, so the index
            // steps back. With the list [f, g], f removing itself at r = 0 leaves g at 0; r drops
            // to -1 and the loop's increment brings it to 0, so g is still called.
            if (list->indexOf(f) == -1) {
                --r;
                if (equalityPairs->exists(f)) {
                    if (Ref<Array> pair = equalityPairs->get(f).asArray()) {
                        for (const Dynamic& other : pair->items) {
                            Ref<Array> ol = other.asArray();
                            // The current list is passed over because the function is already gone
                            // from it.
                            if (ol && ol != list) ol->remove(f);
                        }
                    }
                    equalityPairs->remove(f);
                }
            }
        } catch (const runtime::ScriptError& e) {
            QTRACE(e.text());
        }
    }
}

// As with position listeners, the count has to rise with the list, so addTo is not used here.
void Script::addCollisionListener(const Ref<Actor>& a, const Dynamic& func) {
    if (!requireTarget(a, "actor")) return;
    a->collisionListeners->push(func);
    a->collisionListenerCount++;
    record(a->collisionListeners, func);
}

// Listeners for two groups are stored under the first key and then the second: groups 3 and 5 put
// the function into the list at 5 inside the map for 3. Both ids are reduced to integers first, so
// lookups have to use integer keys too.
void Script::addSceneCollisionListener(const Dynamic& obj, const Dynamic& obj2, const Dynamic& func) {
    Ref<Engine> e = theEngine();
    if (!e) return;
    Dynamic k1(obj.toInt()), k2(obj2.toInt());
    Ref<ListenerMap> inner = e->collisionListeners->mapFor(k1);
    // The result is dropped: this call is made for its effect on the outer map alone, and the
    // function is stored through the map for the first key.
    e->collisionListeners->mapFor(k2);
    Ref<Array> list = inner->listFor(k2);
    list->push(func);
    if (Ref<Actor> own = ownActor()) {
        // The count raised is that of the script's own actor, whereas addCollisionListener raises
        // the count of the actor it is given.
        own->collisionListenerCount++;
        own->registerListener(list, func);
    }
}

void Script::addWhenTypeGroupCreatedListener(const Dynamic& obj, const Dynamic& func) {
    if (Ref<Engine> e = theEngine()) addTo(e->whenTypeGroupCreatedListeners->listFor(obj), func);
}
void Script::addWhenTypeGroupKilledListener(const Dynamic& obj, const Dynamic& func) {
    if (Ref<Engine> e = theEngine()) addTo(e->whenTypeGroupDiesListeners->listFor(obj), func);
}
void Script::addSoundListener(const Dynamic& obj, const Dynamic& func) {
    if (Ref<Engine> e = theEngine()) addTo(e->soundListeners->listFor(obj), func);
}
void Script::addFocusChangeListener(const Dynamic& func) {
    if (Ref<Engine> e = theEngine()) addTo(e->whenFocusChangedListeners, func);
}
void Script::addPauseListener(const Dynamic& func) {
    if (Ref<Engine> e = theEngine()) addTo(e->whenPausedListeners, func);
}

// Finds the group on one side of a contact. In simple physics the collision record holds both
// groups and the actor decides between them. With Box2D the group id comes from the fixture's
// data, or from the body's owner when the fixture inherits it. Without a shape, the actor's own
// group is the answer.
Ref<runtime::Object> Script::internalGetGroup(const Ref<Actor>& actor, b2Fixture* shape, const Ref<Collision>& collision) {
    Ref<Engine> e = theEngine();
    if (!e) return nullptr;
    if (Engine::NO_PHYSICS) {
        if (!collision) return nullptr;
        // An actor that is not the owner behind actorA is taken to be side B, and so is a null
        // actor.
        bool isA = actor && collision->actorA && collision->actorA->ownerObject() == actor.get();
        return e->actors().getGroup(isA ? collision->groupA : collision->groupB, nullptr);
    }
    if (!shape) {
        QTRACE("internalGetGroup - Warning - null shape passed in");
        return actor ? actor->getGroup() : nullptr;
    }
    const FixtureData* fd = fixtureData(shape);
    // A fixture without data counts as group 3.
    std::int32_t id = fd ? fd->groupID : 3;
    // An id of -1000 marks a fixture that inherits its group, so the real id has to come from the
    // owner of its body. If the owner's groupID is 5, the lookup below asks for group 5.
    if (id == -1000) {
        b2Body* body = shape->GetBody();
        const BodyData* bd = body ? bodyData(body) : nullptr;
        CollisionOwner* owner = bd ? bd->owner : nullptr;
        if (!owner) {
            QTRACE("internalGetGroup - Warning - shape inherits groupID from actor but is not attached to a body");
            return e->actors().getGroup(-1000, nullptr);
        }
        // Read by name because the owner is known here only as a CollisionOwner, which hands out
        // its object without an actor type.
        id = runtime::reflect::getField(Ref<runtime::Object>(owner->ownerObject()), "groupID").toInt();
    }
    return e->actors().getGroup(id, nullptr);
}

void Script::tweenNumber(const std::string&, double toValue, std::optional<double> duration,
                         const Ref<platform::Ease>& easing) {
    auto tween = platform::Actuate::tween(Ref<runtime::Object>(this), duration.value_or(1.0), {{"alpha", toValue}}, true);
    if (tween) tween->ease(easing ? easing : platform::Linear::easeNone());
}

// Looks the behaviour up by its wrapper's name among the scene's behaviours, so without a wrapper
// there is nothing to disable. ActorScript has its own version, which asks the actor instead.
void Script::disableThisBehavior() {
    Ref<Engine> e = theEngine();
    if (e && e->behaviors && wrapper) e->behaviors->disableBehavior(wrapper->name);
}

// ---- ActorScript ----

ActorScript::ActorScript(Ref<Actor> actor) : actor(std::move(actor)) {}
ActorScript::~ActorScript() = default;

void ActorScript::disableThisBehavior() {
    if (actor && wrapper) actor->disableBehavior(wrapper->name);
}

// Without an actor the answer is null instead of a failure; setValue and shout below do nothing in
// that case.
Dynamic ActorScript::getValue(const std::string& behaviorName, const std::string& attributeName) {
    return actor ? actor->getValue(behaviorName, attributeName) : Dynamic();
}

void ActorScript::setValue(const std::string& behaviorName, const std::string& attributeName, const Dynamic& value) {
    if (actor) actor->setValue(behaviorName, attributeName, value);
}

Dynamic ActorScript::shout(const std::string& message, const Ref<Array>& args) {
    return actor ? actor->shout(message, args) : Dynamic();
}

// ---- value helpers ----

bool Script::sameAs(const Dynamic& one, const Dynamic& two) {
    // Null is settled before the comparison, so operator== sees two real values: null equals null
    // and differs from everything else, 0 and false included.
    if (one.isNull() && two.isNull()) return true;
    if (one.isNull() || two.isNull()) return false;
    return one == two;
}

bool Script::sameAsAny(const Dynamic& value, const Dynamic& one, const Dynamic& two) {
    return sameAs(value, one) || sameAs(value, two);
}

// Apart from a real Bool, a value counts as true when its text is exactly "true", so the number 1
// and the text "True" both give false.
bool Script::asBoolean(const Dynamic& o) {
    if (o.isBool()) return o.boolValue();
    return !o.isNull() && o.toString() == "true";
}

// A whichWay of 0 is treated like a positive one and tests whether the first text comes after the
// second. Equal texts give false in both directions.
bool Script::strCompare(const Dynamic& one, const Dynamic& two, std::int32_t whichWay) {
    return whichWay < 0 ? strCompareBefore(one, two) : strCompareAfter(one, two);
}

namespace {

// -1, 0, 1 by unsigned bytes; null sorts first.
int compareTexts(const Dynamic& a, const Dynamic& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    std::string x = a.toString(), y = b.toString();
    int c = x.compare(y);  // std::string compares as unsigned char
    // compare promises only the sign of its result, so the value is brought down to -1, 0 or 1.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

bool Script::strCompareBefore(const Dynamic& one, const Dynamic& two) { return compareTexts(one, two) < 0; }
bool Script::strCompareAfter(const Dynamic& one, const Dynamic& two) { return compareTexts(one, two) > 0; }

// Converts by type: null gives 0, a Bool gives 1 or 0, and text goes through parseFloat, whose
// result is returned unchecked even for text that holds no number. Null is handled first so that
// it does not reach the trace at the end.
double Script::asNumber(const Dynamic& o) {
    if (o.isNull()) return 0;
    if (o.isNumber()) return o.toFloat();
    if (o.isBool()) return o.boolValue() ? 1 : 0;
    if (o.isString()) return runtime::parseFloat(o.stringValue());
    QTRACE(o.toString() + " is not a number!");
    return 0;
}

bool Script::hasValue(const Dynamic& o) { return !o.isNull(); }
// Text does not count as primitive here.
bool Script::isPrimitive(const Dynamic& o) { return o.isBool() || o.isNumber(); }
Dynamic Script::getDefaultValue(const Dynamic&) { return {}; }

// Rewrites UTF-8 text as plain ASCII. Bytes below 128 are copied, and each longer sequence becomes
// ~x and its code point in upper-case hex, padded to four digits. The bytes C3 A9 (é) give ~x00E9;
// a code point above FFFF takes more digits, as in ~x1F600.
std::string Script::convertToPseudoUnicode(const std::string& text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 128) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        std::uint32_t cp;
        int extra = 0;
        if ((c & 0xC0) == 0xC0) {
            // Count the leading 1 bits after the first.
            unsigned char m = static_cast<unsigned char>(c << 1);
            // The count is the number of bytes that follow the lead byte. For E2 the shifted byte
            // is C4, whose two leading 1 bits give extra = 2. The limit of 3 stops the count for
            // bytes such as FF.
            while ((m & 0x80) && extra < 3) {
                ++extra;
                m = static_cast<unsigned char>(m << 1);
            }
            // The mask strips the length bits from the lead byte: with extra = 2 it is 0F, so E2
            // leaves 2. With 82 and AC shifted in below, the result is 20AC, the euro sign.
            cp = c & (0x3Fu >> extra);
        } else {
            cp = c & 0x3F;  // stray continuation byte
        }
        ++i;
        // The bound on i matters for a sequence cut off by the end of the text, which is then
        // written with the bits read so far.
        for (int k = 0; k < extra && i < text.size(); ++k, ++i) {
            cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
        }
        // Large enough for every value: two characters, at most eight hex digits and the
        // terminator make 11 bytes.
        char buf[16];
        std::snprintf(buf, sizeof buf, "~x%04X", cp);
        out += buf;
    }
    return out;
}

// ---- scene behaviours and game attributes ----

bool Script::sceneHasBehavior(const std::string& n) {
    // A missing engine or behaviour manager reads as a behaviour that is not there. The enable and
    // disable calls below do nothing in that case.
    Ref<Engine> e = theEngine();
    return e && e->behaviors && e->behaviors->hasBehavior(n);
}
void Script::enableBehaviorForScene(const std::string& n) {
    if (Ref<Engine> e = theEngine(); e && e->behaviors) e->behaviors->enableBehavior(n);
}
void Script::disableBehaviorForScene(const std::string& n) {
    if (Ref<Engine> e = theEngine(); e && e->behaviors) e->behaviors->disableBehavior(n);
}
bool Script::isBehaviorEnabledForScene(const std::string& n) {
    Ref<Engine> e = theEngine();
    return e && e->behaviors && e->behaviors->isBehaviorEnabled(n);
}
// This call, and the set, shout and say calls below, go to the engine itself and not to its
// behaviour manager, so only the engine is tested.
Dynamic Script::getValueForScene(const std::string& b, const std::string& a) {
    Ref<Engine> e = theEngine();
    return e ? e->getValue(b, a) : Dynamic();
}
void Script::setValueForScene(const std::string& b, const std::string& a, const Dynamic& v) {
    if (Ref<Engine> e = theEngine()) e->setValue(b, a, v);
}
Dynamic Script::shoutToScene(const std::string& msg, const Ref<Array>& args) {
    Ref<Engine> e = theEngine();
    return e ? e->shout(msg, args) : Dynamic();
}
Dynamic Script::sayToScene(const std::string& b, const std::string& msg, const Ref<Array>& args) {
    Ref<Engine> e = theEngine();
    return e ? e->say(b, msg, args) : Dynamic();
}
void Script::setGameAttribute(const std::string& name, const Dynamic& value) {
    if (Ref<Engine> e = theEngine()) e->setGameAttribute(name, value);
}
Dynamic Script::getGameAttribute(const std::string& name) {
    Ref<Engine> e = theEngine();
    return e ? e->getGameAttribute(name) : Dynamic();
}

// ---- timed tasks ----

namespace {

// Shared by runLater and runPeriodically, which differ only in the repeats flag. The delay is cut
// to a whole number before the task is made. The task is returned even when there is no engine to
// take it, so callers get an object in both cases but it is then in no queue.
Ref<TimedTask> addTimedTask(double delay, const Dynamic& toExecute, const Ref<Actor>& actor, bool repeats) {
    auto task = make<TimedTask>(toExecute, runtime::truncate(delay), repeats, actor);
    if (Ref<Engine> e = theEngine()) e->addTask(task);
    return task;
}

}  // namespace

Ref<TimedTask> Script::runLater(double delay, const Dynamic& toExecute, const Ref<Actor>& actor) {
    return addTimedTask(delay, toExecute, actor, false);
}

Ref<TimedTask> Script::runPeriodically(double interval, const Dynamic& toExecute, const Ref<Actor>& actor) {
    return addTimedTask(interval, toExecute, actor, true);
}

std::int32_t Script::getStepSize() { return Engine::STEP_SIZE; }

// ---- saved game attributes ----

namespace {

// The callback is optional: null, or a value that is not a function, is passed over.
void callBack(const Dynamic& f, bool success) {
    if (f.isFunction()) f({Dynamic(success)});
}

}  // namespace

// Hands over the engine's whole attribute map, or a null map when there is no engine. The callback
// is passed along to storeInRecord and not called here.
void Script::saveGame(const std::string& fileName, const Dynamic& onComplete) {
    Ref<Engine> e = theEngine();
    storeInRecord(e ? e->gameAttributes : Ref<Map>(), fileName, "Saved Game: ", onComplete);
}

// Copies a record's entries into the game attributes one by one, so an attribute the record does
// not contain keeps its current value. The callback runs last and therefore finds the loaded
// values in place. A readable record without entries also reports success.
void Script::loadGame(const std::string& fileName, const Dynamic& onComplete) {
    Ref<platform::StorageRecord> rec = platform::StorageRecord::open(fileName);
    QTRACE("Loaded Save: " + fileName);
    // An unreadable record was set aside and opened empty: not a success.
    if (rec->openState() == platform::StorageRecord::OpenState::Unreadable) {
        callBack(onComplete, false);
        return;
    }
    Ref<Engine> e = theEngine();
    for (const auto& [k, v] : rec->data()->entries) {
        QTRACE(k + " - " + v.toString());
        if (e) e->setGameAttribute(k, v);
    }
    callBack(onComplete, true);
}

// ---- registry ----

namespace {

// Describes the instance members against the builder's class C, apart from the statics that
// staticClass adds after it.
template <class C>
void scriptMembers(runtime::ClassBuilder<C>& b) {
    using runtime::CastMode;
    // Given to the listener methods, propertyChanged and tweenNumber; the other members keep the
    // builder's default mode.
    constexpr CastMode L = CastMode::Lenient;
    b.field("wrapper", &C::wrapper)
        .field("propertyChangeListeners", &C::propertyChangeListeners)
        .field("equalityPairs", &C::equalityPairs)
        .field("checkProperties", &C::checkProperties)
        .field("nameMap", &C::nameMap)
        .field("scriptInit", &C::scriptInit)
        .method("toInternalName", &C::toInternalName)
        .method("forwardMessage", &C::forwardMessage)
        .method("clearListeners", &C::clearListeners)
        .method("internalGetGroup", 3,
                [](C& self, runtime::Args a) -> Dynamic {
                    // A fixture is not an object of the registry: by name the shape is always null.
                    return self.internalGetGroup(runtime::arg(a, 0).as<Actor>(), nullptr, runtime::arg(a, 2).as<Collision>());
                })
        .method("init", &C::init)
        .method("addMobileKeyboardListener", &C::addMobileKeyboardListener, {}, L)
        .method("addMobileAdListener", &C::addMobileAdListener, {}, L)
        .method("addGameCenterListener", &C::addGameCenterListener, {}, L)
        .method("addWhenCreatedListener", &C::addWhenCreatedListener, {}, L)
        .method("addWhenKilledListener", &C::addWhenKilledListener, {}, L)
        .method("addWhenUpdatedListener", &C::addWhenUpdatedListener, {}, L)
        .method("addWhenDrawingListener", &C::addWhenDrawingListener, {}, L)
        .method("addActorEntersRegionListener", &C::addActorEntersRegionListener, {}, L)
        .method("addActorExitsRegionListener", &C::addActorExitsRegionListener, {}, L)
        .method("addActorPositionListener", &C::addActorPositionListener, {}, L)
        .method("addActorTypeGroupPositionListener", &C::addActorTypeGroupPositionListener, {}, L)
        .method("addSwipeListener", &C::addSwipeListener, {}, L)
        .method("addMultiTouchStartListener", &C::addMultiTouchStartListener, {}, L)
        .method("addMultiTouchMoveListener", &C::addMultiTouchMoveListener, {}, L)
        .method("addMultiTouchEndListener", &C::addMultiTouchEndListener, {}, L)
        .method("addKeyStateListener", &C::addKeyStateListener, {}, L)
        .method("addAnyKeyPressedListener", &C::addAnyKeyPressedListener, {}, L)
        .method("addAnyKeyReleasedListener", &C::addAnyKeyReleasedListener, {}, L)
        .method("addAnyGamepadPressedListener", &C::addAnyGamepadPressedListener, {}, L)
        .method("addAnyGamepadReleasedListener", &C::addAnyGamepadReleasedListener, {}, L)
        .method("addMousePressedListener", &C::addMousePressedListener, {}, L)
        .method("addMouseReleasedListener", &C::addMouseReleasedListener, {}, L)
        .method("addMouseMovedListener", &C::addMouseMovedListener, {}, L)
        .method("addMouseDraggedListener", &C::addMouseDraggedListener, {}, L)
        .method("addMouseOverActorListener", &C::addMouseOverActorListener, {}, L)
        .method("addPropertyChangeListener", &C::addPropertyChangeListener, {}, L)
        .method("propertyChanged", &C::propertyChanged, {}, L)
        .method("addCollisionListener", &C::addCollisionListener, {}, L)
        .method("addSceneCollisionListener", &C::addSceneCollisionListener, {}, L)
        .method("addWhenTypeGroupCreatedListener", &C::addWhenTypeGroupCreatedListener, {}, L)
        .method("addWhenTypeGroupKilledListener", &C::addWhenTypeGroupKilledListener, {}, L)
        .method("addSoundListener", &C::addSoundListener, {}, L)
        .method("addFocusChangeListener", &C::addFocusChangeListener, {}, L)
        .method("addPauseListener", &C::addPauseListener, {}, L)
        .method("disableThisBehavior", &C::disableThisBehavior)
        .method("tweenNumber", &C::tweenNumber, {}, L);
}

}  // namespace

// The entry is defined on the first call and returned from the local static afterwards. The
// parent's staticClass is an argument of define, so the parent's entry is asked for before this
// one is defined.
const runtime::ClassInfo& Script::staticClass() {
    using B = runtime::ClassBuilder<Script>;
    static const runtime::ClassInfo& info =
        runtime::define<Script>("com.quarvel.behavior.Script", &Object::staticClass(), [](B& b) {
            b.constructor<>();
            scriptMembers(b);
            // The statics in declaration order, one run at a time; a run whose
            // functions live in another file is described there.
            b.staticVar("engine", &Script::engine)
                .staticVar("FRONT", &Script::FRONT)
                .staticVar("MIDDLE", &Script::MIDDLE)
                .staticVar("BACK", &Script::BACK)
                .staticVar("CHANNELS", &Script::CHANNELS)
                .staticVar("lastCreatedActor", &Script::lastCreatedActor)
                .staticVar("lastCreatedJoint", &Script::lastCreatedJoint)
                .staticVar("lastCreatedRegion", &Script::lastCreatedRegion)
                .staticVar("lastCreatedTerrainRegion", &Script::lastCreatedTerrainRegion)
                .staticVar("mpx", &Script::mpx)
                .staticVar("mpy", &Script::mpy)
                .staticVar("mrx", &Script::mrx)
                .staticVar("mry", &Script::mry)
                .staticVar("dummyVec", &Script::dummyVec)
                .staticVar("drawData", &Script::drawData)
                .staticVar("ma", &Script::ma);
            b.staticFunction("sameAs", &Script::sameAs)
                .staticFunction("sameAsAny", &Script::sameAsAny)
                .staticFunction("asBoolean", &Script::asBoolean)
                .staticFunction("strCompare", &Script::strCompare)
                .staticFunction("strCompareBefore", &Script::strCompareBefore)
                .staticFunction("strCompareAfter", &Script::strCompareAfter)
                .staticFunction("asNumber", &Script::asNumber)
                .staticFunction("hasValue", &Script::hasValue)
                .staticFunction("isPrimitive", &Script::isPrimitive)
                .staticFunction("getDefaultValue", &Script::getDefaultValue);
            // The describe functions add the statics of one area each to this same builder. Moving
            // one of these calls changes the order in which the class lists its statics.
            describeRegionStatics(b);
            b.staticFunction("sceneHasBehavior", &Script::sceneHasBehavior)
                .staticFunction("enableBehaviorForScene", &Script::enableBehaviorForScene)
                .staticFunction("disableBehaviorForScene", &Script::disableBehaviorForScene)
                .staticFunction("isBehaviorEnabledForScene", &Script::isBehaviorEnabledForScene)
                .staticFunction("getValueForScene", &Script::getValueForScene)
                .staticFunction("setValueForScene", &Script::setValueForScene)
                .staticFunction("shoutToScene", &Script::shoutToScene)
                .staticFunction("sayToScene", &Script::sayToScene)
                .staticFunction("setGameAttribute", &Script::setGameAttribute)
                .staticFunction("getGameAttribute", &Script::getGameAttribute);
            b.staticFunction("runLater", &Script::runLater)
                .staticFunction("runPeriodically", &Script::runPeriodically)
                .staticFunction("getStepSize", &Script::getStepSize);
            describeSceneStatics(b);
            describeTransitionFactoryStatics(b);
            describeLayerStatics(b);
            describeDrawingTargetStatics(b);
            describeCameraStatics(b);
            describeInputStatics(b);
            describeActorStatics(b);
            describeSoundStatics(b);
            describeBackgroundStatics(b);
            // Kept apart from the other variables above, because this is their place in the
            // declaration order.
            b.staticVar("dummyRect", &Script::dummyRect).staticVar("dummyPoint", &Script::dummyPoint);
            describeImageStatics(b);
            // A hidden static reads as null when asked for by name, just like a missing one, so
            // these two constants are for C++ code only.
            b.hiddenStatic("BASE_64_ENCODINGS").hiddenStatic("BASE_64_PADDING");
            describeBase64Statics(b);
            describeScreenShakeStatics(b);
            describeTileStatics(b);
            describeSystemStatics(b);
            b.staticFunction("saveGame", &Script::saveGame).staticFunction("loadGame", &Script::loadGame);
            describeURLStatics(b);
            b.staticFunction("convertToPseudoUnicode", &Script::convertToPseudoUnicode);
            describePortalStatics(b);
            describeAtlasStatics(b);
            describeGameServiceStatics(b);
            describeDebugDrawStatics(b);
            describeGameURLStatic(b);
            describeExitStatics(b);
            describeColorFilterStatics(b);
        });
    return info;
}

// Asking for this entry also brings in Script's, its parent. An instance made by name goes through
// the factory, which takes the actor from the first argument, so the script is tied to its actor
// from construction on.
const runtime::ClassInfo& ActorScript::staticClass() {
    using B = runtime::ClassBuilder<ActorScript>;
    static const runtime::ClassInfo& info =
        runtime::define<ActorScript>("com.quarvel.behavior.ActorScript", &Script::staticClass(), [](B& b) {
            b.factory([](runtime::Args args) -> Ref<Object> {
                 return make<ActorScript>(runtime::arg(args, 0).as<Actor>());
             })
                .field("actor", &ActorScript::actor)
                .method("getValue", &ActorScript::getValue)
                .method("setValue", &ActorScript::setValue)
                .method("shout", &ActorScript::shout, {}, runtime::CastMode::Lenient);
        });
    return info;
}

// Adds no members to those of Script. The factory ignores its arguments, since a scene script is
// made without an actor.
const runtime::ClassInfo& SceneScript::staticClass() {
    using B = runtime::ClassBuilder<SceneScript>;
    static const runtime::ClassInfo& info =
        runtime::define<SceneScript>("com.quarvel.behavior.SceneScript", &Script::staticClass(), [](B& b) {
            b.factory([](runtime::Args) -> Ref<Object> { return make<SceneScript>(); });
        });
    return info;
}

}  // namespace quarvel
