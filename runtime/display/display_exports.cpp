/*
 * Display-settings exports. Records are returned in malloc'ed blocks that the
 * caller frees; a block that cannot be allocated is reported as null.
 */
#include "orvix_display.h"

#include "display_records.h"

#include "api/export_guard.h"

#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// Copies the record byte for byte into a block the caller releases with free. Returns null when
// malloc fails.
template <typename Record>
Record*
mallocCopy(const Record& value) {
    auto* block = static_cast<Record*>(std::malloc(sizeof(Record)));
    if (block) {
        std::memcpy(block, &value, sizeof(Record));
    }
    return block;
}

// A null count gives null and writes nothing. Otherwise *count is zeroed first, so an empty list
// or a failed malloc leaves 0. For example, three displays give a block of three entries and
// *count 3.
DisplayEntry*
mallocEntries(int* count) {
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

template <typename Record>
Record*
mallocOrNull(const std::optional<Record>& value) {
    return value ? mallocCopy(*value) : nullptr;
}

} // namespace

using orvix::guarded;

extern "C" {

// Each export passes guarded its name, the value that stands for failure, and the work. A display
// with no readable settings gives null.
ORVIX_API DisplaySettings*
getDisplaySettings(const char* deviceName) {
    return guarded("getDisplaySettings", static_cast<DisplaySettings*>(nullptr),
                   [&] { return mallocOrNull(orvix::display::displaySettingsOf(deviceName)); });
}

ORVIX_API DisplaySettingsPos*
getDisplaySettingsUnity(const char* deviceName) {
    return guarded("getDisplaySettingsUnity", static_cast<DisplaySettingsPos*>(nullptr),
                   [&] { return mallocOrNull(orvix::display::displaySettingsPosOf(deviceName)); });
}

// A null name selects the primary display.
ORVIX_API DisplaySettingsPos*
getDisplaySettingsPUnity(void) {
    return guarded("getDisplaySettingsPUnity", static_cast<DisplaySettingsPos*>(nullptr),
                   [] { return mallocOrNull(orvix::display::displaySettingsPosOf(nullptr)); });
}

// A null record fails at once, without reading or changing any display.
ORVIX_API int
setDisplaySettings(const char* deviceName, const DisplaySettings* s) {
    return guarded("setDisplaySettings", ORVIX_DISP_CHANGE_FAILED, [&] {
        if (!s) {
            return ORVIX_DISP_CHANGE_FAILED;
        }
        return orvix::display::changeDisplaySettings(deviceName, *s);
    });
}

ORVIX_API DisplayEntry*
getDisplaysAndSettings(int* count) {
    return guarded("getDisplaysAndSettings", static_cast<DisplayEntry*>(nullptr),
                   [&] { return mallocEntries(count); });
}

} // extern "C"
