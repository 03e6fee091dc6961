/*
 * Vertex and pixel programs, the linked pairs the draws use, and input
 * layouts (vertex inputs matched by semantic, as in Direct3D).
 */
#pragma once

#include "resources.h"
#include "gl_share_group.h"
#include "shader_code.h"

#include <map>
#include <mutex>

namespace orvix::gfx {

/* A vertex and a pixel program linked together, with the texture unit of each sampler. */
struct LinkedProgram {
    struct Unit {
        Stage stage;
        uint32_t textureReg;
        uint32_t samplerReg;
    };
    /* A constant buffer read from a plain vec4 array, filled at each draw. */
    struct FlatBuffer {
        Stage stage;
        uint32_t reg;
        GLint location;
        uint32_t vec4Count;
    };
    GLuint name = 0;
    std::vector<Unit> units; // index = texture unit
    std::vector<FlatBuffer> flatBuffers;
};

/* Uniform block binding points: vertex b<n> at n, pixel b<n> at 14 + n. */
inline GLuint
constantBufferBinding(Stage stage, uint32_t reg) {
    return (stage == Stage::Vertex ? 0 : D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT) + reg;
}

template <typename Interface> class Program final : public ComObject<Interface>, public DeviceChild {
public:
    Program(Device* device, ShaderCode code, GLuint shader)
        : DeviceChild(device), code_(std::move(code)), shader_(shader), id_(GlShareGroup::uniqueId()) {}
    ~Program() override;
    void STDMETHODCALLTYPE GetDevice(ID3D11Device** ppDevice) override { getDevice(ppDevice); }

    const ShaderCode& code() const { return code_; }
    GLuint shader() const { return shader_; }
    uint64_t id() const { return id_; }

    /* The pixel program linked with a vertex program (linked on first use; null when the two
     * do not link, after a line on standard error). */
    const LinkedProgram* linkedWith(const Program<ID3D11VertexShader>& vertex);

private:
    void* queryInterface(const GUID& riid) override {
        if (sameId(riid, IID_IUnknown) || sameId(riid, IID_ID3D11DeviceChild) ||
            sameId(riid, OrvixGfxInterfaceId<Interface>::value)) {
            return static_cast<Interface*>(this);
        }
        return nullptr;
    }
    ShaderCode code_;
    GLuint shader_;
    uint64_t id_;
    std::mutex linkLock_;
    std::map<uint64_t, LinkedProgram> linked_; // by vertex program id
};

using VertexShader = Program<ID3D11VertexShader>;
using PixelShader = Program<ID3D11PixelShader>;

class InputLayout final : public ComObject<ID3D11InputLayout>, public DeviceChild {
public:
    struct Attribute {
        GLuint location;
        UINT slot;
        UINT offset;
        GLint components;
        GLenum type;
        bool normalized;
        bool integer;
        UINT instanceStep; // 0: per vertex
    };
    InputLayout(Device* device, std::vector<Attribute> attributes)
        : DeviceChild(device), attributes_(std::move(attributes)) {}
    void STDMETHODCALLTYPE GetDevice(ID3D11Device** ppDevice) override { getDevice(ppDevice); }
    const std::vector<Attribute>& attributes() const { return attributes_; }

private:
    void* queryInterface(const GUID& riid) override;
    std::vector<Attribute> attributes_;
};

} // namespace orvix::gfx
