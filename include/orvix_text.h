/*
 * orvix text overlay: draws a line of wide text in a named font onto the render
 * target bound to a liborvixgfx device context, from a glyph atlas. Exported by
 * liborvix; the objects are reference counted as every liborvixgfx object is.
 *
 *   IFW1Factory* factory = nullptr;
 *   FW1CreateFactory(FW1_VERSION, &factory);
 *   IFW1FontWrapper* font = nullptr;
 *   factory->CreateFontWrapper(device, L"Calibri", &font);
 *   font->DrawString(context, L"Hello", 48.0f, 100.0f, 50.0f, 0xFF00FF00, FW1_RESTORESTATE);
 *   font->Release();
 *   factory->Release();
 *
 * Fonts. A family name is looked up through fontconfig; a family that is not
 * installed falls back to fontconfig's best match (a log line names the file
 * chosen). Text is UTF-32 (wchar_t on Linux); a character the font lacks draws
 * the font's missing-glyph shape.
 *
 * Glyphs. Each glyph is rasterised by FreeType once per pixel size, the first
 * time a string uses it, into an atlas texture of that size; later draws only
 * write vertices. Sizes are rounded to whole pixels.
 *
 * Threads. A font wrapper may be created on one thread and drawn with on
 * another (liborvixgfx's rules for objects apply); concurrent DrawString calls
 * on one wrapper are serialised. The context passed to DrawString is used as
 * any ID3D11DeviceContext: by one thread at a time.
 *
 * Release the font wrappers before the device they were made for is released
 * for the last time; a wrapper holds a reference to its device.
 */
#ifndef ORVIX_TEXT_H
#define ORVIX_TEXT_H

#include "orvix_gfx.h"

#ifndef ORVIX_API
#define ORVIX_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus

typedef uint32_t UINT32;

/* The version FW1CreateFactory expects. */
#define FW1_VERSION 0x110F

/* DrawString flags. (x, y) is the anchor of the text block; the alignment flags say
 * which point of the block it is. Without flags it is the top left corner of the
 * first line's box (its top is the font's ascender above the baseline). */
typedef enum FW1_TEXT_FLAG {
    FW1_LEFT = 0x0,    /* x is the left edge of each line */
    FW1_CENTER = 0x1,  /* x is the middle of each line */
    FW1_RIGHT = 0x2,   /* x is the right edge of each line */
    FW1_TOP = 0x0,     /* y is the top of the first line */
    FW1_VCENTER = 0x4, /* y is the middle of the block of lines */
    FW1_BOTTOM = 0x8,  /* y is the bottom of the last line */
    /* After drawing, bind again what the draw replaced in the context: input layout,
     * vertex buffer 0, primitive topology, vertex and pixel programs, vertex and pixel
     * constant buffer 0, pixel resource 0, pixel sampler 0, rasterizer, blend and
     * depth-stencil states. Without it those stay bound to the overlay's objects. */
    FW1_RESTORESTATE = 0x10
} FW1_TEXT_FLAG;

struct IFW1Factory;
struct IFW1FontWrapper;

#define ORVIX_TEXT_INTERFACE(name, n)                                                                        \
    struct name;                                                                                             \
    template <> struct OrvixGfxInterfaceId<name> {                                                           \
        static constexpr GUID value = {0x4f525400u + (n), 0x6677, 0x3100, {0x8b, 0x12, 0, 0, 0, 0, 0, (n)}}; \
    };                                                                                                       \
    static constexpr const GUID& IID_##name = OrvixGfxInterfaceId<name>::value;

ORVIX_TEXT_INTERFACE(IFW1Object, 1)
ORVIX_TEXT_INTERFACE(IFW1Factory, 2)
ORVIX_TEXT_INTERFACE(IFW1FontWrapper, 3)

struct IFW1Object : IUnknown {
    /* The factory that made the object (a new reference). E_POINTER for a null ppFactory. */
    virtual HRESULT STDMETHODCALLTYPE GetFactory(IFW1Factory** ppFactory) = 0;

protected:
    ~IFW1Object() = default;
};

struct IFW1Factory : IUnknown {
    /* A font wrapper drawing family pszFontFamily (UTF-32) with pDevice.
     * \returns S_OK and a new reference in *ppFontWrapper
     * \returns E_POINTER when ppFontWrapper is null
     * \returns E_INVALIDARG when pDevice or pszFontFamily is null, the family is empty or
     *          holds a value that is no Unicode character
     * \returns E_FAIL when fontconfig finds no font file at all or FreeType cannot open it
     *          (a log line says which)
     * \returns the device's result when it cannot make the overlay's programs or states */
    virtual HRESULT STDMETHODCALLTYPE CreateFontWrapper(ID3D11Device* pDevice,
                                                        const WCHAR* pszFontFamily,
                                                        IFW1FontWrapper** ppFontWrapper) = 0;

protected:
    ~IFW1Factory() = default;
};

struct IFW1FontWrapper : IFW1Object {
    /* The device the wrapper draws with (a new reference). */
    virtual HRESULT STDMETHODCALLTYPE GetDevice(ID3D11Device** ppDevice) = 0;

    /* Draws pszString (UTF-32, NUL-terminated; '\n' starts a new line) at FontSize pixels
     * with its anchor at (X, Y) pixels of the bound viewport, in colour Color (0xAABBGGRR:
     * red in the low byte), alpha-blended over the bound render target.
     * \returns S_OK, also for a null or empty string (nothing is drawn)
     * \returns E_INVALIDARG when pContext is null, FontSize is not in (0, 512] or Flags
     *          holds a bit that is not an FW1_TEXT_FLAG
     * \returns E_FAIL when no viewport is bound
     * \returns the device's result when an atlas page or the vertex buffer cannot be made */
    virtual HRESULT STDMETHODCALLTYPE DrawString(ID3D11DeviceContext* pContext,
                                                 const WCHAR* pszString,
                                                 FLOAT FontSize,
                                                 FLOAT X,
                                                 FLOAT Y,
                                                 UINT32 Color,
                                                 UINT Flags) = 0;

protected:
    ~IFW1FontWrapper() = default;
};

extern "C" {

/* Makes a text factory.
 * \returns S_OK and a new reference in *ppFactory
 * \returns E_POINTER when ppFactory is null
 * \returns E_INVALIDARG when Version is not FW1_VERSION
 * \returns E_FAIL when fontconfig cannot load its configuration (a log line says so) */
ORVIX_API HRESULT FW1CreateFactory(UINT32 Version, IFW1Factory** ppFactory);

} /* extern "C" */

#endif /* __cplusplus */

#endif /* ORVIX_TEXT_H */
