// Dying, the actor's own values and its text form.
#include "engine/world/ActorHost.h"
#include "engine/event/ListenerMap.h"
#include "engine/world/Actor.h"
#include "engine/data/ActorType.h"
#include "runtime/Number.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::Ref;

// Sets dying before anything else, so listeners called from here already see it. The actor's own
// listeners run first, then those of its type, then those of its group.
void Actor::die() {
    dying = true;
    // Both lists are looked up before any listener runs.
    Dynamic typeList, groupList;
    ActorHost* e = ActorHost::current();
    if (e && e->state().whenTypeGroupDiesListeners) {
        if (Ref<ActorType> t = getType()) typeList = e->state().whenTypeGroupDiesListeners->get(Dynamic(t));
        if (Ref<runtime::Object> g = getGroup()) groupList = e->state().whenTypeGroupDiesListeners->get(Dynamic(g));
    }
    // The actor's own listeners get no argument; type and group listeners can serve many actors,
    // so they are handed the one that is dying.
    if (whenKilledListeners) ActorHost::invokeListeners(Dynamic(whenKilledListeners));
    if (!typeList.isNull()) ActorHost::invokeListeners2(typeList, Dynamic(Ref<Actor>(this)));
    if (!groupList.isNull()) ActorHost::invokeListeners2(groupList, Dynamic(Ref<Actor>(this)));
    // Comes last, so that the actor's listeners are still registered while the calls above run.
    removeAllListeners();
}

std::string Actor::toString() const {
    return "[Actor " + runtime::numberToString(ID) + "," + name() + "]";
}

void Actor::setActorValue(const std::string& name, const Dynamic& value) {
    if (registry) registry->set(name, value);
}

Dynamic Actor::getActorValue(const std::string& name) { return registry ? registry->get(name) : Dynamic(); }

// A value stored as null counts as absent, and so does everything while there is no registry.
bool Actor::hasActorValue(const std::string& name) { return registry && !registry->get(name).isNull(); }

}  // namespace quarvel
