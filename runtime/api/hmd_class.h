/*
 * HMDClass: the IHMD object of one headset index. It holds only the index and
 * forwards each operation to the runtime's core, as the flat exports do. Live objects are kept in a list
 * until their shutdown operation or destruction.
 */
#pragma once

#include "orvix.h"

#include <cstddef>
#include <cstdint>

namespace orvix {

class HMDClass final : public IHMD {
public:
    explicit HMDClass(int index);
    ~HMDClass() override;

    int initialize(unsigned openGL, void* unused, bool unusedFlag) override;
    void getProjectionMatrices(float** left, float** right, float nearZ, float farZ) override;
    void getDefaultProjectionMatrices(float** left, float** right) override;
    void drawLR(void* left, void* right) override;
    void reserved4(void* unused) override;
    void shutdown() override;
    void getIPD(float* left, float* right) override;
    void getOrientation(float* x, float* y, float* z, float* w) override;
    int initPositionTracker(unsigned unused1, unsigned unused2) override;
    void recenter() override;
    void
    getPositionOrientation(float* x, float* y, float* z, float* qx, float* qy, float* qz, float* qw) override;
    void reserved11(bool unused) override;

private:
    /* Slot 1 and 2: OpenGL matrices, or the left-handed pair of this headset. */
    void projections(float** left, float** right, float nearZ, float farZ);

    int32_t index_;
    uint32_t trackerArgument_ = 0;
    uint32_t openGL_ = 0; // non-zero: OpenGL matrices; zero: the left-handed pair
};

/* A new object for a registered index, or null (also when memory is exhausted). */
IHMD* newHeadsetObject(int index);

/* Number of HMDClass objects created and not yet shut down or destroyed. */
size_t liveHMDObjects();

} // namespace orvix
