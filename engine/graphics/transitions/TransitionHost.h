#pragma once
// What a transition asks of the engine that shows it: the layer it draws on
// and the scene it covers. The engine sets the host when it starts; without
// one a transition draws nowhere.

namespace platform {
class DisplayObject;
class DisplayObjectContainer;
}  // namespace platform

namespace quarvel {

class TransitionHost {
public:
    // The host of the run; null without an engine.
    static inline TransitionHost* current = nullptr;

    // The engine's transition layer, and the running scene's display
    // container (each null while there is none).
    virtual platform::DisplayObjectContainer* transitionLayer() = 0;
    virtual platform::DisplayObject* sceneLayer() = 0;

protected:
    ~TransitionHost() = default;
};

}  // namespace quarvel
