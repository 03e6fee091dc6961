/*
 * A driver library that answers every query but one, for the loader's test.
 */
#include "dm_abi.h"

namespace {
platform::dmdriver::Status
failing() {
    return platform::dmdriver::kStatusError;
}
} // namespace

extern "C" __attribute__((visibility("default"))) void*
orvix_dm_query_interface(uint32_t id) {
    if (id == static_cast<uint32_t>(platform::dmdriver::Entry::waitEvent))
        return nullptr;
    return reinterpret_cast<void*>(&failing);
}
