/*
 * Compiles GLSL sources, links them into one GL program and answers location lookups on it. Both
 * constructors end in build(), which compiles and attaches the sources in order, then links. A
 * failure is traced, not thrown, and leaves linked_ false, so callers should test linked() before
 * using the program. The class table at the end offers the same operations by name.
 */
#include "engine/graphics/shaders/Shader.h"

#include "engine/graphics/shaders/PostProcess.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Trace.h"

#include <string>

namespace quarvel {

using platform::GL;

Shader::Shader(const std::vector<Source>& sources, GL& gl) : gl_(gl) { build(sources); }

// A null list is treated as an empty one. The GL comes from PostProcess::defaultGL(), since
// by-name callers have none to pass.
Shader::Shader(const runtime::Ref<runtime::Array>& sources) : gl_(PostProcess::defaultGL()) {
    std::vector<Source> list;
    if (sources) {
        for (const runtime::Dynamic& d : sources->items) {
            Source s;
            if (auto m = d.as<runtime::Map>()) {
                s.src = m->get("src").toString();
                s.fragment = m->get("fragment").toBool();
            } else if (auto o = d.as<runtime::Object>()) {
                s.src = runtime::reflect::getField(o, "src").toString();
                s.fragment = runtime::reflect::getField(o, "fragment").toBool();
            }
            // An item that is neither a map nor an object is still added, as an empty vertex
            // source.
            list.push_back(std::move(s));
        }
    }
    build(list);
}

void Shader::build(const std::vector<Source>& sources) {
    program = gl_.createProgram();
    for (const Source& s : sources) {
        // build() runs inside the constructor, so this call reaches Shader::compile even when a
        // subclass overrides it.
        GL::GLuint shader = compile(s.src, static_cast<std::int32_t>(s.fragment ? GL::FRAGMENT_SHADER : GL::VERTEX_SHADER));
        // The program name stays nonzero after this return; only linked_ shows the failure.
        if (!shader) return;
        gl_.attachShader(program, shader);
        // GL only marks an attached shader for deletion and keeps it alive until the program lets
        // go of it.
        gl_.deleteShader(shader);
    }
    gl_.linkProgram(program);
    if (gl_.getProgramParameter(program, GL::LINK_STATUS) == 0) {
        QTRACE(gl_.getProgramInfoLog(program));
        QTRACE("VALIDATE_STATUS: " + std::to_string(gl_.getProgramParameter(program, GL::VALIDATE_STATUS)));
        QTRACE("ERROR: " + std::to_string(gl_.getError()));
        return;
    }
    linked_ = true;
}

GL::GLuint Shader::compile(const std::string& source, std::int32_t type) {
    GL::GLuint shader = gl_.createShader(static_cast<GL::GLenum>(type));
    gl_.shaderSource(shader, source);
    gl_.compileShader(shader);
    if (gl_.getShaderParameter(shader, GL::COMPILE_STATUS) == 0) {
        QTRACE(gl_.getShaderInfoLog(shader));
        return 0;
    }
    return shader;
}

// Locations are settled at link time, and GL answers -1 for a name that is not an active
// attribute.
std::int32_t Shader::attribute(const std::string& name) { return gl_.getAttribLocation(program, name); }

std::int32_t Shader::uniform(const std::string& name) { return gl_.getUniformLocation(program, name); }

void Shader::bind() { gl_.useProgram(program); }

const runtime::ClassInfo& Shader::staticClass() {
    using B = runtime::ClassBuilder<Shader>;
    static const runtime::ClassInfo& info =
        runtime::define<Shader>("com.quarvel.graphics.shaders.Shader", &Object::staticClass(), [](B& b) {
            b.factory([](runtime::Args args) -> runtime::Ref<runtime::Object> {
                 return runtime::make<Shader>(runtime::arg(args, 0).as<runtime::Array>());
             })
                .computedField("program", [](Shader& s) { return runtime::Dynamic(static_cast<std::int32_t>(s.program)); })
                .method("compile", 2,
                        [](Shader& s, runtime::Args a) {
                            // By name, a failed compile gives null where C++ callers get 0.
                            GL::GLuint shader = s.compile(runtime::arg(a, 0).toString(), runtime::arg(a, 1).toInt());
                            return shader ? runtime::Dynamic(static_cast<std::int32_t>(shader)) : runtime::Dynamic();
                        })
                .method("attribute", &Shader::attribute)
                .method("uniform", &Shader::uniform)
                .method("bind", &Shader::bind);
        });
    return info;
}

}  // namespace quarvel
