// The recording GL stands in for a context in code that only issues GL calls.
#include <gtest/gtest.h>

#include "platform/gl/RecordingGL.h"

using namespace platform;

namespace {

TEST(RecordingGLTest, BuildProgramCompilesAttachesAndLinks) {
    RecordingGL gl;
    GL::GLuint p = gl.buildProgram("void main(){}", "void main(){}");
    EXPECT_NE(p, 0u);
    std::vector<std::string> names;
    // Only the name before the bracket is kept, so the expected list checks the order of calls
    // without their arguments.
    for (auto& c : gl.calls) names.push_back(c.substr(0, c.find('(')));
    EXPECT_EQ(names, (std::vector<std::string>{"createShader", "createShader", "shaderSource", "compileShader",
                                               "getShaderParameter", "shaderSource", "compileShader",
                                               "getShaderParameter", "createProgram", "attachShader", "attachShader",
                                               "linkProgram", "getProgramParameter", "detachShader", "detachShader",
                                               "deleteShader", "deleteShader"}));
    // 35633 is GL_VERTEX_SHADER: the vertex shader is created first.
    EXPECT_EQ(gl.calls[0], "createShader(35633)");
    gl.calls.clear();
    gl.drawArrays(GL::TRIANGLES, 0, 6);
    EXPECT_EQ(gl.calls, (std::vector<std::string>{"drawArrays(4, 0, 6)"}));
}

TEST(RecordingGLTest, BuildProgramBindsAttributesBeforeTheOneLinkAndKeepsShadersOnFailure) {
    RecordingGL gl;
    static constexpr const char* kAttributes[] = {"aPos", "aUV"};
    const GL::GLuint p = gl.buildProgram("v", "f", kAttributes);
    // The first ten calls create and compile the two shaders, create the program and attach the
    // first shader, so the tail starts at the second attachShader.
    std::vector<std::string> tail(gl.calls.begin() + 10, gl.calls.end());
    const std::string n = std::to_string(p);
    // Each attribute's place in the list is its location. GL applies such bindings only when a
    // program is linked, so they must come before linkProgram. 35714 is GL_LINK_STATUS.
    EXPECT_EQ(tail, (std::vector<std::string>{"attachShader(" + n + ", 2)", "bindAttribLocation(" + n + ", 0, aPos)",
                                              "bindAttribLocation(" + n + ", 1, aUV)", "linkProgram(" + n + ")",
                                              "getProgramParameter(" + n + ", 35714)", "detachShader(" + n + ", 1)",
                                              "detachShader(" + n + ", 2)", "deleteShader(1)", "deleteShader(2)"}));
    // A failed link deletes the program; its shaders are deleted with it.
    gl.calls.clear();
    // Makes the next link report failure, upon which buildProgram returns 0.
    gl.linkStatus = 0;
    EXPECT_EQ(gl.buildProgram("v", "f", kAttributes), 0u);
    for (const std::string& c : gl.calls) EXPECT_EQ(c.find("detachShader"), std::string::npos) << c;
}

}  // namespace
