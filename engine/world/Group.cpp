/*
 * Builds a group with an empty list and a fixed label, and describes Group and AngleHolder to the
 * runtime's class system, so that their members can be reached by name.
 */
#include "engine/world/Group.h"

#include "engine/world/AngleHolder.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::Dynamic;

Group::Group(std::int32_t ID, std::string name)
    : list(runtime::make<runtime::Array>()), name(std::move(name)), ID(ID) {
    // The parameter has been moved from by now, so the label reads the member: ID 3 and name
    // "Enemies" give "[Group 3,Enemies]". Changing name or ID later does not alter it.
    sID = "[Group " + std::to_string(ID) + "," + this->name + "]";
}

void Group::addChild(const Dynamic& actor) { list->push(actor); }

void Group::removeChild(const Dynamic&) {}

const runtime::ClassInfo& Group::staticClass() {
    // The description is made on the first call and shared by later ones.
    static const runtime::ClassInfo& info = runtime::define<Group>(
        "com.quarvel.models.actor.Group", &runtime::Object::staticClass(), [](runtime::ClassBuilder<Group>& b) {
            // These are the values for constructor arguments left out: ID 0 and an empty name.
            b.constructor<std::int32_t, std::string>({Dynamic(0), Dynamic("")})
                .field("list", &Group::list)
                .field("name", &Group::name)
                .field("ID", &Group::ID)
                .field("sID", &Group::sID)
                .method("addChild", &Group::addChild, {}, runtime::CastMode::Lenient)
                .method("removeChild", &Group::removeChild, {}, runtime::CastMode::Lenient)
                .method("toString", 0, [](Group& g, runtime::Args) { return Dynamic(g.toString()); });
        });
    return info;
}

const runtime::ClassInfo& AngleHolder::staticClass() {
    // spinTo names its tweened property "angle", so the field name registered here and the string
    // there must agree.
    static const runtime::ClassInfo& info = runtime::define<AngleHolder>(
        "com.quarvel.models.actor.AngleHolder", &runtime::Object::staticClass(),
        [](runtime::ClassBuilder<AngleHolder>& b) { b.constructor<>().field("angle", &AngleHolder::angle); });
    return info;
}

}  // namespace quarvel
