/*
 * Display-settings exports. Records are returned in malloc'ed blocks that the
 * caller frees; a block that cannot be allocated is reported as null.
 */
#include "orvix_display.h"

#include "display_records.h"

#include <cstdlib>
#include <cstring>

namespace {

template <typename Record>
Record*
mallocCopy(const Record& value) {
    auto* block = static_cast<Record*>(std::malloc(sizeof(Record)));
    if (block) {
        std::memcpy(block, &value, sizeof(Record));
    }
    return block;
}

} // namespace

extern "C" {

ORVIX_API DisplaySettings*
getDisplaySettings(const char* deviceName) {
    const auto settings = orvix::display::displaySettingsOf(deviceName);
    return settings ? mallocCopy(*settings) : nullptr;
}

ORVIX_API DisplaySettingsPos*
getDisplaySettingsUnity(const char* deviceName) {
    const auto settings = orvix::display::displaySettingsPosOf(deviceName);
    return settings ? mallocCopy(*settings) : nullptr;
}

ORVIX_API DisplaySettingsPos*
getDisplaySettingsPUnity(void) {
    return getDisplaySettingsUnity(nullptr);
}

ORVIX_API int
setDisplaySettings(const char* deviceName, const DisplaySettings* s) {
    if (!s) {
        return ORVIX_DISP_CHANGE_FAILED;
    }
    return orvix::display::changeDisplaySettings(deviceName, *s);
}

ORVIX_API DisplayEntry*
getDisplaysAndSettings(int* count) {
    if (!count) {
        return nullptr;
    }
    *count = 0;
    const auto entries = orvix::display::displayEntries();
    if (entries.empty()) {
        return nullptr;
    }
    auto* block = static_cast<DisplayEntry*>(std::malloc(entries.size() * sizeof(DisplayEntry)));
    if (!block) {
        return nullptr;
    }
    std::memcpy(block, entries.data(), entries.size() * sizeof(DisplayEntry));
    *count = static_cast<int>(entries.size());
    return block;
}

} // extern "C"
