/*
 * Passes script calls on to a single PostProcess held in model, and registers the class so that
 * scripts can reach these methods by name. Without a model the property calls do nothing. enable
 * and combine enter the pass into the current ShaderHost, while disable empties that host's whole
 * list.
 */
#include "engine/graphics/shaders/BasicShader.h"

#include "engine/graphics/shaders/ShaderHost.h"
#include "platform/display/DisplayObjectContainer.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::Ref;

void BasicShader::setProperty(const std::string& name, double value) {
    if (model) model->setUniform(name, value);
}

double BasicShader::getProperty(const std::string& name) { return model ? model->getUniform(name) : -1; }

void BasicShader::tweenProperty(const std::string& name, double targetValue, std::optional<double> duration,
                                const platform::EaseRef& easing) {
    // A name must have been given a value through setProperty first, since the pass tweens only
    // uniforms it has on record.
    if (model) model->tweenUniform(name, targetValue, duration.value_or(1.0), easing);
}

void BasicShader::enable() {
    if (model && ShaderHost::current) ShaderHost::current->addShader(model, true);
}

void BasicShader::disable() {
    if (ShaderHost::current) ShaderHost::current->clearShaders();
    // The parent is looked up after the list is cleared, so a pass already out of the display tree
    // is left alone.
    if (model && model->parent()) model->parent()->removeChild(model);
}

void BasicShader::setTimeScale(double value) {
    if (model) model->timeScale = value;
}

Ref<BasicShader> BasicShader::combine(const Ref<BasicShader>& other) {
    if (model) {
        if (ShaderHost::current) ShaderHost::current->addShader(model, true);
        // This runs after addShader, so it replaces any target that call gave the pass. A null
        // other sends the output to the pass's default framebuffer.
        model->set_to(other ? other->model : nullptr);
    }
    // Returning other lets calls chain: a.combine(b).combine(c) links a to b and b to c.
    return other;
}

const runtime::ClassInfo& BasicShader::staticClass() {
    using B = runtime::ClassBuilder<BasicShader>;
    // The static local makes the registration run once, on first use.
    static const runtime::ClassInfo& info = runtime::define<BasicShader>(
        "com.quarvel.graphics.shaders.BasicShader", &Object::staticClass(), [](B& b) {
            b.constructor<>()
                .field("model", &BasicShader::model)
                .method("setProperty", &BasicShader::setProperty)
                .method("getProperty", &BasicShader::getProperty)
                .method("tweenProperty", &BasicShader::tweenProperty, {Dynamic(1.0), Dynamic()},
                        runtime::CastMode::Lenient)
                .method("enable", &BasicShader::enable)
                .method("disable", &BasicShader::disable)
                .method("setTimeScale", &BasicShader::setTimeScale)
                .method("combine", &BasicShader::combine, {}, runtime::CastMode::Lenient);
        });
    return info;
}

}  // namespace quarvel
