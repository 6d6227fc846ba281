#pragma once
// The OpenGL ES 2.0 calls and constants the shader code uses, under their ES 2.0
// names, behind an interface: realGL() forwards to the current context, and
// RecordingGL (RecordingGL.h) stands in for it in tests.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

class GL {
public:
    using GLenum = std::uint32_t;
    using GLuint = std::uint32_t;
    using GLint = std::int32_t;

    static constexpr GLenum DEPTH_BUFFER_BIT = 0x00000100, STENCIL_BUFFER_BIT = 0x00000400,
                            COLOR_BUFFER_BIT = 0x00004000;
    static constexpr GLenum POINTS = 0x0000, LINES = 0x0001, TRIANGLES = 0x0004, TRIANGLE_STRIP = 0x0005,
                            TRIANGLE_FAN = 0x0006;
    static constexpr GLenum ZERO = 0, ONE = 1, SRC_COLOR = 0x0300, ONE_MINUS_SRC_COLOR = 0x0301, SRC_ALPHA = 0x0302,
                            ONE_MINUS_SRC_ALPHA = 0x0303, DST_ALPHA = 0x0304, ONE_MINUS_DST_ALPHA = 0x0305,
                            DST_COLOR = 0x0306, ONE_MINUS_DST_COLOR = 0x0307;
    static constexpr GLenum BLEND = 0x0BE2, SCISSOR_TEST = 0x0C11, DEPTH_TEST = 0x0B71, STENCIL_TEST = 0x0B90,
                            CULL_FACE = 0x0B44;
    static constexpr GLenum ARRAY_BUFFER = 0x8892, ELEMENT_ARRAY_BUFFER = 0x8893, STREAM_DRAW = 0x88E0,
                            STATIC_DRAW = 0x88E4, DYNAMIC_DRAW = 0x88E8;
    static constexpr GLenum BYTE = 0x1400, UNSIGNED_BYTE = 0x1401, SHORT = 0x1402, UNSIGNED_SHORT = 0x1403,
                            INT = 0x1404, UNSIGNED_INT = 0x1405, FLOAT = 0x1406;
    static constexpr GLenum ALPHA = 0x1906, RGB = 0x1907, RGBA = 0x1908;
    static constexpr GLenum FRAGMENT_SHADER = 0x8B30, VERTEX_SHADER = 0x8B31, COMPILE_STATUS = 0x8B81,
                            LINK_STATUS = 0x8B82, VALIDATE_STATUS = 0x8B83;
    static constexpr GLenum TEXTURE_2D = 0x0DE1, TEXTURE0 = 0x84C0, TEXTURE_MAG_FILTER = 0x2800,
                            TEXTURE_MIN_FILTER = 0x2801, TEXTURE_WRAP_S = 0x2802, TEXTURE_WRAP_T = 0x2803,
                            NEAREST = 0x2600, LINEAR = 0x2601, REPEAT = 0x2901, CLAMP_TO_EDGE = 0x812F;
    static constexpr GLenum FRAMEBUFFER = 0x8D40, RENDERBUFFER = 0x8D41, COLOR_ATTACHMENT0 = 0x8CE0,
                            DEPTH_ATTACHMENT = 0x8D00, STENCIL_ATTACHMENT = 0x8D20, FRAMEBUFFER_COMPLETE = 0x8CD5,
                            DEPTH_COMPONENT16 = 0x81A5, STENCIL_INDEX8 = 0x8D48, RGBA4 = 0x8056;
    static constexpr GLenum FRAMEBUFFER_INCOMPLETE_ATTACHMENT = 0x8CD6,
                            FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT = 0x8CD7,
                            FRAMEBUFFER_INCOMPLETE_DIMENSIONS = 0x8CD9, FRAMEBUFFER_UNSUPPORTED = 0x8CDD;
    static constexpr GLenum NO_ERROR = 0, INVALID_ENUM = 0x0500, INVALID_VALUE = 0x0501,
                            INVALID_OPERATION = 0x0502, OUT_OF_MEMORY = 0x0505,
                            INVALID_FRAMEBUFFER_OPERATION = 0x0506;

    virtual ~GL() = default;

    virtual GLuint createShader(GLenum type) = 0;
    virtual void shaderSource(GLuint shader, const std::string& source) = 0;
    virtual void compileShader(GLuint shader) = 0;
    virtual GLint getShaderParameter(GLuint shader, GLenum name) = 0;
    virtual std::string getShaderInfoLog(GLuint shader) = 0;
    virtual void deleteShader(GLuint shader) = 0;
    virtual GLuint createProgram() = 0;
    virtual void attachShader(GLuint program, GLuint shader) = 0;
    virtual void detachShader(GLuint program, GLuint shader) = 0;
    virtual void bindAttribLocation(GLuint program, GLuint index, const std::string& name) = 0;
    virtual void linkProgram(GLuint program) = 0;
    virtual GLint getProgramParameter(GLuint program, GLenum name) = 0;
    virtual std::string getProgramInfoLog(GLuint program) = 0;
    virtual void useProgram(GLuint program) = 0;
    virtual void deleteProgram(GLuint program) = 0;
    virtual GLint getUniformLocation(GLuint program, const std::string& name) = 0;
    virtual GLint getAttribLocation(GLuint program, const std::string& name) = 0;
    virtual void uniform1i(GLint location, GLint v) = 0;
    virtual void uniform1f(GLint location, float v) = 0;
    virtual void uniform2f(GLint location, float x, float y) = 0;
    virtual void uniform4f(GLint location, float x, float y, float z, float w) = 0;
    virtual void uniformMatrix4fv(GLint location, bool transpose, const float* m16) = 0;
    virtual void enableVertexAttribArray(GLuint index) = 0;
    virtual void disableVertexAttribArray(GLuint index) = 0;
    virtual void vertexAttribPointer(GLuint index, GLint size, GLenum type, bool normalized, GLint stride,
                                     std::intptr_t offset) = 0;
    virtual GLuint createBuffer() = 0;
    virtual void bindBuffer(GLenum target, GLuint buffer) = 0;
    virtual void bufferData(GLenum target, const void* data, std::size_t bytes, GLenum usage) = 0;
    virtual void deleteBuffer(GLuint buffer) = 0;
    virtual GLuint createTexture() = 0;
    virtual void activeTexture(GLenum unit) = 0;
    virtual void bindTexture(GLenum target, GLuint texture) = 0;
    virtual void texImage2D(GLenum target, GLint level, GLenum internalFormat, GLint width, GLint height,
                            GLenum format, GLenum type, const void* pixels) = 0;
    virtual void texParameteri(GLenum target, GLenum name, GLint value) = 0;
    virtual void deleteTexture(GLuint texture) = 0;
    virtual GLuint createFramebuffer() = 0;
    virtual void bindFramebuffer(GLenum target, GLuint framebuffer) = 0;
    virtual void framebufferTexture2D(GLenum target, GLenum attachment, GLenum texTarget, GLuint texture,
                                      GLint level) = 0;
    virtual GLenum checkFramebufferStatus(GLenum target) = 0;
    virtual void deleteFramebuffer(GLuint framebuffer) = 0;
    virtual GLuint createRenderbuffer() = 0;
    virtual void bindRenderbuffer(GLenum target, GLuint renderbuffer) = 0;
    virtual void renderbufferStorage(GLenum target, GLenum format, GLint width, GLint height) = 0;
    virtual void framebufferRenderbuffer(GLenum target, GLenum attachment, GLenum rbTarget, GLuint renderbuffer) = 0;
    virtual void deleteRenderbuffer(GLuint renderbuffer) = 0;
    virtual void drawArrays(GLenum mode, GLint first, GLint count) = 0;
    virtual void viewport(GLint x, GLint y, GLint width, GLint height) = 0;
    virtual void scissor(GLint x, GLint y, GLint width, GLint height) = 0;
    virtual void clearColor(float r, float g, float b, float a) = 0;
    virtual void clear(GLenum mask) = 0;
    virtual void enable(GLenum cap) = 0;
    virtual void disable(GLenum cap) = 0;
    virtual void blendFunc(GLenum src, GLenum dst) = 0;
    virtual void readPixels(GLint x, GLint y, GLint width, GLint height, GLenum format, GLenum type, void* out) = 0;
    virtual GLenum getError() = 0;

    // Where framebuffer 0 ("the screen") is: while the renderer draws a frame,
    // binding 0 through this interface binds the renderer's own target, which
    // is the window or, in tests, an offscreen target.
    static GLuint screenFramebuffer();
    static void setScreenFramebuffer(GLuint framebuffer);

    // Compiles and links a program from two sources, with attributes[i] bound
    // to location i; 0 and a trace line on failure. The shaders go once it
    // is linked (GL keeps their compiled code while they stay attached).
    GLuint buildProgram(const std::string& vertexSource, const std::string& fragmentSource,
                        std::span<const char* const> attributes = {});
};

// The implementation on the current context (libepoxy).
GL& realGL();

// A post-process pass takes the frame: the renderer draws the display list of
// the next frame into `framebuffer` (viewport width x height) up to the first
// GL view, which then draws the result; everything after it goes to the screen.
struct FrameCapture {
    GL::GLuint framebuffer = 0;
    GL::GLint width = 0, height = 0;
};
void captureNextFrame(const FrameCapture& capture);
// The pending capture, which it clears (the renderer, at the start of a frame).
std::optional<FrameCapture> takeFrameCapture();

}  // namespace platform
