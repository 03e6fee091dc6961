/*
 * The shading-language texts of the outputs, kept as data and compiled at run
 * time: the GLSL lens warp with the programs around it (OpenGL outputs), and
 * the HLSL vertex, distortion and pass-through programs (Direct3D output).
 */
#pragma once

namespace orvix::render {

/* GLSL: vec4 warp(const in sampler2D image_texture, float eye, vec2 inputuv); eye -1.0 left,
 * +1.0 right. This is the text getwrp hands out. */
extern const char* const kWarpFunction;
/* GLSL fragment program around the warp function: head + kWarpFunction + tail. */
extern const char* const kWarpHead;
extern const char* const kWarpTail;
/* GLSL vertex program of the full-screen quad whose coordinate is moved by the uniform shift. */
extern const char* const kShiftVertexProgram;
/* GLSL fragment program putting leftTex into the left half and rightTex into the right half. */
extern const char* const kCombineFragmentProgram;
/* GLSL plain textured quad: vertex and fragment program (uniform drawTex). */
extern const char* const kPlainVertexProgram;
extern const char* const kPlainFragmentProgram;

/* HLSL, effect-style sources. TextureVertexShader (vs_5_0); PDistort (ps_5_0) in the primary
 * and the alternate distortion; PNothing (ps_5_0), the pass-through of the re-projection. */
extern const char* const kHlslVertexProgram;
extern const char* const kHlslPrimaryDistortion;
extern const char* const kHlslAlternateDistortion;
extern const char* const kHlslPassThrough;

} // namespace orvix::render
