#pragma once
// The renderer's GLSL programs: one vertex program for every batch and the
// fragment programs by number (plain, tinted, flat, offset: Renderer's
// k*Program order).

namespace platform::rendering {

extern const char* const kVertexProgram;
extern const char* const kFragmentPrograms[4];

}  // namespace platform::rendering
