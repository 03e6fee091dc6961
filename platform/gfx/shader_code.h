/*
 * What D3DCompile hands out as "byte code": the GLSL 330 text of one stage and
 * the reflection the device needs to bind it the Direct3D way (vertex inputs
 * by semantic, constant buffers, textures and samplers by register).
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvix::gfx {

enum class Stage { Vertex, Pixel };

struct ShaderCode {
    struct Input {
        std::string semantic; // upper case, without the index
        uint32_t index = 0;
        uint32_t location = 0;
    };
    struct ConstantBuffer {
        uint32_t reg = 0;      // b<reg>
        std::string blockName; // the GLSL uniform block, or the vec4 array of a flattened one
        // A block std140 cannot lay out as Direct3D packs it becomes a plain vec4 array, which
        // the draw fills from the buffer's bytes.
        bool flattened = false;
        uint32_t vec4Count = 0;
    };
    struct CombinedSampler {
        std::string name; // the GLSL sampler2D
        uint32_t textureReg = 0;
        uint32_t samplerReg = 0;
    };
    Stage stage = Stage::Vertex;
    std::vector<Input> inputs; // vertex programs
    std::vector<ConstantBuffer> constantBuffers;
    std::vector<CombinedSampler> samplers;
    std::string glsl;
};

/* The serialised form starts with this text, so code from elsewhere is refused. */
inline constexpr char kShaderCodeMagic[] = "ORVIXGFX-SHADER-1\n";

std::string serialize(const ShaderCode& code);
/* Nothing when the bytes are not code of this library. */
std::optional<ShaderCode> deserialize(const void* bytes, size_t size);

} // namespace orvix::gfx
