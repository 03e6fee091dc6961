/*
 * The library across processes, driven through orvixt-probe: a process without a
 * VR system, and the calibration file written by one process and loaded by the next.
 */
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include <array>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using orvixt_test::TempFolder;

// A tracker turned and tilted, away from the origin; a controller.
const char* kScene = R"({ "devices": [
    { "index": 1, "class": 3, "position": [0.5, 1.4, -0.3], "rotation": [0.1, 0.3, 0.0, 0.948683] },
    { "index": 2, "class": 2, "position": [0.3, 1.2, -0.4] } ] })";

// Each test gets a fresh folder. The environment points the library's data, Steam configuration
// and haptic log into that folder, and the probe child started by popen inherits it.
class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The overwrite flag 1 replaces any value left by an earlier test in the same process.
        setenv("ORVIXT_DATA_DIR", (folder_.path() / "data").c_str(), 1);
        setenv("ORVIXT_STEAM_CONFIG", (folder_.path() / "steam").c_str(), 1);
        setenv("ORVIXT_VR_HAPTIC_LOG", (folder_.path() / "haptics.txt").c_str(), 1);
        unsetenv("ORVIXT_VR_RUNTIME");
        useScene(kScene);
    }

    // A null scene removes the variable, and the tests use that to run without a VR system.
    void useScene(const char* scene) {
        if (scene)
            setenv("ORVIXT_VR_SCENE", folder_.write("scene.json", scene).c_str(), 1);
        else
            unsetenv("ORVIXT_VR_SCENE");
    }

    // Runs orvixt-probe with the arguments; returns its output lines.
    std::vector<std::string> probe(const std::string& arguments) {
        const char* program = std::getenv("ORVIXT_PROBE");
        EXPECT_NE(program, nullptr) << "ORVIXT_PROBE names the orvixt-probe program (set by ctest)";
        FILE* pipe = popen((std::string(program) + " " + arguments).c_str(), "r");
        EXPECT_NE(pipe, nullptr);
        std::vector<std::string> lines;
        char line[4096];
        // Each probe line ends in a newline, and pop_back drops it before the lines are compared.
        while (pipe && std::fgets(line, sizeof line, pipe)) {
            lines.emplace_back(line);
            lines.back().pop_back();
        }
        // pclose returns the probe's exit status. A probe exit of 2, for bad arguments or an
        // unknown command, fails the test here.
        EXPECT_EQ(pipe ? pclose(pipe) : -1, 0) << arguments;
        return lines;
    }

    std::filesystem::path calibrationFile() const { return folder_.path() / "data/kyv/cal"; }

    TempFolder folder_;
};

// Before init, get_tracked_ids leaves count at the probe's -1. After a failed init, commands still
// echo their line, poses stay zero or untouched, and no file is created.
TEST_F(ProcessTest, WithoutAVrSystemNothingIsReportedOrWritten) {
    useScene(nullptr);
    const std::vector<std::string> expected = {
        "ids 2 -1", // before init nothing is written
        "init false",     "ids 2 -1",       "pose untouched", "tracked 1 false 0 0 0 0 0 0 0",
        "status 1 false", "haptic 2 0 100", "calib",
    };
    EXPECT_EQ(probe("ids 2 init ids 2 pose tracked 1 status 1 haptic 2 0 100 calib"), expected);
    EXPECT_FALSE(std::filesystem::exists(calibrationFile()));
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "haptics.txt"));
}

// The probe prints two lines, init and calibn. The file holds exactly four floats: x, y lowered by
// 0.13, z and the heading. Reading into five floats checks that there are no more than 16 bytes.
TEST_F(ProcessTest, PositionCalibrationStoresAZeroHeading) {
    EXPECT_EQ(probe("init calibn").size(), 2u);
    std::ifstream in(calibrationFile(), std::ios::binary);
    std::array<float, 5> values{};
    in.read(reinterpret_cast<char*>(values.data()), sizeof values);
    ASSERT_EQ(in.gcount(), 16);
    EXPECT_FLOAT_EQ(values[0], 0.5f);
    EXPECT_FLOAT_EQ(values[1], 1.4f - 0.13f);
    EXPECT_FLOAT_EQ(values[2], -0.3f);
    // The heading must be +0, not -0, so the bit pattern is checked rather than the value.
    EXPECT_EQ(std::bit_cast<uint32_t>(values[3]), 0u); // the float +0, all bits clear
}

// The first run prints init, pose, calib, pose, tracked, tracked and controller, which is seven
// lines. The second run, minus its init line, must match the first from its post-calibration pose
// onward, to nine significant digits.
TEST_F(ProcessTest, ACalibrationReloadedByTheNextProcessReproducesThePoses) {
    const auto first = probe("init pose calib pose tracked 1 tracked 2 controller 2");
    ASSERT_EQ(first.size(), 7u);
    EXPECT_NE(first[1], first[3]); // the calibration moved the pose
    EXPECT_EQ(first[4].rfind("tracked 1 true ", 0), 0u);

    const auto second = probe("init pose tracked 1 tracked 2 controller 2");
    const std::vector<std::string> expected(first.begin() + 3, first.end());
    EXPECT_EQ(std::vector<std::string>(second.begin() + 1, second.end()), expected);
}

// Class 2 is a controller and there is no class 3 tracker. With nothing to calibrate against,
// calib and calibn change nothing and write no file.
TEST_F(ProcessTest, WithoutATrackerCalibrationChangesNothing) {
    useScene(R"({ "devices": [ { "index": 2, "class": 2, "position": [0.3, 1.2, -0.4] } ] })");
    const std::vector<std::string> expected = {"init true", "calib", "calibn", "pose untouched"};
    EXPECT_EQ(probe("init calib calibn pose"), expected);
    EXPECT_FALSE(std::filesystem::exists(calibrationFile()));
}

// Two bad files are written: one of full length (16 bytes) and one of 5 bytes. Each must give the
// same output as running with no file at all.
TEST_F(ProcessTest, AGarbledCalibrationFileRunsUncalibrated) {
    const auto clean = probe("init pose");
    folder_.write("data/kyv/cal", std::string("\xff\xff\xff\x7f", 4) + "123456789012");
    EXPECT_EQ(probe("init pose"), clean);
    folder_.write("data/kyv/cal", "short");
    EXPECT_EQ(probe("init pose"), clean);
}

} // namespace
