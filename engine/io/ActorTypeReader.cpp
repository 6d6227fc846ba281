/*
 * Turns an actor element into an ActorType: physics settings go into a BodyDef, and the snippets
 * become BehaviorInstances that carry their attribute values. Data flows downwards, from read to
 * readBehaviors to readBehavior, which calls readList or readMap for attributes holding a
 * collection. Those two share itemValue, which in turn handles one further level of nesting
 * through innerList and innerMap. Numbers bound for the physics engine are checked on the way in,
 * and a bad one is replaced and traced instead of stopping the load. The four static readers hold
 * no state and can also be called by name with an element.
 */
#include "engine/io/ActorTypeReader.h"

#include <cctype>
#include <cmath>
#include <limits>

#include "engine/io/ReaderUtils.h"
#include "engine/physics/PhysicsLimits.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char matters: std::tolower is undefined for negative values other than
    // EOF, which a plain char above 127 can be.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Damping goes straight into Box2D, which takes only finite values of 0 or
// more: anything else reads as 0.
float damping(xml::Node xml, std::string_view attribute) {
    const float v = readers::toFloat(xml::number(xml, attribute));
    // The finite test comes first because NaN fails both comparisons. For example, -0.5 falls
    // through, is traced as negative and becomes 0, while 0 itself is accepted without a trace.
    if (std::isfinite(v) && v >= 0 && v <= limits::MAX_FRICTION) return v;
    QTRACE(std::string(xml.name()) + ": " + std::string(attribute) + " " + runtime::numberToString(v) +
           (!std::isfinite(v) ? " is not a number" : v < 0 ? " is negative" : " is too large") + ", read as 0");
    return 0.0f;
}

// An inner list: each child's value text at its order; gaps stay empty.
Ref<runtime::Array> innerList(xml::Node item) {
    auto inner = make<runtime::Array>();
    // Nesting ends at this level: each child's value is taken as text whatever its element name,
    // so a number here stays a string.
    for (xml::Node child : xml::elements(item)) {
        const std::int32_t order = xml::integer(child, "order");
        std::string value = xml::text(child, "value");
        // A negative order is dropped silently, a huge one with a trace. The upper limit keeps one
        // stray order from stretching the array to that length.
        if (order < 0) continue;
        if (order > readers::MAX_INDEX) {
            QTRACE("list item order " + std::to_string(order) + " above " + std::to_string(readers::MAX_INDEX) +
                   " skipped");
            continue;
        }
        inner->set(order, std::move(value));
    }
    return inner;
}

Ref<runtime::Map> innerMap(xml::Node item) {
    auto inner = make<runtime::Map>();
    for (xml::Node child : xml::elements(item)) {
        std::string key = xml::text(child, "key");
        // A repeated key keeps the value of its last element.
        inner->set(std::move(key), xml::text(child, "value"));
    }
    return inner;
}

// The value of a list or map item by its kind; null for kinds that are skipped.
bool itemValue(xml::Node item, Dynamic& out) {
    // Kinds are compared in lower case, so "Number" and "number" are the same kind.
    const std::string kind = lower(item.name());
    if (kind == "number") out = xml::number(item, "value");
    else if (kind == "text") out = xml::text(item, "value");
    else if (kind == "bool" || kind == "boolean") out = xml::flag(item, "value");
    else if (kind == "list") out = Dynamic(innerList(item));
    else if (kind == "map") out = Dynamic(innerMap(item));
    else return false;
    // True means only that the kind was known; the value itself may still be empty text or an
    // empty collection.
    return true;
}

}  // namespace

Ref<Resource> ActorTypeReader::read(std::int32_t ID, std::int32_t atlasID, std::string, std::string name, xml::Node xml) {
    BodyDef def;
    def.fixedRotation = xml::flag(xml, "fixedrot");
    const std::string bodytype = xml::text(xml, "bodytype");
    // The codes are compared as text, so a missing or unknown code, like anything but "0" and "1",
    // gives a dynamic body.
    def.type = bodytype == "0" ? b2_staticBody : bodytype == "1" ? b2_kinematicBody : b2_dynamicBody;
    def.linearDamping = damping(xml, "ldamp");
    def.angularDamping = damping(xml, "adamp");
    const std::string owner = "actor type " + std::to_string(ID) + " (" + name + ")";
    // The largest double stands for "the shapes' own" friction.
    def.friction = xml::number(xml, "fric");
    // The marker value bypasses the range check and is stored as read. A friction that is checked
    // and refused is given the same marker as its fallback, so it too ends up meaning the shapes'
    // own friction.
    if (def.friction != std::numeric_limits<double>::max())
        def.friction = readers::bounded(xml, "fric", 0, limits::MAX_FRICTION, std::numeric_limits<double>::max(), owner);
    def.bounciness = readers::bounded(xml, "rest", 0, limits::MAX_FRICTION, 0, owner);
    def.mass = readers::massLike(xml, "mass", owner);
    def.aMass = readers::massLike(xml, "inertia", owner);
    def.allowSleep = false;
    def.awake = true;
    def.bullet = false;
    def.enabled = true;
    def.ignoreGravity = xml::flag(xml, "ignoreg");
    // This replaces the default of false set above, so the XML has the last word on bullet.
    def.bullet = xml::flag(xml, "continuous");

    const std::int32_t spriteID = xml::integer(xml, "sprite");
    const std::int32_t groupID = xml::integer(xml, "gid");
    const std::int32_t physicsMode = xml::integer(xml, "physicsMode");
    const bool autoScale = xml::flag(xml, "ascale");
    const bool pausable = xml::flag(xml, "pausable");
    // The actor type's flag is wider than the body's: static and kinematic bodies always count as
    // ignoring gravity here, while def.ignoreGravity keeps exactly what the XML said. A static
    // body with "ignoreg" off therefore has false in def and true in the actor type.
    const bool ignoreGravity = def.ignoreGravity || def.type == b2_staticBody || def.type == b2_kinematicBody;

    Ref<runtime::Map> values = readBehaviors(xml::element(xml, "snippets"));
    const std::string eventID = xml::text(xml, "eventsnippetid");
    if (!eventID.empty()) {
        // The event snippet joins the same map under its id text, with no attribute values. It is
        // added after the ordinary snippets, so it replaces an entry with the same id text. A
        // negative id means no event behaviour is added.
        const std::int32_t id = xml::toInt(eventID);
        if (id >= 0) values->set(eventID, Dynamic(make<BehaviorInstance>(id, make<runtime::Map>())));
    }
    return make<ActorType>(ID, atlasID, std::move(name), groupID, spriteID, values, def, physicsMode, autoScale, pausable,
                           ignoreGravity);
}

Ref<runtime::Map> ActorTypeReader::readBehaviors(xml::Node xml) {
    auto out = make<runtime::Map>();
    for (xml::Node snippet : xml::elements(xml)) {
        // A disabled snippet leaves no entry at all, so a lookup by its id finds nothing.
        if (!xml::flag(snippet, "enabled")) continue;
        Ref<BehaviorInstance> bi = readBehavior(snippet);
        out->set(xml::text(snippet, "id"), Dynamic(bi));
    }
    return out;
}

Ref<BehaviorInstance> ActorTypeReader::readBehavior(xml::Node xml) {
    const std::int32_t behaviorID = xml::integer(xml, "id");
    auto values = make<runtime::Map>();
    for (xml::Node value : xml::elements(xml)) {
        std::string id = xml::text(value, "id");
        // The plain text is stored first as the fallback. Only a value with child elements and a
        // "list" of 1 or 2 has it replaced, by a list or a map; with any other number the text
        // stays, even though there are children.
        values->set(id, xml::text(value, "val"));
        if (xml::elements(value).empty()) continue;
        const std::int32_t kind = xml::integer(value, "list");
        if (kind == 1) values->set(id, Dynamic(readList(value)));
        else if (kind == 2) values->set(id, Dynamic(readMap(value)));
    }
    return make<BehaviorInstance>(behaviorID, values);
}

Ref<runtime::Array> ActorTypeReader::readList(xml::Node xml) {
    auto out = make<runtime::Array>();
    for (xml::Node item : xml::elements(xml)) {
        const std::int32_t order = xml::integer(item, "order");
        Dynamic v;
        // Inserting differs from the set used in innerList: later items push earlier ones back.
        // Items "a" and "b" that both have order 0 end up as b, a, so the document order of the
        // elements affects the result. Unknown kinds are passed over and take up no place.
        if (itemValue(item, v)) out->insert(order, std::move(v));
    }
    return out;
}

Ref<runtime::Map> ActorTypeReader::readMap(xml::Node xml) {
    auto out = make<runtime::Map>();
    for (xml::Node item : xml::elements(xml)) {
        std::string key = xml::text(item, "key");
        Dynamic v;
        // An item of an unknown kind leaves its key out of the map instead of storing null under
        // it.
        if (itemValue(item, v)) out->set(std::move(key), std::move(v));
    }
    return out;
}

const runtime::ClassInfo& ActorTypeReader::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<ActorTypeReader>(
        "com.quarvel.io.ActorTypeReader", &AbstractReader::staticClass(),
        [](runtime::ClassBuilder<ActorTypeReader>& b) {
            // Each static reader by name takes its element as XML text.
            auto byText = [](auto read) {
                return [read](runtime::Args args) {
                    // The parsed document is owned here so that the node stays valid until the
                    // reader has returned.
                    std::unique_ptr<xml::Document> keep;
                    return Dynamic(read(elementFrom(runtime::arg(args, 0), keep)));
                };
            };
            b.constructor<>()
                .staticFunction("readBehaviors", 1, byText(&ActorTypeReader::readBehaviors))
                .staticFunction("readBehavior", 1, byText(&ActorTypeReader::readBehavior))
                .staticFunction("readList", 1, byText(&ActorTypeReader::readList))
                .staticFunction("readMap", 1, byText(&ActorTypeReader::readMap));
        });
    return info;
}

}  // namespace quarvel
