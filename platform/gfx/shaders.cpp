/*
 * Program objects: GLSL compiled at creation, linked per vertex and pixel
 * pair on first draw.
 */
#include "shaders.h"
#include "device.h"

#include <strings.h>

namespace orvix::gfx {

namespace {

// Compiles one stage; 0 and a line on standard error when OpenGL refuses it.
GLuint
compileStage(const ShaderCode& code, const char* method) {
    // Pixel code is compiled as a GLSL fragment shader, vertex code as a vertex shader.
    const GLuint shader = glCreateShader(code.stage == Stage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    const char* text = code.glsl.c_str();
    // One string with null lengths, so OpenGL reads the text up to its terminating NUL.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The buffer is zero-filled, so the message printed stays terminated even when the driver
        // writes no log; longer logs are cut at 1023 characters.
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "orvixgfx: %s: OpenGL refused the program: %s\n", method, log);
        // The refused shader is deleted here, so a failed compile leaves no OpenGL name behind.
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Shared by CreateVertexShader and CreatePixelShader: it decodes the bytes, checks the stage,
// compiles under a GlScope, publishes the group and only then wraps the shader in a Program that
// takes the decoded code. Every check before the scope needs no OpenGL work.
template <typename Interface>
HRESULT
createProgram(
    Device* device, const void* bytes, SIZE_T length, Stage stage, const char* method, Interface** out) {
    std::optional<ShaderCode> code = deserialize(bytes, length);
    // Refuses bytes that do not decode as well as code of the other stage, such as pixel code
    // handed to CreateVertexShader.
    if (!code || code->stage != stage) {
        std::fprintf(stderr, "orvixgfx: %s: the code is not a %s program from D3DCompile\n", method,
                     stage == Stage::Vertex ? "vertex" : "pixel");
        return E_INVALIDARG;
    }
    // A null out pointer only checks the code: nothing is compiled and S_FALSE is returned.
    if (!out) {
        return S_FALSE;
    }
    GlScope scope;
    if (!scope) {
        return E_FAIL;
    }
    const GLuint shader = compileStage(*code, method);
    if (!shader) {
        return E_FAIL;
    }
    // Publishing runs only after a successful compile, the same order CreateSamplerState and
    // Present keep after their OpenGL work.
    scope.group().publish();
    *out = new Program<Interface>(device, std::move(*code), shader);
    return S_OK;
}

} // namespace

// Every OpenGL deletion here depends on the scope; when it fails, the destructor returns without
// deleting anything.
template <typename Interface> Program<Interface>::~Program() {
    GlScope scope;
    if (!scope) {
        return;
    }
    // Each entry is a program linked against one vertex program, keyed by that program's id.
    for (auto& [vertexId, program] : linked_) {
        glDeleteProgram(program.name);
    }
    glDeleteShader(shader_);
}

// Links once per vertex program and caches the result under the lock. A failed link leaves an
// entry with name 0, so later calls with the same vertex program return null at once, without
// relinking or logging again.
template <typename Interface>
const LinkedProgram*
Program<Interface>::linkedWith(const Program<ID3D11VertexShader>& vertex) {
    std::lock_guard lock(linkLock_);
    auto found = linked_.find(vertex.id());
    if (found != linked_.end()) {
        // An entry whose name is 0 records an earlier failed link.
        return found->second.name ? &found->second : nullptr;
    }
    // The entry is made before linking so that a failure below still leaves its name-0 marker.
    LinkedProgram& program = linked_[vertex.id()];
    const GLuint name = glCreateProgram();
    glAttachShader(name, vertex.shader());
    glAttachShader(name, shader_);
    glLinkProgram(name);
    GLint ok = GL_FALSE;
    glGetProgramiv(name, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(name, sizeof log, nullptr, log);
        std::fprintf(stderr, "orvixgfx: Draw: the vertex and pixel programs do not link: %s\n", log);
        glDeleteProgram(name);
        return nullptr;
    }
    // The program must be current, because glUniform1i below sets uniforms on the current program.
    glUseProgram(name);
    // Vertex samplers come first, so a vertex stage with one sampler and a pixel stage with two
    // get texture units 0, 1 and 2 in that order.
    const ShaderCode* stages[] = {&vertex.code(), &code_};
    for (const ShaderCode* stageCode : stages) {
        for (const auto& cb : stageCode->constantBuffers) {
            // A flattened buffer is found by its uniform location and recorded, so the draw can
            // upload vec4Count vec4s for that stage and register; a location of -1 means the array
            // was optimised away and nothing is recorded.
            if (cb.flattened) {
                const GLint location = glGetUniformLocation(name, cb.blockName.c_str());
                if (location >= 0) {
                    program.flatBuffers.push_back({stageCode->stage, cb.reg, location, cb.vec4Count});
                }
                continue;
            }
            // Ordinary blocks go to the binding point of their stage and register, so vertex b2
            // binds at 2 and pixel b2 at 16, and the two stages never share a point.
            const GLuint index = glGetUniformBlockIndex(name, cb.blockName.c_str());
            if (index != GL_INVALID_INDEX) {
                glUniformBlockBinding(name, index, constantBufferBinding(stageCode->stage, cb.reg));
            }
        }
        for (const auto& s : stageCode->samplers) {
            const GLint location = glGetUniformLocation(name, s.name.c_str());
            if (location < 0) {
                continue; // optimised away
            }
            // The unit is the current size of units, which keeps each entry's index equal to its
            // texture unit.
            glUniform1i(location, static_cast<GLint>(program.units.size()));
            program.units.push_back({stageCode->stage, s.textureReg, s.samplerReg});
        }
    }
    // The name is set last, so the entry counts as linked only once all uniforms are wired.
    program.name = name;
    return &program;
}

// The member functions are defined in this file, so both programs used by the device are
// instantiated here.
template class Program<ID3D11VertexShader>;
template class Program<ID3D11PixelShader>;

void*
InputLayout::queryInterface(const GUID& riid) {
    if (sameId(riid, IID_IUnknown) || sameId(riid, IID_ID3D11DeviceChild) ||
        sameId(riid, IID_ID3D11InputLayout)) {
        return static_cast<ID3D11InputLayout*>(this);
    }
    return nullptr;
}

HRESULT
Device::CreateVertexShader(const void* pShaderBytecode,
                           SIZE_T BytecodeLength,
                           ID3D11ClassLinkage*,
                           ID3D11VertexShader** ppVertexShader) {
    return createProgram(this, pShaderBytecode, BytecodeLength, Stage::Vertex, "CreateVertexShader",
                         ppVertexShader);
}

HRESULT
Device::CreatePixelShader(const void* pShaderBytecode,
                          SIZE_T BytecodeLength,
                          ID3D11ClassLinkage*,
                          ID3D11PixelShader** ppPixelShader) {
    return createProgram(this, pShaderBytecode, BytecodeLength, Stage::Pixel, "CreatePixelShader",
                         ppPixelShader);
}

HRESULT
Device::CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* pInputElementDescs,
                          UINT NumElements,
                          const void* pShaderBytecodeWithInputSignature,
                          SIZE_T BytecodeLength,
                          ID3D11InputLayout** ppInputLayout) {
    // The input signature is the inputs list of the vertex code itself, so only vertex code from
    // this library is accepted.
    std::optional<ShaderCode> code = deserialize(pShaderBytecodeWithInputSignature, BytecodeLength);
    if (!code || code->stage != Stage::Vertex) {
        ORVIX_GFX_FAIL("CreateInputLayout", "the code is not a vertex program from D3DCompile");
        return E_INVALIDARG;
    }
    // A null array is allowed only with zero elements; in that case any program input other than a
    // system value fails to match below.
    if ((NumElements > 0 && !pInputElementDescs) || NumElements > 32) {
        ORVIX_GFX_FAIL("CreateInputLayout", "%u elements", NumElements);
        return E_INVALIDARG;
    }
    // Offsets first: D3D11_APPEND_ALIGNED_ELEMENT continues after the previous element of the slot.
    std::vector<UINT> offsets(NumElements);
    // The running end of each slot starts at 0, so the first appended element of a slot sits at
    // offset 0.
    UINT slotEnd[D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
    for (UINT i = 0; i < NumElements; ++i) {
        const D3D11_INPUT_ELEMENT_DESC& element = pInputElementDescs[i];
        const FormatInfo* format = formatInfo(element.Format);
        if (!element.SemanticName || element.InputSlot >= D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT ||
            !format || !format->vertexComponents) {
            ORVIX_GFX_FAIL("CreateInputLayout", "element %u: no name, slot %u or format %u unusable", i,
                           element.InputSlot, static_cast<unsigned>(element.Format));
            return E_INVALIDARG;
        }
        // Example: in slot 0, an appended 12-byte element gets offset 0 and an appended 8-byte
        // element after it gets 12, leaving the slot end at 20. An explicit offset also moves the
        // slot end to that offset plus the element's size.
        offsets[i] = element.AlignedByteOffset == D3D11_APPEND_ALIGNED_ELEMENT ? slotEnd[element.InputSlot]
                                                                               : element.AlignedByteOffset;
        slotEnd[element.InputSlot] = offsets[i] + format->bytesPerPixel;
    }
    // Attributes are built only for the program's inputs; elements no input uses are checked above
    // but dropped.
    std::vector<InputLayout::Attribute> attributes;
    for (const auto& input : code->inputs) {
        // rfind from position 0 is a prefix test, so any semantic beginning with SV_ is skipped.
        if (input.semantic.rfind("SV_", 0) == 0) {
            continue; // system values come from the pipeline, not from buffers
        }
        bool matched = false;
        // Names are compared without regard to case, and the first element whose name and index
        // both match wins; later duplicates are ignored.
        for (UINT i = 0; i < NumElements && !matched; ++i) {
            const D3D11_INPUT_ELEMENT_DESC& element = pInputElementDescs[i];
            if (strcasecmp(element.SemanticName, input.semantic.c_str()) != 0 ||
                element.SemanticIndex != input.index) {
                continue;
            }
            // The first loop has already refused any element without a usable format, so this
            // lookup is not null.
            const FormatInfo* format = formatInfo(element.Format);
            const bool integer = format->vertexType == GL_UNSIGNED_INT;
            // A per-instance element with a step rate of 0 is given step 1; per-vertex elements
            // get 0.
            attributes.push_back({input.location, element.InputSlot, offsets[i], format->vertexComponents,
                                  format->vertexType, format->vertexNormalized, integer,
                                  element.InputSlotClass == D3D11_INPUT_PER_INSTANCE_DATA
                                      ? std::max<UINT>(1, element.InstanceDataStepRate)
                                      : 0});
            matched = true;
        }
        // A single unmatched input fails the whole call, and no layout is created.
        if (!matched) {
            ORVIX_GFX_FAIL("CreateInputLayout", "the vertex program's input %s%u has no element",
                           input.semantic.c_str(), input.index);
            return E_INVALIDARG;
        }
    }
    // A null out pointer only checks the layout and still returns S_OK.
    if (ppInputLayout) {
        *ppInputLayout = new InputLayout(this, std::move(attributes));
    }
    return S_OK;
}

} // namespace orvix::gfx
