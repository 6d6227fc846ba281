// The by-name tables of ShaderUniform and PostProcess.
#include "engine/graphics/shaders/PostProcess.h"

#include "engine/graphics/shaders/Shader.h"
#include "runtime/ClassBuilder.h"

namespace quarvel {

using platform::GL;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// Object name 0 becomes null, so by-name readers see a missing object as null and other names as a
// signed 32-bit integer.
Dynamic framebufferName(GL::GLuint name) {
    return name ? Dynamic(static_cast<std::int32_t>(name)) : Dynamic();
}

}  // namespace

// By-name code finds members through these strings, so renaming a C++ member must leave its string
// alone.
const runtime::ClassInfo& ShaderUniform::staticClass() {
    using B = runtime::ClassBuilder<ShaderUniform>;
    static const runtime::ClassInfo& info = runtime::define<ShaderUniform>(
        "com.quarvel.graphics.shaders.ShaderUniform", &Object::staticClass(), [](B& b) {
            b.constructor<>().field("id", &ShaderUniform::id).field("value", &ShaderUniform::value);
        });
    return info;
}

// Publishes the pass under GLView. Members holding GL object names go through computedField, which
// supplies a getter only, while plain values use field. The property "to" pairs set_to with
// unreadableTo as its reader. The braced list on tweenUniform holds its trailing defaults, 1.0 and
// null.
const runtime::ClassInfo& PostProcess::staticClass() {
    using B = runtime::ClassBuilder<PostProcess>;
    using P = PostProcess;
    // The static local is initialised on the first call, so the table is defined once and later
    // calls return the same ClassInfo.
    static const runtime::ClassInfo& info = runtime::define<PostProcess>(
        "com.quarvel.graphics.shaders.PostProcess", &platform::GLView::staticClass(), [](B& b) {
            // Turns a member pointer into a getter. The inner lambda copies the pointer, so the
            // getter stays valid after this helper goes out of scope.
            auto name = [](GLuint P::*field) {
                return [field](P& p) { return framebufferName(p.*field); };
            };
            b.factory([](runtime::Args args) -> Ref<runtime::Object> {
                 // Argument 0 is the program text or path and argument 1 tells which: true for
                 // literal source, as the ready-made effects pass it.
                 return runtime::make<PostProcess>(runtime::arg(args, 0).toString(), runtime::arg(args, 1).toBool());
             })
                .computedField("framebuffer", name(&P::framebuffer))
                .computedField("renderbuffer", name(&P::renderbuffer))
                .computedField("texture", name(&P::texture))
                .field("shader", &P::shader)
                .computedField("buffer", name(&P::buffer))
                .computedField("renderTo", name(&P::renderTo))
                .computedField("defaultFramebuffer", name(&P::defaultFramebuffer))
                .field("time", &P::time)
                .field("timeScale", &P::timeScale)
                .field("vertexSlot", &P::vertexSlot)
                .field("texCoordSlot", &P::texCoordSlot)
                .field("imageUniform", &P::imageUniform)
                .field("resolutionUniform", &P::resolutionUniform)
                .field("resolutionUsUniform", &P::resolutionUsUniform)
                .field("timeUniform", &P::timeUniform)
                .field("uniforms", &P::uniforms)
                .property("to", &P::unreadableTo, &P::set_to)
                .staticVar("vertexShader", &P::vertexShader)
                .staticValue("vertices", [] {
                    auto list = runtime::make<runtime::Array>();
                    // Each coordinate is widened to double and boxed, so by-name code gets a
                    // separate Array and cannot alter the C++ data through it.
                    for (double v : get_vertices()) list->push(Dynamic(v));
                    return Dynamic(list);
                })
                .method("setUniform", &P::setUniform)
                .method("getUniform", &P::getUniform)
                .method("tweenUniform", &P::tweenUniform, {Dynamic(1.0), Dynamic()}, runtime::CastMode::Lenient)
                .method("set_to", &P::set_to, {}, runtime::CastMode::Lenient)
                .method("enable", &P::enable, {}, runtime::CastMode::Lenient)
                .method("rebuild", &P::rebuild)
                .method("createRenderbuffer", &P::createRenderbuffer)
                .method("createTexture", &P::createTexture)
                .method("capture", &P::capture);
        });
    return info;
}

}  // namespace quarvel
