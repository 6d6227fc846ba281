#pragma once
// What an actor is built from. Name what differs from the defaults:
//
//   make<Actor>(ActorDef{.engine = e, .ID = 7, .groupID = 3, .x = 5, .y = 6, .isStationary = true});
//
// Positions are in physics units, sizes in pixels. The pointers are borrowed
// for the construction only: the actor keeps its own references.

#include <cstdint>
#include <vector>

#include "runtime/Dynamic.h"

class b2Shape;

namespace quarvel {

class ActorType;
class ActorHost;
class Sprite;
struct BodyDef;

struct ActorDef {
    ActorHost* engine = nullptr;
    std::int32_t ID = 0;
    std::int32_t groupID = 0;
    double x = 0;
    double y = 0;
    std::int32_t layerID = 0;
    double width = 32;
    double height = 32;
    // The animations; with a database loaded they come from the actor type's sprite.
    quarvel::Sprite* sprite = nullptr;
    // Null: the actor type's behaviour values.
    runtime::Ref<runtime::Map> behaviorValues = nullptr;
    ActorType* actorType = nullptr;
    // In physics mode 0 the body is made from this definition instead of a box.
    const BodyDef* bodyDef = nullptr;
    bool isSensor = false;
    bool isStationary = false;
    bool isKinematic = false;
    bool canRotate = false;
    // A collision Mask (a body-less terrain piece); anything else gives a box
    // of width by height.
    runtime::Dynamic shape = {};
    std::int32_t typeID = 0;
    bool autoScale = true;
    bool ignoreGravity = false;
    // Forced to 1 when the engine runs without physics.
    std::int32_t physicsMode = 0;
    // When not empty, the body's shapes instead of the box; more than one are
    // terrain outline pieces.
    std::vector<const b2Shape*> bodyShapes = {};
};

}  // namespace quarvel
