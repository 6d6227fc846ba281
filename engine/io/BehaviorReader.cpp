/*
 * Turns a behaviour element into a Behavior definition with a map of its Attribute definitions.
 * readBehavior reads the element's own fields, then passes each child that describes an attribute
 * to readAttribute. Whether the behaviour is an event is settled before that loop, because it
 * decides if the attributes are hidden. Both functions are stateless and can also be called by
 * name with an element.
 */
#include "engine/io/BehaviorReader.h"

#include "engine/io/AbstractReader.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

Ref<Behavior> BehaviorReader::readBehavior(xml::Node xml) {
    const std::int32_t id = xml::integer(xml, "id");
    std::string name = xml::text(xml, "name");
    std::string classname = xml::text(xml, "class", "");
    // A missing "attachedevent" makes an ordinary behaviour, whatever flag() would return for an
    // absent attribute.
    const bool isEvent = xml::has(xml, "attachedevent") && xml::flag(xml, "attachedevent");
    auto attributes = make<runtime::Map>();
    std::string type = xml::text(xml, "type");
    for (xml::Node child : xml::elements(xml)) {
        const std::string_view n = child.name();
        // These children hold other parts of the behaviour and are not attributes; let through,
        // they would end up in the map as attributes.
        if (n == "snippets" || n == "blocks" || n == "events") continue;
        Ref<Attribute> a = readAttribute(child, isEvent);
        // The key is the id as text, while the Attribute holds it as an integer. Of two children
        // with the same id text, the later one stays.
        attributes->set(xml::text(child, "id"), Dynamic(a));
    }
    return Behavior::definition(id, std::move(name), std::move(classname), attributes, std::move(type), isEvent);
}

Ref<Attribute> BehaviorReader::readAttribute(xml::Node xml, bool forceHidden) {
    const std::int32_t id = xml::integer(xml, "id");
    std::string fieldName = xml::text(xml, "name");
    std::string fullName = xml::text(xml, "fullname");
    // forceHidden overrides the element, so "hidden" is not even read for an event's attributes.
    const bool hidden = forceHidden ? true : xml::flag(xml, "hidden");
    std::string value = xml::text(xml, "defaultValue", "");
    // The element's name is passed on as the attribute's type, and the default value stays
    // unconverted text, empty when it is absent.
    return make<Attribute>(id, std::move(fieldName), std::move(fullName), Dynamic(std::move(value)), xml.name(), Dynamic(),
                           hidden);
}

const runtime::ClassInfo& BehaviorReader::staticClass() {
    static const runtime::ClassInfo& info = runtime::define<BehaviorReader>(
        "com.quarvel.io.BehaviorReader", &runtime::Object::staticClass(),
        [](runtime::ClassBuilder<BehaviorReader>& b) {
            b.constructor<>()
                .staticFunction("readBehavior", 1,
                                [](runtime::Args args) {
                                    std::unique_ptr<xml::Document> keep;
                                    return Dynamic(readBehavior(AbstractReader::elementFrom(runtime::arg(args, 0), keep)));
                                })
                .staticFunction("readAttribute", 2, [](runtime::Args args) {
                    // Owns the parsed text until the Attribute has been built from its node.
                    std::unique_ptr<xml::Document> keep;
                    return Dynamic(readAttribute(AbstractReader::elementFrom(runtime::arg(args, 0), keep),
                                                 runtime::arg(args, 1).toBool()));
                });
        });
    return info;
}

}  // namespace quarvel
