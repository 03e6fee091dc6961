/*
 * orvixt: position tracking for the headset from a tracker fixed to it, other
 * tracked devices and controllers with their input state and haptics, a stored
 * calibration that re-centres the tracked space, and the play-area walls.
 *
 * Poses are seven floats: position x, y, z in metres, then the orientation
 * quaternion x, y, z, w. Devices are numbered 0..15 as the VR system numbers
 * them; 0 is the VR system's own headset and is never listed as a tracked device.
 *
 * Threads: the library starts none. Every function may be called from any
 * thread, also at the same time; each pose query reads poses no other call
 * overwrites, and one that overlaps calib()/calibn()/set_transform() uses the
 * old or the new setting as a whole. The pose functions do nothing useful until
 * init() has returned true.
 *
 * Files: the calibration in "kyv/cal" under the machine-wide data folder
 * (/var/lib, ProgramData on Windows, or $ORVIXT_DATA_DIR); the play area from
 * "chaperone_info.vrchap" in SteamVR's config folder (~/.local/share/Steam/config,
 * "Steam\config" under the 32-bit program files folder on Windows, or
 * $ORVIXT_STEAM_CONFIG).
 */
#ifndef ORVIXT_H
#define ORVIXT_H

#ifndef __cplusplus
#include <stdbool.h>
#endif

/* Windows: exported while the DLL is built, imported by hosts. */
#if defined(_WIN32) && defined(orvixt_EXPORTS)
#define ORVIXT_API __declspec(dllexport)
#elif defined(_WIN32)
#define ORVIXT_API __declspec(dllimport)
#else
#define ORVIXT_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#include <orvixt_vr.h>
#include <cstddef>
typedef vr::IVRSystem orvixt_vr_system;
typedef vr::VRControllerState_t orvixt_controller_state;
extern "C" {
#else
/* C callers see the VR types as opaque; the controller state is 64 bytes. */
typedef struct orvixt_vr_system orvixt_vr_system;
typedef struct orvixt_controller_state orvixt_controller_state;
#endif

/* A device pose: position (metres) and orientation quaternion, 28 bytes. */
typedef struct TrackedPose {
    float position[3];
    float orientation[4];
} TrackedPose;

/* A controller's pose, motion and tracking state as get_cinteract_data reports it. */
typedef struct ControllerRecord {
    TrackedPose pose;
    float velocity[3];        /* metres per second */
    float angularVelocity[3]; /* radians per second */
    int trackingResult;       /* the VR system's tracking result, 200 = running OK */
    bool poseValid;
    bool connected;
} ControllerRecord;

/* Starts the VR system, finds the headset's tracker (the first generic tracker),
 * loads the stored calibration and selects orientation transform 1.
 * Returns true when started, also when it already was; false when no VR system
 * is available (it may be called again later). */
ORVIXT_API bool init(void);

/* The headset's eye-centre pose into out[7]. out is untouched when there is no
 * tracker or VR system. */
ORVIXT_API void get_data(float* out);

/* The pose of device index into out[7]. Returns true when the pose is valid and
 * the device connected. Returns false without touching out when index is not
 * 0..15 or no VR system is available. */
ORVIXT_API bool get_tracked_data(int index, float* out);

/* The devices 1..15 of the given class (1 headset, 2 controller, 3 generic
 * tracker, 4 tracking reference) whose pose is valid, ascending. *ids then points
 * to a list owned by the library, valid until the calling thread calls again
 * (each thread has its own list). Before init nothing is written; without a VR
 * system *count is 0. */
ORVIXT_API void get_tracked_ids(int deviceClass, unsigned** ids, int* count);

/* get_tracked_ids for class 2, the controllers. */
ORVIXT_API void get_controller_ids(unsigned** ids, int* count);

/* True when index is 0..15 and that device's pose is valid and connected. */
ORVIXT_API bool get_controller_tstatus(int index);

/* The controller's buttons and axes into *state (64 bytes) and its pose, motion
 * and tracking state into *out. Returns the VR system's result for the state
 * (false for a device that is absent or not connected); false without writing
 * anything when not initialised, without a VR system, for index above 15 or
 * for a null out. */
ORVIXT_API bool get_cinteract_data(unsigned index, ControllerRecord* out, orvixt_controller_state* state);

/* After init: a haptic pulse of duration microseconds (at most 65535) on the
 * controller's axis. */
ORVIXT_API void set_haptic(unsigned index, unsigned axis, unsigned duration);

/* Selects how device orientations are turned: 0 or 3 unchanged, 1 (-x, -y, z, w),
 * 2 (z, -x, -y, w). Other numbers change nothing. */
ORVIXT_API void set_transform(int mode);

/* The VR system interface (see orvixt_vr.h), or null before init. */
ORVIXT_API orvixt_vr_system* get_system(void);

/* "v1.17, ovr 1.07". */
ORVIXT_API const char* get_version(void);

/* out[7]: in's position moved by in's rotation applied to (0, -1, -1); in's rotation. */
ORVIXT_API void justtest(const float* in, float* out);

/* Calibrates on the tracker's current pose: its position lowered by 0.13 m
 * becomes the origin and its heading the forward direction; stored in the
 * calibration file. Does nothing before init or without a tracker. */
ORVIXT_API void calib(void);

/* As calib, with the heading left at 0. */
ORVIXT_API void calibn(void);

/* The play-area wall corners in the calibrated frame: *count = 0 first; when
 * SteamVR's config folder exists, *points receives a new float[3 * n] (x, y, z
 * per corner, to be freed with delete[]) and *count = n, which is 0 when the
 * chaperone file cannot be read, has no walls or cannot be used. */
ORVIXT_API void obtain_area(float** points, int* count);

#ifdef __cplusplus
} /* extern "C" */
static_assert(sizeof(TrackedPose) == 28, "a pose is seven floats");
static_assert(offsetof(ControllerRecord, velocity) == 28 &&
                  offsetof(ControllerRecord, angularVelocity) == 40 &&
                  offsetof(ControllerRecord, trackingResult) == 52 &&
                  offsetof(ControllerRecord, poseValid) == 56 && offsetof(ControllerRecord, connected) == 57,
              "the controller record layout is fixed");
#endif

#endif /* ORVIXT_H */
