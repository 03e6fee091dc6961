/*
 * orvix: lens warp, time warp and the outputs that show a host's eye images on
 * the headset's panels. Part of the orvix interface (included by orvix.h).
 *
 * OpenGL hosts on Linux:
 * - The host's context is a GLX context. attachDevice(h, 2, &context) takes a
 *   pointer to the host's GLXContext; that context must be current on the
 *   calling thread (with its display connection), and stays the host's.
 * - Textures are passed as pointers to GLuint texture names of the host's
 *   context: drawImageLR(h, &leftTexture, &rightTexture).
 * - The host's OpenGL entry points may be resolved through GLEW or not: the
 *   library runs glewInit itself when they are not.
 * - All calls of an output run on the host's rendering thread, which owns the
 *   host's context; none of them blocks beyond the display's answer.
 * - The panel windows live on the host's display connection. Each frame takes
 *   their events out of its queue and leaves every other window's events there.
 *   Call shutdownHmd before closing that connection or destroying the context.
 *
 * OpenGL hosts in direct mode (setKyvDirectMode before initHMDDevices):
 * - attachDevice(h, 2, &context) takes the pointer to the host's GLXContext, current on
 *   the calling thread. The library makes a Direct3D device of its own (liborvixgfx) for
 *   the direct-mode eyes; when it cannot, a message box says so and the attach is
 *   abandoned.
 * - Textures are pointers to GLuint names of 2D textures of the host's context with
 *   8-bit RGBA texels, rows from the bottom as OpenGL keeps them (2560 x 1440 per eye).
 *   Each frame reads them in the host's context and copies them to the library's
 *   textures, so the host may draw into them again as soon as the call returns; every
 *   call returns with the host's context current again.
 *
 * Direct3D 11 hosts (liborvixgfx, orvix_gfx.h):
 * - attachDevice(h, 0, device) takes the host's ID3D11Device*. A render thread
 *   of the library opens an eye window titled "KyvHMD" on each panel monitor
 *   with a 2560 x 1440 swap chain and keeps their events handled; the attach
 *   returns once the windows are usable, or after a message box (see
 *   setMessageBoxHandler) when they could not be set up.
 * - Textures are the host's ID3D11Texture2D* themselves. The frames draw with
 *   the device's immediate context on the calling thread: the host must not
 *   use that context meanwhile.
 * - shutdownHmd or shutdownWHmd ends what attachDevice started; shutdownHmdNM
 *   ends what attachDeviceNM started. Release the device only after that.
 */
#ifndef ORVIX_RENDER_H
#define ORVIX_RENDER_H

#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifndef ORVIX_API
/* Windows: exported while the runtime DLL is built, imported by hosts. */
#if defined(_WIN32) && defined(ORVIX_BUILDING_LIBRARY)
#define ORVIX_API __declspec(dllexport)
#elif defined(_WIN32)
#define ORVIX_API __declspec(dllimport)
#else
#define ORVIX_API __attribute__((visibility("default")))
#endif
#endif

#ifdef __cplusplus
/*
 * Warping inside the host's own OpenGL context: the host hands two eye
 * textures and gets lens-warped ones back, which it shows itself. The five
 * operations keep their virtual slot order 0..4; the virtual destructor comes
 * after them. Every operation needs the host's context current and, for
 * slots 2 and 3, the host's framebuffer object bound to GL_FRAMEBUFFER (the
 * library uses a framebuffer object of its own when the default framebuffer is
 * bound); they change the viewport, the current program, the texture bindings
 * of units 0 and 1 and the framebuffer's colour attachment 0.
 */
struct IWarping {
    /* 0: the OpenGL projections of eye 0 and eye 1 for nearZ/farZ
     * (getGLProjectionMatrixNearFar): two new matrices, release each with free(). */
    virtual void getProjectionMatrices(float** left, float** right, float nearZ, float farZ) = 0;
    /* 1: the same from getGLProjectionMatrix. */
    virtual void getDefaultProjectionMatrices(float** left, float** right) = 0;
    /* 2: warps both eyes and puts them side by side into one 5120 x 1440 texture, whose name
     * is returned; every call returns the same texture with new content. 0 after release. */
    virtual unsigned int warpSideBySide(unsigned int left, unsigned int right) = 0;
    /* 3: warps the left and right texture into two 2560 x 1440 textures of the object, whose
     * names go to *outLeft and *outRight (null pointers are skipped; 0 after release). */
    virtual void
    warp(unsigned int left, unsigned int right, unsigned int* outLeft, unsigned int* outRight) = 0;
    /* 4: deletes the object's textures, programs and buffers; the object then warps nothing. */
    virtual void release() = 0;
    /* Deleting the object without release leaves its OpenGL objects to the context. */
    virtual ~IWarping() = default;
};
/* The object getGLWarping makes. */
struct WarpingGL : IWarping {};
extern "C" {
#else
typedef struct WarpingGL WarpingGL;
#endif

/* ---- Lens warp and time warp ------------------------------------------ */

/* The GLSL text of the lens warp function
 *   vec4 warp(const in sampler2D image_texture, float eye, vec2 inputuv)
 * (eye -1.0 left, +1.0 right; inputuv the output position in [0,1]^2). The text is the
 * library's and lives as long as it is loaded. */
ORVIX_API const char* getwrp(void);
/* Creates a WarpingGL in the current context and stores it in *out; the caller owns it
 * (release it, then delete it). Returns 0; -1 with *out = null when out is null, no OpenGL
 * context is current or it lacks OpenGL 3.3. */
ORVIX_API int getGLWarping(WarpingGL** out);
/* Time-warp mode: 0 off, 1 on, 2 on and paced by the driver's vertical blank in direct mode,
 * 3 frames presented by the direct-mode presenter. Process-wide; starts at 0. */
ORVIX_API void setTimeWarp(int mode);
ORVIX_API void getTimeWarp(int* mode);
/* Stores the headset's time-warp request in its render slot and applies it to both eye
 * renderers when they exist; does nothing unless index is a registered headset with a render
 * slot. The next frame sets the renderers' flags from the mode again. */
ORVIX_API void setHMDTimeWarp(int index, int flag);

/* ---- Outputs ----------------------------------------------------------- */

/* Attaches the host's graphics device to headset index's render slot (made by initRender).
 * kind 2: OpenGL, device a GLXContext* (see above): opens a borderless window titled
 * "Kyv left" / "Kyv right" (class "KyvHMD") on each panel monitor that getHMDMonitors names,
 * at the monitor's desktop rectangle, each with a context sharing the host's objects, and
 * leaves the host's context current. An output attached before is closed first.
 * Nothing happens when a panel monitor is "none", no render slot exists or the host's
 * context is not current; a monitor that names no display gets no window, and frames skip
 * it. kind 0: Direct3D 11, device an ID3D11Device* (see above); with it the headset's IMU
 * stream is switched on and the IPD callback of setCallbackIPD is replaced by the eye
 * windows' IPD read-out. kind 2 while direct mode is active (setKyvDirectMode): the eyes
 * go to the direct-mode displays through a bridge (below); other kinds do nothing. */
ORVIX_API void attachDevice(int index, int kind, void* device);
/* Direct3D 11 only (kind is not used): as attachDevice kind 0, but the eye windows are made
 * on the calling thread and no render thread runs. In Unity mode both eyes show halves of
 * one side-by-side texture, viewed in format 28 (DXGI_FORMAT_R8G8B8A8_UNORM). */
ORVIX_API void attachDeviceNM(int index, int kind, void* device);
/* Renders and presents both Direct3D eyes of the headset's slot once more. */
ORVIX_API void Sync(int index);
/* suspend: freeHMDDevices, then both Direct3D eyes of the headset's slot show black.
 * Otherwise initHMDDevices when no headset is registered. */
ORVIX_API void suspendRender(int index, bool suspend);
/* Stops the render thread of the headset's slot (its eye windows close) and switches the
 * headset's IMU stream off; the registry and an OpenGL output stay. */
ORVIX_API void shutdownWHmd(int index);
/* freeHMDDevices, then closes the eye windows attachDeviceNM made for the headset. */
ORVIX_API void shutdownHmdNM(int index);
/* Sets the graphics-device attach flag (warp parameter mode 1 for Direct3D), then attachDevice. */
ORVIX_API void attachHMDGfxDevice(int index, int kind, void* device);
/* One texture for both panels (OpenGL: a GLuint*): warped with eye -1 for the left panel and
 * +1 for the right, in the output of render slot 0; index selects only the render pose.
 * Nothing happens when index is not below the number of slots or texture is null. */
ORVIX_API void drawHMDImage(int index, void* texture);
ORVIX_API void DrawImage(int index, void* texture);
/* drawImageLR and drawHMDImageLR (declared in orvix.h): left to the left panel, right to the
 * right panel, through headset index's slot; nothing when index is not a registered headset
 * or a texture pointer is null. Each panel window shows its eye warped and moved by the IPD
 * (getHMDIPDScreenPos of headset 0), then the windows' events are handled. The host's
 * context is current again afterwards. */
/* As drawImageLR; the OpenGL output warps as well, the Direct3D eyes show the textures
 * without lens warp or time warp. */
ORVIX_API void drawImageLRnoW(int index, void* left, void* right);
/* The Direct3D eye quads of slot h make their views over host textures in format (a
 * DXGI_FORMAT value) from now on. Nothing happens when h is not a registered headset or the
 * slot has no Direct3D eye outputs yet. */
ORVIX_API void forceHMDDXGIColorFormat(int h, int format);
/* The right eye of slot h presents with vertical sync (interval 1) when on, else without.
 * Same conditions as forceHMDDXGIColorFormat. */
ORVIX_API void testHMDSync(int h, bool on);
/* True when index is a registered headset whose slot has Direct3D eye outputs (an OpenGL
 * output alone does not count). */
ORVIX_API bool isRenderer(int index);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* ORVIX_RENDER_H */
