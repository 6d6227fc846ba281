/*
 * Holds five engine callbacks that start out empty, and a reset that empties them again. Calling
 * an empty std::function throws std::bad_function_call, so test one before calling it.
 */
#include "engine/graphics/shaders/ShaderHost.h"

namespace quarvel {

std::function<double()> ShaderHost::elapsedTime;
std::function<bool()> ShaderHost::isInFullScreen;
std::function<platform::DisplayObjectContainer*()> ShaderHost::root;
std::function<void(const runtime::Ref<platform::DisplayObject>&, bool)> ShaderHost::addShader;
std::function<void()> ShaderHost::clearShaders;

void ShaderHost::reset() {
    elapsedTime = nullptr;
    isInFullScreen = nullptr;
    root = nullptr;
    addShader = nullptr;
    clearShaders = nullptr;
}

}  // namespace quarvel
