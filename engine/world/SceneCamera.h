#pragma once
// The scene's camera: the camera actor (the scene state's `camera`) and the
// scroll offset taken from it (RunValues::cameraX/cameraY, in stage pixels),
// kept inside the scene; and the off-screen tolerance around the view.

#include <cstdint>

#include "engine/world/ActorHost.h"
#include "engine/world/SceneState.h"
#include "runtime/Dynamic.h"

namespace quarvel {

class Actor;
class LayerStack;

class SceneCamera {
public:
    SceneCamera(ActorHost& host, const LayerStack& layers) : host_(host), layers_(layers) {}
    SceneCamera(const SceneCamera&) = delete;
    SceneCamera& operator=(const SceneCamera&) = delete;

    // Makes the scene's camera actor and resets the scroll offset.
    void load();
    // Centres the view on (x, y) scene pixels, clamped to the scene.
    void moveTo(double x, double y);
    // Centres the view on the middle of the actor's collision box.
    void follow(const runtime::Ref<Actor>& actor);
    // The off-screen tolerance in pixels.
    void setOffscreenTolerance(std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right);

private:
    ActorHost& host_;
    const LayerStack& layers_;
};

}  // namespace quarvel
