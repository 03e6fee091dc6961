/*
 * orvix: display settings of the machine's displays and the headset's panel
 * monitors. Part of the orvix interface (included by orvix.h).
 *
 * Memory: every block these functions return (settings records, the entry
 * array, the arrays and name blocks of MonitorSerial2) is allocated with
 * malloc and belongs to the caller, who releases it with free().
 */
#ifndef ORVIX_DISPLAY_H
#define ORVIX_DISPLAY_H

#include <stdbool.h>
#include <stdint.h>
#include <wchar.h>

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
extern "C" {
#endif

/* Windows display orientation values. */
#define ORVIX_ORIENTATION_LANDSCAPE 0
#define ORVIX_ORIENTATION_90 1
#define ORVIX_ORIENTATION_180 2
#define ORVIX_ORIENTATION_270 3

/* Settings of a display (24 bytes). Width and height are the desktop's, turned by the orientation. */
typedef struct DisplaySettings {
    int32_t modeNumber;  /* -1: the current settings */
    int32_t width;       /* pixels */
    int32_t height;      /* pixels */
    int32_t orientation; /* ORVIX_ORIENTATION_* */
    int32_t bitsPerPixel;
    int32_t frequency; /* Hz; 0 or 1: the display's default */
} DisplaySettings;

/* DisplaySettings followed by the display's desktop position (32 bytes). */
typedef struct DisplaySettingsPos {
    int32_t modeNumber;
    int32_t width;
    int32_t height;
    int32_t orientation;
    int32_t bitsPerPixel;
    int32_t frequency;
    int32_t x;
    int32_t y;
} DisplaySettingsPos;

/* One active display (88 bytes). Names are NUL-terminated, cut to 31 characters. */
typedef struct DisplayEntry {
    char deviceName[32];
    char friendlyName[32];
    DisplaySettings settings; /* zero-filled when the display cannot report its settings */
} DisplayEntry;

/* Display-change results (as the Windows display-change call numbers them). */
#define ORVIX_DISP_CHANGE_SUCCESSFUL 0
#define ORVIX_DISP_CHANGE_FAILED (-1)

/* Current settings of a display (null deviceName: the primary display), or null when no
 * display has that name or it cannot report its settings. */
ORVIX_API DisplaySettings* getDisplaySettings(const char* deviceName);
ORVIX_API DisplaySettingsPos* getDisplaySettingsUnity(const char* deviceName);
/* As getDisplaySettingsUnity for the primary display. */
ORVIX_API DisplaySettingsPos* getDisplaySettingsPUnity(void);

/* Applies width, height, orientation, bits per pixel and frequency of *s to the display
 * (null deviceName: the primary display; for this session only), then turns it to
 * s->orientation, swapping width and height when that is an odd number of quarter turns
 * from where it stands. Width and height are the desktop's: a 1440 x 2560 mode turned by
 * a quarter is asked for as 2560 x 1440; a request that keeps the current width and
 * height and only changes the orientation is turned by that swap. Returns
 * ORVIX_DISP_CHANGE_SUCCESSFUL, or ORVIX_DISP_CHANGE_FAILED with the display as it was
 * (unknown display, a mode or frequency it does not offer, another colour depth). */
ORVIX_API int setDisplaySettings(const char* deviceName, const DisplaySettings* s);

/* Every active display with its names and settings; their number goes to *count.
 * Null (and *count 0) when there is none. */
ORVIX_API DisplayEntry* getDisplaysAndSettings(int* count);

/* Names of the displays showing the headset's left and right panels: device names,
 * "KyvDMleft" / "KyvDMright" in direct mode, or "none". Each buffer takes 32 bytes. */
ORVIX_API void getHMDMonitors(int index, char* left, char* right);

/* Turns the displays named "QUORVELIX 1QL" to 90 degrees and "QUORVELIX 1QR" to 270 degrees. */
ORVIX_API void checkAndSetAllHMDDevices(void);

/* EDID serial number and image size (millimetres) of a display; false, with nothing
 * written, when the display has no readable EDID. */
ORVIX_API bool
MonitorSerial(const wchar_t* deviceName, unsigned* serial, unsigned* heightMm, unsigned* widthMm);

/* The headset display list: *count displays, each with a 32-byte device name block,
 * its EDID serial number and image height (0 when it has no readable EDID). The three
 * arrays and every name block belong to the caller (free each name, then the arrays);
 * all three are null when *count is 0. */
ORVIX_API void MonitorSerial2(char*** names, unsigned** serials, int* count, unsigned** heightsMm);

#ifdef __cplusplus
}
#endif

#endif /* ORVIX_DISPLAY_H */
