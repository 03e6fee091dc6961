/*
 * The texts themselves. The GLSL programs around the warp function and the
 * declarations of the HLSL sources are fixed byte for byte: hosts and tools
 * compare and patch them.
 */
#include "render/warp/shader_texts.h"

namespace orvix::render {

// Lens centre e, keystone, radial (green) displacement t1, red t2 pulled in by 3 %, blue t3
// pushed out towards the nasal side by a factor that fades to the top and bottom edges.
const char* const kWarpFunction =
    "vec4 warp(const in sampler2D image_texture, float eye, vec2 inputuv)\n"
    "{\n"
    "\tvec2 e = vec2(0.5 - eye * 0.05, 0.5);\n"
    "\tvec2 t0 = (inputuv - e) * 0.85;\n"
    "\tfloat w;\n"
    "\tif (eye > 0.0)\n"
    "\t\tw = 1.0 / (-0.6 * t0.x + 1.0);\n"
    "\telse\n"
    "\t\tw = 1.0 / (0.6 * t0.x + 1.0);\n"
    "\tt0.x = t0.x * w;\n"
    "\tt0.y = t0.y * w;\n"
    "\tfloat q = 3.160493827160494 * t0.x * t0.x + t0.y * t0.y;\n"
    "\tvec2 t1 = t0 * (1.0 + 0.84 * q - 0.3 * q * q + 1.13 * q * q * q);\n"
    "\tvec2 t2 = t1 + t1 * q * (-0.03);\n"
    "\tif (t1.x < -0.5 || t1.x > 0.5 || t1.y > 0.5 || t1.y < -0.5)\n"
    "\t\treturn vec4(0.0, 0.0, 0.0, 1.0);\n"
    "\tfloat py = 0.5 - abs(t0.y);\n"
    "\tvec2 t3;\n"
    "\tif (eye > 0.0) {\n"
    "\t\tfloat p = py * (inputuv.x * 0.85 + 0.05);\n"
    "\t\tif (t0.x < 0.0)\n"
    "\t\t\tt3 = t1 + (t1 * q * 0.54) * p;\n"
    "\t\telse\n"
    "\t\t\tt3 = t1 + t1 * q * 0.04;\n"
    "\t} else {\n"
    "\t\tfloat p = py * (1.0 - inputuv.x * 0.85 - 0.1);\n"
    "\t\tif (t0.x >= 0.0)\n"
    "\t\t\tt3 = t1 + (t1 * q * 0.54) * p;\n"
    "\t\telse\n"
    "\t\t\tt3 = t1 + t1 * q * 0.04;\n"
    "\t}\n"
    "\treturn vec4(texture(image_texture, e + t2).r, texture(image_texture, e + t1).g,\n"
    "\t            texture(image_texture, e + t3).b, 1.0);\n"
    "}\n";

// Prologue of the warp fragment program, put in front of kWarpFunction so that the #version line
// comes first in the text. It declares the UV passed on by the vertex programs, the vec3 color
// output, and the renderedTexture and eye uniforms that main hands to warp. Because warp takes its
// sampler as a parameter, its own parameter names do not have to match these uniforms.
const char* const kWarpHead = "#version 330 core\n\nin vec2 UV;\nout vec3 color;\nuniform sampler2D "
                              "renderedTexture;\nuniform float eye;\n";

// main comes after warp because GLSL needs a function declared before it is called. It drops the
// alpha of warp's result, so the opaque black given beyond the lens is written as colour (0, 0,
// 0).
const char* const kWarpTail = "\nvoid main() {vec4 c = warp(renderedTexture, eye, UV); color = c.xyz;}\n";

// Passes the quad's vertices straight through as normalised device coordinates with w 1. UV is (xy
// + 1) / 2, after which shift is added to UV.x only. For example, x = -1 gives UV.x 0, and with
// shift 0.25 that becomes 0.25. warpCoverage adds the same shift to u, so its bands line up with
// what this program samples.
const char* const kShiftVertexProgram =
    "#version 330 core\nlayout(location = 0) in vec3 vertexPosition_modelspace;\nout vec2 UV;\nuniform float "
    "shift;\nvoid main() {\tgl_Position = vec4(vertexPosition_modelspace, 1);\tUV = "
    "(vertexPosition_modelspace.xy "
    "+ vec2(1, 1)) / 2.0; UV.x+=shift;}";

// Doubling UV.x maps each half of the screen onto a whole texture. UV.x 0.25 samples leftTex at
// 0.5. UV.x 0.75 becomes 1.5, and after subtracting 1.0 it samples rightTex at 0.5. UV.x exactly
// 0.5 falls to the right half at u 0. The v coordinate is used unchanged.
const char* const kCombineFragmentProgram =
    "#version 330 core\nin vec2 UV;\nout vec3 color;\nuniform sampler2D leftTex;\nuniform sampler2D "
    "rightTex;\nvoid main() {\n\tvec2 uv2 = UV;\n\tuv2.x *= 2.0;\n\tif (UV.x < 0.5)\n\t{\t\tcolor = "
    "texture(leftTex, uv2).xyz;\t}\telse\t{\t\tuv2.x -= 1.0;\t\tcolor = texture(rightTex, uv2).xyz;\t}}\n";

// The same quad mapping as kShiftVertexProgram, UV = (xy + 1) / 2, without the shift uniform.
const char* const kPlainVertexProgram =
    "#version 330 core\nlayout(location = 0) in vec3 vertexPosition_modelspace;\nout vec2 UV;\nvoid main() "
    "{\tgl_Position = vec4(vertexPosition_modelspace, 1);\tUV = (vertexPosition_modelspace.xy + vec2(1, 1)) "
    "/ "
    "2.0;}";

// Copies drawTex at UV unchanged, keeping only its rgb.
const char* const kPlainFragmentProgram =
    "#version 330 core\nin vec2 UV;\nout vec3 color;\nuniform sampler2D "
    "drawTex;\nvoid main() {\n\t\tcolor = texture(drawTex, UV).xyz;}\n";

// ---- HLSL ----------------------------------------------------------------------------------------

#define ORVIX_HLSL_PIXEL_DECLARATIONS                                                                        \
    "Texture2D texture2d;\n"                                                                                 \
    "float2 R:TARGETSIZE;\n"                                                                                 \
    "SamplerState linearSampler : IMMUTABLE {Filter = MIN_MAG_MIP_LINEAR;AddressU = Wrap;AddressV = "        \
    "Wrap;};\n"                                                                                              \
    "cbuffer cbPerObj : register( b1 ){float4 prm=float4(1.0f,1.0f,1.0f,1.0f); };\n"                         \
    "struct PixelInputType{float4 position : SV_POSITION;float2 uv : TEXCOORD0;};\n"

// Effect technique whose single pass sets PDistort, compiled as ps_4_0, as the pixel shader.
// ORVIX_HLSL_DISTORT_TAIL appends it after every distortion body.
#define ORVIX_HLSL_DISTORT_TECHNIQUE                                                                         \
    "technique10 Distort{pass P0{SetPixelShader(CompileShader(ps_4_0,PDistort()));}}\n"

// Transforms each position by world, then view, then projection, with the vector on the left of
// mul. w is forced to 1 first, so the input's own w is ignored. The uv passes through untouched.
// Its PixelInputType has the same text as the pixel declarations' one, so TEXCOORD0 carries the uv
// into PDistort and PNothing.
const char* const kHlslVertexProgram =
    "cbuffer MatrixBuffer\n"
    "{\n"
    "\tmatrix worldMatrix;\n"
    "\tmatrix viewMatrix;\n"
    "\tmatrix projectionMatrix;\n"
    "};\n"
    "struct VertexInputType{float4 position : POSITION;float2 tex : TEXCOORD0;};\n"
    "struct PixelInputType{float4 position : SV_POSITION;float2 uv : TEXCOORD0;};\n"
    "PixelInputType TextureVertexShader(VertexInputType input)\n"
    "{\n"
    "\tPixelInputType output;\n"
    "\tinput.position.w = 1.0f;\n"
    "\toutput.position = mul(input.position, worldMatrix);\n"
    "\toutput.position = mul(output.position, viewMatrix);\n"
    "\toutput.position = mul(output.position, projectionMatrix);\n"
    "\toutput.uv = input.tex;\n"
    "\treturn output;\n"
    "}\n";

// The two distortions share everything but the keystone factor, the red slope and where the
// lens centre joins the red position.
#define ORVIX_HLSL_DISTORT_HEAD(keystone)                                                                    \
    "float4 PDistort(PixelInputType input) : SV_TARGET\n"                                                    \
    "{\n"                                                                                                    \
    "\tfloat2 m = prm.xy;\n"                                                                                 \
    "\tfloat2 t0 = (input.uv - m) * 0.85f;\n"                                                                \
    "\tfloat w;\n"                                                                                           \
    "\tif (prm.z > 0.0f)\n"                                                                                  \
    "\t\tw = 1.0f / (-" keystone " * t0.x + 1.0f);\n"                                                        \
    "\telse\n"                                                                                               \
    "\t\tw = 1.0f / (" keystone " * t0.x + 1.0f);\n"                                                         \
    "\tt0 = t0 * w;\n"                                                                                       \
    "\tfloat q = t0.x * t0.x * prm.w + t0.y * t0.y;\n"                                                       \
    "\tfloat2 t1 = t0 * (1.0f + 0.84f * q - 0.3f * q * q + 1.13f * q * q * q);\n"                            \
    "\tfloat2 t = m + t1;\n"                                                                                 \
    "\tfloat py = 0.5f - abs(t0.y);\n"                                                                       \
    "\tfloat2 t2;\n"                                                                                         \
    "\tfloat2 t3;\n"

// prm.z picks the eye, the way eye does in the GLSL warp: above zero scales blue on the t0.x < 0
// side, otherwise on the t0.x >= 0 side. There p fades to zero as |t0.y| nears 0.5, follows
// input.uv.x, and is halved. The red factor xx starts at -0.03 and grows by slope per unit of
// |t0.x|. For example, slope 0.02 with t0.x = -0.2 gives -0.03 + 0.004 = -0.026. On the other
// side, blue is pushed out by a fixed 0.04 and red pulled in by 0.03. centre is pasted directly
// before t1, so it is either "m + " or empty.
#define ORVIX_HLSL_DISTORT_SIDES(slope, centre)                                                              \
    "\tif (prm.z > 0.0f) {\n"                                                                                \
    "\t\tfloat p = py * (input.uv.x * 0.85f + 0.05f) * 0.5f;\n"                                              \
    "\t\tif (t0.x < 0.0f) {\n"                                                                               \
    "\t\t\tt3 = t1 + (t1 * q * 0.54f) * p;\n"                                                                \
    "\t\t\tfloat xx = -0.03f + " slope " * (-t0.x);\n"                                                       \
    "\t\t\tt2 = " centre "t1 + t1 * q * xx;\n"                                                               \
    "\t\t} else {\n"                                                                                         \
    "\t\t\tt3 = t1 + t1 * q * 0.04f;\n"                                                                      \
    "\t\t\tt2 = " centre "t1 + t1 * q * (-0.03f);\n"                                                         \
    "\t\t}\n"                                                                                                \
    "\t} else {\n"                                                                                           \
    "\t\tfloat p = py * (1.0f - input.uv.x * 0.85f - 0.1f) * 0.5f;\n"                                        \
    "\t\tif (t0.x >= 0.0f) {\n"                                                                              \
    "\t\t\tt3 = t1 + (t1 * q * 0.54f) * p;\n"                                                                \
    "\t\t\tfloat xx = -0.03f + " slope " * t0.x;\n"                                                          \
    "\t\t\tt2 = " centre "t1 + t1 * q * xx;\n"                                                               \
    "\t\t} else {\n"                                                                                         \
    "\t\t\tt3 = t1 + t1 * q * 0.04f;\n"                                                                      \
    "\t\t\tt2 = " centre "t1 + t1 * q * (-0.03f);\n"                                                         \
    "\t\t}\n"                                                                                                \
    "\t}\n"

// t3 is built from t1 without the lens centre, so m is added here. clamp(t, 0, 1) - t is non-zero
// in a component only when t lies outside [0, 1] there, and then the pixel is transparent black
// with alpha 0. The GLSL warp instead gives opaque black and judges its bounds on t1 before the
// centre is added. Red comes from t2, green from t and blue from t3.
#define ORVIX_HLSL_DISTORT_TAIL                                                                              \
    "\tt3 = t3 + m;\n"                                                                                       \
    "\tif (any(clamp(t, 0.0f, 1.0f) - t))\n"                                                                 \
    "\t\treturn float4(0.0f, 0.0f, 0.0f, 0.0f);\n"                                                           \
    "\treturn float4(texture2d.Sample(linearSampler, t2).r, texture2d.Sample(linearSampler, t).g,\n"         \
    "\t              texture2d.Sample(linearSampler, t3).b, 1.0f);\n"                                        \
    "}\n" ORVIX_HLSL_DISTORT_TECHNIQUE

// Keystone 0.7; the red spread grows by 0.02 per unit of |t0.x| on the side where the blue term is
// scaled; the blue term carries an extra 0.5; out of range is judged on the green position.
const char* const kHlslPrimaryDistortion = ORVIX_HLSL_PIXEL_DECLARATIONS ORVIX_HLSL_DISTORT_HEAD("0.7f")
    ORVIX_HLSL_DISTORT_SIDES("0.02f", "m + ") ORVIX_HLSL_DISTORT_TAIL;

// As the primary distortion with keystone 0.6 and a red slope of 0.01; t2 is formed without the
// lens centre, which is added together with the blue position's.
const char* const kHlslAlternateDistortion = ORVIX_HLSL_PIXEL_DECLARATIONS ORVIX_HLSL_DISTORT_HEAD("0.6f")
    ORVIX_HLSL_DISTORT_SIDES("0.01f", "") "\tt2 = t2 + m;\n" ORVIX_HLSL_DISTORT_TAIL;

// Samples texture2d at the interpolated uv with the linear, wrapping sampler and forces alpha to
// 1. It carries the shared pixel declarations, so the TARGETSIZE variable and the prm cbuffer are
// declared although PNothing reads neither. The Nothing technique selects it the same way Distort
// selects PDistort.
const char* const kHlslPassThrough = ORVIX_HLSL_PIXEL_DECLARATIONS
    "float4 PNothing(PixelInputType input) : SV_TARGET\n"
    "{\n"
    "\treturn float4(texture2d.Sample(linearSampler, input.uv).xyz, 1);\n"
    "}\n"
    "technique10 Nothing{pass P0{SetPixelShader(CompileShader(ps_4_0,PNothing()));}}\n";

#undef ORVIX_HLSL_PIXEL_DECLARATIONS
#undef ORVIX_HLSL_DISTORT_TECHNIQUE
#undef ORVIX_HLSL_DISTORT_HEAD
#undef ORVIX_HLSL_DISTORT_SIDES
#undef ORVIX_HLSL_DISTORT_TAIL

} // namespace orvix::render
