/*
 * The VR system interface, shaped like the usual OpenVR client interface and
 * reduced to device poses, device classes, controller state and haptic pulses.
 *
 * A library that hands this interface to its hosts installs this file as its
 * own public header (orvixt_vr.h: the interface returned by get_system() and the
 * controller state passed to get_cinteract_data()). Every copy keeps this one
 * include guard, so a program that sees two copies compiles the definitions once.
 * The runtime behind the interface is found at run time (see vr_client.h).
 */
#ifndef VR_SYSTEM_INTERFACE_H
#define VR_SYSTEM_INTERFACE_H

#ifdef __cplusplus

#include <cstdint>

namespace vr {

using TrackedDeviceIndex_t = uint32_t;

/* Number of device slots a pose query fills; index 0 is the system's headset. */
inline constexpr uint32_t k_unMaxTrackedDeviceCount = 16;

/* The interface version the client asks for. */
inline constexpr const char* IVRSystem_Version = "IVRSystem_015";

enum ETrackedDeviceClass : int32_t {
    TrackedDeviceClass_Invalid = 0,
    TrackedDeviceClass_HMD = 1,
    TrackedDeviceClass_Controller = 2,
    TrackedDeviceClass_GenericTracker = 3,
    TrackedDeviceClass_TrackingReference = 4,
    TrackedDeviceClass_DisplayRedirect = 5,
};

enum ETrackingResult : int32_t {
    TrackingResult_Uninitialized = 1,
    TrackingResult_Calibrating_InProgress = 100,
    TrackingResult_Calibrating_OutOfRange = 101,
    TrackingResult_Running_OK = 200,
    TrackingResult_Running_OutOfRange = 201,
};

enum ETrackingUniverseOrigin : int32_t {
    TrackingUniverseSeated = 0,
    TrackingUniverseStanding = 1,
    TrackingUniverseRawAndUncalibrated = 2,
};

enum EVRApplicationType : int32_t {
    VRApplication_Other = 0,
    VRApplication_Scene = 1,
    VRApplication_Overlay = 2,
    VRApplication_Background = 3,
};

enum EVRInitError : int32_t {
    VRInitError_None = 0,
    VRInitError_Init_InstallationNotFound = 100, // no runtime, or the runtime has nothing to track
    VRInitError_Init_InstallationCorrupt = 101,  // the runtime's configuration cannot be used
    VRInitError_Init_VRClientDLLNotFound = 102,  // the runtime library cannot be loaded
    VRInitError_Init_FactoryNotFound = 104,      // the runtime library has no entry point
    VRInitError_Init_InterfaceNotFound = 105,    // the version asked for is not served
    VRInitError_Init_NotInitialized = 111,       // asked for an interface before a successful init
};

/* Row-major 3×4 device-to-tracking transform: rotation in columns 0..2, position in column 3. */
struct HmdMatrix34_t {
    float m[3][4];
};

struct HmdVector3_t {
    float v[3];
};

struct TrackedDevicePose_t {
    HmdMatrix34_t mDeviceToAbsoluteTracking;
    HmdVector3_t vVelocity;        // metres per second, tracking space
    HmdVector3_t vAngularVelocity; // radians per second, tracking space
    ETrackingResult eTrackingResult;
    bool bPoseIsValid;
    bool bDeviceIsConnected;
};

struct VRControllerAxis_t {
    float x;
    float y;
};

inline constexpr uint32_t k_unControllerStateAxisCount = 5;

/* Buttons as bit masks and five two-dimensional axes; 64 bytes. */
struct VRControllerState_t {
    uint32_t unPacketNum;
    uint64_t ulButtonPressed;
    uint64_t ulButtonTouched;
    VRControllerAxis_t rAxis[k_unControllerStateAxisCount];
};
static_assert(sizeof(VRControllerState_t) == 64, "the controller state is 64 bytes");

/* The system interface. Every operation may be called from any thread, also at the same time. */
class IVRSystem {
public:
    /* Fills unTrackedDevicePoseArrayCount poses (device index = array index) as
     * predicted the given number of seconds ahead. Slots without a device are
     * neither valid nor connected. */
    virtual void GetDeviceToAbsoluteTrackingPose(ETrackingUniverseOrigin eOrigin,
                                                 float fPredictedSecondsToPhotonsFromNow,
                                                 TrackedDevicePose_t* pTrackedDevicePoseArray,
                                                 uint32_t unTrackedDevicePoseArrayCount) = 0;

    /* TrackedDeviceClass_Invalid for an index without a device. */
    virtual ETrackedDeviceClass GetTrackedDeviceClass(TrackedDeviceIndex_t unDeviceIndex) = 0;

    /* Fills the controller's state and, when pTrackedDevicePose is not null, its
     * pose. False, with nothing written, for an index without a connected device
     * or a state size other than sizeof(VRControllerState_t). */
    virtual bool GetControllerStateWithPose(ETrackingUniverseOrigin eOrigin,
                                            TrackedDeviceIndex_t unControllerDeviceIndex,
                                            VRControllerState_t* pControllerState,
                                            uint32_t unControllerStateSize,
                                            TrackedDevicePose_t* pTrackedDevicePose) = 0;

    /* Starts a haptic pulse of the given length on one of the controller's axes. */
    virtual void TriggerHapticPulse(TrackedDeviceIndex_t unControllerDeviceIndex,
                                    uint32_t unAxisId,
                                    unsigned short usDurationMicroSec) = 0;

protected:
    ~IVRSystem() = default;
};

} // namespace vr

#endif /* __cplusplus */

#endif /* VR_SYSTEM_INTERFACE_H */
