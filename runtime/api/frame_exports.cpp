/*
 * Frame and registry exports: initialisation from the serial link, freeing,
 * the count, headset objects, the last error and the version.
 *
 * initHMDDevices and freeHMDDevices serialise on one mutex, which is never
 * held while a host callback runs: error callbacks raised during
 * initialisation are delivered, in order, after it is released.
 */
#include "orvix.h"

#include <cstring>
#include <mutex>
#include <new>
#include <memory>
#include <utility>
#include <vector>

#include "api/errors.h"
#include "api/hmd_class.h"
#include "api/notifications.h"
#include "api/panel_displays.h"
#include "api/registry.h"
#include "directmode/direct_mode.h"
#include "projection/projection_math.h"

namespace orvix {
namespace {

std::mutex gInitMutex;

constexpr int kVersion = 6401;

/* What initialisation reports once its lock is released. */
struct Reports {
    std::vector<std::pair<int, const char*>> callbacks;
    const char* lastErrorAfterCallbacks = nullptr;
};

void
copyName(char (&target)[kDisplayNameSize], const std::string& name) {
    std::strncpy(target, name.c_str(), kDisplayNameSize - 1);
    target[kDisplayNameSize - 1] = '\0';
}

bool
isNone(const char* name) {
    return std::strcmp(name, "none") == 0;
}

/* Reads identity, displays and IPD of one headset found by discovery and stores
 * them in its record. */
void
fillRecord(int index,
           int deviceId,
           HMDRecord& record,
           bool directMode,
           const std::vector<PanelDisplay>& displays,
           Reports& reports) {
    Registry& registry = Registry::instance();
    Tethra::Ident ident;
    Tethra::GetIdent(deviceId, ident);

    char left[kDisplayNameSize] = "none";
    char right[kDisplayNameSize] = "none";
    int32_t panelHeightMm = 0;
    if (directMode) {
        copyName(left, "KyvDMleft");
        copyName(right, "KyvDMright");
        panelHeightMm = kReferencePanelHeightMm;
    } else {
        for (const PanelDisplay& d : displays) {
            if (d.serial == static_cast<uint32_t>(ident.left.sn)) {
                copyName(left, d.name);
                panelHeightMm = static_cast<int32_t>(d.heightMm);
            }
            if (d.serial == static_cast<uint32_t>(ident.right.sn)) {
                copyName(right, d.name);
            }
        }
        if (hasErrorCallback()) {
            if (isNone(left)) {
                reports.callbacks.emplace_back(index, kNoLeftDisplay);
            }
            if (isNone(right)) {
                reports.callbacks.emplace_back(index, kNoRightDisplay);
            }
        }
        orientPanelDisplay(left, ident.left.orientation);
        orientPanelDisplay(right, ident.right.orientation);
    }

    uint32_t ipdChangesBefore = 0;
    registry.update(record, [&](HMDRecord& r) { ipdChangesBefore = r.ipdChanges; });
    Tethra::Ipd ipd;
    Tethra::GetIpd(deviceId, ipd);

    registry.update(record, [&](HMDRecord& r) {
        std::memcpy(r.leftDisplay, left, sizeof left);
        std::memcpy(r.rightDisplay, right, sizeof right);
        r.panelHeightMm = panelHeightMm;
        if (r.ipdChanges == ipdChangesBefore) {
            r.ipdLeft = ipd.left;
            r.ipdRight = ipd.right;
        }
        r.ident = ident;
    });
}

int
initLocked(Reports& reports) {
    setLastError(kNoError);
    Registry& registry = Registry::instance();
    if (!registry.empty()) {
        setLastError(kAlreadyInitialized);
        reports.callbacks.emplace_back(-1, kAlreadyInitialized);
        return 1;
    }

    static const vid_pid_pair_t kPairs[2] = {{"VID_1D6B", "PID_0008"}, {"VID_1D6B", "PID_0009"}};
    Tethra::Init(kPairs, 2, nullptr, nullptr, onConnected, onDisconnected, onImuSample, onIpdChanged);
    std::vector<int> ids;
    Tethra::GetIds(ids);

    const bool directMode = settleDirectMode();
    const std::vector<PanelDisplay> displays =
        directMode ? std::vector<PanelDisplay>{} : headsetDisplayList();

    const auto found = registry.registerFound(ids);
    for (size_t i = 0; i < found.size(); ++i) {
        fillRecord(static_cast<int>(i), found[i].first, *found[i].second, directMode, displays, reports);
    }

    if (registry.empty()) {
        reports.callbacks.emplace_back(-1, kNotFound);
        reports.lastErrorAfterCallbacks = kNotFound;
        return -1;
    }
    return 0;
}

} // namespace

void
onConnected(int deviceId) {
    try {
        Registry::instance().add(deviceId, std::make_shared<HMDRecord>());
    } catch (const std::bad_alloc&) {
        // The headset stays unregistered; it is found again by the next initialisation.
    }
}

void
onDisconnected(int deviceId) {
    Registry::instance().remove(deviceId);
}

} // namespace orvix

using namespace orvix;

extern "C" {

ORVIX_API int
initHMDDevices(void) {
    Reports reports;
    int result = -1;
    {
        std::lock_guard lock(gInitMutex);
        try {
            result = initLocked(reports);
        } catch (const std::exception&) {
            // Out of memory or a failing link: report what the registry holds now.
            result = Registry::instance().empty() ? -1 : 0;
            if (result < 0) {
                reports.callbacks.emplace_back(-1, kNotFound);
                reports.lastErrorAfterCallbacks = kNotFound;
            }
        }
    }
    for (const auto& [index, text] : reports.callbacks) {
        callErrorCallback(index, text);
    }
    if (reports.lastErrorAfterCallbacks) {
        setLastError(reports.lastErrorAfterCallbacks);
    }
    return result;
}

ORVIX_API void
freeHMDDevices(void) {
    std::lock_guard lock(gInitMutex);
    Deinit();
    Registry::instance().clear();
}

ORVIX_API uint16_t
getHMDDeviceCount(void) {
    return static_cast<uint16_t>(Registry::instance().count());
}

ORVIX_API int
getHMD(int index, IHMD** hmd) {
    if (!hmd) {
        return -1;
    }
    *hmd = nullptr;
    if (index < 0 || static_cast<size_t>(index) >= Registry::instance().count()) {
        return -1;
    }
    try {
        *hmd = new HMDClass(index);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return 0;
}

ORVIX_API const char*
getHMDLastError(void) {
    return lastErrorBuffer();
}

ORVIX_API void
setCallbackError(CallbackError cb) {
    setErrorCallback(cb);
}

ORVIX_API int
getVersion(void) {
    return kVersion;
}

ORVIX_API void
initHMDDevice(int index, int* status) {
    initRender(index, status);
}

ORVIX_API void initHMDRender(int index, int* status) __attribute__((alias("initHMDDevice")));

} // extern "C"
