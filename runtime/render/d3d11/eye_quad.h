/*
 * The eye quad of the Direct3D output: the quads' vertex and index buffers, the
 * vertex program with the warp, alternate warp and pass-through pixel programs,
 * the constant buffers, the sampler, a placeholder texture, and the view over
 * the host's current texture. Draws one of the quads with one of the programs.
 *
 * Used on one thread at a time (the caller's device context); failures are
 * reported as message boxes and a false result.
 */
#pragma once

#include "render/d3d11/com_ref.h"
#include "render/d3d11/eye_quad_geometry.h"
#include "render/d3d11/warp_bands.h"

#include <orvix_gfx.h>

#include <array>
#include <vector>

namespace orvix::render::d3d11 {

enum class QuadIndices { plain, sideBySide, reprojection, directMode };
enum class PixelProgram { primaryWarp, alternateWarp, passThrough };

/* The HLSL texts the programs are compiled from. */
struct EyeQuadSources {
    const char* vertex;
    const char* primaryWarp;
    const char* alternateWarp;
    const char* passThrough;
};
EyeQuadSources defaultEyeQuadSources();

class EyeQuad {
public:
    EyeQuad() = default;
    EyeQuad(const EyeQuad&) = delete;
    EyeQuad& operator=(const EyeQuad&) = delete;

    /* The buffers of geometryMode (see eye_quad_geometry.h) and the placeholder texture. */
    bool buildGeometry(ID3D11Device* device, ID3D11DeviceContext* context, int geometryMode);
    /* Compiles the programs; a compile error is written to "error.log" in the current
     * folder and shown as "Check error.log" titled "vert" or "pix". */
    bool buildPrograms(ID3D11Device* device, const EyeQuadSources& sources = defaultEyeQuadSources());

    /* Makes a view over texture when it is not the one the current view shows, in the
     * forced format when that is set, else the texture's own. */
    void setTexture(ID3D11Device* device, ID3D11Texture2D* texture);
    ID3D11ShaderResourceView* currentView() const { return view_.get(); }
    ID3D11ShaderResourceView* placeholderView() const { return placeholderView_.get(); }

    /* Draws indexCount indices of the list from startIndex with the matrices (row-vector
     * convention, as the host's) and program. The warp programs read warpParameters. The
     * image is source when given (the re-projected one), else the host's texture. */
    bool draw(ID3D11DeviceContext* context,
              const float world[16],
              const float view[16],
              const float projection[16],
              QuadIndices indices,
              UINT startIndex,
              PixelProgram program,
              ID3D11ShaderResourceView* source = nullptr);

    float warpParameters[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    int warpVariant = 0;
    DXGI_FORMAT viewFormat = DXGI_FORMAT_B8G8R8A8_UNORM;
    bool fixedFormat = false;
    float quadDepth = 2.0f;
    /* Direct mode: the quads of the direct-mode pass are fitted to the portrait panel and turned
     * by the panel value (see turnDirectModeQuads). Set before buildGeometry. */
    bool directMode = false;
    int panelValue = 0;
    /* The warp programs run only where the lens can show the image; the rest of the quad gets
     * the transparent black they would give there from a program that only writes it. Off, the
     * warp runs over the whole quad (the same pixels, at a higher cost). */
    bool warpInLensOnly = true;
    /* Whether the last draw was split so (false when it fell back to the whole quad). */
    bool lastDrawInLensOnly() const { return lastDrawInLensOnly_; }

private:
    /* The bands of the warp's visible part for this draw, worked out again only when the
     * matrices, viewport, parameters or quad change; null when they cannot be (a perspective
     * projection, no viewport). */
    const std::vector<WarpBand>* lensBands(const float world[16],
                                           const float view[16],
                                           const float projection[16],
                                           const D3D11_VIEWPORT& viewport,
                                           QuadIndices indices,
                                           UINT startIndex,
                                           PixelProgram program);
    /* The bound quad drawn with the warp program in the bands' spans and the transparent
     * program elsewhere, through a scissoring twin of the caller's rasterizer state; false
     * (nothing drawn) when that cannot be done exactly. */
    bool drawInBands(ID3D11DeviceContext* context,
                     const float world[16],
                     const float view[16],
                     const float projection[16],
                     QuadIndices indices,
                     UINT startIndex,
                     PixelProgram program);

    EyeQuadGeometry geometry_{};
    ComRef<ID3D11PixelShader> transparentProgram_;
    // The scissoring twin of the caller's rasterizer state (held, so its address stays its own).
    ComRef<ID3D11RasterizerState> twinOf_;
    ComRef<ID3D11RasterizerState> scissoringTwin_;
    struct BandKey {
        std::array<float, 48> matrices{};
        std::array<float, 4> prm{};
        float width = 0, height = 0;
        QuadIndices indices = QuadIndices::plain;
        UINT startIndex = 0;
        PixelProgram program = PixelProgram::passThrough;
        bool operator==(const BandKey& other) const;
    };
    BandKey bandKey_;
    bool lastDrawInLensOnly_ = false;
    bool bandsKnown_ = false;
    bool bandsUsable_ = false;
    std::vector<WarpBand> bands_;

    ComRef<ID3D11Buffer> vertexBuffer_;
    ComRef<ID3D11Buffer> indexBuffers_[4];
    ComRef<ID3D11Texture2D> placeholder_;
    ComRef<ID3D11ShaderResourceView> placeholderView_;
    ComRef<ID3D11VertexShader> vertexProgram_;
    ComRef<ID3D11PixelShader> pixelPrograms_[3];
    ComRef<ID3D11InputLayout> inputLayout_;
    ComRef<ID3D11Buffer> matrixBuffer_;
    ComRef<ID3D11Buffer> parameterBuffer_;
    ComRef<ID3D11SamplerState> sampler_;
    ComRef<ID3D11ShaderResourceView> view_;
    ID3D11Texture2D* viewTexture_ = nullptr; // identity only: the host owns its texture
};

} // namespace orvix::render::d3d11
