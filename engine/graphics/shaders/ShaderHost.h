#pragma once
// What post-process passes and effects ask of the engine that shows them. The
// engine sets the host of the run when it starts; without one they answer
// nothing (no time passes, no full screen, no root, no shader list).

#include "runtime/Dynamic.h"

namespace platform {
class DisplayObject;
class DisplayObjectContainer;
}  // namespace platform

namespace quarvel {

class ShaderHost {
public:
    // The host of the run; null without an engine.
    static inline ShaderHost* current = nullptr;
    // No host any more.
    static void reset() { current = nullptr; }

    // Milliseconds the last frame took.
    virtual double elapsedTime() = 0;
    virtual bool isInFullScreen() = 0;
    // The engine's root display container.
    virtual platform::DisplayObjectContainer* root() = 0;
    // Enters a pass into the engine's shader list (and its view into the shader
    // layer when addToLayer), and empties the list.
    virtual void addShader(const runtime::Ref<platform::DisplayObject>& pass, bool addToLayer) = 0;
    virtual void clearShaders() = 0;

protected:
    ~ShaderHost() = default;
};

}  // namespace quarvel
