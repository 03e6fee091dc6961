/*
 * The VR client finding and starting a runtime library: each way it can fail,
 * then a started simulated runtime serving the system interface.
 */
#include "vr_client.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The steps must run in this order, because the client's state is process-wide; ORVIXT_VRSIM_PATH
// must name the built simulated runtime.
TEST(VrClient, FindsTheRuntimeAndStartsItOnlyWithAScene) {
    const char* simulated = std::getenv("ORVIXT_VRSIM_PATH");
    ASSERT_NE(simulated, nullptr);
    char pattern[] = "/tmp/vr-client-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path folder = pattern;

    vr::EVRInitError error = vr::VRInitError_None;
    // Before any successful start, every interface request is refused with NotInitialized.
    EXPECT_EQ(vr::VR_GetGenericInterface(vr::IVRSystem_Version, &error), nullptr);
    EXPECT_EQ(error, vr::VRInitError_Init_NotInitialized);

    // This library path does not exist, so nothing can be opened.
    setenv("ORVIXT_VR_RUNTIME", (folder / "missing.so").c_str(), 1);
    EXPECT_EQ(vr::VR_InitInternal(&error, vr::VRApplication_Other), 0u);
    EXPECT_EQ(error, vr::VRInitError_Init_VRClientDLLNotFound);

    // This library opens but exports no factory symbol, so the client closes it again and reports
    // FactoryNotFound.
    setenv("ORVIXT_VR_RUNTIME", "libm.so.6", 1); // loads, but is no runtime
    EXPECT_EQ(vr::VR_InitInternal(&error, vr::VRApplication_Other), 0u);
    EXPECT_EQ(error, vr::VRInitError_Init_FactoryNotFound);

    setenv("ORVIXT_VR_RUNTIME", simulated, 1);
    // This time the runtime itself loads, and the client keeps its core; without a scene variable
    // it is the runtime's Init that fails.
    unsetenv("ORVIXT_VR_SCENE");
    EXPECT_EQ(vr::VR_InitInternal(&error, vr::VRApplication_Other), 0u);
    EXPECT_EQ(error, vr::VRInitError_Init_InstallationNotFound);
    // A failed start leaves no token.
    EXPECT_EQ(vr::VR_GetInitToken(), 0u);

    const fs::path scene = folder / "scene.json";
    // Truncated JSON makes Init fail with InstallationCorrupt instead.
    std::ofstream(scene) << R"({ "devices": [ { "index": 1, "class": 3, "position": [0, 0 )";
    setenv("ORVIXT_VR_SCENE", scene.c_str(), 1);
    EXPECT_EQ(vr::VR_InitInternal(&error, vr::VRApplication_Other), 0u);
    EXPECT_EQ(error, vr::VRInitError_Init_InstallationCorrupt);

    std::ofstream(scene) << R"({ "devices": [ { "index": 1, "class": 3, "position": [0, 0, 0] } ] })";
    const uint32_t token = vr::VR_InitInternal(&error, vr::VRApplication_Other);
    EXPECT_NE(token, 0u);
    EXPECT_EQ(error, vr::VRInitError_None);
    EXPECT_EQ(vr::VR_GetInitToken(), token);
    // A second start while running returns the same token, with no new Init.
    EXPECT_EQ(vr::VR_InitInternal(&error, vr::VRApplication_Other), token);

    auto* system = static_cast<vr::IVRSystem*>(vr::VR_GetGenericInterface(vr::IVRSystem_Version, &error));
    ASSERT_NE(system, nullptr);
    // Class 3 in the scene file is a generic tracker.
    EXPECT_EQ(system->GetTrackedDeviceClass(1), vr::TrackedDeviceClass_GenericTracker);
    // A version string the runtime does not serve is refused with InterfaceNotFound.
    EXPECT_EQ(vr::VR_GetGenericInterface("IVRSystem_014", &error), nullptr);
    EXPECT_EQ(error, vr::VRInitError_Init_InterfaceNotFound);
    fs::remove_all(folder);
}

} // namespace
