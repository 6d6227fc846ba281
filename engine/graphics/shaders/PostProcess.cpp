/*
 * Keeps a frame in an offscreen texture and paints it through a shader program into the next
 * pass's framebuffer or the screen. build creates the GL objects once and swaps in a pass-through
 * program if the requested one fails. For a frame, capture has to come before renderPass, which
 * samples the texture that capture directed the drawing into. set_to chooses where renderPass
 * draws. The uniforms map links the setters and tweens to the draw: they change the records, and
 * the next renderPass sends the values.
 */
#include "engine/graphics/shaders/PostProcess.h"

#include <pugixml.hpp>

#include <algorithm>
#include <string>

#include "engine/graphics/shaders/Shader.h"
#include "engine/graphics/shaders/ShaderHost.h"
#include "engine/run/GameSettings.h"
#include "platform/assets/Assets.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"
#include "platform/system/Capabilities.h"
#include "platform/tween/Actuate.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace quarvel {

using platform::GL;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// Two triangles of x, y, u, v that fill clip space, so the quad always spans the whole viewport. u
// and v are (x + 1) / 2 and (y + 1) / 2: corner 1, -1 samples 1, 0.
constexpr float kQuad[24] = {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, -1, 1, 0, 1, 1, 1, 1, -1, 1, 0, 1};

// Shows the picture unchanged: what a pass draws when its own program is unusable.
const char* const kPassThrough =
    "#ifdef GL_ES\nprecision mediump float;\n#endif\n"
    "varying vec2 vTexCoord;\nuniform sampler2D uImage0;\n"
    "void main() { gl_FragColor = texture2D(uImage0, vTexCoord); }\n";

// Not owned. Passes keep a reference to the GL they were built with, so an injected one must
// outlive them.
GL* injectedGL = nullptr;

double gameScale() { return GameSettings::number("gameScale", 2.0); }

}  // namespace

// build looks up aVertex and aTexCoord by name, so a replacement vertex program has to keep those
// names. The string is read at each build, so changing it affects only passes built later.
std::string PostProcess::vertexShader =
    "#ifdef GL_ES\nprecision mediump float;\n#endif\n"
    "attribute vec4 aVertex;\nattribute vec2 aTexCoord;\nvarying vec2 vTexCoord;\n"
    "void main() {\n\tvTexCoord = aTexCoord;\n\tgl_Position = vec4(aVertex.x, aVertex.y, 0.0, 1.0);\n}";

GL& PostProcess::defaultGL() { return injectedGL ? *injectedGL : platform::realGL(); }

void PostProcess::setDefaultGL(GL* gl) { injectedGL = gl; }

std::vector<double> PostProcess::get_vertices() { return std::vector<double>(std::begin(kQuad), std::end(kQuad)); }

PostProcess::PostProcess(const std::string& shaderSource, bool literalText, GL& gl) : gl_(gl) {
    build(shaderSource, literalText);
}

// The GL is picked here for the life of the pass; a later setDefaultGL does not move it.
PostProcess::PostProcess(const std::string& shaderSource, bool literalText) : gl_(defaultGL()) {
    build(shaderSource, literalText);
}

// Defined here, where Shader is a complete type; the header only forward-declares it.
PostProcess::~PostProcess() = default;

void PostProcess::build(const std::string& shaderSource, bool literalText) {
    timeScale = 1;
    time = 0;
    defaultFramebuffer = 0;
    // The lambda holds a plain this, because a Ref would make the pass keep itself alive.
    render = [this](const platform::Rectangle& screen) { renderPass(screen); };
    uniforms = runtime::make<runtime::Map>();

    framebuffer = gl_.createFramebuffer();
    // The framebuffer must exist by now, as rebuild attaches the texture and depth buffer to it.
    // During construction this call reaches PostProcess's own rebuild, not a derived class's
    // override.
    rebuild();
    gl_.bindFramebuffer(GL::FRAMEBUFFER, framebuffer);
    // The status is that of the bound framebuffer, so the check sits between the bind and the
    // unbind.
    GL::GLenum status = gl_.checkFramebufferStatus(GL::FRAMEBUFFER);
    gl_.bindFramebuffer(GL::FRAMEBUFFER, 0);
    if (status != GL::FRAMEBUFFER_COMPLETE) {
        // From here on capture and renderPass return at once, so the frame is not diverted into a
        // framebuffer that can't hold it.
        usable_ = false;
        if (status == GL::FRAMEBUFFER_INCOMPLETE_ATTACHMENT)
            QTRACE("FRAMEBUFFER_INCOMPLETE_ATTACHMENT");
        else if (status == GL::FRAMEBUFFER_UNSUPPORTED)
            QTRACE("GL_FRAMEBUFFER_UNSUPPORTED");
        else
            QTRACE("Check frame buffer: " + std::to_string(status));
    }

    buffer = gl_.createBuffer();
    gl_.bindBuffer(GL::ARRAY_BUFFER, buffer);
    gl_.bufferData(GL::ARRAY_BUFFER, kQuad, sizeof kQuad, GL::STATIC_DRAW);
    gl_.bindBuffer(GL::ARRAY_BUFFER, 0);

    std::string vertex, fragment;
    bool read = sources(shaderSource, literalText, vertex, fragment);
    if (read) shader = runtime::make<Shader>(std::vector<Shader::Source>{{vertex, false}, {fragment, true}}, gl_);
    // shader is still null when the source was not read, so read must be tested first.
    builtAsAsked_ = read && shader->linked();
    // A plain text search: the word in a shader comment counts too, which costs only an extra
    // clear. The pass-through program never discards, so a failed build leaves this false.
    mayDiscard_ = builtAsAsked_ && fragment.find("discard") != std::string::npos;
    if (!builtAsAsked_) {
        // When the source could not be read, sources has already traced the reason.
        if (read) QTRACE("The shader program could not be built; the pass shows the picture unchanged");
        shader = runtime::make<Shader>(std::vector<Shader::Source>{{vertexShader, false}, {kPassThrough, true}}, gl_);
        if (!shader->linked()) usable_ = false;
    }

    // Locations belong to one program, so they are fetched after the choice between the requested
    // and pass-through programs is final. A uniform the program does not use gets -1, which GL
    // ignores when a value is sent.
    imageUniform = shader->uniform("uImage0");
    timeUniform = shader->uniform("uTime");
    resolutionUniform = shader->uniform("uResolution");
    resolutionUsUniform = shader->uniform("uResolutionUs");
    vertexSlot = shader->attribute("aVertex");
    texCoordSlot = shader->attribute("aTexCoord");
}

bool PostProcess::sources(const std::string& shaderSource, bool literalText, std::string& vertex,
                          std::string& fragment) {
    vertex = vertexShader;
    if (literalText) {
        fragment = shaderSource;
        return true;
    }
    std::optional<std::string> text = platform::Assets::getText(shaderSource);
    if (!text) {
        QTRACE("Shader source not found: \"" + shaderSource + "\"; the pass shows the picture unchanged");
        return false;
    }
    constexpr std::string_view kDocument = ".glslx";
    // The size test keeps the subtraction from wrapping below zero for short paths. "fx/a.glslx"
    // has 10 characters, so the last 6, from index 4, are compared.
    bool document = shaderSource.size() > kDocument.size() &&
                    std::string_view(shaderSource).substr(shaderSource.size() - kDocument.size()) == kDocument;
    if (!document) {
        fragment = *text;
        return true;
    }
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(text->data(), text->size());
    pugi::xml_node top = doc.first_child();
    while (top && top.type() != pugi::node_element) top = top.next_sibling();
    pugi::xml_node fragmentNode = top ? top.child("fragment") : pugi::xml_node();
    // pugixml can leave a partial tree after a parse error, so finding a fragment node is not
    // enough and the parse result is checked as well.
    if (!parsed || !fragmentNode) {
        QTRACE("Shader document \"" + shaderSource + "\" " + (parsed ? "has no fragment part" : "is not well-formed") +
               "; the pass shows the picture unchanged");
        return false;
    }
    // The vertex part is optional; without it the default set at the top stays.
    if (pugi::xml_node v = top.child("vertex")) vertex = v.text().get();
    fragment = fragmentNode.text().get();
    return true;
}

void PostProcess::renderTargetSize(std::int32_t& width, std::int32_t& height) {
    if (ShaderHost::current && ShaderHost::current->isInFullScreen()) {
        width = runtime::truncate(platform::Capabilities::screenResolutionX());
        height = runtime::truncate(platform::Capabilities::screenResolutionY());
    } else {
        // With the fallbacks 640 x 480 and scale 2 this gives 1280 x 960. Fractions are cut off,
        // not rounded.
        width = runtime::truncate(GameSettings::integer("stageWidth", 640) * gameScale());
        height = runtime::truncate(GameSettings::integer("stageHeight", 480) * gameScale());
    }
}

void PostProcess::stageSize(std::int32_t& width, std::int32_t& height) const {
    platform::DisplayObjectContainer* root = ShaderHost::current ? ShaderHost::current->root() : nullptr;
    // The pass's own stage comes first, then the stage of the host's root for a pass not in the
    // display tree. With neither, the render size stands in.
    platform::Stage* st = stage() ? stage() : root ? root->stage() : nullptr;
    if (st) {
        width = st->stageWidth;
        height = st->stageHeight;
    } else {
        renderTargetSize(width, height);
    }
}

void PostProcess::rebuild() {
    // createTexture and createRenderbuffer attach to whatever framebuffer is bound, so it stays
    // bound until both are done. The framebuffer itself is kept, so an earlier pass whose renderTo
    // holds its name still points to the right place.
    gl_.bindFramebuffer(GL::FRAMEBUFFER, framebuffer);
    if (texture) {
        gl_.deleteTexture(texture);
        texture = 0;
    }
    if (renderbuffer) {
        gl_.deleteRenderbuffer(renderbuffer);
        renderbuffer = 0;
    }
    std::int32_t w = 0, h = 0;
    renderTargetSize(w, h);
    createTexture(w, h);
    renderTargetSize(w, h);
    createRenderbuffer(w, h);
    gl_.bindFramebuffer(GL::FRAMEBUFFER, 0);
}

void PostProcess::createTexture(std::int32_t width, std::int32_t height) {
    texture = gl_.createTexture();
    // Recorded so that the pass drawing into this texture can tell in quadCovers whether it fills
    // it.
    textureWidth_ = width;
    textureHeight_ = height;
    gl_.bindTexture(GL::TEXTURE_2D, texture);
    // Null data reserves storage without filling it.
    gl_.texImage2D(GL::TEXTURE_2D, 0, GL::RGB, width, height, GL::RGB, GL::UNSIGNED_BYTE, nullptr);
    gl_.texParameteri(GL::TEXTURE_2D, GL::TEXTURE_WRAP_S, GL::CLAMP_TO_EDGE);
    gl_.texParameteri(GL::TEXTURE_2D, GL::TEXTURE_WRAP_T, GL::CLAMP_TO_EDGE);
    // GL's default minifying filter expects mipmaps, which are not made here; without this setting
    // the texture would be incomplete for sampling.
    gl_.texParameteri(GL::TEXTURE_2D, GL::TEXTURE_MIN_FILTER, GL::LINEAR);
    gl_.texParameteri(GL::TEXTURE_2D, GL::TEXTURE_MAG_FILTER, GL::LINEAR);
    gl_.framebufferTexture2D(GL::FRAMEBUFFER, GL::COLOR_ATTACHMENT0, GL::TEXTURE_2D, texture, 0);
}

void PostProcess::createRenderbuffer(std::int32_t width, std::int32_t height) {
    renderbuffer = gl_.createRenderbuffer();
    gl_.bindRenderbuffer(GL::RENDERBUFFER, renderbuffer);
    // The size matches the colour texture, since some GL versions reject attachments of different
    // sizes.
    gl_.renderbufferStorage(GL::RENDERBUFFER, GL::DEPTH_COMPONENT16, width, height);
    gl_.framebufferRenderbuffer(GL::FRAMEBUFFER, GL::DEPTH_ATTACHMENT, GL::RENDERBUFFER, renderbuffer);
}

void PostProcess::capture() {
    if (!usable_) return;
    std::int32_t w = 0, h = 0;
    // The frame is taken at stage size, while renderPass draws at the render target size. The
    // viewport and the capture request must use the same pair.
    stageSize(w, h);
    gl_.bindFramebuffer(GL::FRAMEBUFFER, framebuffer);
    gl_.viewport(0, 0, w, h);
    // Nothing draws with a depth test, so the depth buffer is never read:
    // colour alone is cleared.
    gl_.clear(GL::COLOR_BUFFER_BIT);
    platform::captureNextFrame({framebuffer, w, h});
}

bool PostProcess::quadCovers(std::int32_t width, std::int32_t height, const platform::Rectangle& screen) const {
    // False is the cautious answer throughout: it costs a clear, while a wrong true would leave
    // old pixels showing.
    if (mayDiscard_) return false;
    // renderTo is public and may have been changed since set_to, so next_'s size counts only while
    // the names still match. A framebuffer set by hand has no known size and ends in the final
    // false.
    if (next_ && renderTo == next_->framebuffer && renderTo != defaultFramebuffer)
        return width >= next_->textureWidth_ && height >= next_->textureHeight_;
    // A 1280 x 960 quad covers a 1280 x 960 screen, but on a 1920 x 1080 one the rest has to be
    // cleared.
    if (renderTo == defaultFramebuffer) return width >= screen.width && height >= screen.height;
    return false;
}

void PostProcess::renderPass(const platform::Rectangle& screen) {
    if (!usable_) return;
    // timeScale 0.5 with 0.016 elapsed adds 0.008. Without a host the time stands still.
    time += timeScale * (ShaderHost::current ? ShaderHost::current->elapsedTime() : 0.0);
    std::int32_t w = 0, h = 0;
    renderTargetSize(w, h);
    gl_.bindFramebuffer(GL::FRAMEBUFFER, renderTo);
    gl_.viewport(0, 0, w, h);
    // The quad is drawn without blending: where it covers the whole target
    // every pixel is its own, and a clear first would be a fill for nothing.
    if (!quadCovers(w, h, screen)) gl_.clear(GL::COLOR_BUFFER_BIT);
    // The program must be bound before the uniform calls below, because GL writes uniforms to the
    // program in use.
    shader->bind();
    gl_.enableVertexAttribArray(static_cast<GLuint>(vertexSlot));
    gl_.enableVertexAttribArray(static_cast<GLuint>(texCoordSlot));
    gl_.activeTexture(GL::TEXTURE0);
    gl_.bindTexture(GL::TEXTURE_2D, texture);
    gl_.enable(GL::TEXTURE_2D);
    gl_.bindBuffer(GL::ARRAY_BUFFER, buffer);
    // A vertex is four 4-byte floats, hence the stride of 16, with the position at byte 0 and the
    // texture coordinates at byte 8.
    gl_.vertexAttribPointer(static_cast<GLuint>(vertexSlot), 2, GL::FLOAT, false, 16, 0);
    gl_.vertexAttribPointer(static_cast<GLuint>(texCoordSlot), 2, GL::FLOAT, false, 16, 8);
    // The sampler takes a texture unit's index, so 0 matches TEXTURE0 above.
    gl_.uniform1i(imageUniform, 0);
    gl_.uniform1f(timeUniform, static_cast<float>(time));
    std::int32_t sw = 0, sh = 0;
    stageSize(sw, sh);
    gl_.uniform2f(resolutionUniform, static_cast<float>(sw), static_cast<float>(sh));
    // The stage size in unscaled units: 1280 at scale 2 gives 640.
    gl_.uniform2f(resolutionUsUniform, static_cast<float>(runtime::truncate(sw / gameScale())),
                  static_cast<float>(runtime::truncate(sh / gameScale())));
    for (const auto& [name, record] : uniforms->entries)
        if (auto u = record.as<ShaderUniform>()) gl_.uniform1f(u->id, static_cast<float>(u->value));
    gl_.drawArrays(GL::TRIANGLES, 0, 6);
    // The bindings are undone so that later drawing does not pick up this pass's buffer, texture
    // or program.
    gl_.bindBuffer(GL::ARRAY_BUFFER, 0);
    gl_.disable(GL::TEXTURE_2D);
    gl_.bindTexture(GL::TEXTURE_2D, 0);
    gl_.disableVertexAttribArray(static_cast<GLuint>(vertexSlot));
    gl_.disableVertexAttribArray(static_cast<GLuint>(texCoordSlot));
    gl_.useProgram(0);
    if (gl_.getError() == GL::INVALID_FRAMEBUFFER_OPERATION) QTRACE("INVALID_FRAMEBUFFER_OPERATION!!");
}

void PostProcess::setUniform(const std::string& name, double value) {
    if (auto u = uniforms->get(name).as<ShaderUniform>()) {
        // The existing record is changed in place, so a tween holding it goes on working on the
        // same object.
        u->value = value;
        return;
    }
    std::int32_t location = gl_.getUniformLocation(shader->program, name);
    // No record is made for a name the program lacks, so getUniform goes on answering -1 for it.
    if (location == -1) return;
    auto u = runtime::make<ShaderUniform>();
    u->id = location;
    u->value = value;
    uniforms->set(name, Dynamic(u));
}

double PostProcess::getUniform(const std::string& name) {
    auto u = uniforms->get(name).as<ShaderUniform>();
    return u ? u->value : -1;
}

void PostProcess::tweenUniform(const std::string& name, double targetValue, std::optional<double> duration,
                               const platform::EaseRef& easing) {
    auto u = uniforms->get(name).as<ShaderUniform>();
    if (!u) return;
    // "value" names the ShaderUniform field to move. renderPass reads it on the next draw, so the
    // tween makes no GL call of its own.
    platform::Actuate::tween(u, duration.value_or(1.0), {{"value", targetValue}}, true)->ease(easing);
}

Ref<PostProcess> PostProcess::set_to(const Ref<PostProcess>& to) {
    renderTo = to ? to->framebuffer : defaultFramebuffer;
    // The reference keeps the next pass alive while this one draws into its framebuffer, and gives
    // quadCovers its texture size.
    next_ = to;
    return to;
}

void PostProcess::enable(const Ref<PostProcess>& to) {
    if (platform::DisplayObjectContainer* root = ShaderHost::current ? ShaderHost::current->root() : nullptr)
        root->addChildAt(Ref<platform::DisplayObject>(this), std::max(root->numChildren(), 0));
    set_to(to);
}

}  // namespace quarvel
