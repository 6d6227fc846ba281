#include "platform/gl/RendererPrograms.h"

namespace platform::rendering {

namespace {

const char* const kVertexText = R"(
#ifdef GL_ES
precision highp float;
#endif
attribute vec2 aPos;
attribute vec2 aUV;
attribute vec4 aColor;
uniform vec4 uProj;
varying vec2 vUV;
varying vec4 vColor;
void main() {
    gl_Position = vec4(aPos.x * uProj.x + uProj.z, aPos.y * uProj.y + uProj.w, 0.0, 1.0);
    vUV = aUV;
    vColor = aColor;
}
)";

// The image as it is (every vertex colour white).
const char* const kFragmentPlain = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D uTex;
varying vec2 vUV;
void main() {
    gl_FragColor = texture2D(uTex, vUV);
}
)";

// The image times the vertex colour. The coordinates pass through a uniform
// scale that is always 1: llvmpipe (Mesa 22) takes a fast path for a plain
// texture-times-colour program that draws wrong colours into B-G-R-A targets,
// and a computed coordinate keeps it off that path.
const char* const kFragmentTinted = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D uTex;
uniform float uOne;
varying vec2 vUV;
varying vec4 vColor;
void main() {
    gl_FragColor = texture2D(uTex, vUV * uOne) * vColor;
}
)";

// Vector fills: the vertex colour alone.
const char* const kFragmentFlat = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec4 vColor;
void main() {
    gl_FragColor = vColor;
}
)";

// With colour offsets: applied to the straight colour, then premultiplied again.
const char* const kFragmentOffset = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D uTex;
uniform float uOne;
uniform vec4 uOffset;
varying vec2 vUV;
varying vec4 vColor;
void main() {
    vec4 c = texture2D(uTex, vUV * uOne) * vColor;
    vec3 straight = c.a > 0.0 ? c.rgb / c.a : vec3(0.0);
    float a = clamp(c.a + uOffset.a, 0.0, 1.0);
    gl_FragColor = vec4(clamp(straight + uOffset.rgb, 0.0, 1.0) * a, a);
}
)";

}  // namespace

const char* const kVertexProgram = kVertexText;
const char* const kFragmentPrograms[4] = {kFragmentPlain, kFragmentTinted, kFragmentFlat, kFragmentOffset};

}  // namespace platform::rendering
