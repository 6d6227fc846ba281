#pragma once
// One frame animation of a sprite: its sheet image, frame grid, origin,
// durations, looping and shared-timer flags, and its collision shapes. Looping
// animations of two or more frames keep a shared timer that synchronised actors
// follow.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/data/ShapeData.h"
#include "engine/collision/Hitbox.h"
#include "engine/physics/PhysicsTypes.h"
#include "platform/display/BitmapData.h"
#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"
#include "runtime/Object.h"

namespace quarvel {

// The fixture definition of one shape of an animation, owning the shape it
// points at. A polygon split into several pieces gets one fixture per piece:
// `fixture(i)` gives the definition for piece i.
class AnimationShape : public runtime::Object {
    RUNTIME_CLASS()
public:
    AnimationShape(const FixtureDef& def, ShapeData shape);
    AnimationShape(const AnimationShape&) = delete;
    AnimationShape& operator=(const AnimationShape&) = delete;

    // `def.shape` is the first piece, or null when the shape element gave none.
    FixtureDef def;
    ShapeData shape;

    std::size_t pieceCount() const { return shape.isBox2DShape() ? shape.shapes().size() : 0; }
    FixtureDef fixture(std::size_t piece) const;
};

class Animation : public runtime::Object {
    RUNTIME_CLASS()
public:
    // Every looping animation of two or more frames, in order of creation.
    static std::vector<runtime::Ref<Animation>> allAnimations;

    Animation(std::int32_t animID, std::string animName, std::int32_t parentID,
              std::map<std::int32_t, runtime::Ref<Hitbox>> simpleShapes,
              std::map<std::int32_t, runtime::Ref<AnimationShape>> physicsShapes, bool looping, bool sync,
              std::int32_t imgWidth, std::int32_t imgHeight, double originX, double originY,
              std::vector<std::int32_t> durations, std::int32_t frameCount, std::int32_t framesAcross,
              std::int32_t framesDown, std::int32_t atlasID);

    std::int32_t animID = 0;
    std::string animName;
    std::int32_t parentID = 0;
    std::map<std::int32_t, runtime::Ref<Hitbox>> simpleShapes;
    std::map<std::int32_t, runtime::Ref<AnimationShape>> physicsShapes;
    bool looping = false;
    bool sync = false;
    std::vector<std::int32_t> durations;
    runtime::Ref<platform::BitmapData> imgData;
    std::int32_t imgWidth = 0;
    std::int32_t imgHeight = 0;
    std::int32_t frameCount = 0;
    // Never below 1 (the reader refuses a zero grid).
    std::int32_t framesAcross = 1;
    std::int32_t framesDown = 1;
    double originX = 0;
    double originY = 0;
    double sharedTimer = 0;
    std::int32_t sharedFrameIndex = 0;

    virtual void loadGraphics();
    virtual void unloadGraphics();
    // One shared-timer step.
    virtual void update(double elapsed);
    static void updateAll(double elapsed);

    std::string key() const { return std::to_string(parentID) + "-" + std::to_string(animID) + ".png"; }
};

}  // namespace quarvel
