// Test fixture: an EFX_Factory initialised on the default device (the null backend in tests),
// and ownership helpers for the wrappers the tests create.
#pragma once

#include "sonivale/efx_3d_source.h"
#include "sonivale/efx_context.h"
#include "sonivale/efx_effect_slot.h"
#include "sonivale/efx_factory.h"

#include <gtest/gtest.h>

#include <memory>

namespace sonivale::test {

struct ReleaseDeleter {
    void operator()(EFX_Base* object) const { SafeRelease(object); }
};
template <typename T> using Owned = std::unique_ptr<T, ReleaseDeleter>;

// A factory with `Sends` aux sends requested; sources the test owns die before the factory.
template <int Sends = 4> class FactoryFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(factory.Initialize(Sends)) << factory.GetMessage();
        factory.ClearMessage();
    }

    EFX_Factory factory;
};

} // namespace sonivale::test
