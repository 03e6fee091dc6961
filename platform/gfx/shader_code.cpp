/*
 * The serialised form: the magic line, one line per reflected item, a line
 * "glsl <length>" and the GLSL text itself.
 */
#include "shader_code.h"

#include <cstring>
#include <sstream>

namespace orvix::gfx {

std::string
serialize(const ShaderCode& code) {
    std::ostringstream out;
    // The stage line follows the magic directly, with no separator written here.
    out << kShaderCodeMagic << "stage " << (code.stage == Stage::Vertex ? "vs" : "ps") << '\n';
    for (const auto& input : code.inputs) {
        // Fields are separated by spaces and read back with operator>>, so semantics and names
        // must contain no whitespace.
        out << "input " << input.semantic << ' ' << input.index << ' ' << input.location << '\n';
    }
    for (const auto& cb : code.constantBuffers) {
        // A buffer that is not flattened is written with a count of 0, which deserialize reads
        // back as flattened being false.
        out << "cbuffer " << cb.reg << ' ' << cb.blockName << ' ' << (cb.flattened ? cb.vec4Count : 0)
            << '\n';
    }
    for (const auto& s : code.samplers) {
        out << "sampler " << s.name << ' ' << s.textureReg << ' ' << s.samplerReg << '\n';
    }
    out << "glsl " << code.glsl.size() << '\n' << code.glsl;
    return out.str();
}

std::optional<ShaderCode>
deserialize(const void* bytes, size_t size) {
    // The length excludes the string literal's terminating NUL.
    const size_t magicLength = sizeof(kShaderCodeMagic) - 1;
    if (!bytes || size < magicLength || std::memcmp(bytes, kShaderCodeMagic, magicLength) != 0) {
        return std::nullopt;
    }
    std::istringstream in(std::string(static_cast<const char*>(bytes) + magicLength, size - magicLength));
    ShaderCode code;
    std::string word;
    bool sawStage = false;
    // Each item starts with a keyword token, and an unknown keyword rejects the whole input.
    while (in >> word) {
        if (word == "stage") {
            std::string stage;
            in >> stage;
            if (stage != "vs" && stage != "ps") {
                return std::nullopt;
            }
            code.stage = stage == "vs" ? Stage::Vertex : Stage::Pixel;
            sawStage = true;
        } else if (word == "input") {
            ShaderCode::Input input;
            in >> input.semantic >> input.index >> input.location;
            code.inputs.push_back(input);
        } else if (word == "cbuffer") {
            ShaderCode::ConstantBuffer cb;
            in >> cb.reg >> cb.blockName >> cb.vec4Count;
            cb.flattened = cb.vec4Count > 0;
            code.constantBuffers.push_back(cb);
        } else if (word == "sampler") {
            ShaderCode::CombinedSampler s;
            in >> s.name >> s.textureReg >> s.samplerReg;
            code.samplers.push_back(s);
        } else if (word == "glsl") {
            size_t length = 0;
            in >> length;
            // Skips exactly one character after the length; the next length bytes are the GLSL
            // text, taken verbatim, and anything after them is ignored.
            in.get(); // the line feed
            code.glsl.resize(length);
            in.read(code.glsl.data(), static_cast<std::streamsize>(length));
            // A stage line must come before the glsl line.
            if (!in || !sawStage) {
                return std::nullopt;
            }
            return code;
        } else {
            return std::nullopt;
        }
        // Any failed field extraction rejects the whole input.
        if (!in) {
            return std::nullopt;
        }
    }
    // Reached when the input ends without a glsl line.
    return std::nullopt;
}

} // namespace orvix::gfx
