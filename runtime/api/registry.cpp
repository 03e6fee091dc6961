/*
 * Registry storage and the list operations behind the connect and disconnect
 * notifications. Device ids of any value are looked up by a search of the id
 * list, which stays short (one entry per headset).
 */
#include "api/registry.h"

#include <algorithm>

namespace orvix {

Registry&
Registry::instance() {
    // Never destroyed: the serial link's threads may still deliver a notification
    // while the process unloads the library.
    static Registry* registry = new Registry();
    return *registry;
}

IndexCheck
Registry::checkLocked(int index) const {
    if (ids_.empty()) {
        return IndexCheck::NotInitialized;
    }
    if (index < 0 || static_cast<size_t>(index) >= ids_.size()) {
        return IndexCheck::OutOfRange;
    }
    return IndexCheck::Ok;
}

int
Registry::indexOfLocked(int deviceId) const {
    const auto it = std::find(ids_.begin(), ids_.end(), deviceId);
    return it == ids_.end() ? -1 : static_cast<int>(it - ids_.begin());
}

bool
Registry::checkedDeviceId(int index, int& deviceId) {
    return withRecord(index, [&](HMDRecord&, int i) { deviceId = ids_[static_cast<size_t>(i)]; });
}

bool
Registry::checkIndex(int index) {
    return withRecord(index, [](HMDRecord&, int) {});
}

std::shared_ptr<HMDRecord>
Registry::recordOf(int deviceId) {
    std::lock_guard lock(mutex_);
    const int index = indexOfLocked(deviceId);
    return index < 0 ? nullptr : records_[static_cast<size_t>(index)];
}

size_t
Registry::count() {
    std::lock_guard lock(mutex_);
    return ids_.size();
}

bool
Registry::empty() {
    return count() == 0;
}

int
Registry::add(int deviceId, std::shared_ptr<HMDRecord> record) {
    std::lock_guard lock(mutex_);
    if (indexOfLocked(deviceId) >= 0) {
        return -1;
    }
    ids_.push_back(deviceId);
    records_.push_back(std::move(record));
    return static_cast<int>(ids_.size()) - 1;
}

std::shared_ptr<HMDRecord>
Registry::remove(int deviceId) {
    std::lock_guard lock(mutex_);
    const int index = indexOfLocked(deviceId);
    if (index < 0) {
        return nullptr;
    }
    ids_.erase(ids_.begin() + index);
    std::shared_ptr<HMDRecord> removed = std::move(records_[static_cast<size_t>(index)]);
    records_.erase(records_.begin() + index);
    // The caller releases the record outside the lock, unless initialisation still holds it.
    return removed;
}

std::vector<std::pair<int, std::shared_ptr<HMDRecord>>>
Registry::registerFound(const std::vector<int>& deviceIds) {
    std::vector<std::pair<int, std::shared_ptr<HMDRecord>>> found;
    std::lock_guard lock(mutex_);
    std::vector<int> ids;
    std::vector<std::shared_ptr<HMDRecord>> records;
    for (int id : deviceIds) {
        if (std::find(ids.begin(), ids.end(), id) != ids.end()) {
            continue;
        }
        const int existing = indexOfLocked(id);
        auto record = existing >= 0 ? records_[static_cast<size_t>(existing)] : std::make_shared<HMDRecord>();
        ids.push_back(id);
        records.push_back(record);
        found.emplace_back(id, std::move(record));
    }
    // Headsets announced by the scan thread while discovery ran, and not found by it, stay behind.
    for (size_t i = 0; i < ids_.size(); ++i) {
        if (std::find(ids.begin(), ids.end(), ids_[i]) == ids.end()) {
            ids.push_back(ids_[i]);
            records.push_back(records_[i]);
        }
    }
    ids_ = std::move(ids);
    records_ = std::move(records);
    return found;
}

void
Registry::clear() {
    std::vector<std::shared_ptr<HMDRecord>> released;
    {
        std::lock_guard lock(mutex_);
        ids_.clear();
        released.swap(records_);
    }
}

} // namespace orvix
