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
    for (auto& c : gl.calls) names.push_back(c.substr(0, c.find('(')));
    EXPECT_EQ(names, (std::vector<std::string>{"createShader", "createShader", "shaderSource", "compileShader",
                                               "getShaderParameter", "shaderSource", "compileShader",
                                               "getShaderParameter", "createProgram", "attachShader", "attachShader",
                                               "linkProgram", "getProgramParameter", "deleteShader", "deleteShader"}));
    EXPECT_EQ(gl.calls[0], "createShader(35633)");
    gl.calls.clear();
    gl.drawArrays(GL::TRIANGLES, 0, 6);
    EXPECT_EQ(gl.calls, (std::vector<std::string>{"drawArrays(4, 0, 6)"}));
}

}  // namespace
