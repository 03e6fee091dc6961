/*
 * State descriptors checked at creation and turned into OpenGL state.
 */
#include "states.h"
#include "device.h"
#include "gl_share_group.h"

#include <cfloat>

namespace orvix::gfx {

namespace {

// Returns 0 for any value outside the enumeration; no GL comparison constant is 0, so the creation
// checks treat 0 as invalid.
GLenum
compareFunction(D3D11_COMPARISON_FUNC func) {
    switch (func) {
    case D3D11_COMPARISON_NEVER:
        return GL_NEVER;
    case D3D11_COMPARISON_LESS:
        return GL_LESS;
    case D3D11_COMPARISON_EQUAL:
        return GL_EQUAL;
    case D3D11_COMPARISON_LESS_EQUAL:
        return GL_LEQUAL;
    case D3D11_COMPARISON_GREATER:
        return GL_GREATER;
    case D3D11_COMPARISON_NOT_EQUAL:
        return GL_NOTEQUAL;
    case D3D11_COMPARISON_GREATER_EQUAL:
        return GL_GEQUAL;
    case D3D11_COMPARISON_ALWAYS:
        return GL_ALWAYS;
    }
    return 0;
}

// GL_ZERO is 0, so failure cannot be signalled by 0 here and GL_INVALID_ENUM is used instead. The
// saturating Direct3D operations map to GL_INCR and GL_DECR, which clamp, and the wrapping ones
// map to the _WRAP variants.
GLenum
stencilOperation(D3D11_STENCIL_OP op) {
    switch (op) {
    case D3D11_STENCIL_OP_KEEP:
        return GL_KEEP;
    case D3D11_STENCIL_OP_ZERO:
        return GL_ZERO;
    case D3D11_STENCIL_OP_REPLACE:
        return GL_REPLACE;
    case D3D11_STENCIL_OP_INCR_SAT:
        return GL_INCR;
    case D3D11_STENCIL_OP_DECR_SAT:
        return GL_DECR;
    case D3D11_STENCIL_OP_INVERT:
        return GL_INVERT;
    case D3D11_STENCIL_OP_INCR:
        return GL_INCR_WRAP;
    case D3D11_STENCIL_OP_DECR:
        return GL_DECR_WRAP;
    }
    return GL_INVALID_ENUM;
}

// GL_ZERO is 0 here too, so an unlisted factor yields GL_INVALID_ENUM, which CreateBlendState
// refuses.
GLenum
blendFactor(D3D11_BLEND blend) {
    switch (blend) {
    case D3D11_BLEND_ZERO:
        return GL_ZERO;
    case D3D11_BLEND_ONE:
        return GL_ONE;
    case D3D11_BLEND_SRC_COLOR:
        return GL_SRC_COLOR;
    case D3D11_BLEND_INV_SRC_COLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3D11_BLEND_SRC_ALPHA:
        return GL_SRC_ALPHA;
    case D3D11_BLEND_INV_SRC_ALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3D11_BLEND_DEST_ALPHA:
        return GL_DST_ALPHA;
    case D3D11_BLEND_INV_DEST_ALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3D11_BLEND_DEST_COLOR:
        return GL_DST_COLOR;
    case D3D11_BLEND_INV_DEST_COLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case D3D11_BLEND_SRC_ALPHA_SAT:
        return GL_SRC_ALPHA_SATURATE;
    case D3D11_BLEND_BLEND_FACTOR:
        return GL_CONSTANT_COLOR;
    case D3D11_BLEND_INV_BLEND_FACTOR:
        return GL_ONE_MINUS_CONSTANT_COLOR;
    }
    return GL_INVALID_ENUM;
}

// Returns 0 for an unlisted operation; none of the GL equations is 0.
GLenum
blendOperation(D3D11_BLEND_OP op) {
    switch (op) {
    case D3D11_BLEND_OP_ADD:
        return GL_FUNC_ADD;
    case D3D11_BLEND_OP_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case D3D11_BLEND_OP_REV_SUBTRACT:
        return GL_FUNC_REVERSE_SUBTRACT;
    case D3D11_BLEND_OP_MIN:
        return GL_MIN;
    case D3D11_BLEND_OP_MAX:
        return GL_MAX;
    }
    return 0;
}

// Returns 0 for any mode not listed, MIRROR_ONCE included, which makes CreateSamplerState refuse
// it.
GLenum
wrapMode(D3D11_TEXTURE_ADDRESS_MODE mode) {
    switch (mode) {
    case D3D11_TEXTURE_ADDRESS_WRAP:
        return GL_REPEAT;
    case D3D11_TEXTURE_ADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case D3D11_TEXTURE_ADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    case D3D11_TEXTURE_ADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    }
    return 0;
}

// A face is valid only when all three operations and its comparison map to OpenGL.
bool
validStencilFace(const D3D11_DEPTH_STENCILOP_DESC& face) {
    return stencilOperation(face.StencilFailOp) != GL_INVALID_ENUM &&
           stencilOperation(face.StencilDepthFailOp) != GL_INVALID_ENUM &&
           stencilOperation(face.StencilPassOp) != GL_INVALID_ENUM && compareFunction(face.StencilFunc);
}

} // namespace

D3D11_RASTERIZER_DESC
defaultRasterizerDesc() {
    // Value-initialisation leaves every field not set below at zero, such as FrontCounterClockwise
    // FALSE and DepthBias 0.
    D3D11_RASTERIZER_DESC desc{};
    desc.FillMode = D3D11_FILL_SOLID;
    desc.CullMode = D3D11_CULL_BACK;
    desc.DepthClipEnable = TRUE;
    return desc;
}

D3D11_DEPTH_STENCIL_DESC
defaultDepthStencilDesc() {
    D3D11_DEPTH_STENCIL_DESC desc{};
    desc.DepthEnable = TRUE;
    desc.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
    desc.DepthFunc = D3D11_COMPARISON_LESS;
    // 0xff reads and writes all eight stencil bits.
    desc.StencilReadMask = 0xff;
    desc.StencilWriteMask = 0xff;
    const D3D11_DEPTH_STENCILOP_DESC face = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP,
                                             D3D11_STENCIL_OP_KEEP, D3D11_COMPARISON_ALWAYS};
    desc.FrontFace = face;
    desc.BackFace = face;
    return desc;
}

D3D11_BLEND_DESC
defaultBlendDesc() {
    D3D11_BLEND_DESC desc{};
    // All eight targets get blending off, a source weight of one, a destination weight of zero and
    // writes to every channel.
    for (auto& target : desc.RenderTarget) {
        target = {FALSE,           D3D11_BLEND_ONE,  D3D11_BLEND_ZERO,   D3D11_BLEND_OP_ADD,
                  D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD, D3D11_COLOR_WRITE_ENABLE_ALL};
    }
    return desc;
}

D3D11_SAMPLER_DESC
defaultSamplerDesc() {
    D3D11_SAMPLER_DESC desc{};
    desc.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    desc.AddressU = desc.AddressV = desc.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
    desc.MaxAnisotropy = 1;
    desc.ComparisonFunc = D3D11_COMPARISON_NEVER;
    // The LOD range is left unbounded in both directions.
    desc.MinLOD = -FLT_MAX;
    desc.MaxLOD = FLT_MAX;
    return desc;
}

void
applyRasterizer(const D3D11_RASTERIZER_DESC& desc) {
    if (desc.CullMode == D3D11_CULL_NONE) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(desc.CullMode == D3D11_CULL_FRONT ? GL_FRONT : GL_BACK);
    }
    // Rendering flips y (rows are stored top first), which turns the winding around.
    glFrontFace(desc.FrontCounterClockwise ? GL_CW : GL_CCW);
    // Only WIREFRAME draws lines; SOLID fills.
    glPolygonMode(GL_FRONT_AND_BACK, desc.FillMode == D3D11_FILL_WIREFRAME ? GL_LINE : GL_FILL);
    // Turning depth clipping off switches on depth clamping, so fragments beyond the near or far
    // plane are clamped instead of clipped.
    if (desc.DepthClipEnable) {
        glDisable(GL_DEPTH_CLAMP);
    } else {
        glEnable(GL_DEPTH_CLAMP);
    }
    // Only the test is switched here; the rectangle is set elsewhere.
    if (desc.ScissorEnable) {
        glEnable(GL_SCISSOR_TEST);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    // DepthBias becomes the units term and SlopeScaledDepthBias the factor term; the offset
    // applies only to filled polygons, and DepthBiasClamp takes no part.
    if (desc.DepthBias != 0 || desc.SlopeScaledDepthBias != 0.0f) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(desc.SlopeScaledDepthBias, static_cast<GLfloat>(desc.DepthBias));
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
}

void
applyDepthStencil(const D3D11_DEPTH_STENCIL_DESC& desc, UINT stencilRef) {
    // With the depth test off, depth writes are switched off too, so a disabled state never
    // changes the depth buffer.
    if (desc.DepthEnable) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(compareFunction(desc.DepthFunc));
        glDepthMask(desc.DepthWriteMask == D3D11_DEPTH_WRITE_MASK_ALL ? GL_TRUE : GL_FALSE);
    } else {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
    }
    // With the test off, the stencil function, operations and masks set earlier stay in OpenGL but
    // have no effect.
    if (!desc.StencilEnable) {
        glDisable(GL_STENCIL_TEST);
        return;
    }
    glEnable(GL_STENCIL_TEST);
    // Clockwise faces are front faces in Direct3D and after the y flip they are counter-clockwise here,
    // so GL's front face is Direct3D's front face.
    const struct {
        GLenum face;
        const D3D11_DEPTH_STENCILOP_DESC& ops;
    } faces[] = {{GL_FRONT, desc.FrontFace}, {GL_BACK, desc.BackFace}};
    for (const auto& f : faces) {
        // Both faces compare against the same reference and read mask; only the function and
        // operations differ per face.
        glStencilFuncSeparate(f.face, compareFunction(f.ops.StencilFunc), static_cast<GLint>(stencilRef),
                              desc.StencilReadMask);
        glStencilOpSeparate(f.face, stencilOperation(f.ops.StencilFailOp),
                            stencilOperation(f.ops.StencilDepthFailOp),
                            stencilOperation(f.ops.StencilPassOp));
        glStencilMaskSeparate(f.face, desc.StencilWriteMask);
    }
}

void
applyBlend(const D3D11_BLEND_DESC& desc, const FLOAT factor[4]) {
    // The blend colour is always set, because the BLEND_FACTOR factors read it.
    glBlendColor(factor[0], factor[1], factor[2], factor[3]);
    for (GLuint target = 0; target < 8; ++target) {
        // Without independent blending every target uses the first entry, so target 5 then reads
        // RenderTarget[0].
        const auto& rt = desc.RenderTarget[desc.IndependentBlendEnable ? target : 0];
        if (rt.BlendEnable) {
            glEnablei(GL_BLEND, target);
            glBlendFuncSeparatei(target, blendFactor(rt.SrcBlend), blendFactor(rt.DestBlend),
                                 blendFactor(rt.SrcBlendAlpha), blendFactor(rt.DestBlendAlpha));
            glBlendEquationSeparatei(target, blendOperation(rt.BlendOp), blendOperation(rt.BlendOpAlpha));
        } else {
            glDisablei(GL_BLEND, target);
        }
        // Bits 1, 2, 4 and 8 enable red, green, blue and alpha, so a mask of 0x7 writes colour but
        // not alpha. The mask is set for targets with blending off too.
        glColorMaski(target, rt.RenderTargetWriteMask & 1, (rt.RenderTargetWriteMask >> 1) & 1,
                     (rt.RenderTargetWriteMask >> 2) & 1, (rt.RenderTargetWriteMask >> 3) & 1);
    }
}

// Needs a current context for the OpenGL calls; CreateSamplerState builds it inside a GlScope.
SamplerState::SamplerState(Device* device, const D3D11_SAMPLER_DESC& desc)
    : DeviceChild(device), desc_(desc) {
    glGenSamplers(1, &name_);
    // For D3D11_FILTER_MIN_MAG_MIP_LINEAR (0x15) all three bits are set, so minification uses
    // GL_LINEAR_MIPMAP_LINEAR and magnification uses GL_LINEAR.
    const bool minLinear = desc.Filter & 0x10;
    const bool magLinear = desc.Filter & 0x04;
    const bool mipLinear = desc.Filter & 0x01;
    // The minification filter always uses mipmaps; a linear filter without the mip bit uses
    // GL_LINEAR_MIPMAP_NEAREST.
    const GLenum minFilter = minLinear ? (mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                       : (mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    glSamplerParameteri(name_, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    glSamplerParameteri(name_, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(name_, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrapMode(desc.AddressU)));
    glSamplerParameteri(name_, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrapMode(desc.AddressV)));
    glSamplerParameteri(name_, GL_TEXTURE_WRAP_R, static_cast<GLint>(wrapMode(desc.AddressW)));
    glSamplerParameterf(name_, GL_TEXTURE_LOD_BIAS, desc.MipLODBias);
    glSamplerParameterf(name_, GL_TEXTURE_MIN_LOD, desc.MinLOD);
    glSamplerParameterf(name_, GL_TEXTURE_MAX_LOD, desc.MaxLOD);
    // The border colour matters only for axes in BORDER mode.
    glSamplerParameterfv(name_, GL_TEXTURE_BORDER_COLOR, desc.BorderColor);
}

// Without a working scope the sampler name is not deleted.
SamplerState::~SamplerState() {
    GlScope scope;
    if (scope) {
        glDeleteSamplers(1, &name_);
    }
}

void
SamplerState::GetDesc(D3D11_SAMPLER_DESC* pDesc) {
    if (pDesc) {
        *pDesc = desc_;
    }
}

void*
SamplerState::queryInterface(const GUID& riid) {
    if (sameId(riid, IID_IUnknown) || sameId(riid, IID_ID3D11DeviceChild) ||
        sameId(riid, IID_ID3D11SamplerState)) {
        return static_cast<ID3D11SamplerState*>(this);
    }
    return nullptr;
}

/* ---------------------------------------------------------------- Creation */

HRESULT
Device::CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* pDesc, ID3D11DepthStencilState** ppState) {
    // DepthFunc must map even when depth is disabled, and a write mask above ALL is refused. The
    // stencil faces are checked only when stencil is enabled.
    if (!pDesc || !compareFunction(pDesc->DepthFunc) || pDesc->DepthWriteMask > D3D11_DEPTH_WRITE_MASK_ALL ||
        (pDesc->StencilEnable &&
         (!validStencilFace(pDesc->FrontFace) || !validStencilFace(pDesc->BackFace)))) {
        ORVIX_GFX_FAIL("CreateDepthStencilState", "invalid descriptor");
        return E_INVALIDARG;
    }
    if (ppState) {
        *ppState = new DepthStencilState(this, *pDesc);
    }
    return S_OK;
}

HRESULT
Device::CreateRasterizerState(const D3D11_RASTERIZER_DESC* pDesc, ID3D11RasterizerState** ppState) {
    // The cull mode must lie within the range from NONE to BACK.
    if (!pDesc || (pDesc->FillMode != D3D11_FILL_SOLID && pDesc->FillMode != D3D11_FILL_WIREFRAME) ||
        pDesc->CullMode < D3D11_CULL_NONE || pDesc->CullMode > D3D11_CULL_BACK) {
        ORVIX_GFX_FAIL("CreateRasterizerState", "invalid descriptor");
        return E_INVALIDARG;
    }
    if (ppState) {
        *ppState = new RasterizerState(this, *pDesc);
    }
    return S_OK;
}

HRESULT
Device::CreateBlendState(const D3D11_BLEND_DESC* pDesc, ID3D11BlendState** ppState) {
    if (!pDesc) {
        ORVIX_GFX_FAIL("CreateBlendState", "no descriptor");
        return E_INVALIDARG;
    }
    // Factors and operations are checked only for targets with blending on; without independent
    // blending the loop stops after RenderTarget[0], the only entry applyBlend then reads.
    for (const auto& rt : pDesc->RenderTarget) {
        const bool factorsValid = blendFactor(rt.SrcBlend) != GL_INVALID_ENUM &&
                                  blendFactor(rt.DestBlend) != GL_INVALID_ENUM &&
                                  blendFactor(rt.SrcBlendAlpha) != GL_INVALID_ENUM &&
                                  blendFactor(rt.DestBlendAlpha) != GL_INVALID_ENUM;
        if (rt.BlendEnable &&
            (!factorsValid || !blendOperation(rt.BlendOp) || !blendOperation(rt.BlendOpAlpha))) {
            ORVIX_GFX_FAIL("CreateBlendState", "invalid blend factor or operation");
            return E_INVALIDARG;
        }
        if (!pDesc->IndependentBlendEnable) {
            break;
        }
    }
    if (ppState) {
        *ppState = new BlendState(this, *pDesc);
    }
    return S_OK;
}

HRESULT
Device::CreateSamplerState(const D3D11_SAMPLER_DESC* pDesc, ID3D11SamplerState** ppState) {
    // Writing the LOD test as !(Min <= Max) refuses a NaN bound as well as an inverted range.
    if (!pDesc || !wrapMode(pDesc->AddressU) || !wrapMode(pDesc->AddressV) || !wrapMode(pDesc->AddressW) ||
        !(pDesc->MinLOD <= pDesc->MaxLOD)) {
        ORVIX_GFX_FAIL("CreateSamplerState", "invalid descriptor");
        return E_INVALIDARG;
    }
    // A null out pointer only checks the descriptor, so no OpenGL sampler is created.
    if (!ppState) {
        return S_FALSE;
    }
    GlScope scope;
    if (!scope) {
        return E_FAIL;
    }
    *ppState = new SamplerState(this, *pDesc);
    scope.group().publish();
    return S_OK;
}

} // namespace orvix::gfx
