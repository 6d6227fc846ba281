#pragma once
// A shader host whose answers a test sets one by one; what it does not set
// answers as no engine would.

#include <functional>

#include "engine/graphics/shaders/ShaderHost.h"

namespace testsupport {

struct ShaderHostFake final : quarvel::ShaderHost {
    std::function<double()> elapsed;
    std::function<bool()> fullScreen;
    std::function<void(const runtime::Ref<platform::DisplayObject>&, bool)> add;
    std::function<void()> clear;

    double elapsedTime() override { return elapsed ? elapsed() : 0.0; }
    bool isInFullScreen() override { return fullScreen && fullScreen(); }
    platform::DisplayObjectContainer* root() override { return nullptr; }
    void addShader(const runtime::Ref<platform::DisplayObject>& pass, bool addToLayer) override {
        if (add) add(pass, addToLayer);
    }
    void clearShaders() override {
        if (clear) clear();
    }
};

}  // namespace testsupport
