/*
 * Lets code written against GL run without a graphics context and leaves a text trace of what it
 * asked for. Each override writes its name and arguments to the one list of calls, then answers
 * from the public fields, which a test fills before it runs the code. Nothing is simulated:
 * objects, bindings and attachments are not tracked, so an answer depends on those fields and the
 * queried name, not on earlier drawing or binding calls. Queued answers are used up as they are
 * given, so the order of queries matters there.
 */
#pragma once
// A GL that records each call as text ("drawArrays(4, 0, 6)") and answers
// queries with values a test can set: new names count up from 1; statuses
// succeed, locations are 0 and there is no error unless a test says otherwise.

#include <deque>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gl/GL.h"

namespace platform {

class RecordingGL final : public GL {
public:
    // In the order made, and never emptied here. Constants stand as decimal numbers:
    // createShader(FRAGMENT_SHADER) is recorded as "createShader(35632)", from 0x8B30.
    std::vector<std::string> calls;
    // One counter for all kinds of objects: on a fresh recorder two shaders and then a program get
    // 1, 2 and 3. A number thus points to one object in the trace, whatever its kind.
    GLuint nextName = 1;

    // ---- answers
    // Compile and link statuses: the queued answers in turn, then the default.
    GLint compileStatus = 1;
    GLint linkStatus = 1;
    // Used up by query, not by shader or program: with compileStatuses {1, 0} the first status
    // query succeeds, the second fails, and later ones answer compileStatus.
    std::deque<GLint> compileStatuses, linkStatuses;
    GLint validateStatus = 1;
    // Answered on every check; unlike the compile and link statuses it has no queue.
    GLenum framebufferStatus = FRAMEBUFFER_COMPLETE;
    // Given for any shader or program, whatever its status was; a test of a failure sets both the
    // status and the log.
    std::string shaderInfoLog, programInfoLog;
    // Locations by name; a name not listed answers the default.
    std::map<std::string, GLint> uniformLocations, attribLocations;
    // GL answers -1 for a name the program does not have. A test plays that with -1 here, or in
    // the maps for a single name.
    GLint defaultUniformLocation = 0, defaultAttribLocation = 0;
    // getError answers these in turn, then NO_ERROR.
    std::deque<GLenum> errors;

    // The text holds the arguments only. The name handed out is not in it, but shows up in later
    // calls that use it.
    GLuint createShader(GLenum type) override { log("createShader", [&](std::ostringstream& o) { o << type; }); return nextName++; }
    // The whole source goes into the entry unescaped, line breaks included.
    void shaderSource(GLuint shader, const std::string& source) override { log("shaderSource", [&](std::ostringstream& o) { o << shader << ", " << source; }); }
    void compileShader(GLuint shader) override { log("compileShader", [&](std::ostringstream& o) { o << shader; }); }
    // Only COMPILE_STATUS takes an answer from the queue; any other parameter answers 1 and leaves
    // the queue as it is.
    GLint getShaderParameter(GLuint shader, GLenum name) override { log("getShaderParameter", [&](std::ostringstream& o) { o << shader << ", " << name; }); return name == COMPILE_STATUS ? next(compileStatuses, compileStatus) : 1; }
    std::string getShaderInfoLog(GLuint shader) override { log("getShaderInfoLog", [&](std::ostringstream& o) { o << shader; }); return shaderInfoLog; }
    // Recorded only: the number is not given out again, and later calls with it are answered as
    // before.
    void deleteShader(GLuint shader) override { log("deleteShader", [&](std::ostringstream& o) { o << shader; }); }
    GLuint createProgram() override { log("createProgram"); return nextName++; }
    void attachShader(GLuint program, GLuint shader) override { log("attachShader", [&](std::ostringstream& o) { o << program << ", " << shader; }); }
    void detachShader(GLuint program, GLuint shader) override { log("detachShader", [&](std::ostringstream& o) { o << program << ", " << shader; }); }
    void bindAttribLocation(GLuint program, GLuint index, const std::string& name) override { log("bindAttribLocation", [&](std::ostringstream& o) { o << program << ", " << index << ", " << name; }); }
    void linkProgram(GLuint program) override { log("linkProgram", [&](std::ostringstream& o) { o << program; }); }
    // LINK_STATUS uses its queue, VALIDATE_STATUS its single field, and other parameters answer 1.
    GLint getProgramParameter(GLuint program, GLenum name) override { log("getProgramParameter", [&](std::ostringstream& o) { o << program << ", " << name; }); return name == LINK_STATUS ? next(linkStatuses, linkStatus) : name == VALIDATE_STATUS ? validateStatus : 1; }
    std::string getProgramInfoLog(GLuint program) override { log("getProgramInfoLog", [&](std::ostringstream& o) { o << program; }); return programInfoLog; }
    void useProgram(GLuint program) override { log("useProgram", [&](std::ostringstream& o) { o << program; }); }
    void deleteProgram(GLuint program) override { log("deleteProgram", [&](std::ostringstream& o) { o << program; }); }
    // The program is recorded but plays no part in the answer: all programs share one table.
    GLint getUniformLocation(GLuint program, const std::string& name) override { log("getUniformLocation", [&](std::ostringstream& o) { o << program << ", " << name; }); return lookup(uniformLocations, name, defaultUniformLocation); }
    GLint getAttribLocation(GLuint program, const std::string& name) override { log("getAttribLocation", [&](std::ostringstream& o) { o << program << ", " << name; }); return lookup(attribLocations, name, defaultAttribLocation); }
    void uniform1i(GLint location, GLint v) override { log("uniform1i", [&](std::ostringstream& o) { o << location << ", " << v; }); }
    // Floats are written in the stream's default format, with six significant digits and no
    // trailing zeros: 1.0f gives "1", 0.5f gives "0.5".
    void uniform1f(GLint location, float v) override { log("uniform1f", [&](std::ostringstream& o) { o << location << ", " << v; }); }
    void uniform2f(GLint location, float x, float y) override { log("uniform2f", [&](std::ostringstream& o) { o << location << ", " << x << ", " << y; }); }
    void uniform4f(GLint location, float x, float y, float z, float w) override { log("uniform4f", [&](std::ostringstream& o) { o << location << ", " << x << ", " << y << ", " << z << ", " << w; }); }
    // The matrix is not read, and "ptr" stands for it, since an address would differ between runs.
    // The bool is written as 1 or 0.
    void uniformMatrix4fv(GLint location, bool transpose, const float* /*m16*/) override { log("uniformMatrix4fv", [&](std::ostringstream& o) { o << location << ", " << transpose << ", " << "ptr"; }); }
    void enableVertexAttribArray(GLuint index) override { log("enableVertexAttribArray", [&](std::ostringstream& o) { o << index; }); }
    void disableVertexAttribArray(GLuint index) override { log("disableVertexAttribArray", [&](std::ostringstream& o) { o << index; }); }
    // Three tightly packed floats at the start of the buffer for index 0 read
    // "vertexAttribPointer(0, 3, 5126, 0, 0, 0)", as FLOAT is 0x1406.
    void vertexAttribPointer(GLuint index, GLint size, GLenum type, bool normalized, GLint stride, std::intptr_t offset) override { log("vertexAttribPointer", [&](std::ostringstream& o) { o << index << ", " << size << ", " << type << ", " << normalized << ", " << stride << ", " << offset; }); }
    GLuint createBuffer() override { log("createBuffer"); return nextName++; }
    void bindBuffer(GLenum target, GLuint buffer) override { log("bindBuffer", [&](std::ostringstream& o) { o << target << ", " << buffer; }); }
    // The size is recorded but the data is not read, so a null pointer and real data leave the
    // same text.
    void bufferData(GLenum target, const void* /*data*/, std::size_t bytes, GLenum usage) override { log("bufferData", [&](std::ostringstream& o) { o << target << ", " << "ptr" << ", " << bytes << ", " << usage; }); }
    void deleteBuffer(GLuint buffer) override { log("deleteBuffer", [&](std::ostringstream& o) { o << buffer; }); }
    GLuint createTexture() override { log("createTexture"); return nextName++; }
    void activeTexture(GLenum unit) override { log("activeTexture", [&](std::ostringstream& o) { o << unit; }); }
    void bindTexture(GLenum target, GLuint texture) override { log("bindTexture", [&](std::ostringstream& o) { o << target << ", " << texture; }); }
    // As with bufferData, the text does not tell whether pixels were passed or only storage was
    // asked for.
    void texImage2D(GLenum target, GLint level, GLenum internalFormat, GLint width, GLint height, GLenum format, GLenum type, const void* /*pixels*/) override { log("texImage2D", [&](std::ostringstream& o) { o << target << ", " << level << ", " << internalFormat << ", " << width << ", " << height << ", " << format << ", " << type << ", " << "ptr"; }); }
    void texParameteri(GLenum target, GLenum name, GLint value) override { log("texParameteri", [&](std::ostringstream& o) { o << target << ", " << name << ", " << value; }); }
    void deleteTexture(GLuint texture) override { log("deleteTexture", [&](std::ostringstream& o) { o << texture; }); }
    GLuint createFramebuffer() override { log("createFramebuffer"); return nextName++; }
    void bindFramebuffer(GLenum target, GLuint framebuffer) override { log("bindFramebuffer", [&](std::ostringstream& o) { o << target << ", " << framebuffer; }); }
    void framebufferTexture2D(GLenum target, GLenum attachment, GLenum texTarget, GLuint texture, GLint level) override { log("framebufferTexture2D", [&](std::ostringstream& o) { o << target << ", " << attachment << ", " << texTarget << ", " << texture << ", " << level; }); }
    GLenum checkFramebufferStatus(GLenum target) override { log("checkFramebufferStatus", [&](std::ostringstream& o) { o << target; }); return framebufferStatus; }
    void deleteFramebuffer(GLuint framebuffer) override { log("deleteFramebuffer", [&](std::ostringstream& o) { o << framebuffer; }); }
    GLuint createRenderbuffer() override { log("createRenderbuffer"); return nextName++; }
    void bindRenderbuffer(GLenum target, GLuint renderbuffer) override { log("bindRenderbuffer", [&](std::ostringstream& o) { o << target << ", " << renderbuffer; }); }
    void renderbufferStorage(GLenum target, GLenum format, GLint width, GLint height) override { log("renderbufferStorage", [&](std::ostringstream& o) { o << target << ", " << format << ", " << width << ", " << height; }); }
    void framebufferRenderbuffer(GLenum target, GLenum attachment, GLenum rbTarget, GLuint renderbuffer) override { log("framebufferRenderbuffer", [&](std::ostringstream& o) { o << target << ", " << attachment << ", " << rbTarget << ", " << renderbuffer; }); }
    void deleteRenderbuffer(GLuint renderbuffer) override { log("deleteRenderbuffer", [&](std::ostringstream& o) { o << renderbuffer; }); }
    void drawArrays(GLenum mode, GLint first, GLint count) override { log("drawArrays", [&](std::ostringstream& o) { o << mode << ", " << first << ", " << count; }); }
    void viewport(GLint x, GLint y, GLint width, GLint height) override { log("viewport", [&](std::ostringstream& o) { o << x << ", " << y << ", " << width << ", " << height; }); }
    void scissor(GLint x, GLint y, GLint width, GLint height) override { log("scissor", [&](std::ostringstream& o) { o << x << ", " << y << ", " << width << ", " << height; }); }
    void clearColor(float r, float g, float b, float a) override { log("clearColor", [&](std::ostringstream& o) { o << r << ", " << g << ", " << b << ", " << a; }); }
    // A combined mask is one number: COLOR_BUFFER_BIT | DEPTH_BUFFER_BIT is 16384 + 256, written
    // "clear(16640)".
    void clear(GLenum mask) override { log("clear", [&](std::ostringstream& o) { o << mask; }); }
    void enable(GLenum cap) override { log("enable", [&](std::ostringstream& o) { o << cap; }); }
    void disable(GLenum cap) override { log("disable", [&](std::ostringstream& o) { o << cap; }); }
    void blendFunc(GLenum src, GLenum dst) override { log("blendFunc", [&](std::ostringstream& o) { o << src << ", " << dst; }); }
    // Nothing is written to the output, so the caller's buffer keeps what it held before.
    void readPixels(GLint x, GLint y, GLint width, GLint height, GLenum format, GLenum type, void* /*out*/) override { log("readPixels", [&](std::ostringstream& o) { o << x << ", " << y << ", " << width << ", " << height << ", " << format << ", " << type << ", " << "ptr"; }); }
    // Each call uses up one queued error. With errors {INVALID_ENUM} the first call answers 1280
    // and the next 0, so a loop that reads until NO_ERROR comes to an end.
    GLenum getError() override {
        log("getError");
        return next(errors, NO_ERROR);
    }

private:
    // Takes the front answer, or gives the fallback when the queue is empty. The value is copied
    // before pop_front(), which destroys the element.
    template <class T>
    static T next(std::deque<T>& queue, T otherwise) {
        if (queue.empty()) return otherwise;
        T v = queue.front();
        queue.pop_front();
        return v;
    }
    // A listed name wins even when its value is 0 or -1; only a name that is missing gets the
    // fallback. Looking up does not add the name to the table.
    static GLint lookup(const std::map<std::string, GLint>& table, const std::string& name, GLint otherwise) {
        auto it = table.find(name);
        return it == table.end() ? otherwise : it->second;
    }
    // Runs args at once, between the parentheses, so the lambdas can capture the caller's
    // parameters by reference. They write their own ", " separators.
    template <class F>
    void log(const char* name, F args) {
        std::ostringstream o;
        o << name << "(";
        args(o);
        o << ")";
        calls.push_back(o.str());
    }
    // For calls without arguments, in the same form: "getError()".
    void log(const char* name) { calls.push_back(std::string(name) + "()"); }
};

}  // namespace platform
