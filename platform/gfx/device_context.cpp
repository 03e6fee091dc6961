/*
 * The immediate context. Setters only record; draws, clears and copies enter
 * the calling thread's OpenGL context and apply what they need.
 */
#include "device_context.h"
#include "device.h"
#include "gl_share_group.h"

#include <algorithm>

namespace orvix::gfx {

namespace {

// What the calling thread's draw framebuffer has attached, by storage id (names are reused).
struct AttachedTargets {
    // Index i stands for GL_COLOR_ATTACHMENT0 + i and 0 means nothing is attached; being
    // zero-initialised, a new thread's cache matches an empty framebuffer.
    uint64_t colour[D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT] = {};
    // Mip level at each colour slot; a change of level alone also forces reattachment.
    UINT colourLevel[D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT] = {};
    // Depth storage id and level, and whether the texture went on the depth or the combined
    // depth-stencil point.
    uint64_t depth = 0;
    UINT depthLevel = 0;
    GLenum depthAttachment = 0;
    // The framebuffer's status as last checked; unknown after any attachment changed.
    bool checked = false;
    // Meaningful only while checked is true.
    bool complete = false;
};
// Per thread, because it describes the framebuffer bound in the calling thread's OpenGL context,
// and threads never see each other's cache.
thread_local AttachedTargets tAttached;
// Bit n set means vertex attribute n was enabled by the last bindVertexInput on this thread, which
// covers locations 0 to 31.
thread_local uint32_t tEnabledAttributes = 0;

// Returns 0 for any topology without a mapping, including UNDEFINED after ClearState; prepareDraw
// uses that 0 to refuse the draw.
GLenum
primitiveMode(D3D11_PRIMITIVE_TOPOLOGY topology) {
    switch (topology) {
    case D3D11_PRIMITIVE_TOPOLOGY_POINTLIST:
        return GL_POINTS;
    case D3D11_PRIMITIVE_TOPOLOGY_LINELIST:
        return GL_LINES;
    case D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP:
        return GL_LINE_STRIP;
    case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST:
        return GL_TRIANGLES;
    case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    default:
        return 0;
    }
}

// Stores count objects from slot start and skips those past the array's end, while a null array
// clears the slots; Ref assignment adds a reference to each new object and releases the old one.
// With 14 slots, start 12 and count 4 set only slots 12 and 13.
template <typename Concrete, typename Interface, size_t N>
void
setSlots(std::array<Ref<Concrete>, N>& slots, UINT start, UINT count, Interface* const* objects) {
    for (UINT i = 0; i < count && start + i < N; ++i) {
        slots[start + i] = objects ? static_cast<Concrete*>(objects[i]) : nullptr;
    }
}

// Writes exactly count entries, each a new reference; with 14 slots, start 12 and count 4 yield
// two objects and then two nulls. A null out array writes nothing.
template <typename Concrete, typename Interface, size_t N>
void
getSlots(const std::array<Ref<Concrete>, N>& slots, UINT start, UINT count, Interface** out) {
    for (UINT i = 0; out && i < count; ++i) {
        out[i] = start + i < N ? slots[start + i].share() : nullptr;
    }
}

// Size of a mip level: 100 at level 3 gives 100 >> 3 = 12, while 5 at level 3 gives 0, raised to 1
// because no level is smaller than one texel.
GLsizei
levelSize(UINT size, UINT level) {
    return std::max<GLsizei>(1, static_cast<GLsizei>(size >> level));
}

} // namespace

// Only the back pointer is set; every binding starts empty.
DeviceContext::DeviceContext(Device* device) : device_(device) {
}

DeviceContext::~DeviceContext() = default;

// Written by hand rather than inherited, because the count belongs to the device;
// ID3D11DeviceChild is accepted as well.
HRESULT
DeviceContext::QueryInterface(REFIID riid, void** ppvObject) {
    if (!ppvObject) {
        return E_POINTER;
    }
    if (sameId(riid, IID_IUnknown) || sameId(riid, IID_ID3D11DeviceChild) ||
        sameId(riid, IID_ID3D11DeviceContext)) {
        AddRef();
        *ppvObject = static_cast<ID3D11DeviceContext*>(this);
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

// The immediate context lives as long as its device: its count is the device's.
UINT
DeviceContext::AddRef() {
    // A reference on the context therefore keeps the device alive, and the context is only
    // destroyed with the device.
    return device_->AddRef();
}

UINT
DeviceContext::Release() {
    return device_->Release();
}

void
DeviceContext::GetDevice(ID3D11Device** ppDevice) {
    if (ppDevice) {
        // The reference is added to the device itself.
        device_->AddRef();
        *ppDevice = device_;
    }
}

/* ------------------------------------------------------------------ Setters */

void
DeviceContext::IASetInputLayout(ID3D11InputLayout* pInputLayout) {
    // Setters only record: Ref assignment keeps the bound object alive until it is replaced, and a
    // null pointer unbinds.
    inputLayout_ = static_cast<InputLayout*>(pInputLayout);
}

void
DeviceContext::IASetVertexBuffers(UINT StartSlot,
                                  UINT NumBuffers,
                                  ID3D11Buffer* const* ppVertexBuffers,
                                  const UINT* pStrides,
                                  const UINT* pOffsets) {
    // Slots past the array's end are skipped; a missing buffer array unbinds the slots, and a
    // missing stride or offset array records 0.
    for (UINT i = 0; i < NumBuffers && StartSlot + i < vertexBuffers_.size(); ++i) {
        VertexBufferBinding& binding = vertexBuffers_[StartSlot + i];
        binding.buffer = ppVertexBuffers ? static_cast<Buffer*>(ppVertexBuffers[i]) : nullptr;
        binding.stride = pStrides ? pStrides[i] : 0;
        binding.offset = pOffsets ? pOffsets[i] : 0;
    }
}

void
DeviceContext::IASetIndexBuffer(ID3D11Buffer* pIndexBuffer, DXGI_FORMAT Format, UINT Offset) {
    // Format and offset are taken as given; DrawIndexed checks them when it runs.
    indexBuffer_ = static_cast<Buffer*>(pIndexBuffer);
    indexFormat_ = Format;
    indexOffset_ = Offset;
}

void
DeviceContext::IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY Topology) {
    // Recorded only; an unsupported topology is first noticed by prepareDraw.
    topology_ = Topology;
}

void
DeviceContext::VSSetShader(ID3D11VertexShader* pVertexShader, ID3D11ClassInstance* const*, UINT) {
    // Class instances are not supported, and those arguments are ignored.
    vertexShader_ = static_cast<VertexShader*>(pVertexShader);
}

void
DeviceContext::VSSetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppConstantBuffers) {
    setSlots<Buffer>(vs_.constantBuffers, StartSlot, NumBuffers, ppConstantBuffers);
}

void
DeviceContext::VSSetShaderResources(UINT StartSlot, UINT NumViews, ID3D11ShaderResourceView* const* ppViews) {
    setSlots<ShaderResourceView>(vs_.views, StartSlot, NumViews, ppViews);
}

void
DeviceContext::VSSetSamplers(UINT StartSlot, UINT NumSamplers, ID3D11SamplerState* const* ppSamplers) {
    setSlots<SamplerState>(vs_.samplers, StartSlot, NumSamplers, ppSamplers);
}

void
DeviceContext::PSSetShader(ID3D11PixelShader* pPixelShader, ID3D11ClassInstance* const*, UINT) {
    pixelShader_ = static_cast<PixelShader*>(pPixelShader);
}

void
DeviceContext::PSSetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppConstantBuffers) {
    setSlots<Buffer>(ps_.constantBuffers, StartSlot, NumBuffers, ppConstantBuffers);
}

void
DeviceContext::PSSetShaderResources(UINT StartSlot, UINT NumViews, ID3D11ShaderResourceView* const* ppViews) {
    setSlots<ShaderResourceView>(ps_.views, StartSlot, NumViews, ppViews);
}

void
DeviceContext::PSSetSamplers(UINT StartSlot, UINT NumSamplers, ID3D11SamplerState* const* ppSamplers) {
    setSlots<SamplerState>(ps_.samplers, StartSlot, NumSamplers, ppSamplers);
}

void
DeviceContext::RSSetState(ID3D11RasterizerState* pRasterizerState) {
    rasterizer_ = static_cast<RasterizerState*>(pRasterizerState);
}

void
DeviceContext::RSSetViewports(UINT NumViewports, const D3D11_VIEWPORT* pViewports) {
    // A null array or a zero count leaves no viewport, and extra ones are cut off; prepareDraw
    // applies only the first.
    viewportCount_ = pViewports ? std::min<UINT>(NumViewports, viewports_.size()) : 0;
    std::copy_n(pViewports, viewportCount_, viewports_.begin());
}

void
DeviceContext::RSSetScissorRects(UINT NumRects, const D3D11_RECT* pRects) {
    // As with viewports, prepareDraw uses only the first rectangle.
    scissorCount_ = pRects ? std::min<UINT>(NumRects, scissors_.size()) : 0;
    std::copy_n(pRects, scissorCount_, scissors_.begin());
}

void
DeviceContext::OMSetRenderTargets(UINT NumViews,
                                  ID3D11RenderTargetView* const* ppRenderTargetViews,
                                  ID3D11DepthStencilView* pDepthStencilView) {
    // Every slot is rewritten, so slots from NumViews upward are unbound, unlike the slot setters,
    // which leave other slots alone.
    for (UINT i = 0; i < renderTargets_.size(); ++i) {
        renderTargets_[i] = i < NumViews && ppRenderTargetViews
                                ? static_cast<RenderTargetView*>(ppRenderTargetViews[i])
                                : nullptr;
    }
    depthStencil_ = static_cast<DepthStencilView*>(pDepthStencilView);
}

void
DeviceContext::OMSetDepthStencilState(ID3D11DepthStencilState* pDepthStencilState, UINT StencilRef) {
    depthState_ = static_cast<DepthStencilState*>(pDepthStencilState);
    stencilRef_ = StencilRef;
}

void
DeviceContext::OMSetBlendState(ID3D11BlendState* pBlendState, const FLOAT BlendFactor[4], UINT SampleMask) {
    blendState_ = static_cast<BlendState*>(pBlendState);
    // A null factor means all ones, the value ClearState also restores.
    for (int i = 0; i < 4; ++i) {
        blendFactor_[i] = BlendFactor ? BlendFactor[i] : 1.0f;
    }
    sampleMask_ = SampleMask;
}

/* ------------------------------------------------------------------ Getters */

void
DeviceContext::IAGetInputLayout(ID3D11InputLayout** ppInputLayout) {
    // Each getter hands out new references, which the caller must release.
    if (ppInputLayout) {
        *ppInputLayout = inputLayout_.share();
    }
}

void
DeviceContext::IAGetVertexBuffers(
    UINT StartSlot, UINT NumBuffers, ID3D11Buffer** ppVertexBuffers, UINT* pStrides, UINT* pOffsets) {
    // Entries past the slot array come back empty, and each output array is filled only when it is
    // given.
    for (UINT i = 0; i < NumBuffers; ++i) {
        const bool inside = StartSlot + i < vertexBuffers_.size();
        if (ppVertexBuffers) {
            ppVertexBuffers[i] = inside ? vertexBuffers_[StartSlot + i].buffer.share() : nullptr;
        }
        if (pStrides) {
            pStrides[i] = inside ? vertexBuffers_[StartSlot + i].stride : 0;
        }
        if (pOffsets) {
            pOffsets[i] = inside ? vertexBuffers_[StartSlot + i].offset : 0;
        }
    }
}

void
DeviceContext::IAGetIndexBuffer(ID3D11Buffer** pIndexBuffer, DXGI_FORMAT* Format, UINT* Offset) {
    if (pIndexBuffer) {
        *pIndexBuffer = indexBuffer_.share();
    }
    if (Format) {
        *Format = indexFormat_;
    }
    if (Offset) {
        *Offset = indexOffset_;
    }
}

void
DeviceContext::IAGetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY* pTopology) {
    if (pTopology) {
        *pTopology = topology_;
    }
}

void
DeviceContext::VSGetShader(ID3D11VertexShader** ppVertexShader,
                           ID3D11ClassInstance**,
                           UINT* pNumClassInstances) {
    if (ppVertexShader) {
        *ppVertexShader = vertexShader_.share();
    }
    if (pNumClassInstances) {
        *pNumClassInstances = 0;
    }
}

void
DeviceContext::VSGetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer** ppConstantBuffers) {
    getSlots(vs_.constantBuffers, StartSlot, NumBuffers, ppConstantBuffers);
}

void
DeviceContext::PSGetShader(ID3D11PixelShader** ppPixelShader,
                           ID3D11ClassInstance**,
                           UINT* pNumClassInstances) {
    if (ppPixelShader) {
        *ppPixelShader = pixelShader_.share();
    }
    if (pNumClassInstances) {
        *pNumClassInstances = 0;
    }
}

void
DeviceContext::PSGetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer** ppConstantBuffers) {
    getSlots(ps_.constantBuffers, StartSlot, NumBuffers, ppConstantBuffers);
}

void
DeviceContext::PSGetShaderResources(UINT StartSlot, UINT NumViews, ID3D11ShaderResourceView** ppViews) {
    getSlots(ps_.views, StartSlot, NumViews, ppViews);
}

void
DeviceContext::PSGetSamplers(UINT StartSlot, UINT NumSamplers, ID3D11SamplerState** ppSamplers) {
    getSlots(ps_.samplers, StartSlot, NumSamplers, ppSamplers);
}

void
DeviceContext::RSGetState(ID3D11RasterizerState** ppRasterizerState) {
    if (ppRasterizerState) {
        *ppRasterizerState = rasterizer_.share();
    }
}

void
DeviceContext::RSGetViewports(UINT* pNumViewports, D3D11_VIEWPORT* pViewports) {
    // Without a count pointer nothing is reported; with a null array only the count is written, so
    // a caller can ask for the size first.
    if (!pNumViewports) {
        return;
    }
    if (pViewports) {
        // Copies no more than the caller's array holds, then reports the recorded count, which may
        // be larger.
        std::copy_n(viewports_.begin(), std::min(*pNumViewports, viewportCount_), pViewports);
    }
    *pNumViewports = viewportCount_;
}

void
DeviceContext::OMGetRenderTargets(UINT NumViews,
                                  ID3D11RenderTargetView** ppRenderTargetViews,
                                  ID3D11DepthStencilView** ppDepthStencilView) {
    // Always from slot 0.
    getSlots(renderTargets_, 0, NumViews, ppRenderTargetViews);
    if (ppDepthStencilView) {
        *ppDepthStencilView = depthStencil_.share();
    }
}

void
DeviceContext::OMGetDepthStencilState(ID3D11DepthStencilState** ppDepthStencilState, UINT* pStencilRef) {
    if (ppDepthStencilState) {
        *ppDepthStencilState = depthState_.share();
    }
    if (pStencilRef) {
        *pStencilRef = stencilRef_;
    }
}

void
DeviceContext::OMGetBlendState(ID3D11BlendState** ppBlendState, FLOAT BlendFactor[4], UINT* pSampleMask) {
    if (ppBlendState) {
        *ppBlendState = blendState_.share();
    }
    if (BlendFactor) {
        std::copy_n(blendFactor_, 4, BlendFactor);
    }
    if (pSampleMask) {
        *pSampleMask = sampleMask_;
    }
}

/* ------------------------------------------------------------------ Drawing */

bool
DeviceContext::bindTargets(ID3D11RenderTargetView* const* colour, UINT count, DepthStencilView* depth) {
    // Attaches the given views to the share group's draw framebuffer, calling
    // glFramebufferTexture2D only where the storage id or level differs from the thread's cache,
    // and returns whether the framebuffer is complete. With no colour view and no depth view an
    // incomplete status is accepted anyway.
    GlShareGroup* group = GlShareGroup::instance();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, group->drawFramebuffer());
    AttachedTargets& attached = tAttached;
    GLenum buffers[D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT] = {};
    for (UINT i = 0; i < D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT; ++i) {
        // Slots from count upward are detached.
        auto* view = i < count ? static_cast<RenderTargetView*>(colour[i]) : nullptr;
        const uint64_t id = view ? view->texture()->storage()->id : 0;
        const UINT level = view ? view->level() : 0;
        if (attached.colour[i] != id || attached.colourLevel[i] != level) {
            glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D,
                                   view ? view->texture()->storage()->name : 0, static_cast<GLint>(level));
            attached.colour[i] = id;
            attached.colourLevel[i] = level;
            attached.checked = false;
        }
        // Unattached slots map to GL_NONE, so fragment outputs for them are dropped.
        buffers[i] = view ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
    }
    const uint64_t depthId = depth ? depth->texture()->storage()->id : 0;
    const UINT depthLevel = depth ? depth->level() : 0;
    const GLenum depthAttachment = depth ? depth->attachment() : 0;
    if (attached.depth != depthId || attached.depthLevel != depthLevel ||
        attached.depthAttachment != depthAttachment) {
        // The combined point is cleared first because the old depth texture may sit on either the
        // depth or the combined point, and clearing the combined point detaches both depth and
        // stencil.
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
        if (depth) {
            glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, depthAttachment, GL_TEXTURE_2D,
                                   depth->texture()->storage()->name, static_cast<GLint>(depthLevel));
        }
        attached.depth = depthId;
        attached.depthLevel = depthLevel;
        attached.depthAttachment = depthAttachment;
        attached.checked = false;
    }
    // Set on every call, because CopyResource points the draw buffers at a single attachment.
    glDrawBuffers(D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT, buffers);
    // The status is asked for again only after an attachment changed.
    if (!attached.checked) {
        const GLenum status = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER);
        // Example: no colour views and no depth counts as complete even though OpenGL reports the
        // framebuffer as incomplete.
        attached.complete = status == GL_FRAMEBUFFER_COMPLETE || (count == 0 && !depth);
        attached.checked = true;
        if (!attached.complete) {
            std::fprintf(stderr,
                         "orvixgfx: the render targets do not fit together (framebuffer status 0x%x)\n",
                         status);
        }
    }
    return attached.complete;
}

// Respecifies every attribute of the input layout on the share group's single vertex array for
// each draw.
void
DeviceContext::bindVertexInput(INT baseVertex) {
    (void)baseVertex;
    glBindVertexArray(GlShareGroup::instance()->vertexArray());
    uint32_t enabled = 0;
    if (inputLayout_) {
        for (const auto& attribute : inputLayout_->attributes()) {
            // An attribute whose slot has no buffer is skipped and not marked enabled, so it is
            // disabled below and the shader reads the attribute's current constant value.
            const VertexBufferBinding& binding = vertexBuffers_[attribute.slot];
            glBindBuffer(GL_ARRAY_BUFFER, binding.buffer ? binding.buffer->name : 0);
            if (!binding.buffer) {
                continue;
            }
            const auto* pointer =
                reinterpret_cast<const void*>(static_cast<uintptr_t>(binding.offset + attribute.offset));
            const auto stride = static_cast<GLsizei>(binding.stride);
            if (attribute.integer) {
                glVertexAttribIPointer(attribute.location, attribute.components, attribute.type, stride,
                                       pointer);
            } else {
                glVertexAttribPointer(attribute.location, attribute.components, attribute.type,
                                      attribute.normalized ? GL_TRUE : GL_FALSE, stride, pointer);
            }
            // A step of 0 advances per vertex; a nonzero step advances once per that many
            // instances.
            glVertexAttribDivisor(attribute.location, attribute.instanceStep);
            glEnableVertexAttribArray(attribute.location);
            enabled |= 1u << attribute.location;
        }
    }
    // Disables only the attributes enabled last time and not now: previous 0b1011 and current
    // 0b0011 leave 0b1000, so location 3 is disabled.
    for (uint32_t stale = tEnabledAttributes & ~enabled, location = 0; stale; stale >>= 1, ++location) {
        if (stale & 1) {
            glDisableVertexAttribArray(location);
        }
    }
    tEnabledAttributes = enabled;
    // The element buffer binding belongs to the vertex array, so it is set after the array is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_ ? indexBuffer_->name : 0);
}

// Applies all recorded state to the current OpenGL context in a fixed order: program, constant
// buffers, textures and samplers, targets, viewport and scissor, fixed-function state, then vertex
// input. A false return means nothing should be drawn; whatever was applied before the failure
// stays applied.
bool
DeviceContext::prepareDraw() {
    if (!vertexShader_ || !pixelShader_) {
        ORVIX_GFX_FAIL("Draw", "no vertex or pixel program is set");
        return false;
    }
    if (!primitiveMode(topology_)) {
        ORVIX_GFX_FAIL("Draw", "no supported primitive topology is set");
        return false;
    }
    // A null result means the two stages could not be paired into a program, and the draw is
    // skipped.
    const LinkedProgram* program = pixelShader_->linkedWith(*vertexShader_);
    if (!program) {
        return false;
    }
    glUseProgram(program->name);
    // Constant buffers are matched by stage and register to uniform block bindings; flattened ones
    // are sent as plain uniforms below.
    for (const ShaderCode* code : {&vertexShader_->code(), &pixelShader_->code()}) {
        StageState& state = stage(code->stage);
        for (const auto& cb : code->constantBuffers) {
            if (cb.flattened) {
                continue;
            }
            const Buffer* buffer =
                cb.reg < state.constantBuffers.size() ? state.constantBuffers[cb.reg].get() : nullptr;
            glBindBufferBase(GL_UNIFORM_BUFFER, constantBufferBinding(code->stage, cb.reg),
                             buffer ? buffer->name : 0);
        }
    }
    // Flattened buffers are uploaded from their CPU shadow on every draw, so the shadow must hold
    // the current contents; Unmap, UpdateSubresource and CopyResource keep it so.
    for (const auto& flat : program->flatBuffers) {
        StageState& state = stage(flat.stage);
        const Buffer* buffer =
            flat.reg < state.constantBuffers.size() ? state.constantBuffers[flat.reg].get() : nullptr;
        if (buffer) {
            // The buffer's bytes as the program's rows; a shorter buffer fills only what it has.
            const auto rows = std::min<size_t>(flat.vec4Count, buffer->shadow.size() / 16);
            glUniform4fv(flat.location, static_cast<GLsizei>(rows),
                         reinterpret_cast<const GLfloat*>(buffer->shadow.data()));
        }
    }
    // Unit numbers follow the program's unit list; each unit pairs a view register with a sampler
    // register of one stage.
    for (size_t unit = 0; unit < program->units.size(); ++unit) {
        const LinkedProgram::Unit& u = program->units[unit];
        StageState& state = stage(u.stage);
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        const ShaderResourceView* view =
            u.textureReg < state.views.size() ? state.views[u.textureReg].get() : nullptr;
        if (view) {
            view->bind();
        } else {
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        const SamplerState* sampler =
            u.samplerReg < state.samplers.size() ? state.samplers[u.samplerReg].get() : nullptr;
        // Without a bound sampler the device's default is bound, so sampling never falls back to
        // the texture's own parameters.
        glBindSampler(static_cast<GLuint>(unit), sampler ? sampler->name() : device_->defaultSampler());
    }
    // Leaves unit 0 active for any code that binds textures later.
    glActiveTexture(GL_TEXTURE0);

    UINT targetCount = 0;
    ID3D11RenderTargetView* targets[D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT] = {};
    // targetCount is one past the highest bound slot; null gaps below it are detached by
    // bindTargets.
    for (UINT i = 0; i < renderTargets_.size(); ++i) {
        targets[i] = renderTargets_[i].get();
        if (targets[i]) {
            targetCount = i + 1;
        }
    }
    if (!bindTargets(targets, targetCount, depthStencil_.get())) {
        return false;
    }
    if (viewportCount_ > 0) {
        const D3D11_VIEWPORT& v = viewports_[0];
        // Rows are stored top first, so Direct3D's top-left origin is OpenGL's origin here.
        glViewport(static_cast<GLint>(v.TopLeftX), static_cast<GLint>(v.TopLeftY),
                   static_cast<GLsizei>(v.Width), static_cast<GLsizei>(v.Height));
        // Depth range comes from the same first viewport.
        glDepthRange(v.MinDepth, v.MaxDepth);
    } else {
        // With no viewport set, nothing is rasterised.
        glViewport(0, 0, 0, 0);
    }
    // An inverted rectangle becomes empty instead of a negative size: left 20 and right 10 give a
    // width of 0.
    if (scissorCount_ > 0) {
        const D3D11_RECT& r = scissors_[0];
        glScissor(r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top));
    }
    // A null state object falls back to the defaults on each draw, so state from an earlier draw
    // never carries over.
    applyRasterizer(rasterizer_ ? rasterizer_->desc() : defaultRasterizerDesc());
    applyDepthStencil(depthState_ ? depthState_->desc() : defaultDepthStencilDesc(), stencilRef_);
    applyBlend(blendState_ ? blendState_->desc() : defaultBlendDesc(), blendFactor_);
    // The base vertex goes to glDrawElementsBaseVertex instead, hence 0 here.
    bindVertexInput(0);
    return true;
}

void
DeviceContext::Draw(UINT VertexCount, UINT StartVertexLocation) {
    // Each draw enters the calling thread's OpenGL context through GlScope; without one the call
    // does nothing.
    GlScope scope;
    if (!scope || !prepareDraw()) {
        return;
    }
    glDrawArrays(primitiveMode(topology_), static_cast<GLint>(StartVertexLocation),
                 static_cast<GLsizei>(VertexCount));
}

void
DeviceContext::DrawIndexed(UINT IndexCount, UINT StartIndexLocation, INT BaseVertexLocation) {
    // Checked before any OpenGL context is entered, so refused calls touch no GL state.
    if (!indexBuffer_ || (indexFormat_ != DXGI_FORMAT_R32_UINT && indexFormat_ != DXGI_FORMAT_R16_UINT)) {
        ORVIX_GFX_FAIL("DrawIndexed", "no index buffer of R16_UINT or R32_UINT is set");
        return;
    }
    const UINT indexSize = indexFormat_ == DXGI_FORMAT_R32_UINT ? 4 : 2;
    // Computed in 64 bits so that a large start or count cannot wrap: offset 0, start 10 and count
    // 20 with R16 indices read up to byte 60, which must not exceed ByteWidth.
    if (indexOffset_ + (static_cast<uint64_t>(StartIndexLocation) + IndexCount) * indexSize >
        indexBuffer_->desc.ByteWidth) {
        ORVIX_GFX_FAIL("DrawIndexed", "indices %u+%u run past the index buffer", StartIndexLocation,
                       IndexCount);
        return;
    }
    GlScope scope;
    if (!scope || !prepareDraw()) {
        return;
    }
    const auto* offset =
        reinterpret_cast<const void*>(static_cast<uintptr_t>(indexOffset_ + StartIndexLocation * indexSize));
    glDrawElementsBaseVertex(primitiveMode(topology_), static_cast<GLsizei>(IndexCount),
                             indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, offset,
                             BaseVertexLocation);
}

void
DeviceContext::ClearRenderTargetView(ID3D11RenderTargetView* pRenderTargetView, const FLOAT ColorRGBA[4]) {
    if (!pRenderTargetView || !ColorRGBA) {
        return;
    }
    GlScope scope;
    // Binds the view alone as attachment 0, replacing the draw targets; the next draw attaches its
    // own again.
    if (!scope || !bindTargets(&pRenderTargetView, 1, nullptr)) {
        return;
    }
    // Scissor and colour write mask left by the last draw are overridden so the clear covers the
    // whole view.
    glDisable(GL_SCISSOR_TEST);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearBufferfv(GL_COLOR, 0, ColorRGBA);
}

void
DeviceContext::ClearDepthStencilView(ID3D11DepthStencilView* pDepthStencilView,
                                     UINT ClearFlags,
                                     FLOAT Depth,
                                     UINT8 Stencil) {
    auto* view = static_cast<DepthStencilView*>(pDepthStencilView);
    if (!view) {
        return;
    }
    GlScope scope;
    // Only the depth view is attached; every colour attachment is detached.
    if (!scope || !bindTargets(nullptr, 0, view)) {
        return;
    }
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glStencilMask(0xff);
    // A stencil exists only on the combined attachment, so the stencil flag is ignored for a
    // depth-only view.
    const bool packed = view->attachment() == GL_DEPTH_STENCIL_ATTACHMENT;
    // Both flags on a combined view clear in one call; otherwise depth is cleared alone when
    // asked, and both flags on a depth-only view clear only depth.
    if ((ClearFlags & D3D11_CLEAR_DEPTH) && (ClearFlags & D3D11_CLEAR_STENCIL) && packed) {
        glClearBufferfi(GL_DEPTH_STENCIL, 0, Depth, Stencil);
    } else if (ClearFlags & D3D11_CLEAR_DEPTH) {
        glClearBufferfv(GL_DEPTH, 0, &Depth);
    } else if ((ClearFlags & D3D11_CLEAR_STENCIL) && packed) {
        const GLint value = Stencil;
        glClearBufferiv(GL_STENCIL, 0, &value);
    }
}

/* ------------------------------------------------------------ Data transfer */

HRESULT
DeviceContext::Map(ID3D11Resource* pResource,
                   UINT Subresource,
                   D3D11_MAP MapType,
                   UINT,
                   D3D11_MAPPED_SUBRESOURCE* pMappedResource) {
    // Without an output nothing is mapped; otherwise the result is zeroed first, so a refused map
    // leaves null data.
    if (!pMappedResource) {
        return E_INVALIDARG;
    }
    *pMappedResource = {};
    // A buffer is mapped as its CPU shadow copy, and nothing is uploaded until Unmap.
    if (Buffer* buffer = asBuffer(pResource)) {
        const D3D11_USAGE usage = buffer->desc.Usage;
        const bool reading = MapType == D3D11_MAP_READ || MapType == D3D11_MAP_READ_WRITE;
        // Dynamic buffers accept only the two write modes; staging buffers accept any mode.
        const bool allowed = (usage == D3D11_USAGE_DYNAMIC && (MapType == D3D11_MAP_WRITE_DISCARD ||
                                                               MapType == D3D11_MAP_WRITE_NO_OVERWRITE)) ||
                             usage == D3D11_USAGE_STAGING;
        // A second Map before Unmap is refused, as is any subresource other than 0.
        if (Subresource != 0 || !allowed || buffer->isMapped) {
            ORVIX_GFX_FAIL("Map", "this buffer cannot be mapped so (usage %d, map type %d, mapped %d)", usage,
                           MapType, buffer->isMapped);
            return E_INVALIDARG;
        }
        // Only reading modes pull the GPU contents back into the shadow; write modes start from
        // the shadow as it was left.
        if (reading) {
            GlScope scope;
            if (!scope) {
                return E_FAIL;
            }
            glBindBuffer(GL_COPY_READ_BUFFER, buffer->name);
            glGetBufferSubData(GL_COPY_READ_BUFFER, 0, buffer->desc.ByteWidth, buffer->shadow.data());
        }
        buffer->isMapped = true;
        pMappedResource->pData = buffer->shadow.data();
        // For a buffer, both pitches are its whole size.
        pMappedResource->RowPitch = buffer->desc.ByteWidth;
        pMappedResource->DepthPitch = buffer->desc.ByteWidth;
        return S_OK;
    }
    Texture* texture = asTexture(pResource);
    if (!texture) {
        return E_INVALIDARG;
    }
    const TextureStorage& storage = *texture->storage();
    const D3D11_USAGE usage = storage.desc.Usage;
    const bool reading = MapType == D3D11_MAP_READ || MapType == D3D11_MAP_READ_WRITE;
    // Dynamic textures may be written but not read, while staging textures accept any mode.
    const bool allowed = usage == D3D11_USAGE_STAGING || (usage == D3D11_USAGE_DYNAMIC && !reading);
    // Subresource is taken as the mip level; a non-empty mapped vector marks a map in progress.
    if (!allowed || Subresource >= storage.desc.MipLevels || !texture->mapped.empty()) {
        ORVIX_GFX_FAIL("Map", "this texture cannot be mapped so (usage %d, map type %d, level %u)", usage,
                       MapType, Subresource);
        return E_INVALIDARG;
    }
    const GLsizei width = levelSize(storage.desc.Width, Subresource);
    const GLsizei height = levelSize(storage.desc.Height, Subresource);
    // Rows are packed without padding: a 100-texel-wide level of a 4-byte format has a pitch of
    // 400, and 50 rows make 20000 bytes.
    const UINT pitch = static_cast<UINT>(width) * storage.format->bytesPerPixel;
    texture->mapped.assign(static_cast<size_t>(pitch) * static_cast<size_t>(height), 0);
    // Reading modes and plain WRITE download the level first, since the caller may leave parts of
    // it unchanged; the other write modes start from zeros.
    if (reading || MapType == D3D11_MAP_WRITE) {
        GlScope scope;
        if (!scope) {
            // Clearing the vector undoes the map, because an empty vector means not mapped.
            texture->mapped.clear();
            return E_FAIL;
        }
        glBindTexture(GL_TEXTURE_2D, storage.name);
        // Alignment 1 matches the unpadded pitch reported to the caller.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, static_cast<GLint>(Subresource), storage.format->pixelFormat,
                      storage.format->pixelType, texture->mapped.data());
    }
    texture->mappedLevel = Subresource;
    texture->mappedType = MapType;
    pMappedResource->pData = texture->mapped.data();
    pMappedResource->RowPitch = pitch;
    pMappedResource->DepthPitch = pitch * static_cast<UINT>(height);
    return S_OK;
}

void
DeviceContext::Unmap(ID3D11Resource* pResource, UINT) {
    if (Buffer* buffer = asBuffer(pResource)) {
        // Unmapping an unmapped buffer does nothing.
        if (!buffer->isMapped) {
            return;
        }
        // The map ends even when no OpenGL context can be entered.
        buffer->isMapped = false;
        GlScope scope;
        if (!scope) {
            return;
        }
        // A new data store for each upload: draws still reading the old one keep it.
        glBindBuffer(GL_COPY_WRITE_BUFFER, buffer->name);
        glBufferData(GL_COPY_WRITE_BUFFER, buffer->desc.ByteWidth, buffer->shadow.data(),
                     buffer->desc.Usage == D3D11_USAGE_DYNAMIC ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        scope.group().publish();
        return;
    }
    Texture* texture = asTexture(pResource);
    if (!texture || texture->mapped.empty()) {
        return;
    }
    // Read maps never upload; every other map type writes the whole level back.
    if (texture->mappedType != D3D11_MAP_READ) {
        GlScope scope;
        if (scope) {
            const TextureStorage& storage = *texture->storage();
            glBindTexture(GL_TEXTURE_2D, storage.name);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            // Row length 0 means rows are exactly the level's width, which matches the pitch Map
            // reported.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(texture->mappedLevel), 0, 0,
                            levelSize(storage.desc.Width, texture->mappedLevel),
                            levelSize(storage.desc.Height, texture->mappedLevel), storage.format->pixelFormat,
                            storage.format->pixelType, texture->mapped.data());
            scope.group().publish();
        }
    }
    // shrink_to_fit frees the level-sized copy, and the empty vector marks the texture as
    // unmapped.
    texture->mapped.clear();
    texture->mapped.shrink_to_fit();
}

void
DeviceContext::UpdateSubresource(ID3D11Resource* pDstResource,
                                 UINT DstSubresource,
                                 const D3D11_BOX* pDstBox,
                                 const void* pSrcData,
                                 UINT SrcRowPitch,
                                 UINT) {
    if (!pSrcData) {
        return;
    }
    if (Buffer* buffer = asBuffer(pDstResource)) {
        // For a buffer, the box's left and right are byte offsets and no box means the whole
        // buffer: a box from 16 to 48 writes 32 bytes at offset 16.
        const UINT left = pDstBox ? pDstBox->left : 0;
        const UINT right = pDstBox ? pDstBox->right : buffer->desc.ByteWidth;
        if (DstSubresource != 0 || left >= right || right > buffer->desc.ByteWidth) {
            ORVIX_GFX_FAIL("UpdateSubresource", "bytes %u to %u outside the buffer", left, right);
            return;
        }
        GlScope scope;
        if (!scope) {
            return;
        }
        // The shadow is kept in step with the GPU store because flattened constants and buffer
        // mapping read from it.
        std::memcpy(buffer->shadow.data() + left, pSrcData, right - left);
        glBindBuffer(GL_COPY_WRITE_BUFFER, buffer->name);
        glBufferSubData(GL_COPY_WRITE_BUFFER, left, right - left, pSrcData);
        return;
    }
    Texture* texture = asTexture(pDstResource);
    if (!texture) {
        return;
    }
    const TextureStorage& storage = *texture->storage();
    if (DstSubresource >= storage.desc.MipLevels) {
        return;
    }
    const auto width = static_cast<UINT>(levelSize(storage.desc.Width, DstSubresource));
    const auto height = static_cast<UINT>(levelSize(storage.desc.Height, DstSubresource));
    // Without a box the whole level is written; front and back are never checked.
    D3D11_BOX box = pDstBox ? *pDstBox : D3D11_BOX{0, 0, 0, width, height, 1};
    const UINT bpp = storage.format->bytesPerPixel;
    // A row pitch of 0 means tightly packed rows; any other pitch must hold the box's width and be
    // a whole number of texels, because OpenGL takes the row length in texels. Example: a width of
    // 10 at 4 bytes per texel with pitch 48 passes and becomes a row length of 12.
    if (box.left >= box.right || box.top >= box.bottom || box.right > width || box.bottom > height ||
        (SrcRowPitch != 0 && (SrcRowPitch < (box.right - box.left) * bpp || SrcRowPitch % bpp != 0))) {
        ORVIX_GFX_FAIL("UpdateSubresource", "box or row pitch %u does not fit level %u", SrcRowPitch,
                       DstSubresource);
        return;
    }
    GlScope scope;
    if (!scope) {
        return;
    }
    glBindTexture(GL_TEXTURE_2D, storage.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(SrcRowPitch / bpp));
    glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(DstSubresource), static_cast<GLint>(box.left),
                    static_cast<GLint>(box.top), static_cast<GLsizei>(box.right - box.left),
                    static_cast<GLsizei>(box.bottom - box.top), storage.format->pixelFormat,
                    storage.format->pixelType, pSrcData);
    // Restored to 0, the value the other uploads expect.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void
DeviceContext::CopyResource(ID3D11Resource* pDstResource, ID3D11Resource* pSrcResource) {
    Buffer* dstBuffer = asBuffer(pDstResource);
    Buffer* srcBuffer = asBuffer(pSrcResource);
    // Two buffers must be distinct and of equal size; both the GPU stores and the shadow copies
    // are copied.
    if (dstBuffer && srcBuffer) {
        if (dstBuffer == srcBuffer || dstBuffer->desc.ByteWidth != srcBuffer->desc.ByteWidth) {
            ORVIX_GFX_FAIL("CopyResource", "buffers of different sizes, or the same buffer");
            return;
        }
        GlScope scope;
        if (!scope) {
            return;
        }
        glBindBuffer(GL_COPY_READ_BUFFER, srcBuffer->name);
        glBindBuffer(GL_COPY_WRITE_BUFFER, dstBuffer->name);
        glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0, srcBuffer->desc.ByteWidth);
        std::memcpy(dstBuffer->shadow.data(), srcBuffer->shadow.data(), srcBuffer->desc.ByteWidth);
        scope.group().publish();
        return;
    }
    Texture* dst = asTexture(pDstResource);
    Texture* src = asTexture(pSrcResource);
    // Copying a storage onto itself is refused, as is a buffer paired with a texture.
    if (!dst || !src || dst->storage() == src->storage()) {
        ORVIX_GFX_FAIL("CopyResource", "not two different textures or two buffers");
        return;
    }
    const TextureStorage& d = *dst->storage();
    const TextureStorage& s = *src->storage();
    // Formats are compared only by bytes per texel and by whether they are depth formats, not by
    // DXGI format.
    if (d.desc.Width != s.desc.Width || d.desc.Height != s.desc.Height ||
        d.desc.MipLevels != s.desc.MipLevels || d.format->bytesPerPixel != s.format->bytesPerPixel ||
        d.format->depth != s.format->depth) {
        ORVIX_GFX_FAIL("CopyResource", "textures of different sizes, levels or formats (%u and %u)",
                       static_cast<unsigned>(d.desc.Format), static_cast<unsigned>(s.desc.Format));
        return;
    }
    GlScope scope;
    if (!scope) {
        return;
    }
    GlShareGroup& group = scope.group();
    // Depth textures go through the combined attachment and copy depth and stencil together.
    const GLenum attachment = s.format->depth ? GL_DEPTH_STENCIL_ATTACHMENT : GL_COLOR_ATTACHMENT0;
    const GLbitfield mask =
        s.format->depth ? (GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT) : GL_COLOR_BUFFER_BIT;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, group.readFramebuffer());
    glDisable(GL_SCISSOR_TEST);
    // The draw framebuffer gets the destination alone; the next draw attaches its own targets again.
    tAttached = {};
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, group.drawFramebuffer());
    // Every colour slot and the depth slot are detached, so only the destination is written.
    for (GLenum a = GL_COLOR_ATTACHMENT0; a < GL_COLOR_ATTACHMENT0 + D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT;
         ++a) {
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, a, GL_TEXTURE_2D, 0, 0);
    }
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
    glReadBuffer(s.format->depth ? GL_NONE : GL_COLOR_ATTACHMENT0);
    const GLenum drawBuffer = s.format->depth ? GL_NONE : GL_COLOR_ATTACHMENT0;
    glDrawBuffers(1, &drawBuffer);
    // Each level is blitted one to one: level 1 of a 64x32 texture is 32x16.
    for (UINT level = 0; level < s.desc.MipLevels; ++level) {
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, attachment, GL_TEXTURE_2D, s.name,
                               static_cast<GLint>(level));
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, attachment, GL_TEXTURE_2D, d.name,
                               static_cast<GLint>(level));
        const GLint w = levelSize(s.desc.Width, level);
        const GLint h = levelSize(s.desc.Height, level);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, mask, GL_NEAREST);
    }
    // Both framebuffers are left without attachments to either texture.
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, attachment, GL_TEXTURE_2D, 0, 0);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, attachment, GL_TEXTURE_2D, 0, 0);
    group.publish();
}

void
DeviceContext::GenerateMips(ID3D11ShaderResourceView* pShaderResourceView) {
    auto* view = static_cast<ShaderResourceView*>(pShaderResourceView);
    if (!view) {
        return;
    }
    const TextureStorage& storage = *view->texture()->storage();
    // Both flags are required; otherwise nothing is generated.
    if (!(storage.desc.MiscFlags & D3D11_RESOURCE_MISC_GENERATE_MIPS) ||
        !(storage.desc.BindFlags & D3D11_BIND_RENDER_TARGET)) {
        ORVIX_GFX_FAIL("GenerateMips",
                       "the texture needs D3D11_RESOURCE_MISC_GENERATE_MIPS and a render target binding");
        return;
    }
    GlScope scope;
    if (!scope) {
        return;
    }
    glActiveTexture(GL_TEXTURE0);
    // glGenerateMipmap then acts on the texture that bind leaves on unit 0.
    view->bind();
    glGenerateMipmap(GL_TEXTURE_2D);
    scope.group().publish();
}

void
DeviceContext::Flush() {
    // Outside any OpenGL context nothing happens.
    GlScope scope;
    if (scope) {
        scope.group().publish();
    }
}

void
DeviceContext::ClearState() {
    // Releases every bound object and restores the starting values, such as an all-ones blend
    // factor and a full sample mask; topology UNDEFINED makes draws fail until one is set.
    inputLayout_ = {};
    for (auto& binding : vertexBuffers_) {
        binding = {};
    }
    indexBuffer_ = {};
    indexFormat_ = DXGI_FORMAT_UNKNOWN;
    indexOffset_ = 0;
    topology_ = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    vertexShader_ = {};
    pixelShader_ = {};
    // Resets every constant buffer, view and sampler slot of both stages at once.
    vs_ = {};
    ps_ = {};
    rasterizer_ = {};
    viewportCount_ = 0;
    scissorCount_ = 0;
    for (auto& target : renderTargets_) {
        target = {};
    }
    depthStencil_ = {};
    depthState_ = {};
    stencilRef_ = 0;
    blendState_ = {};
    std::fill_n(blendFactor_, 4, 1.0f);
    sampleMask_ = 0xffffffff;
}

} // namespace orvix::gfx
