/*
 * The registry of connected headsets: the device ids of the serial link in
 * headset index order, one HMDRecord per headset, and the index check that
 * per-headset exports run.
 *
 * One mutex guards the id list, the record list and every field of every record
 * (the fusion state has its own mutex). Connect and disconnect notifications
 * change the lists under it, so an export never reads a record that is being
 * removed. It is never held while the serial link or a host callback runs: the
 * functions given to withRecord/withDevice must be short and must not call out.
 */
#pragma once

#include "tethra.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "api/errors.h"

namespace orvix {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
};

inline constexpr int kDisplayNameSize = 32;

/* Per-headset state, fields in their documented order. */
struct HMDRecord {
    Quaternion orientation;         // latest IMU sample
    Quaternion previousOrientation; // the sample before it
    uint32_t sampleStamp = 0;       // device time stamp of the latest sample
    uint32_t previousSampleStamp = 0;
    int64_t sampleTime = 0; // arrival of the latest sample, steady clock ns
    int32_t ipdLeft = 0;    // raw IPD encoder values
    int32_t ipdRight = 0;
    char leftDisplay[kDisplayNameSize] = "none";
    char rightDisplay[kDisplayNameSize] = "none";
    int32_t panelHeightMm = 0; // EDID image height of the left panel's display; 121 in direct mode
    uint8_t directMode = 0;
    float fusionBlend = 0.1f; // orientation fusion with the position tracker
    std::mutex fusionMutex;
    int32_t calibrationSamples = 0;
    int32_t trackingMode = -1;  // -1 off, 0 tracker only, 1 tracker with IMU, 2 calibrating
    Quaternion lastOrientation; // last result of getHMDQuaternion
    Tethra::Ident ident;

    /* Whether the host last switched the IMU stream on (and the headset agreed): a headset
     * that leaves and comes back gets its stream switched on again. */
    bool imuStreaming = false;

    /* Counts IPD change notifications, so that a slow IPD reply read during
     * initialisation does not overwrite a change that arrived after it. */
    uint32_t ipdChanges = 0;
};

/* Outcome of the index check. */
enum class IndexCheck { Ok, NotInitialized, OutOfRange };

class Registry {
public:
    static Registry& instance();

    /* The index check: runs fn(record, index) under the lock when index is valid and
     * returns true; otherwise reports "HMD is not initialized." or "Out of range."
     * (last error, then the error callback with -1) after releasing the lock and
     * returns false. */
    template <class Fn> bool withRecord(int index, Fn&& fn) {
        IndexCheck check;
        {
            std::lock_guard lock(mutex_);
            check = checkLocked(index);
            if (check == IndexCheck::Ok) {
                fn(*records_[static_cast<size_t>(index)], index);
                return true;
            }
        }
        reportIndexError(check == IndexCheck::NotInitialized ? kNotInitialized : kOutOfRange);
        return false;
    }

    /* Runs fn(record, index) under the lock for the headset of a device id; false,
     * and nothing run, when the id is not registered. Reports nothing. */
    template <class Fn> bool withDevice(int deviceId, Fn&& fn) {
        std::lock_guard lock(mutex_);
        const int index = indexOfLocked(deviceId);
        if (index < 0) {
            return false;
        }
        fn(*records_[static_cast<size_t>(index)], index);
        return true;
    }

    /* Runs fn(record) under the lock for a record held elsewhere (registered or not). */
    template <class Fn> void update(HMDRecord& record, Fn&& fn) {
        std::lock_guard lock(mutex_);
        fn(record);
    }

    /* Runs fn(record, index) under the lock when 0 <= index < count, without reporting. */
    template <class Fn> bool withRecordQuiet(int index, Fn&& fn) {
        std::lock_guard lock(mutex_);
        if (index < 0 || static_cast<size_t>(index) >= records_.size()) {
            return false;
        }
        fn(*records_[static_cast<size_t>(index)], index);
        return true;
    }

    /* The index check without running anything: on success the device id of index. */
    bool checkedDeviceId(int index, int& deviceId);
    /* The index check alone: true when index is valid, else reported as withRecord does. */
    bool checkIndex(int index);
    /* The record of a registered device id, or null. */
    std::shared_ptr<HMDRecord> recordOf(int deviceId);

    size_t count();
    bool empty();

    /* Appends a headset unless its id is registered already; returns its index, or -1. */
    int add(int deviceId, std::shared_ptr<HMDRecord> record);
    /* Removes the headset of a device id; the ones behind it move down. Returns its record,
     * or null when the id is unknown. */
    std::shared_ptr<HMDRecord> remove(int deviceId);
    /* Registers the ids of a discovery pass first, in their order, ahead of any
     * headset announced meanwhile; returns each distinct id with its record (new or
     * already there). */
    std::vector<std::pair<int, std::shared_ptr<HMDRecord>>> registerFound(const std::vector<int>& deviceIds);
    void clear();

private:
    Registry() = default;
    IndexCheck checkLocked(int index) const;
    int indexOfLocked(int deviceId) const;

    std::mutex mutex_;
    std::vector<int> ids_;
    std::vector<std::shared_ptr<HMDRecord>> records_;
};

} // namespace orvix
