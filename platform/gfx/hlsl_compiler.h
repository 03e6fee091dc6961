/*
 * HLSL to GLSL 330: glslang's HLSL front end to SPIR-V, then SPIRV-Cross to
 * GLSL, with the reflection the device binds by.
 */
#pragma once

#include "shader_code.h"

#include <functional>
#include <string>
#include <vector>

namespace orvix::gfx {

struct HlslSource {
    std::string text;
    std::string name = "memory";
    std::string entryPoint;
    std::string target; // vs_4_0, vs_5_0, ps_4_0, ps_5_0
    std::vector<std::pair<std::string, std::string>> defines;
    /* Reads "#include" files: (name, is system include) -> contents, or false. */
    std::function<bool(const std::string&, bool, std::string&)> include;
};

struct HlslResult {
    bool ok = false;
    ShaderCode code;
    std::string messages; // errors and warnings, one per line
};

/* Thread-safe (compiles one at a time). */
HlslResult compileHlsl(const HlslSource& source);

/* Removes what only effect files know: technique blocks and ": IMMUTABLE" annotations.
 * Comments and line breaks stay, so messages keep their line numbers. */
std::string stripEffectSyntax(const std::string& text);

} // namespace orvix::gfx
