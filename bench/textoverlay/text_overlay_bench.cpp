/*
 * What the IPD read-out costs an eye frame: a 2560 x 1440 frame (a plain textured copy through
 * liborvixgfx, standing in for the warped eye) with and without the read-out string drawn by the
 * text overlay at size 48 with FW1_RESTORESTATE, in alternating blocks of one run:
 * - milliseconds per frame, drawn and finished, with and without the text, and their ratio;
 * - host-thread CPU time of the DrawString call alone;
 * - the first draw of a size on a new font wrapper (every glyph rasterised and uploaded to the
 *   atlas) against a later draw of the same string.
 */
#include <orvix_text.h>

#include "gfx_textured_copy.h"
#include "private_x_server.h"

#include "../bench_smoke.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <vector>

namespace {

constexpr UINT kWidth = 2560;
constexpr UINT kHeight = 1440;
constexpr wchar_t kReadout[] = L"Left: 63.50mm Right: 64.25mm";
constexpr float kSize = 48.0f;
constexpr float kTextX = 1100.0f, kTextY = 600.0f;

double
nowMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double
median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

class EyeFrame {
public:
    EyeFrame() {
        orvix_bench::checkHr(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0,
                                               D3D11_SDK_VERSION, &device_, nullptr, &context_),
                             "D3D11CreateDevice");
        copy_ = new orvix_bench::GfxTexturedCopy(device_);
        const auto texels = orvix_bench::eyeImageRgba(kWidth, kHeight, 90);
        D3D11_TEXTURE2D_DESC desc{kWidth,
                                  kHeight,
                                  1,
                                  1,
                                  DXGI_FORMAT_R8G8B8A8_UNORM,
                                  {1, 0},
                                  D3D11_USAGE_DEFAULT,
                                  D3D11_BIND_SHADER_RESOURCE,
                                  0,
                                  0};
        const D3D11_SUBRESOURCE_DATA data{texels.data(), kWidth * 4, 0};
        orvix_bench::checkHr(device_->CreateTexture2D(&desc, &data, &source_), "source");
        orvix_bench::checkHr(device_->CreateShaderResourceView(source_, nullptr, &sourceView_),
                             "source view");
        desc.BindFlags = D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET;
        orvix_bench::checkHr(device_->CreateTexture2D(&desc, nullptr, &target_), "target");
        orvix_bench::checkHr(device_->CreateRenderTargetView(target_, nullptr, &targetView_), "target view");
        orvix_bench::checkHr(FW1CreateFactory(FW1_VERSION, &factory_), "FW1CreateFactory");
        font_ = newFont();
    }
    ~EyeFrame() {
        context_->ClearState();
        delete copy_;
        for (IUnknown* object : std::initializer_list<IUnknown*>{font_, factory_, targetView_, target_,
                                                                 sourceView_, source_, context_})
            object->Release();
        device_->Release();
    }
    EyeFrame(const EyeFrame&) = delete;
    EyeFrame& operator=(const EyeFrame&) = delete;

    IFW1FontWrapper* newFont() {
        IFW1FontWrapper* font = nullptr;
        orvix_bench::checkHr(factory_->CreateFontWrapper(device_, L"Calibri", &font), "CreateFontWrapper");
        return font;
    }
    /* The eye image, bound as the host's frame leaves it. */
    void issueImage() {
        copy_->issue(context_, sourceView_, targetView_, kWidth, kHeight);
        const D3D11_VIEWPORT viewport{0, 0, kWidth, kHeight, 0, 1};
        context_->RSSetViewports(1, &viewport);
    }
    void issueText(IFW1FontWrapper* font) {
        orvix_bench::checkHr(
            font->DrawString(context_, kReadout, kSize, kTextX, kTextY, 0xFF00FF00, FW1_RESTORESTATE),
            "DrawString");
    }
    IFW1FontWrapper* font() const { return font_; }

private:
    ID3D11Device* device_ = nullptr;
    ID3D11DeviceContext* context_ = nullptr;
    orvix_bench::GfxTexturedCopy* copy_ = nullptr;
    ID3D11Texture2D* source_ = nullptr;
    ID3D11ShaderResourceView* sourceView_ = nullptr;
    ID3D11Texture2D* target_ = nullptr;
    ID3D11RenderTargetView* targetView_ = nullptr;
    IFW1Factory* factory_ = nullptr;
    IFW1FontWrapper* font_ = nullptr;
};

struct Timing {
    std::vector<double> frameMs;
    std::vector<double> textCpuMs;
};

/* A block of frames; the first is not counted (it follows the other kind of frame). */
void
block(EyeFrame& frame, bool withText, int frames, Timing& timing) {
    for (int i = 0; i < frames + 1; ++i) {
        const double wall = nowMs(CLOCK_MONOTONIC);
        frame.issueImage();
        const double cpu = nowMs(CLOCK_THREAD_CPUTIME_ID);
        if (withText)
            frame.issueText(frame.font());
        const double issued = nowMs(CLOCK_THREAD_CPUTIME_ID);
        glFinish();
        if (i > 0) {
            timing.frameMs.push_back(nowMs(CLOCK_MONOTONIC) - wall);
            timing.textCpuMs.push_back(issued - cpu);
        }
    }
}

} // namespace

int
main() {
    PrivateXServer server;
    EyeFrame frame;
    const int rounds = orvix_bench::smokeCount(15);
    const int perBlock = orvix_bench::smokeCount(4);
    Timing warmup, plain, text;
    block(frame, true, 2, warmup);
    block(frame, false, 2, warmup);
    for (int r = 0; r < rounds; ++r) {
        block(frame, false, perBlock, plain);
        block(frame, true, perBlock, text);
    }
    const double plainMs = median(plain.frameMs);
    const double textMs = median(text.frameMs);
    std::printf("eye frame %u x %u (textured copy) with the IPD read-out at size %.0f, drawn and finished, "
                "median of %zu\n",
                kWidth, kHeight, static_cast<double>(kSize), plain.frameMs.size());
    std::printf("  %-44s %8.2f ms\n", "frame without text (baseline)", plainMs);
    std::printf("  %-44s %8.2f ms   ratio %.3f   text adds %.2f ms\n", "frame with text", textMs,
                textMs / plainMs, textMs - plainMs);
    std::printf("host-thread CPU of DrawString, issued without waiting\n");
    std::printf("  %-44s %8.3f ms\n", "DrawString (atlas ready)", median(text.textCpuMs));

    // First draws: a new wrapper each time, so every glyph of the string is rasterised and
    // uploaded; then the same string again on that wrapper.
    std::vector<double> firstMs, againMs;
    for (int r = 0; r < orvix_bench::smokeCount(9); ++r) {
        IFW1FontWrapper* font = frame.newFont();
        for (std::vector<double>* samples : {&firstMs, &againMs}) {
            frame.issueImage();
            glFinish();
            const double wall = nowMs(CLOCK_MONOTONIC);
            frame.issueText(font);
            glFinish();
            samples->push_back(nowMs(CLOCK_MONOTONIC) - wall);
        }
        font->Release();
    }
    const double again = median(againMs);
    std::printf("DrawString alone on a new font wrapper, drawn and finished, median of %zu\n",
                firstMs.size());
    std::printf("  %-44s %8.3f ms\n", "later draw (baseline)", again);
    std::printf("  %-44s %8.3f ms   ratio %.1f\n", "first draw (18 glyphs rasterised)", median(firstMs),
                median(firstMs) / again);
    return 0;
}
