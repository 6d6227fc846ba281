#pragma once
// What post-process passes and effects ask of the engine that shows them. The
// engine sets these when it starts; without an engine they answer nothing.

#include <functional>

#include "runtime/Dynamic.h"

namespace platform {
class DisplayObject;
class DisplayObjectContainer;
}  // namespace platform

namespace quarvel {

struct ShaderHost {
    // Milliseconds the last frame took.
    static std::function<double()> elapsedTime;
    static std::function<bool()> isInFullScreen;
    // The engine's root display container.
    static std::function<platform::DisplayObjectContainer*()> root;
    // Enters a pass into the engine's shader list (and its view into the shader
    // layer when addToLayer), and empties the list.
    static std::function<void(const runtime::Ref<platform::DisplayObject>& pass, bool addToLayer)> addShader;
    static std::function<void()> clearShaders;

    // Every hook back to nothing.
    static void reset();
};

}  // namespace quarvel
