#pragma once
// Registers the physics layer's statics by name (body flags and types, the
// contact listener's next key). Safe to call more than once.

#include <functional>
#include <utility>

#include "runtime/ClassInfo.h"

class b2Body;

namespace quarvel {

// A Box2D body as scripts hold it (an actor's `body`), of the class that also
// carries the body flags. It looks the body up at each use, so a body its
// owner rebuilt or let go is never reached through an old handle.
class BodyRef : public runtime::Object {
    RUNTIME_CLASS()
public:
    explicit BodyRef(std::function<b2Body*()> find) : find_(std::move(find)) {}
    // Null once the owner has no body.
    b2Body* body() const { return find_ ? find_() : nullptr; }

private:
    std::function<b2Body*()> find_;
};

void registerPhysicsClasses();

}  // namespace quarvel
