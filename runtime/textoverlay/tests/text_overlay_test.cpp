/*
 * The text overlay drawn onto a render target and read back: where the text
 * lands, how size and colour come out, what the restore-state flag gives back,
 * that glyphs are rasterised once per size, and the answers to bad arguments.
 */
#include "gfx_test_support.h"
#include "testing/gl_driver_pin.h"
#include "textoverlay/font_factory.h"
#include "textoverlay/font_lookup.h"
#include "textoverlay/font_wrapper.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

using gfxtest::Com;

constexpr UINT kWidth = 800;
constexpr UINT kHeight = 200;
constexpr wchar_t kReadout[] = L"Left: 63.50mm Right: 64.25mm";

/* The box around the pixels a predicate picks (empty: count 0). */
struct Box {
    int minX = std::numeric_limits<int>::max(), minY = std::numeric_limits<int>::max();
    int maxX = -1, maxY = -1;
    int count = 0;
    int width() const { return maxX - minX + 1; }
    int height() const { return maxY - minY + 1; }
};

struct Image {
    std::vector<uint8_t> rgba; // kWidth x kHeight, rows top first
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * kWidth + x) * 4]; }

    template <typename Pick> Box box(Pick pick) const {
        Box b;
        for (int y = 0; y < static_cast<int>(kHeight); ++y)
            for (int x = 0; x < static_cast<int>(kWidth); ++x)
                if (pick(at(x, y))) {
                    b.minX = std::min(b.minX, x);
                    b.minY = std::min(b.minY, y);
                    b.maxX = std::max(b.maxX, x);
                    b.maxY = std::max(b.maxY, y);
                    ++b.count;
                }
        return b;
    }
    /* Pixels that are not the clear colour (opaque black). */
    Box ink() const {
        return box([](const uint8_t* p) { return p[0] + p[1] + p[2] > 24; });
    }

    /* Writes the image to $ORVIX_TEXT_OVERLAY_PNG_DIR/<name>.png when that is set, to look at. */
    void save(const char* name) const {
        const char* dir = std::getenv("ORVIX_TEXT_OVERLAY_PNG_DIR");
        if (!dir)
            return;
        const std::string path = std::string(dir) + "/" + name + ".png";
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, file);
        png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (UINT y = 0; y < kHeight; ++y)
            png_write_row(png, rgba.data() + static_cast<size_t>(y) * kWidth * 4);
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
    }
};

class TextOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::window::testing::pinGlDriver();
        gpu_ = gfxtest::makeGpu();
        ASSERT_TRUE(gpu_.device);
        target_ = gfxtest::makeTarget(gpu_.device.get(), kWidth, kHeight);
        ASSERT_EQ(orvix::text::createFactory(FW1_VERSION, factory_.out()), S_OK);
        ASSERT_EQ(factory_->CreateFontWrapper(gpu_.device.get(), L"Calibri", font_.out()), S_OK);
        clear();
    }
    void clear() {
        ID3D11RenderTargetView* view = target_.view.get();
        context()->OMSetRenderTargets(1, &view, nullptr);
        const D3D11_VIEWPORT viewport = gfxtest::viewport(kWidth, kHeight);
        context()->RSSetViewports(1, &viewport);
        const float black[4] = {0, 0, 0, 1};
        context()->ClearRenderTargetView(view, black);
    }
    Image read() { return {gfxtest::readBack(gpu_.device.get(), context(), target_.texture.get())}; }
    Image
    draw(const wchar_t* text, float size, float x, float y, UINT32 colour = 0xFF00FF00, UINT flags = 0) {
        clear();
        EXPECT_EQ(font_->DrawString(context(), text, size, x, y, colour, flags), S_OK);
        return read();
    }
    ID3D11DeviceContext* context() const { return gpu_.context.get(); }
    orvix::text::FontWrapper& wrapper() const { return *static_cast<orvix::text::FontWrapper*>(font_.get()); }

    gfxtest::Gpu gpu_;
    gfxtest::Target target_;
    Com<IFW1Factory> factory_;
    Com<IFW1FontWrapper> font_;
};

TEST(FontLookup, CalibriResolvesToItsMetricTwinAndAnUnknownFamilyToSomeFont) {
    orvix::text::FontConfig fonts;
    ASSERT_TRUE(fonts.load());
    orvix::text::FontFile file;
    ASSERT_TRUE(fonts.find("Calibri", file));
    EXPECT_EQ(file.family, "Carlito");
    ASSERT_TRUE(fonts.find("No Such Family 7f3a", file));
    EXPECT_FALSE(file.path.empty());
}

TEST_F(TextOverlayTest, ReadoutLandsInGreenInsideItsBoxAndNowhereElse) {
    const Image image = draw(kReadout, 48, 40, 60);
    image.save("readout");
    const Box ink = image.ink();
    // The line's box starts at (40, 60); capitals rise some way below its top, and 'g' is
    // the only letter reaching below the baseline.
    EXPECT_GE(ink.minX, 40);
    EXPECT_LE(ink.minX, 48);
    EXPECT_GE(ink.minY, 62);
    EXPECT_LE(ink.minY, 80);
    EXPECT_LE(ink.maxY, 60 + 62);
    // 28 characters of a 48 px proportional font: about half the size each, on one line.
    EXPECT_GT(ink.width(), 28 * 16);
    EXPECT_LT(ink.width(), 28 * 26);
    // Every inked pixel is a shade of green.
    const Box notGreen = image.box([](const uint8_t* p) { return p[0] > 2 || p[2] > 2; });
    EXPECT_EQ(notGreen.count, 0);
    const Box solid = image.box([](const uint8_t* p) { return p[1] == 255; });
    EXPECT_GT(solid.count, 500);
}

TEST_F(TextOverlayTest, SizeScalesTheTextAndAlignmentMovesItsAnchor) {
    const Box small = draw(L"Hello", 24, 100, 40).ink();
    const Box large = draw(L"Hello", 48, 100, 40).ink();
    EXPECT_NEAR(static_cast<double>(large.width()) / small.width(), 2.0, 0.15);
    EXPECT_NEAR(static_cast<double>(large.height()) / small.height(), 2.0, 0.15);

    const Box right = draw(L"Hello", 48, 400, 40, 0xFF00FF00, FW1_RIGHT).ink();
    EXPECT_LE(right.maxX, 400);
    EXPECT_GE(right.maxX, 390);
    const Box centred = draw(L"Hello", 48, 400, 100, 0xFF00FF00, FW1_CENTER | FW1_VCENTER).ink();
    EXPECT_NEAR((centred.minX + centred.maxX) / 2.0, 400, 4);
    EXPECT_NEAR((centred.minY + centred.maxY) / 2.0, 100, 12);
}

TEST_F(TextOverlayTest, ColourIsAlphaBlueGreenRedFromTheHighByte) {
    struct Case {
        UINT32 colour;
        uint8_t r, g, b;
    };
    // Opaque colours come out as given; half alpha blends half way over the black target.
    for (const Case& c :
         {Case{0xFF0000FF, 255, 0, 0}, Case{0xFF00FF00, 0, 255, 0}, Case{0xFFFF0000, 0, 0, 255},
          Case{0xFF336699, 0x99, 0x66, 0x33}, Case{0x80FFFFFF, 128, 128, 128}}) {
        SCOPED_TRACE(c.colour);
        const Image image = draw(L"I", 96, 50, 20, c.colour);
        // The brightest pixel lies inside the stem, fully covered.
        const uint8_t* brightest = image.at(0, 0);
        for (int y = 0; y < static_cast<int>(kHeight); ++y)
            for (int x = 0; x < static_cast<int>(kWidth); ++x)
                if (image.at(x, y)[0] + image.at(x, y)[1] + image.at(x, y)[2] >
                    brightest[0] + brightest[1] + brightest[2])
                    brightest = image.at(x, y);
        EXPECT_NEAR(brightest[0], c.r, 2);
        EXPECT_NEAR(brightest[1], c.g, 2);
        EXPECT_NEAR(brightest[2], c.b, 2);
    }
}

/* A host's own pipeline: a blue triangle over the right half, then the text, then the host
 * draws again without binding anything. */
TEST_F(TextOverlayTest, RestoreStateLeavesTheHostsPipelineDrawing) {
    const std::string source = R"(
cbuffer Tint : register(b0) { float4 tint; };
float4 HostVertex(float2 position : POSITION) : SV_POSITION { return float4(position, 0.0, 1.0); }
float4 HostPixel(float4 position : SV_POSITION) : SV_TARGET { return tint; }
)";
    const Com<ID3DBlob> vertexCode = gfxtest::compile(source, "HostVertex", "vs_4_0");
    const Com<ID3DBlob> pixelCode = gfxtest::compile(source, "HostPixel", "ps_4_0");
    ASSERT_TRUE(vertexCode && pixelCode);
    ID3D11Device* device = gpu_.device.get();
    Com<ID3D11VertexShader> vertexProgram;
    Com<ID3D11PixelShader> pixelProgram;
    Com<ID3D11InputLayout> layout;
    ASSERT_EQ(device->CreateVertexShader(vertexCode->GetBufferPointer(), vertexCode->GetBufferSize(), nullptr,
                                         vertexProgram.out()),
              S_OK);
    ASSERT_EQ(device->CreatePixelShader(pixelCode->GetBufferPointer(), pixelCode->GetBufferSize(), nullptr,
                                        pixelProgram.out()),
              S_OK);
    const D3D11_INPUT_ELEMENT_DESC element{
        "POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0};
    ASSERT_EQ(device->CreateInputLayout(&element, 1, vertexCode->GetBufferPointer(),
                                        vertexCode->GetBufferSize(), layout.out()),
              S_OK);
    // Right half of the target: x from 0.1 to 1 in clip space, two triangles.
    const float corners[] = {0.1f, -1, 0.1f, 1, 1, 1, 0.1f, -1, 1, 1, 1, -1};
    D3D11_BUFFER_DESC desc{};
    desc.ByteWidth = sizeof corners;
    desc.BindFlags = D3D11_BIND_VERTEX_BUFFER;
    const D3D11_SUBRESOURCE_DATA cornerData{corners, 0, 0};
    Com<ID3D11Buffer> vertices, tint;
    ASSERT_EQ(device->CreateBuffer(&desc, &cornerData, vertices.out()), S_OK);
    const float blue[4] = {0, 0, 1, 1};
    desc.ByteWidth = sizeof blue;
    desc.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
    const D3D11_SUBRESOURCE_DATA tintData{blue, 0, 0};
    ASSERT_EQ(device->CreateBuffer(&desc, &tintData, tint.out()), S_OK);

    for (const bool restore : {true, false}) {
        SCOPED_TRACE(restore ? "restoring" : "not restoring");
        clear();
        ID3D11DeviceContext* c = context();
        c->IASetInputLayout(layout.get());
        ID3D11Buffer* vertexBuffer = vertices.get();
        const UINT stride = 8, offset = 0;
        c->IASetVertexBuffers(0, 1, &vertexBuffer, &stride, &offset);
        c->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        c->VSSetShader(vertexProgram.get(), nullptr, 0);
        c->PSSetShader(pixelProgram.get(), nullptr, 0);
        ID3D11Buffer* constants = tint.get();
        c->PSSetConstantBuffers(0, 1, &constants);

        ASSERT_EQ(font_->DrawString(c, L"Text", 48, 20, 20, 0xFF00FF00, restore ? FW1_RESTORESTATE : 0),
                  S_OK);
        c->Draw(6, 0);
        const Image image = read();
        image.save(restore ? "restored" : "not-restored");

        Com<ID3D11PixelShader> bound;
        c->PSGetShader(bound.out(), nullptr, nullptr);
        const uint8_t* host = image.at(600, 100);
        if (restore) {
            EXPECT_EQ(bound.get(), pixelProgram.get());
            EXPECT_EQ(host[2], 255);
            EXPECT_EQ(host[1], 0);
            EXPECT_GT(image.box([](const uint8_t* p) { return p[1] > 128; }).count, 100);
        } else {
            // The text's own program is still bound: the host's draw does not come out blue.
            EXPECT_NE(bound.get(), pixelProgram.get());
            EXPECT_NE(host[2], 255);
        }
    }
}

TEST_F(TextOverlayTest, GlyphsAreRasterisedOncePerSize) {
    // "Left: 63.50mm Right: 64.25mm" has 18 distinct characters.
    draw(kReadout, 48, 10, 10);
    EXPECT_EQ(wrapper().glyphsRasterised(), 18u);
    for (int frame = 0; frame < 5; ++frame)
        draw(kReadout, 48, 10, 10 + frame);
    EXPECT_EQ(wrapper().glyphsRasterised(), 18u);
    draw(kReadout, 24, 10, 10);
    EXPECT_EQ(wrapper().glyphsRasterised(), 36u);
    draw(kReadout, 48.3f, 10, 10); // rounds to the 48 px atlas
    EXPECT_EQ(wrapper().glyphsRasterised(), 36u);
    EXPECT_EQ(wrapper().atlasCount(), 2u);

    // A host sweeping through sizes keeps a bounded number of atlases.
    for (int size = 10; size < 40; ++size)
        draw(L"a", static_cast<float>(size), 10, 10);
    EXPECT_EQ(wrapper().atlasCount(), orvix::text::FontWrapper::kMaxAtlases);
}

TEST_F(TextOverlayTest, MissingCharacterDrawsTheMissingGlyphShape) {
    // U+4E2D is not in the Latin font: its place shows the font's missing-glyph box.
    const Box missing = draw(L"\u4E2D", 48, 100, 40).ink();
    EXPECT_GT(missing.count, 50);
    // A value beyond Unicode is drawn the same way instead of being trusted as a code point.
    const Box beyond = draw(L"\x7FFFFFFF", 48, 100, 40).ink();
    EXPECT_EQ(beyond.count, missing.count);
}

TEST_F(TextOverlayTest, BadArgumentsAreRefusedAndNoTextDrawsNothing) {
    struct Case {
        const char* what;
        ID3D11DeviceContext* context;
        float size;
        UINT flags;
        HRESULT expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case& c :
         {Case{"no context", nullptr, 48, 0, E_INVALIDARG}, Case{"zero size", context(), 0, 0, E_INVALIDARG},
          Case{"negative size", context(), -5, 0, E_INVALIDARG},
          Case{"NaN size", context(), nan, 0, E_INVALIDARG},
          Case{"huge size", context(), 1e6f, 0, E_INVALIDARG},
          Case{"unknown flag", context(), 48, 0x100, E_INVALIDARG}}) {
        SCOPED_TRACE(c.what);
        clear();
        EXPECT_EQ(font_->DrawString(c.context, L"x", c.size, 10, 10, 0xFF00FF00, c.flags), c.expected);
        EXPECT_EQ(read().ink().count, 0);
    }
    for (const wchar_t* text : {static_cast<const wchar_t*>(nullptr), L""}) {
        clear();
        EXPECT_EQ(font_->DrawString(context(), text, 48, 10, 10, 0xFF00FF00, FW1_RESTORESTATE), S_OK);
        EXPECT_EQ(read().ink().count, 0);
    }

    Com<IFW1FontWrapper> other;
    EXPECT_EQ(factory_->CreateFontWrapper(nullptr, L"Calibri", other.out()), E_INVALIDARG);
    EXPECT_EQ(factory_->CreateFontWrapper(gpu_.device.get(), nullptr, other.out()), E_INVALIDARG);
    EXPECT_EQ(factory_->CreateFontWrapper(gpu_.device.get(), L"", other.out()), E_INVALIDARG);
    EXPECT_EQ(factory_->CreateFontWrapper(gpu_.device.get(), L"Bad\xD800", other.out()), E_INVALIDARG);
    EXPECT_EQ(factory_->CreateFontWrapper(gpu_.device.get(), L"Calibri", nullptr), E_POINTER);
    // A family that is not installed draws with fontconfig's best match.
    ASSERT_EQ(factory_->CreateFontWrapper(gpu_.device.get(), L"No Such Family 7f3a", other.out()), S_OK);
    clear();
    EXPECT_EQ(other->DrawString(context(), L"Fallback", 32, 10, 10, 0xFF00FF00, 0), S_OK);
    EXPECT_GT(read().ink().count, 100);

    Com<IFW1Factory> factory;
    EXPECT_EQ(orvix::text::createFactory(0x1100, factory.out()), E_INVALIDARG);
    EXPECT_EQ(orvix::text::createFactory(FW1_VERSION, nullptr), E_POINTER);
}

} // namespace
