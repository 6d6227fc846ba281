/*
 * Compiles a list of fragment programs and runs them one after another over a picture the caller
 * has drawn. The order is build, then for a frame the scene into sceneFramebuffer() and after it
 * draw. Steps, textures and framebuffers share an index: pass i samples texture i and writes
 * framebuffer i + 1, or the screen when it is last. The object owns these GL names, so building,
 * drawing and releasing them need the context they were made in to be current.
 */
#pragma once
// Full-screen passes in plain GL, the yardstick of the engine's shader chains:
// a chain of fragment programs, each drawing a quad over the whole target from
// the texture the one before it drew into (the first from the scene's
// target), the last onto the screen. Everything is made once: programs,
// uniforms, the quad's buffer and the targets (RGBA, linear filtering, no
// depth buffer); a frame binds and draws, nothing more.
#include <epoxy/gl.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace benchraw {

// The vertex program the engine's passes use.
inline const char* const kPassVertex =
    "attribute vec4 aVertex;\nattribute vec2 aTexCoord;\nvarying vec2 vTexCoord;\n"
    "void main() {\n\tvTexCoord = aTexCoord;\n\tgl_Position = vec4(aVertex.x, aVertex.y, 0.0, 1.0);\n}";

// The three weights add up to 1, so white stays white, while pure red comes out as 0.299. Alpha is
// forced to 1.
inline const char* const kGrey =
    "varying vec2 vTexCoord;\nuniform sampler2D uImage0;\n"
    "void main() {\n"
    "    vec4 c = texture2D(uImage0, vTexCoord);\n"
    "    float gray = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;\n"
    "    gl_FragColor = vec4(gray, gray, gray, 1.0);\n"
    "}";

// A linear mix: amount 0 keeps the picture's colour and 1 gives the flat tint. With amount 0.3 and
// red 1, a red channel of 0.5 becomes 0.35 + 0.3 = 0.65.
inline const char* const kTint =
    "varying vec2 vTexCoord;\nuniform sampler2D uImage0;\n"
    "uniform float amount;\nuniform float red;\nuniform float green;\nuniform float blue;\n"
    "void main() {\n"
    "    vec4 c = texture2D(uImage0, vTexCoord);\n"
    "    vec3 t = vec3(red, green, blue);\n"
    "    gl_FragColor = vec4(c.rgb * (1.0 - amount) + t * amount, 1.0);\n"
    "}";

// Nine linear samples along (dirx, diry) * radius / width.
inline const char* const kBlur =
    "varying vec2 vTexCoord;\nuniform sampler2D uImage0;\nuniform vec2 uResolution;\n"
    "uniform float radius;\nuniform float dirx;\nuniform float diry;\n"
    "void main() {\n"
    "    vec2 d = vec2(dirx, diry) * (radius / uResolution.x);\n"
    "    vec4 sum = texture2D(uImage0, vTexCoord) * 0.2270270270;\n"
    "    sum += (texture2D(uImage0, vTexCoord - 1.0 * d) + texture2D(uImage0, vTexCoord + 1.0 * d)) * 0.1945945946;\n"
    "    sum += (texture2D(uImage0, vTexCoord - 2.0 * d) + texture2D(uImage0, vTexCoord + 2.0 * d)) * 0.1216216216;\n"
    "    sum += (texture2D(uImage0, vTexCoord - 3.0 * d) + texture2D(uImage0, vTexCoord + 3.0 * d)) * 0.0540540541;\n"
    "    sum += (texture2D(uImage0, vTexCoord - 4.0 * d) + texture2D(uImage0, vTexCoord + 4.0 * d)) * 0.0162162162;\n"
    "    gl_FragColor = vec4(sum.rgb, 1.0);\n"
    "}";

// Read during build and not kept, so the text need not outlive that call. Uniforms can be single
// floats, and their values are fixed until the next build.
struct Pass {
    const char* fragment;
    std::vector<std::pair<std::string, float>> uniforms;
};

class RawPasses {
public:
    RawPasses() = default;
    // A copy would hold the same GL names, and both destructors would delete them.
    RawPasses(const RawPasses&) = delete;
    RawPasses& operator=(const RawPasses&) = delete;
    // An object that never built anything makes no GL call here, so it can go without a context.
    ~RawPasses() { release(); }

    // Needs the context current; false (printed) when a program or a target fails.
    bool build(int width, int height, const std::vector<Pass>& passes) {
        // Lets build be called again for another chain, and clears whatever a failed build left
        // behind.
        release();
        width_ = width;
        height_ = height;
        // Two triangles as x, y, u, v. Clip corner -1 pairs with texture 0 and 1 with 1, so a pass
        // neither flips nor scales the picture.
        static const float quad[24] = {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, -1, 1, 0, 1, 1, 1, 1, -1, 1, 0, 1};
        glGenBuffers(1, &quad_);
        glBindBuffer(GL_ARRAY_BUFFER, quad_);
        glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        for (std::size_t i = 0; i < passes.size(); ++i) {
            Step s;
            s.program = link(passes[i].fragment);
            // Steps already made stay listed for release to delete. The targets do not exist yet,
            // and draw indexes them by step, so draw needs a build that returned true.
            if (!s.program) return false;
            // glUniform calls act on the program in use, so it is bound first. The values stay
            // stored in the program, which is why draw sets none.
            glUseProgram(s.program);
            glUniform1i(glGetUniformLocation(s.program, "uImage0"), 0);
            // A program without this uniform, such as kGrey, yields location -1, which GL ignores
            // silently. The same holds for a misspelt name in the pass's own list.
            glUniform2f(glGetUniformLocation(s.program, "uResolution"), static_cast<float>(width),
                        static_cast<float>(height));
            for (const auto& [name, value] : passes[i].uniforms)
                glUniform1f(glGetUniformLocation(s.program, name.c_str()), value);
            glUseProgram(0);
            s.vertex = glGetAttribLocation(s.program, "aVertex");
            s.texCoord = glGetAttribLocation(s.program, "aTexCoord");
            steps_.push_back(s);
        }
        // A target for the scene and for every pass but the last.
        for (std::size_t i = 0; i < passes.size(); ++i) {
            // With two passes, target 0 takes the scene and target 1 the first pass's output.
            GLuint texture = 0, framebuffer = 0;
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            // The default minifying filter expects mipmaps, and with the single level made here
            // the texture would be incomplete. Clamping keeps samples past an edge, as the blur
            // takes, from wrapping to the opposite side.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glBindTexture(GL_TEXTURE_2D, 0);
            glGenFramebuffers(1, &framebuffer);
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
            const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            // Stored before the completeness check, so release also deletes a target that failed.
            textures_.push_back(texture);
            framebuffers_.push_back(framebuffer);
            if (!complete) {
                std::fprintf(stderr, "raw passes: target %zu incomplete\n", i);
                return false;
            }
        }
        return true;
    }

    // Where the scene is drawn before the passes.
    GLuint sceneFramebuffer() const { return framebuffers_.empty() ? 0 : framebuffers_.front(); }

    // The passes, the last onto the screen's framebuffer.
    void draw() const {
        // State left by the scene would otherwise blend, clip or mask the quads, which must
        // replace the whole target. It is not restored, so later drawing has to enable what it
        // needs.
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_STENCIL_TEST);
        glBindBuffer(GL_ARRAY_BUFFER, quad_);
        glActiveTexture(GL_TEXTURE0);
        for (std::size_t i = 0; i < steps_.size(); ++i) {
            const Step& s = steps_[i];
            // Of two passes, the first reads texture 0 and writes framebuffer 1, and the second
            // reads texture 1 and writes the screen. No pass samples the texture it is drawing
            // into, which GL leaves undefined.
            glBindFramebuffer(GL_FRAMEBUFFER, i + 1 < steps_.size() ? framebuffers_[i + 1] : 0);
            glViewport(0, 0, width_, height_);
            glUseProgram(s.program);
            glBindTexture(GL_TEXTURE_2D, textures_[i]);
            glEnableVertexAttribArray(static_cast<GLuint>(s.vertex));
            glEnableVertexAttribArray(static_cast<GLuint>(s.texCoord));
            // A vertex is four floats, 16 bytes, with the texture coordinates starting at byte 8.
            // The last argument is an offset into the bound quad buffer, not a memory address.
            glVertexAttribPointer(static_cast<GLuint>(s.vertex), 2, GL_FLOAT, GL_FALSE, 16, nullptr);
            glVertexAttribPointer(static_cast<GLuint>(s.texCoord), 2, GL_FLOAT, GL_FALSE, 16,
                                  reinterpret_cast<const void*>(8));
            glDrawArrays(GL_TRIANGLES, 0, 6);
            // Locations can differ between programs, so an array left enabled could disturb the
            // next pass or later drawing.
            glDisableVertexAttribArray(static_cast<GLuint>(s.vertex));
            glDisableVertexAttribArray(static_cast<GLuint>(s.texCoord));
        }
        // Framebuffer 0 stays bound after the last pass, so a glReadPixels that follows reads the
        // finished picture.
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glUseProgram(0);
    }

private:
    struct Step {
        GLuint program = 0;
        GLint vertex = -1, texCoord = -1;
    };

    // Returns 0 on failure, which is never a valid shader name, after printing the log, cut to
    // what the buffer holds.
    static GLuint compile(GLenum type, const char* text) {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            glGetShaderInfoLog(shader, sizeof log, nullptr, log);
            std::fprintf(stderr, "raw passes: %s\n", log);
            glDeleteShader(shader);
            return 0;
        }
        return shader;
    }

    static GLuint link(const char* fragment) {
        const GLuint v = compile(GL_VERTEX_SHADER, kPassVertex);
        // GLSL ES gives fragment shaders no default float precision, so the sources would not
        // compile there without this. Desktop GL skips the guarded line.
        const std::string text = std::string("#ifdef GL_ES\nprecision mediump float;\n#endif\n") + fragment;
        const GLuint f = compile(GL_FRAGMENT_SHADER, text.c_str());
        if (!v || !f) return 0;
        const GLuint program = glCreateProgram();
        glAttachShader(program, v);
        glAttachShader(program, f);
        glLinkProgram(program);
        // Attached shaders are just marked here and are freed together with the program.
        glDeleteShader(v);
        glDeleteShader(f);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            glDeleteProgram(program);
            return 0;
        }
        return program;
    }

    // Leaves the lists empty and the buffer name 0, so a second call deletes nothing twice.
    void release() {
        for (const Step& s : steps_) glDeleteProgram(s.program);
        if (!framebuffers_.empty()) glDeleteFramebuffers(static_cast<GLsizei>(framebuffers_.size()), framebuffers_.data());
        if (!textures_.empty()) glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
        if (quad_) glDeleteBuffers(1, &quad_);
        steps_.clear();
        framebuffers_.clear();
        textures_.clear();
        quad_ = 0;
    }

    int width_ = 0, height_ = 0;
    GLuint quad_ = 0;
    std::vector<Step> steps_;
    std::vector<GLuint> framebuffers_, textures_;
};

}  // namespace benchraw
