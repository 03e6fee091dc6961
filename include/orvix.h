/*
 * orvix: the headset runtime.
 *
 * Finds the connected headsets through the serial link, keeps a registry of
 * them, reads their orientation (with prediction), IPD and panel parameters,
 * and gives per-eye projection matrices. Every function is an unmangled C
 * export; C++ hosts also get the IHMD object interface.
 *
 * Conventions:
 * - A headset index is a position in the registry: 0 .. getHMDDeviceCount()-1.
 *   Indexes of the headsets behind a disconnected one move down by one.
 * - Per-headset exports run the index check: with no headset registered they
 *   store "HMD is not initialized." as the last error, with a negative index or
 *   one not below the count "Out of range."; either way the error callback is
 *   called with index -1 and the text, and nothing is written to the outputs
 *   unless the function's comment says otherwise.
 * - Output pointers that are null are skipped.
 * - Matrices are 16 consecutive floats. Matrices returned by pointer from the
 *   getGL... functions, getProjMatrixSk and getDXProjectionMatricesLH are new
 *   64-byte blocks from malloc: the caller releases each with free().
 * - Callbacks run on the serial link's threads (IMU and IPD callbacks on the
 *   headset's I/O thread): return quickly, synchronise your own data, and do not
 *   call freeHMDDevices from them. No library lock is held while they run; their
 *   pointer arguments are valid only during the call.
 * - Quaternions are x, y, z, w (w the scalar part).
 */
#ifndef ORVIX_H
#define ORVIX_H

#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

/* Windows: exported while the runtime DLL is built, imported by hosts. */
#if defined(_WIN32) && defined(ORVIX_BUILDING_LIBRARY)
#define ORVIX_API __declspec(dllexport)
#elif defined(_WIN32)
#define ORVIX_API __declspec(dllimport)
#else
#define ORVIX_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
/*
 * One headset as an object. The twelve operations keep their virtual slot order
 * 0..11; the virtual destructor comes after them, so `delete` releases an object
 * from getHMD. The object holds only its index: after a registry rebuild it
 * addresses whatever headset has that index.
 */
struct IHMD {
    /* 0: openGL non-zero selects OpenGL matrices in slots 1 and 2, zero Direct3D
     * left-handed ones; then initRender. Returns 0 when its status is 0, else -1. */
    virtual int initialize(unsigned openGL, void* unused, bool unusedFlag) = 0;
    /* 1: per-eye projections for nearZ/farZ. OpenGL: two new matrices (free them).
     * Direct3D: pointers into the library's left-handed pair (do not free). */
    virtual void getProjectionMatrices(float** left, float** right, float nearZ, float farZ) = 0;
    /* 2: as slot 1 with near 0.03 and far 1000. */
    virtual void getDefaultProjectionMatrices(float** left, float** right) = 0;
    /* 3: drawImageLR for this headset. */
    virtual void drawLR(void* left, void* right) = 0;
    /* 4: does nothing. */
    virtual void reserved4(void* unused) = 0;
    /* 5: shutdownHmd for this headset (the object stays valid until deleted). */
    virtual void shutdown() = 0;
    /* 6: getHMDIPDinM. */
    virtual void getIPD(float* left, float* right) = 0;
    /* 7: getHMDQuaternion. */
    virtual void getOrientation(float* x, float* y, float* z, float* w) = 0;
    /* 8: initHMDPositionTracker(index, 0). */
    virtual int initPositionTracker(unsigned unused1, unsigned unused2) = 0;
    /* 9: setHMDPositionCalibration when the position tracker runs, else resetHMDIMU. */
    virtual void recenter() = 0;
    /* 10: getHMDPositionOrientation. */
    virtual void
    getPositionOrientation(float* x, float* y, float* z, float* qx, float* qy, float* qz, float* qw) = 0;
    /* 11: does nothing. */
    virtual void reserved11(bool unused) = 0;
    virtual ~IHMD() = default;
};
extern "C" {
#else
typedef struct IHMD IHMD;
#endif

/* ---- Callback types ---------------------------------------------------- */

/* index -1 for registry errors and index checks, else the headset index. */
typedef void (*CallbackError)(int index, const char* message);
/* The sample as received: device time stamp t, arrival time (steady clock, ns),
 * device sample counter seq, and the quaternion. */
typedef void (*CallbackIMU)(
    int index, uint32_t t, int64_t arrivalNs, uint32_t seq, float x, float y, float z, float w);
/* Raw IPD encoder values. */
typedef void (*CallbackIPD)(int index, int leftRaw, int rightRaw);
/* IPD in metres. */
typedef void (*CallbackIPDinM)(int index, float leftMetres, float rightMetres);
/* Lens-centre screen positions (see getHMDIPDScreenPos). */
typedef void (*CallbackIPDScreenPos)(int index, float leftPos, float rightPos);
/* A message box of the outputs (see setMessageBoxHandler): title and text are
 * valid only during the call. */
typedef void (*CallbackMessageBox)(const char* title, const char* text, void* context);

/* ---- Frame and registry ------------------------------------------------ */

/* Starts the serial link and registers the headsets it finds, with their identity,
 * raw IPD and panel displays. Blocks up to 10 s per headset that does not answer.
 * Returns 0 when at least one headset was found ("No error."), 1 when headsets are
 * already registered ("HMD(s) are already initialized."), -1 when none was found
 * ("HMD not found."). Headsets plugged in later are added while the link runs: one
 * is registered at once (at the end) with a blank record, and a thread of the
 * library then reads its identity and IPD and pairs its panels with their displays,
 * so within a few seconds a headset that was unplugged and plugged back in reports
 * what it reported before. One that had its IMU stream on when it left (matched by
 * serial number) gets the stream switched on again. No error callback is raised for
 * a returning headset's missing displays. */
ORVIX_API int initHMDDevices(void);
/* Stops the serial link and empties the registry; returns promptly even while a
 * returning headset is being read. Callbacks and the last error stay. */
ORVIX_API void freeHMDDevices(void);
ORVIX_API uint16_t getHMDDeviceCount(void);
/* A new IHMD for index (release it with delete); 0. Bad index or null hmd: -1 and
 * *hmd = null, no error reported. */
ORVIX_API int getHMD(int index, IHMD** hmd);
/* The last error text (a 100-byte library buffer, empty at start); the text changes
 * with the next error. */
ORVIX_API const char* getHMDLastError(void);
/* Null clears. Works before initHMDDevices. */
ORVIX_API void setCallbackError(CallbackError cb);
/* 6401. */
ORVIX_API int getVersion(void);
/* initHMDDevice and initHMDRender: both forward to initRender. */
ORVIX_API void initHMDDevice(int index, int* status);
ORVIX_API void initHMDRender(int index, int* status);

/* ---- Orientation ------------------------------------------------------- */

/* The head orientation extrapolated from the last two IMU samples to now
 * (or the last sample when prediction is off). The extrapolation reaches at most
 * 50 ms past the latest sample's arrival: when the samples stop (stream switched
 * off, a stalled headset) the orientation stays where it got to instead of turning
 * on. Samples with a component that is not a finite float are dropped; the last
 * good one stays. */
ORVIX_API void getHMDQuaternion(int index, float* x, float* y, float* z, float* w);
/* Prediction on (the default) or off. Spelled so. */
ORVIX_API void setHMDIMUPrediciton(bool on);
/* Switches the headset's IMU stream; blocks for the headset's answer (up to 5 s).
 * Bad index: 1. Otherwise true when the headset confirmed. */
ORVIX_API bool setHMDIMU(int index, bool enable);
ORVIX_API bool setHMDTracking(int index, bool enable);
/* Re-enables the IMU stream and resets its orientation; results as setHMDIMU. */
ORVIX_API bool resetHMDIMU(int index);
/* Index check only: 1 on failure, 0 otherwise; nothing is sent. */
ORVIX_API bool setHMDIMUmag(int index, bool enable);
/* Needs a registered headset (index check on 0); null clears. */
ORVIX_API void setCallbackIMU(CallbackIMU cb);
/* setCallbackIMUwithTime and setCallbackButtons: index check only (1 on failure,
 * 0 otherwise); the callback is neither stored nor called. */
ORVIX_API bool setCallbackIMUwithTime(int index, void* cb);
ORVIX_API bool setCallbackButtons(int index, void* cb);
/* Does nothing. */
ORVIX_API void setHmdSensor(int index, unsigned value);
/* The system time as 100 ns intervals since 1 January 1601 UTC. */
ORVIX_API int64_t getNow(void);

/* ---- IPD and panel ----------------------------------------------------- */

/* Raw encoder values. */
ORVIX_API void getHMDIPD(int index, int* left, int* right);
/* Metres = 0.0277 + 1.3376623e-6 * (raw - 1300); always written (raw 0 on a bad index). */
ORVIX_API void getHMDIPDinM(int index, float* left, float* right);
/* mm = 27.7 + 0.0013376623 * (raw - 1300); left = (mmLeft - 32.5) * -0.007934,
 * right = (mmRight - 32.5) * 0.007934; always written (raw 0 on a bad index). */
ORVIX_API void getHMDIPDScreenPos(int index, float* left, float* right);
/* Each needs a registered headset (index check on 0); null clears. */
ORVIX_API void setCallbackIPD(CallbackIPD cb);
ORVIX_API void setCallbackIPDinM(CallbackIPDinM cb);
ORVIX_API void setCallbackIPDScreenPos(CallbackIPDScreenPos cb);
/* Stores cb, runs initHMDDevices, then installs through setCallbackIPD an adapter
 * that calls cb with getHMDIPDScreenPos on every IPD change. */
ORVIX_API void setCallbackScreenPosPercent(int unused, CallbackIPDScreenPos cb);
/* From headset 0's IPD in metres: eye 1 -left, eye 2 +right, other eyes 0. */
ORVIX_API void getOffset(int index, int eye, float* out);
/* Sends "LCD_RESOLUTION {\"resolution\": <code>}\n" (code 1 for 75, 2 for 90,
 * 0 otherwise) and waits up to 5 s; the answer is not checked. */
ORVIX_API void setHMDFramerate(int index, int fps);
/* 2560, 1440, 60 for any index. */
ORVIX_API void getHMDResolutionFramerate(int index, int* width, int* height, int* fps);
/* 2560, 1440, 5120, 1440 for any index. */
ORVIX_API void
getWindowParameters(int index, int* panelWidth, int* panelHeight, int* windowWidth, int* windowHeight);
/* Does nothing; 0. */
ORVIX_API int sendQuorvelixCommand(int index, const char* command);

/* Render switches, read by the outputs. */
ORVIX_API void setNewApproach(bool on);
ORVIX_API void txtoff(bool off);
ORVIX_API void setUnity(bool on);
ORVIX_API void setUnreal(bool on);

/* ---- Direct mode -------------------------------------------------------- */
/* The graphics driver named in ORVIX_DMDRIVER drives the panels without the desktop. */

/* Asks the driver to enable (true) or disable direct mode for the headset's vendor; true
 * when the driver call succeeded. Enabling makes direct mode active exactly then; a
 * successful disable makes it inactive. Set it before a headset is attached. */
ORVIX_API bool setKyvDirectMode(bool enable);
/* Whether direct mode is active. Copies that into txtoff first; the first call of the
 * process also asks the driver once whether it offers direct-mode displays. */
ORVIX_API bool isKyvDirectMode(void);
/* Stores flag in a registered headset's record; always false. */
ORVIX_API bool setHMDDirectMode(int index, uint8_t flag);

/* ---- Projection -------------------------------------------------------- */
/* eye: false (0) left, true right. The field of view (68 degrees by default) and the
 * lens-centre share (0.31) are scaled by the headset's panel height against 121 mm. */

/* OpenGL (column-major, right-handed, depth -1..1), panel scaling from headset 0. */
ORVIX_API void getProjMatrix(bool eye, float fov, float nearZ, float farZ, float cant, float* out);
/* As getProjMatrix, with the lens share from headset index. */
ORVIX_API void
getGLProjMatrixAt(int index, bool eye, float fov, float nearZ, float farZ, float cant, float* out);
ORVIX_API float* getGLProjectionMatrix(bool eye);
ORVIX_API float* getGLProjectionMatrixNearFar(bool eye, float nearZ, float farZ);
ORVIX_API float* getGLProjectionMatrixAt(int index, bool eye);
ORVIX_API float* getGLProjectionMatrixNearFarAt(int index, bool eye, float nearZ, float farZ);
ORVIX_API void getGLProjectionMatrices(int index, float** left, float** right, float nearZ, float farZ);
/* OpenGL off-centre matrix with share 0.26 and no panel scaling. */
ORVIX_API float* getProjMatrixSk(bool eye, float nearZ, float farZ);
/* Fill the library's left-handed pair (fov 68 * scale); the first widens the field
 * of view for time warp when it is on. */
ORVIX_API void adjustPerceivedSizeLH(float scale, float nearZ, float farZ);
ORVIX_API void adjustPerceivedSizeLHAt(int index, float scale, float nearZ, float farZ);
/* *out = the library's left-handed matrix of the eye (all zero before the first fill).
 * The block stays the library's; the next fill changes it. */
ORVIX_API void getProjMatrixLH(bool eye, float** out);
/* adjustPerceivedSizeLHAt(index, 1, 0.03, 1000) (or nearZ/farZ), then the eye's
 * matrix copied to out; returns out. */
ORVIX_API float* getDXProjectionMatrix(float* out, int index, bool eye);
ORVIX_API float* getDXProjectionMatrixNearFar(float* out, int index, bool eye, float nearZ, float farZ);
/* The 16 values of getGLProjectionMatrix(eye) copied to out; returns out. */
ORVIX_API float* getDX11ProjectionMatrix(float* out, bool eye);
/* Standard left-handed off-centre pair (row vectors), fov 68, no panel scaling. */
ORVIX_API void getDXProjectionMatricesLH(int unused, float** left, float** right, float nearZ, float farZ);
/* Lens centres on the screen for the headset's IPD. */
ORVIX_API void getHMDScreenRealOrthoCenter(int index, float* leftX, float* rightX);

/* ---- Rendering entry points -------------------------------------------- */

/* Makes the render slots (running initHMDDevices when none is registered).
 * status: 0 both panel monitors of headset 0 found, 1 one of them is "none",
 * 3 no headset registered. */
ORVIX_API void initRender(int index, int* status);
ORVIX_API void drawImageLR(int index, void* left, void* right);
ORVIX_API void drawHMDImageLR(int index, void* left, void* right);
/* Switches the headset's IMU stream off, stops its output, then freeHMDDevices. */
ORVIX_API void shutdownHmd(int index);
ORVIX_API void freeHMDDevice(int index);

/* ---- Position tracking ------------------------------------------------- */

/* mode -1 off, 0 tracker only, 1 tracker with IMU orientation. 0 success,
 * -1 failure or other mode, -2 index not below the count. */
ORVIX_API int initHMDPositionTracker(int index, int mode);
/* Tracker position, or (0, 0, 1.2) without a tracker. */
ORVIX_API void getHMDPosition(int index, float* x, float* y, float* z);
ORVIX_API void getHMDPositionOrientation(
    int index, float* x, float* y, float* z, float* qx, float* qy, float* qz, float* qw);
ORVIX_API void setHMDPositionCalibration(void);

/* ---- Extension: message boxes ----------------------------------------- */

/* Extension of this runtime (not part of the interface it is compatible with).
 * The outputs report rendering failures as message boxes: each becomes one line
 * "title: text" on standard error, and then cb, when installed, is called with
 * the title, the text and context, on the thread that reported the failure (the
 * render thread or the thread calling a draw export). cb must return; it must
 * not call the runtime's render or shutdown exports. Null removes the handler.
 * Safe from any thread; a box already being shown keeps the handler it started
 * with. */
ORVIX_API void setMessageBoxHandler(CallbackMessageBox cb, void* context);

#ifdef __cplusplus
} /* extern "C" */
#endif

#include "orvix_display.h"
#include "orvix_render.h"

#endif /* ORVIX_H */
