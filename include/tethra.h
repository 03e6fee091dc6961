/*
 * Tethra: the headset serial link.
 *
 * Finds headsets on their USB serial ports, talks their line protocol through
 * request/response transactions, streams IMU samples and IPD changes to the
 * callbacks given to Init, and follows hot-plugging with a scan every second.
 *
 * Two interfaces over one library-wide manager:
 * - the namespace Tethra, passing standard-library strings, vectors and
 *   steady-clock time points (caller and library share one standard library);
 * - flat unmangled functions with plain pointers, usable from C.
 *
 * Threads: every transaction call (GetIdent, GetIpd, Imu, SendCmd) blocks the
 * calling thread until the reply, the transaction's deadline or the device's
 * closing, and returns false at once for an id that is not registered.
 * ConnectedCallback runs on the scan thread; DisconnectedCallback and the
 * message, IMU and IPD callbacks run on the device's I/O thread. No library lock
 * is held while a callback runs. Deinit must not be called from
 * ConnectedCallback, and no callback may wait for the thread calling Deinit.
 */
#ifndef TETHRA_H
#define TETHRA_H

#include <stddef.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

/* On Windows the DLL exports its functions and hosts import them through Tethra.lib. */
#if defined(_WIN32) && defined(Tethra_EXPORTS)
#define TETHRA_API __declspec(dllexport)
#elif defined(_WIN32)
#define TETHRA_API __declspec(dllimport)
#else
#define TETHRA_API __attribute__((visibility("default")))
#endif

/* No export lets an exception out: a failure inside is a line on standard error
 * (see TETHRA_LOG in the README) and the export's failure result. */
#ifdef __cplusplus
#define TETHRA_NOEXCEPT noexcept
#else
#define TETHRA_NOEXCEPT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* A USB vendor/product pair to look for, e.g. {"VID_1D6B", "PID_0008"}.
 * Each text is compared over its own length with the Plug and Play id from its
 * first "VID_" / "PID_". */
typedef struct vid_pid_pair_t {
    char vid[9];
    char pid[9];
} vid_pid_pair_t;

/* Starts the library with only the message, connected and disconnected callbacks.
 * Blocks for the first discovery pass. A second Init while started does nothing.
 * When the library cannot start (its scan thread cannot be created), it says so
 * on standard error and stays stopped; a later Init may try again. */
TETHRA_API void Init(const vid_pid_pair_t* pairs,
                     size_t count,
                     void (*message)(int, const char*),
                     void (*connected)(int),
                     void (*disconnected)(int)) TETHRA_NOEXCEPT;

/* Stops the scan thread and closes every device; pending requests end as closed.
 * Does nothing when not started. Returns within about one second. */
TETHRA_API void Deinit(void) TETHRA_NOEXCEPT;

/* Writes up to capacity device ids in ascending order and returns the number of
 * registered devices, which may exceed capacity. */
TETHRA_API size_t GetIds(int* ids, size_t capacity) TETHRA_NOEXCEPT;

/* Sends cmd unchanged (it carries its own line feed) and waits for the reply
 * named like the command's first word, or timeoutMs. When the device took the
 * request and responseLen is not 0, copies at most responseLen characters of
 * the reply line and a NUL after them: response must hold responseLen + 1 bytes.
 * Returns true only for a reply containing "OK". */
TETHRA_API bool
SendCmd(int id, const char* cmd, char* response, size_t responseLen, int timeoutMs) TETHRA_NOEXCEPT;

/* Formats "you gave me number: %d, string: %s" into out (outLen bytes with the
 * terminator); true when the whole text fitted. */
TETHRA_API bool Test(unsigned number, const char* text, char* out, size_t outLen) TETHRA_NOEXCEPT;

/* Returns a + b. */
TETHRA_API int TestSimple(int a, int b) TETHRA_NOEXCEPT;

#ifdef __cplusplus
} /* extern "C" */

#include <chrono>
#include <string>
#include <vector>

namespace Tethra {

/* Panel orientation codes of the identity reply. */
enum Orientation : int {
    OrientationUnknown = 0,
    OrientationLandscape = 1,
    OrientationLandscapeFlipped = 2,
    OrientationPortrait = 3,
    OrientationPortraitFlipped = 4,
};

struct Panel {
    std::string id;
    int sn = 0;
    std::string dpsn;
    std::string manufacturer_id;
    std::string product_id;
    Orientation orientation = OrientationUnknown;
};

struct Ident {
    std::string sn;
    Panel left;
    Panel right;
};

/* Raw IPD encoder values as the headset sends them; focus is -1 when absent. */
struct Ipd {
    int left = 0;
    int right = 0;
    int focus = -1;
};

using MessageCallback = void (*)(int id, const std::string& line);
using MessageTextCallback = void (*)(int id, const char* line);
using ConnectedCallback = void (*)(int id);
using DisconnectedCallback = void (*)(int id);
using ImuCallback = void (*)(int id,
                             unsigned t,
                             std::chrono::steady_clock::time_point arrival,
                             unsigned seq,
                             double w,
                             double x,
                             double y,
                             double z);
using IpdCallback = void (*)(int id, int left, int right, int focus);

/* Starts the library: runs one discovery pass on the calling thread (devices it
 * opens are not announced; read them with GetIds), then a scan thread that
 * repeats it every second and announces new devices through ConnectedCallback.
 * A second Init while started does nothing, whatever its arguments. When the
 * library cannot start, it says so on standard error and stays stopped. */
TETHRA_API void Init(const vid_pid_pair_t* pairs,
                     size_t count,
                     MessageCallback message,
                     MessageTextCallback messageText,
                     ConnectedCallback connected,
                     DisconnectedCallback disconnected,
                     ImuCallback imu,
                     IpdCallback ipd) noexcept;

/* Appends the ids of all registered devices in ascending order. */
TETHRA_API void GetIds(std::vector<int>& ids) noexcept;

/* Text transaction; response is the whole reply line (name and terminator
 * included), empty after a time-out or a reply without "OK". */
TETHRA_API bool SendCmd(int id,
                        const std::string& cmd,
                        std::string& response,
                        const std::chrono::milliseconds& timeout) noexcept;

/* "IDENT" transaction (5 s). Keys missing from the reply leave ident's fields as they were. */
TETHRA_API bool GetIdent(int id, Ident& ident) noexcept;

/* "IPD" transaction (5 s). */
TETHRA_API bool GetIpd(int id, Ipd& ipd) noexcept;

/* Switches the IMU stream (5 s). */
TETHRA_API bool Imu(int id, bool enabled, bool reset, bool mag_enabled) noexcept;

/* The steady-clock time of the last Init (the clock's zero before the first). */
TETHRA_API const std::chrono::steady_clock::time_point& GetTimePoint() noexcept;

} // namespace Tethra
#endif /* __cplusplus */

#endif /* TETHRA_H */
