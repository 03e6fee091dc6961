/*
 * getHMDMonitors: the names of the displays paired with a headset's panels,
 * as the registry recorded them when it initialised the headset.
 */
#include "orvix_display.h"

#include "api/registry.h"

#include <cstring>

extern "C" {

ORVIX_API void
getHMDMonitors(int index, char* left, char* right) {
    orvix::Registry::instance().withRecord(index, [&](const orvix::HMDRecord& record, int) {
        // The record's names are NUL-terminated within their 32 bytes.
        if (left) {
            std::memcpy(left, record.leftDisplay, sizeof record.leftDisplay);
        }
        if (right) {
            std::memcpy(right, record.rightDisplay, sizeof record.rightDisplay);
        }
    });
}

} // extern "C"
