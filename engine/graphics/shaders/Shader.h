#pragma once
// One GL program linked from vertex and fragment sources.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gl/GL.h"
#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

namespace quarvel {

class Shader : public runtime::Object {
    RUNTIME_CLASS()
public:
    struct Source {
        std::string src;
        bool fragment = false;
    };

    // Compiles the sources in order and links them; a source that fails to
    // compile stops the build, leaving the program unlinked (see linked()).
    Shader(const std::vector<Source>& sources, platform::GL& gl);
    // The by-name form: a list of records {src, fragment} on the current GL.
    explicit Shader(const runtime::Ref<runtime::Array>& sources);

    platform::GL::GLuint program = 0;

    // The GL shader object, or 0 when compiling failed (the info log is traced).
    virtual platform::GL::GLuint compile(const std::string& source, std::int32_t type);
    virtual std::int32_t attribute(const std::string& name);
    // -1 when the program has no such uniform.
    virtual std::int32_t uniform(const std::string& name);
    virtual void bind();

    // Whether every source compiled and the program linked.
    bool linked() const { return linked_; }
    platform::GL& gl() const { return gl_; }

private:
    void build(const std::vector<Source>& sources);

    platform::GL& gl_;
    bool linked_ = false;
};

}  // namespace quarvel
