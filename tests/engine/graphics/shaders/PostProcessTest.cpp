// Post-process passes on the recording GL: the calls they make, what they trace
// when a part cannot be built, chains, uniforms and render-target sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/graphics/shaders/BasicShader.h"
#include "engine/graphics/shaders/PostProcess.h"
#include "engine/graphics/shaders/Shader.h"
#include "engine/graphics/shaders/ShaderHost.h"
#include "tests/engine/graphics/shaders/ShaderHostFake.h"
#include "platform/assets/Assets.h"
#include "platform/gl/RecordingGL.h"
#include "platform/system/Capabilities.h"
#include "platform/tween/Actuate.h"
#include "runtime/ClassInfo.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceCapture.h"

namespace quarvel {
namespace {

using platform::GL;
using platform::RecordingGL;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

// Contains no discard, so a pass built from it covers its quad fully. Whether it compiles is
// decided by the statuses a test puts into gl, not by this text.
const char* const kFragment = "void main() { gl_FragColor = vec4(1.0); }";
// The frame's size where a pass draws onto the screen: the render target's.
const platform::Rectangle kScreen(0, 0, 1280, 960);

// Passes are built against a GL that writes down calls as text and answers queries from values the
// test fills in. Locations, compile and link statuses and the framebuffer status must be set
// before pass(), because construction already asks for them.
class PostProcessTest : public ::testing::Test {
protected:
    // The host, the default GL and the tween clock are global, so they are pointed at this
    // fixture's members before a test builds a pass. The time source reads the member at call
    // time: a test moves time by assigning clock and then calling Actuate::update().
    void SetUp() override {
        ShaderHost::current = &host;
        PostProcess::setDefaultGL(&gl);
        platform::Actuate::reset();
        platform::Actuate::setTimeSource([this] { return clock; });
    }
    // Undoes the globals before the fixture is destroyed; the time source holds this and would
    // otherwise dangle. The last call drops a capture request that a test left untaken, which the
    // next test would pick up.
    void TearDown() override {
        platform::Actuate::reset();
        platform::Actuate::setTimeSource(nullptr);
        PostProcess::setDefaultGL(nullptr);
        ShaderHost::reset();
        platform::takeFrameCapture();
    }
    // With literal true the source is the fragment program's text; with false it is a path read
    // through the asset folder.
    Ref<PostProcess> pass(const std::string& source = kFragment, bool literal = true) {
        return make<PostProcess>(source, literal, gl);
    }
    // The names of the calls from `from` on, without their arguments.
    std::vector<std::string> names(std::size_t from = 0) const {
        std::vector<std::string> out;
        // Cuts at the first bracket: "bindBuffer(34962, 0)" becomes "bindBuffer". An entry without
        // a bracket would be kept whole, since find then gives npos.
        for (std::size_t i = from; i < gl.calls.size(); ++i) out.push_back(gl.calls[i].substr(0, gl.calls[i].find('(')));
        return out;
    }
    // Compares the whole recorded text, arguments included, so "clear(16384)" does not match
    // "clear(16640)".
    bool called(const std::string& call) const {
        return std::find(gl.calls.begin(), gl.calls.end(), call) != gl.calls.end();
    }

    RecordingGL gl;
    testsupport::ShaderHostFake host;
    // In milliseconds, while tween durations are in seconds: a tween of 2.0 ends at clock 2000.
    double clock = 0;
};

TEST_F(PostProcessTest, ConstructionMakesTheTargetTheQuadAndTheProgramInOrder) {
    gl.uniformLocations = {{"uImage0", 3}, {"uTime", 4}, {"uResolution", 5}, {"uResolutionUs", 6}};
    gl.attribLocations = {{"aVertex", 1}, {"aTexCoord", 2}};
    Ref<PostProcess> p = pass();
    // The order fixes the indices used below: 4 to 9 are the texture, 10 to 13 the depth
    // renderbuffer, 18 to 21 the quad, 22 onwards the program. A call added in construction shifts
    // them. Shaders are deleted right after being attached; GL keeps them alive while the program
    // holds them.
    EXPECT_EQ(names(), (std::vector<std::string>{
                           "createFramebuffer", "bindFramebuffer", "createTexture", "bindTexture", "texImage2D",
                           "texParameteri", "texParameteri", "texParameteri", "texParameteri", "framebufferTexture2D",
                           "createRenderbuffer", "bindRenderbuffer", "renderbufferStorage", "framebufferRenderbuffer",
                           "bindFramebuffer", "bindFramebuffer", "checkFramebufferStatus", "bindFramebuffer",
                           "createBuffer", "bindBuffer", "bufferData", "bindBuffer", "createProgram", "createShader",
                           "shaderSource", "compileShader", "getShaderParameter", "attachShader", "deleteShader",
                           "createShader", "shaderSource", "compileShader", "getShaderParameter", "attachShader",
                           "deleteShader", "linkProgram", "getProgramParameter", "getUniformLocation",
                           "getUniformLocation", "getUniformLocation", "getUniformLocation", "getAttribLocation",
                           "getAttribLocation"}));
    // Framebuffer 1, texture 2 (RGB 1280 x 960, clamped, linear), depth renderbuffer 3, buffer 4.
    EXPECT_EQ(gl.calls[4], "texImage2D(3553, 0, 6407, 1280, 960, 6407, 5121, ptr)");
    // Wrap mode, clamped to the edge. A 1280 x 960 texture is not a power of two, and GL ES 2 and
    // WebGL 1 can sample such a texture only when clamped and without mipmaps.
    EXPECT_EQ(gl.calls[5], "texParameteri(3553, 10242, 33071)");
    EXPECT_EQ(gl.calls[7], "texParameteri(3553, 10241, 9729)");
    EXPECT_EQ(gl.calls[9], "framebufferTexture2D(36160, 36064, 3553, 2, 0)");
    EXPECT_EQ(gl.calls[12], "renderbufferStorage(36161, 33189, 1280, 960)");
    EXPECT_EQ(gl.calls[13], "framebufferRenderbuffer(36160, 36096, 36161, 3)");
    // 96 bytes are 6 vertices of 4 floats of 4 bytes each, which agrees with the stride of 16 that
    // rendering passes to vertexAttribPointer.
    EXPECT_EQ(gl.calls[20], "bufferData(34962, ptr, 96, 35044)");
    EXPECT_EQ(gl.calls[23], "createShader(35633)");  // the vertex program first
    EXPECT_EQ(gl.calls[29], "createShader(35632)");
    EXPECT_EQ(p->imageUniform, 3);
    EXPECT_EQ(p->timeUniform, 4);
    EXPECT_EQ(p->resolutionUniform, 5);
    EXPECT_EQ(p->resolutionUsUniform, 6);
    EXPECT_EQ(p->vertexSlot, 1);
    EXPECT_EQ(p->texCoordSlot, 2);
    EXPECT_TRUE(p->builtAsAsked());
    // Two triangles, each vertex as x, y, u, v. Positions run from -1 to 1 and texture coordinates
    // from 0 to 1, so (-1, -1) shows the texture's (0, 0) and (1, 1) its (1, 1).
    EXPECT_EQ(PostProcess::get_vertices(),
              (std::vector<double>{-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, -1, 1, 0, 1, 1, 1, 1, -1, 1, 0, 1}));
    // Reflection reports null for a pass without a next one, although the C++ field then compares
    // equal to 0.
    EXPECT_TRUE(runtime::reflect::getField(p, "renderTo").isNull());
}

TEST_F(PostProcessTest, AnIncompleteFramebufferIsTracedAndThePassTakesNoFrame) {
    struct Case {
        GL::GLenum status;
        const char* trace;
    };
    // Two statuses have a text of their own; the third shows the fallback, which prints the
    // number, here 36057.
    for (const Case& c : {Case{GL::FRAMEBUFFER_INCOMPLETE_ATTACHMENT, "FRAMEBUFFER_INCOMPLETE_ATTACHMENT"},
                          Case{GL::FRAMEBUFFER_UNSUPPORTED, "GL_FRAMEBUFFER_UNSUPPORTED"},
                          Case{GL::FRAMEBUFFER_INCOMPLETE_DIMENSIONS, "Check frame buffer: 36057"}}) {
        SCOPED_TRACE(c.trace);
        gl.framebufferStatus = c.status;
        testsupport::TraceCapture traces;
        Ref<PostProcess> p = pass();
        EXPECT_EQ(traces.messages(), std::vector<std::string>{c.trace});
        EXPECT_FALSE(p->usable());
        // Drops the calls of construction, so the list being empty afterwards proves that
        // capture() and renderPass() returned before touching GL.
        gl.calls.clear();
        p->capture();
        p->renderPass(kScreen);
        EXPECT_TRUE(gl.calls.empty());
        // No request may remain either, or the next frame would be sent to a framebuffer that
        // cannot be drawn into.
        EXPECT_FALSE(platform::takeFrameCapture());
    }
}

TEST_F(PostProcessTest, ACompileOrLinkFailureLeavesAPassThroughProgram) {
    {
        // Statuses are used up in compile order: 1 goes to the vertex program, 0 to the fragment
        // program.
        gl.compileStatuses = {1, 0};  // the fragment program fails
        gl.shaderInfoLog = "0:1: syntax error";
        testsupport::TraceCapture traces;
        Ref<PostProcess> p = pass("not glsl");
        ASSERT_EQ(traces.messages().size(), 2u);
        EXPECT_EQ(traces.messages()[0], "0:1: syntax error");
        // The two answers are separate: builtAsAsked() tells that the requested program was
        // replaced, while usable() tells that the pass can still take and draw a frame.
        EXPECT_FALSE(p->builtAsAsked());
        EXPECT_TRUE(p->usable());
        EXPECT_TRUE(p->shader->linked());
    }
    {
        gl.calls.clear();
        // One failure for the first link; the replacement program then links, as the check of
        // linked() below shows.
        gl.linkStatuses = {0};
        gl.programInfoLog = "link failed";
        gl.validateStatus = 0;
        gl.errors = {GL::INVALID_OPERATION};
        testsupport::TraceCapture traces;
        Ref<PostProcess> p = pass();
        std::vector<std::string> m = traces.messages();
        // The info log comes first, then the validate status, then the pending GL error as a
        // number: INVALID_OPERATION is 1282.
        ASSERT_EQ(m.size(), 4u);
        EXPECT_EQ(m[0], "link failed");
        EXPECT_EQ(m[1], "VALIDATE_STATUS: 0");
        EXPECT_EQ(m[2], "ERROR: 1282");
        EXPECT_FALSE(p->builtAsAsked());
        EXPECT_TRUE(p->shader->linked());
        // The second program is the pass-through.
        auto sources = std::count_if(gl.calls.begin(), gl.calls.end(), [](const std::string& c) {
            // The recorded call carries the full source text. kFragment samples no texture, so
            // this ending can come only from the replacement; a count of 1 shows that it was
            // compiled once.
            return c.find("shaderSource") == 0 && c.find("texture2D(uImage0, vTexCoord); }") != std::string::npos;
        });
        EXPECT_EQ(sources, 1);
    }
}

TEST_F(PostProcessTest, SourcesThatCannotBeReadLeaveAPassThroughProgram) {
    testsupport::TraceCapture traces;
    Ref<PostProcess> missing = pass("assets/data/none.glslx", false);
    // A path that climbs out of the asset folder ends like a missing file: the pass is built with
    // the replacement program.
    Ref<PostProcess> outside = pass("../secret.frag", false);
    EXPECT_FALSE(missing->builtAsAsked());
    EXPECT_FALSE(outside->builtAsAsked());
    EXPECT_TRUE(missing->usable());
    EXPECT_TRUE(traces.contains("Shader source not found"));
}

TEST_F(PostProcessTest, RenderDrawsTheTextureThroughTheProgramIntoItsTarget) {
    // "amount" needs a location here, because setUniform() stores nothing for a name the program
    // lacks.
    gl.uniformLocations = {{"uImage0", 3}, {"uTime", 4}, {"uResolution", 5}, {"uResolutionUs", 6}, {"amount", 7}};
    gl.attribLocations = {{"aVertex", 0}, {"aTexCoord", 1}};
    host.elapsed = [] { return 16.0; };
    Ref<PostProcess> a = pass();
    Ref<PostProcess> b = pass();
    a->setUniform("amount", 0.5);
    // set_to() returns the pass it was given, so calls can be chained, and stores that pass's
    // framebuffer name in renderTo.
    EXPECT_EQ(a->set_to(b), b);
    EXPECT_EQ(a->renderTo, b->framebuffer);
    a->timeScale = 0.5;
    gl.calls.clear();
    a->renderPass(kScreen);
    // Time advances by the elapsed value times timeScale: 16 * 0.5 = 8. The same 8 is sent to
    // uTime in the calls below.
    EXPECT_EQ(a->time, 8);
    // The quad covers the next pass's whole target: nothing to clear first.
    EXPECT_EQ(gl.calls, (std::vector<std::string>{
                            "bindFramebuffer(36160, " + std::to_string(b->framebuffer) + ")", "viewport(0, 0, 1280, 960)",
                            "useProgram(" + std::to_string(a->shader->program) + ")",
                            "enableVertexAttribArray(0)", "enableVertexAttribArray(1)", "activeTexture(33984)",
                            "bindTexture(3553, " + std::to_string(a->texture) + ")", "enable(3553)",
                            "bindBuffer(34962, " + std::to_string(a->buffer) + ")",
                            "vertexAttribPointer(0, 2, 5126, 0, 16, 0)", "vertexAttribPointer(1, 2, 5126, 0, 16, 8)",
                            "uniform1i(3, 0)", "uniform1f(4, 8)", "uniform2f(5, 1280, 960)", "uniform2f(6, 640, 480)",
                            "uniform1f(7, 0.5)", "drawArrays(4, 0, 6)", "bindBuffer(34962, 0)", "disable(3553)",
                            "bindTexture(3553, 0)", "disableVertexAttribArray(0)", "disableVertexAttribArray(1)",
                            "useProgram(0)", "getError()"}));
    // Without a next pass the target is framebuffer 0, the screen.
    a->set_to(nullptr);
    EXPECT_EQ(a->renderTo, 0u);

    testsupport::TraceCapture traces;
    gl.errors = {GL::INVALID_FRAMEBUFFER_OPERATION};
    b->renderPass(kScreen);
    // The first render traces its error, this one does not: of the two errors, only
    // INVALID_FRAMEBUFFER_OPERATION gets a message, so one line is expected in total.
    gl.errors = {GL::INVALID_VALUE};
    b->renderPass(kScreen);
    EXPECT_EQ(traces.messages(), std::vector<std::string>{"INVALID_FRAMEBUFFER_OPERATION!!"});
}

// A pass clears its target first only where its quad may leave pixels of it
// undrawn: a screen larger than the render target, a next pass whose target
// is larger, a program that discards.
TEST_F(PostProcessTest, APassClearsItsTargetOnlyWhereTheQuadLeavesPixelsUndrawn) {
    // Discarded pixels keep what the target held before, so this program needs a clear even where
    // the quad covers everything.
    const char* const kDiscarding = "void main() { if (gl_FragCoord.x < 2.0) discard; gl_FragColor = vec4(1.0); }";
    struct Case {
        const char* what;
        const char* fragment;
        bool intoNext;
        platform::Rectangle screen;
        bool nextLarger;
        bool clears;
    };
    // The quad spans the pass's own 1280 x 960. On a 1920 x 960 screen 640 columns stay undrawn,
    // so the pass clears; a 640 x 480 screen is covered entirely, so it does not.
    for (const Case& c : {Case{"onto a screen of the target's size", kFragment, false, kScreen, false, false},
                          Case{"onto a smaller screen", kFragment, false, platform::Rectangle(0, 0, 640, 480), false, false},
                          Case{"onto a wider screen", kFragment, false, platform::Rectangle(0, 0, 1920, 960), false, true},
                          Case{"onto a taller screen", kFragment, false, platform::Rectangle(0, 0, 1280, 1080), false, true},
                          Case{"into a pass of the same size", kFragment, true, kScreen, false, false},
                          Case{"into a larger pass", kFragment, true, kScreen, true, true},
                          Case{"a discarding program onto the screen", kDiscarding, false, kScreen, false, true},
                          Case{"a discarding program into a pass", kDiscarding, true, kScreen, false, true}}) {
        SCOPED_TRACE(c.what);
        Ref<PostProcess> a = pass(c.fragment);
        Ref<PostProcess> b = pass();
        if (c.intoNext) a->set_to(b);
        if (c.nextLarger) {
            // The size is read in rebuild(), so both the screen and the full-screen answer must be
            // in place before it. Only b is rebuilt, giving b a 1920 x 1080 target while a stays
            // at 1280 x 960. Both settings are undone at once, because the passes of the next case
            // must start at the normal size.
            platform::Capabilities::overrideScreen(platform::Capabilities::Screen{1920, 1080, 96});
            host.fullScreen = [] { return true; };
            b->rebuild();
            host.fullScreen = nullptr;
            platform::Capabilities::overrideScreen(std::nullopt);
        }
        gl.calls.clear();
        a->renderPass(c.screen);
        EXPECT_EQ(called("clear(16384)"), c.clears);
        // 16640 is 16384 for colour plus 256 for depth. Rendering does not use depth, so clearing
        // it as well would be wasted work.
        EXPECT_FALSE(called("clear(16640)"));
    }
    // A target name set by hand is of unknown size: cleared.
    Ref<PostProcess> a = pass();
    Ref<PostProcess> b = pass();
    a->set_to(b);
    // Writing the field directly bypasses set_to(), so the pass has a framebuffer name but no pass
    // whose size it could compare.
    a->renderTo = 77;
    gl.calls.clear();
    a->renderPass(kScreen);
    EXPECT_TRUE(called("clear(16384)"));
}

TEST_F(PostProcessTest, CaptureClearsTheFramebufferAndTakesTheNextFrame) {
    Ref<PostProcess> p = pass();
    gl.calls.clear();
    // Leaves the pass's framebuffer bound and files a request for the next frame.
    p->capture();
    // Colour alone: nothing draws with a depth test.
    EXPECT_EQ(gl.calls, (std::vector<std::string>{"bindFramebuffer(36160, " + std::to_string(p->framebuffer) + ")",
                                                  "viewport(0, 0, 1280, 960)", "clear(16384)"}));
    auto taken = platform::takeFrameCapture();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->framebuffer, p->framebuffer);
    // Taking the request removes it, so one capture() redirects one frame.
    EXPECT_FALSE(platform::takeFrameCapture());
}

TEST_F(PostProcessTest, UniformsAreStoredOnlyForNamesTheProgramHas) {
    // GL answers -1 for a name the program does not have.
    gl.uniformLocations = {{"x", 9}, {"gone", -1}};
    Ref<PostProcess> p = pass();
    p->setUniform("gone", 0.5);
    // Nothing was stored, and -1 is what getUniform() gives for an unknown name; it is not the 0.5
    // passed in.
    EXPECT_EQ(p->getUniform("gone"), -1);
    p->tweenUniform("gone", 1, 2.0, nullptr);
    // A tween on an unknown name must not start, or it would run for two seconds without an
    // effect.
    EXPECT_FALSE(platform::Actuate::isActive());
    p->setUniform("x", 0.5);
    EXPECT_EQ(p->getUniform("x"), 0.5);

    p->tweenUniform("x", 1, 2.0, nullptr);
    // Half of the two seconds: from the stored 0.5 towards 1 that is 0.5 + 0.5 * 0.5 = 0.75.
    clock = 1000;
    platform::Actuate::update();
    EXPECT_NEAR(p->getUniform("x"), 0.75, 1e-9);
    clock = 2000;
    platform::Actuate::update();
    EXPECT_EQ(p->getUniform("x"), 1);
}

TEST_F(PostProcessTest, TheRenderTargetFollowsTheScreenInFullScreen) {
    Ref<PostProcess> p = pass();
    bool full = true;
    // Captured by reference, so changing full below changes the host's answer without installing a
    // new function.
    host.fullScreen = [&] { return full; };
    platform::Capabilities::overrideScreen(platform::Capabilities::Screen{1920, 1080, 96});
    gl.calls.clear();
    p->rebuild();
    EXPECT_TRUE(called("texImage2D(3553, 0, 6407, 1920, 1080, 6407, 5121, ptr)"));
    EXPECT_TRUE(called("renderbufferStorage(36161, 33189, 1920, 1080)"));
    // Names 2 and 3 are the texture and renderbuffer made in construction. A rebuild must delete
    // them, or each change of size would leak a pair.
    EXPECT_TRUE(called("deleteTexture(2)"));
    EXPECT_TRUE(called("deleteRenderbuffer(3)"));
    // The overridden screen stays at 1920 x 1080. The target still returns to 1280 x 960, so the
    // screen's size counts only in full screen.
    full = false;
    gl.calls.clear();
    p->rebuild();
    EXPECT_TRUE(called("texImage2D(3553, 0, 6407, 1280, 960, 6407, 5121, ptr)"));
    platform::Capabilities::overrideScreen(std::nullopt);
}

TEST_F(PostProcessTest, ShaderDocumentsAndPlainFilesFromTheAssetFolder) {
    testsupport::TempDir dir;
    // The asset root is shared by the whole process; it is saved here and put back at the end, so
    // that later tests find their files.
    std::filesystem::path previousRoot = platform::Assets::root();
    platform::Assets::setRoot(dir.path());
    auto write = [&](const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // pass reads it.
        std::ofstream(dir.path() / name) << text;
    };
    const std::string both = "<fx><vertex>VERT</vertex><fragment>FRAG</fragment></fx>";
    write("both.glslx", both);
    // Has the same text as the file above, so on a file system that ignores case, where both names
    // are one file, the cases still hold.
    write("both.GLSLX", both);
    write(".glslx", both);
    write("only.glslx", "<fx><fragment>FRAG</fragment></fx>");
    write("none.glslx", "<fx><vertex>VERT</vertex></fx>");
    write("broken.glslx", "<fx><fragment>FRAG</fx>");
    write("plain.frag", "PLAIN");
    // Only a path longer than the ending with exactly ".glslx" is read as a document.
    struct Case {
        const char* path;
        std::string vertex, fragment;  // the sources compiled; empty: a pass-through
        const char* trace;
    };
    const std::string defaultVertex = PostProcess::vertexShader;
    // In the second and third case the ending does not count, so the whole document text, tags
    // included, is handed over as the fragment program with the default vertex program. A case
    // with a trace expects a failure and leaves its two sources unused.
    for (const Case& c : {Case{"both.glslx", "VERT", "FRAG", nullptr},
                          Case{"both.GLSLX", defaultVertex, both, nullptr},
                          Case{".glslx", defaultVertex, both, nullptr},
                          Case{"only.glslx", defaultVertex, "FRAG", nullptr},
                          Case{"plain.frag", defaultVertex, "PLAIN", nullptr},
                          Case{"none.glslx", "", "", "has no fragment part"},
                          Case{"broken.glslx", "", "", "is not well-formed"},
                          Case{"../outside.frag", "", "", "Shader source not found"}}) {
        SCOPED_TRACE(c.path);
        gl.calls.clear();
        testsupport::TraceCapture traces;
        Ref<PostProcess> p = pass(c.path, false);
        if (c.trace) {
            EXPECT_TRUE(traces.contains(c.trace));
            EXPECT_FALSE(p->builtAsAsked());
            continue;
        }
        EXPECT_TRUE(p->builtAsAsked());
        std::vector<std::string> sources;
        // An entry reads "shaderSource(name, text)". Everything up to the first comma and space is
        // cut, which leaves the text and the closing bracket; the comparisons below therefore
        // append ")".
        for (const std::string& call : gl.calls)
            if (call.rfind("shaderSource", 0) == 0) sources.push_back(call.substr(call.find(", ") + 2));
        ASSERT_EQ(sources.size(), 2u);
        EXPECT_EQ(sources[0], c.vertex + ")");
        EXPECT_EQ(sources[1], c.fragment + ")");
    }
    platform::Assets::setRoot(previousRoot);
}

TEST_F(PostProcessTest, EffectsChainAndEnableThroughTheEngine) {
    std::vector<Ref<platform::DisplayObject>> list;
    int cleared = 0;
    // The fake engine keeps added passes in a plain list, in the order of the calls, and ignores
    // the flag.
    host.add = [&](const Ref<platform::DisplayObject>& p, bool) { list.push_back(p); };
    host.clear = [&] {
        ++cleared;
        list.clear();
    };
    auto a = make<BasicShader>();
    auto b = make<BasicShader>();
    a->model = pass();
    b->model = pass();
    EXPECT_EQ(a->combine(b), b);
    // Enabling the last effect of the chain adds the whole chain, first pass first. a then draws
    // into b's framebuffer, and b, having no next pass, onto the screen.
    b->enable();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], a->model);
    EXPECT_EQ(a->model->renderTo, b->model->framebuffer);
    EXPECT_EQ(b->model->renderTo, 0u);
    // Disabling any one link goes through the host's clear, so b's pass leaves the list together
    // with a's.
    a->disable();
    EXPECT_EQ(cleared, 1);
    EXPECT_TRUE(list.empty());
    // An effect that was given no model here answers -1, the same value a pass gives for an
    // unknown uniform.
    EXPECT_EQ(make<BasicShader>()->getProperty("x"), -1);
}

}  // namespace
}  // namespace quarvel
