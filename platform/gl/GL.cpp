/*
 * Implements the GL interface by forwarding to the OpenGL functions that epoxy resolves, and
 * builds shader programs on top of that interface. Most calls pass straight through; binding
 * framebuffer 0 and switching TEXTURE_2D are adapted to the host and context. Two process-wide
 * values sit beside it: the framebuffer that stands for the screen, and one pending frame capture
 * that is handed out once. The forwarding calls need a current GL context.
 */
#include "platform/gl/GL.h"

#include <epoxy/gl.h>

#include <utility>

#include "platform/display/DisplayTrace.h"

namespace platform {

namespace {

// Keeps no state of its own, so objects and bindings live in whichever context is current. The
// create methods return plain GL names, which the caller must delete.
class EpoxyGL final : public GL {
public:

    GLuint createShader(GLenum type) override { return glCreateShader(type); }
    // One string with no length array makes GL read up to the terminating null. GL copies the text
    // during the call, so the pointer need not outlive it.
    void shaderSource(GLuint shader, const std::string& source) override { const char* s = source.c_str(); glShaderSource(shader, 1, &s, nullptr); }
    void compileShader(GLuint shader) override { glCompileShader(shader); }
    // Starting at 0 means that a query GL rejects reads as false, so a failed status query counts
    // as a failed compile.
    GLint getShaderParameter(GLuint shader, GLenum name) override { GLint v = 0; glGetShaderiv(shader, name, &v); return v; }
    // The length GL reports includes the terminating null, so the buffer has room for it. A length
    // of 0 skips the second call and gives an empty string.
    std::string getShaderInfoLog(GLuint shader) override { GLint n = 0; glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &n); std::string s(static_cast<std::size_t>(n > 0 ? n : 0), 0); if (n > 0) glGetShaderInfoLog(shader, n, nullptr, s.data()); return s; }
    void deleteShader(GLuint shader) override { glDeleteShader(shader); }
    GLuint createProgram() override { return glCreateProgram(); }
    void attachShader(GLuint program, GLuint shader) override { glAttachShader(program, shader); }
    void detachShader(GLuint program, GLuint shader) override { glDetachShader(program, shader); }
    void bindAttribLocation(GLuint program, GLuint index, const std::string& name) override { glBindAttribLocation(program, index, name.c_str()); }
    void linkProgram(GLuint program) override { glLinkProgram(program); }
    GLint getProgramParameter(GLuint program, GLenum name) override { GLint v = 0; glGetProgramiv(program, name, &v); return v; }
    std::string getProgramInfoLog(GLuint program) override { GLint n = 0; glGetProgramiv(program, GL_INFO_LOG_LENGTH, &n); std::string s(static_cast<std::size_t>(n > 0 ? n : 0), 0); if (n > 0) glGetProgramInfoLog(program, n, nullptr, s.data()); return s; }
    void useProgram(GLuint program) override { glUseProgram(program); }
    void deleteProgram(GLuint program) override { glDeleteProgram(program); }
    // A name the linked program does not use gives -1, which the glUniform calls silently ignore.
    GLint getUniformLocation(GLuint program, const std::string& name) override { return glGetUniformLocation(program, name.c_str()); }
    GLint getAttribLocation(GLuint program, const std::string& name) override { return glGetAttribLocation(program, name.c_str()); }
    void uniform1i(GLint location, GLint v) override { glUniform1i(location, v); }
    void uniform1f(GLint location, float v) override { glUniform1f(location, v); }
    void uniform2f(GLint location, float x, float y) override { glUniform2f(location, x, y); }
    void uniform4f(GLint location, float x, float y, float z, float w) override { glUniform4f(location, x, y, z, w); }
    // Sets one matrix, so m16 must point to 16 floats, column by column unless transpose is set.
    void uniformMatrix4fv(GLint location, bool transpose, const float* m16) override { glUniformMatrix4fv(location, 1, transpose ? GL_TRUE : GL_FALSE, m16); }
    void enableVertexAttribArray(GLuint index) override { glEnableVertexAttribArray(index); }
    void disableVertexAttribArray(GLuint index) override { glDisableVertexAttribArray(index); }
    // With a buffer bound to the array target, GL takes this pointer argument as a byte offset
    // into that buffer, hence the cast from an integer.
    void vertexAttribPointer(GLuint index, GLint size, GLenum type, bool normalized, GLint stride, std::intptr_t offset) override { glVertexAttribPointer(index, size, type, normalized ? GL_TRUE : GL_FALSE, stride, reinterpret_cast<const void*>(offset)); }
    GLuint createBuffer() override { GLuint b = 0; glGenBuffers(1, &b); return b; }
    void bindBuffer(GLenum target, GLuint buffer) override { glBindBuffer(target, buffer); }
    // Null data reserves the bytes and leaves their contents undefined.
    void bufferData(GLenum target, const void* data, std::size_t bytes, GLenum usage) override { glBufferData(target, static_cast<GLsizeiptr>(bytes), data, usage); }
    void deleteBuffer(GLuint buffer) override { glDeleteBuffers(1, &buffer); }
    GLuint createTexture() override { GLuint t = 0; glGenTextures(1, &t); return t; }
    void activeTexture(GLenum unit) override { glActiveTexture(unit); }
    void bindTexture(GLenum target, GLuint texture) override { glBindTexture(target, texture); }
    // The 0 passed after height is the border, which must be 0 in ES and core contexts. Null
    // pixels reserve storage without filling it.
    void texImage2D(GLenum target, GLint level, GLenum internalFormat, GLint width, GLint height, GLenum format, GLenum type, const void* pixels) override { glTexImage2D(target, level, static_cast<GLint>(internalFormat), width, height, 0, format, type, pixels); }
    void texParameteri(GLenum target, GLenum name, GLint value) override { glTexParameteri(target, name, value); }
    void deleteTexture(GLuint texture) override { glDeleteTextures(1, &texture); }
    GLuint createFramebuffer() override { GLuint f = 0; glGenFramebuffers(1, &f); return f; }
    // Callers use 0 for the screen, but the host may present from a framebuffer of its own, so 0
    // is swapped for the name set with setScreenFramebuffer. While that name is 0, this is a plain
    // bind.
    void bindFramebuffer(GLenum target, GLuint framebuffer) override {
        glBindFramebuffer(target, framebuffer ? framebuffer : screenFramebuffer());
    }
    void framebufferTexture2D(GLenum target, GLenum attachment, GLenum texTarget, GLuint texture, GLint level) override { glFramebufferTexture2D(target, attachment, texTarget, texture, level); }
    GLenum checkFramebufferStatus(GLenum target) override { return glCheckFramebufferStatus(target); }
    void deleteFramebuffer(GLuint framebuffer) override { glDeleteFramebuffers(1, &framebuffer); }
    GLuint createRenderbuffer() override { GLuint r = 0; glGenRenderbuffers(1, &r); return r; }
    void bindRenderbuffer(GLenum target, GLuint renderbuffer) override { glBindRenderbuffer(target, renderbuffer); }
    void renderbufferStorage(GLenum target, GLenum format, GLint width, GLint height) override { glRenderbufferStorage(target, format, width, height); }
    void framebufferRenderbuffer(GLenum target, GLenum attachment, GLenum rbTarget, GLuint renderbuffer) override { glFramebufferRenderbuffer(target, attachment, rbTarget, renderbuffer); }
    void deleteRenderbuffer(GLuint renderbuffer) override { glDeleteRenderbuffers(1, &renderbuffer); }
    void drawArrays(GLenum mode, GLint first, GLint count) override { glDrawArrays(mode, first, count); }
    void viewport(GLint x, GLint y, GLint width, GLint height) override { glViewport(x, y, width, height); }
    void scissor(GLint x, GLint y, GLint width, GLint height) override { glScissor(x, y, width, height); }
    void clearColor(float r, float g, float b, float a) override { glClearColor(r, g, b, a); }
    void clear(GLenum mask) override { glClear(mask); }
    void enable(GLenum cap) override {
        // Where the switch does not exist the request is dropped, since passing it on would leave
        // an error for a later getError. Other capabilities skip the context queries.
        if (cap == TEXTURE_2D && !hasFixedFunction()) return;
        glEnable(cap);
    }
    void disable(GLenum cap) override {
        if (cap == TEXTURE_2D && !hasFixedFunction()) return;
        glDisable(cap);
    }
    void blendFunc(GLenum src, GLenum dst) override { glBlendFunc(src, dst); }
    // The caller must supply room for the whole block, with rows padded to the current pack
    // alignment. Rows come bottom first.
    void readPixels(GLint x, GLint y, GLint width, GLint height, GLenum format, GLenum type, void* out) override { glReadPixels(x, y, width, height, format, type, out); }
    // Returns one recorded error and clears it; several may be waiting.
    GLenum getError() override { return glGetError(); }

private:
    // The texture-enable switch exists only on compatibility desktop contexts;
    // ES 2 and core profiles reject it with an error.
    static bool hasFixedFunction() {
        if (!epoxy_is_desktop_gl()) return false;
        // epoxy gives the version as ten times the major number plus the minor, so 32 is 3.2,
        // where profiles came in. Older contexts have no profile mask to query and are taken as
        // having the switch.
        if (epoxy_gl_version() < 32) return true;
        GLint mask = 0;
        glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
        // A 4.6 core context has the core bit set and gives false; a compatibility context gives
        // true.
        return (mask & GL_CONTEXT_CORE_PROFILE_BIT) == 0;
    }
};

// 0 is GL's own default framebuffer and serves until the host sets another.
GL::GLuint screenFramebufferName = 0;
std::optional<FrameCapture> pendingFrameCapture;

}  // namespace

GL::GLuint GL::screenFramebuffer() { return screenFramebufferName; }

void GL::setScreenFramebuffer(GLuint framebuffer) { screenFramebufferName = framebuffer; }

// There is one slot, so a second request made before the first is taken replaces it.
void captureNextFrame(const FrameCapture& capture) { pendingFrameCapture = capture; }

// Taking the request also empties the slot, so it is served once.
std::optional<FrameCapture> takeFrameCapture() { return std::exchange(pendingFrameCapture, std::nullopt); }

// Created on the first call and shared by later callers, who must not delete it.
GL& realGL() {
    static EpoxyGL gl;
    return gl;
}

// Returns a linked program that the caller owns, or 0 if compiling or linking fails, with the log
// traced. An attribute's position in the list becomes its location: the first is 0, the second 1.
GL::GLuint GL::buildProgram(const std::string& vertexSource, const std::string& fragmentSource,
                             std::span<const char* const> attributes) {
    GLuint vs = createShader(VERTEX_SHADER), fs = createShader(FRAGMENT_SHADER);
    bool ok = true;
    // Both shaders are compiled even if the first fails, so one run traces the errors of both. The
    // pairs hold pointers to avoid copying the sources.
    for (auto [shader, source] : {std::pair{vs, &vertexSource}, std::pair{fs, &fragmentSource}}) {
        shaderSource(shader, *source);
        compileShader(shader);
        if (!getShaderParameter(shader, COMPILE_STATUS)) {
            PTRACE("shader compile failed: " << getShaderInfoLog(shader));
            ok = false;
        }
    }
    GLuint program = 0;
    if (ok) {
        program = createProgram();
        attachShader(program, vs);
        attachShader(program, fs);
        // Locations take effect at link time, so they must be bound before linkProgram.
        for (std::size_t i = 0; i < attributes.size(); ++i)
            bindAttribLocation(program, static_cast<GLuint>(i), attributes[i]);
        linkProgram(program);
        if (!getProgramParameter(program, LINK_STATUS)) {
            PTRACE("shader link failed: " << getProgramInfoLog(program));
            deleteProgram(program);
            program = 0;
        } else {
            // GL keeps a deleted shader alive while it is attached, so detaching lets the deletes
            // below free both.
            detachShader(program, vs);
            detachShader(program, fs);
        }
    }
    // Reached on success and failure alike; a linked program no longer needs its shaders.
    deleteShader(vs);
    deleteShader(fs);
    return program;
}

}  // namespace platform
