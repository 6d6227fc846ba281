#pragma once
// A ready-made full-screen effect: one post-process pass with a small interface
// for scripts. Each kind (ShaderEffects.h) builds its pass in its constructor.

#include <optional>
#include <string>

#include "engine/graphics/shaders/PostProcess.h"
#include "platform/tween/Ease.h"
#include "runtime/ClassInfo.h"

namespace quarvel {

class BasicShader : public runtime::Object {
    RUNTIME_CLASS()
public:
    BasicShader() = default;

    runtime::Ref<PostProcess> model;

    // A name the program does not use is ignored.
    virtual void setProperty(const std::string& name, double value);
    // -1 for a name never set.
    virtual double getProperty(const std::string& name);
    virtual void tweenProperty(const std::string& name, double targetValue, std::optional<double> duration,
                               const platform::EaseRef& easing);
    // Enters the pass into the engine's shader list.
    virtual void enable();
    // Removes every effect, not only this one.
    virtual void disable();
    virtual void setTimeScale(double value);
    // Chains this effect into `other`: a.combine(b) then b.enable() draws a -> b -> screen.
    virtual runtime::Ref<BasicShader> combine(const runtime::Ref<BasicShader>& other);
};

}  // namespace quarvel
