#pragma once
// One full-screen post-process pass: an offscreen framebuffer the size of the
// rendered output, drawn through a program as a full-screen quad into the next
// pass's framebuffer or onto the screen. Passes chain through `to`.
//
// A pass that cannot be built as asked (a missing or malformed source, a
// program that does not compile or link) draws through a pass-through program;
// one whose framebuffer is incomplete takes no frame and draws nothing. Either
// way the picture reaches the screen unchanged.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/GLView.h"
#include "platform/gl/GL.h"
#include "platform/tween/Ease.h"
#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

namespace quarvel {

class Shader;

// A float uniform set by name: its location and the value sent each render
// (tweens move `value`).
class ShaderUniform : public runtime::Object {
    RUNTIME_CLASS()
public:
    std::int32_t id = -1;
    double value = 0;
};

class PostProcess : public platform::GLView {
    RUNTIME_CLASS()
public:
    using GLuint = platform::GL::GLuint;

    // shaderSource is the fragment program's text when literalText, else an
    // asset path (a ".glslx" document or a plain fragment file).
    PostProcess(const std::string& shaderSource, bool literalText, platform::GL& gl);
    explicit PostProcess(const std::string& shaderSource, bool literalText = false);
    ~PostProcess() override;

    GLuint framebuffer = 0;
    GLuint renderbuffer = 0;
    GLuint texture = 0;
    runtime::Ref<Shader> shader;
    GLuint buffer = 0;
    GLuint renderTo = 0;            // 0: the screen
    GLuint defaultFramebuffer = 0;  // what `to` = null gives
    double time = 0;
    double timeScale = 1;
    std::int32_t vertexSlot = -1;
    std::int32_t texCoordSlot = -1;
    std::int32_t imageUniform = -1;
    std::int32_t resolutionUniform = -1;
    std::int32_t resolutionUsUniform = -1;
    std::int32_t timeUniform = -1;
    runtime::Ref<runtime::Map> uniforms;  // name -> ShaderUniform

    // The default vertex program.
    static std::string vertexShader;
    // The full-screen quad: six vertices of x, y, u, v.
    static std::vector<double> get_vertices();

    virtual void setUniform(const std::string& name, double value);
    // -1 for a name never set.
    virtual double getUniform(const std::string& name);
    virtual void tweenUniform(const std::string& name, double targetValue, std::optional<double> duration,
                              const platform::EaseRef& easing);
    virtual runtime::Ref<PostProcess> set_to(const runtime::Ref<PostProcess>& to);
    virtual void enable(const runtime::Ref<PostProcess>& to);
    virtual void rebuild();
    virtual void createRenderbuffer(std::int32_t width, std::int32_t height);
    virtual void createTexture(std::int32_t width, std::int32_t height);
    virtual void capture();
    // The view's draw: the texture through the program into renderTo; screen
    // is the frame's size where renderTo is the screen.
    void renderPass(const platform::Rectangle& screen);

    // Built as asked: the source was read and the program linked.
    bool builtAsAsked() const { return builtAsAsked_; }
    // Takes frames and draws: false when the framebuffer is incomplete.
    bool usable() const { return usable_; }

    // The size the pass renders at: the screen in full screen, else the stage
    // size times the game's scale.
    static void renderTargetSize(std::int32_t& width, std::int32_t& height);

    // The GL the by-name constructors use; tests put a recording one in.
    static platform::GL& defaultGL();
    static void setDefaultGL(platform::GL* gl);

private:
    // `to` is write-only: reading it gives null.
    runtime::Dynamic unreadableTo() { return {}; }
    void build(const std::string& shaderSource, bool literalText);
    bool sources(const std::string& shaderSource, bool literalText, std::string& vertex, std::string& fragment);
    void stageSize(std::int32_t& width, std::int32_t& height) const;
    // Whether the quad, width x height, sets every pixel of renderTo.
    bool quadCovers(std::int32_t width, std::int32_t height, const platform::Rectangle& screen) const;

    platform::GL& gl_;
    bool builtAsAsked_ = false;
    bool usable_ = true;
    // The fragment program may leave pixels undrawn.
    bool mayDiscard_ = false;
    std::int32_t textureWidth_ = 0, textureHeight_ = 0;
    // The pass renderTo belongs to (null: the screen, or a name set by hand).
    runtime::Ref<PostProcess> next_;
};

}  // namespace quarvel
