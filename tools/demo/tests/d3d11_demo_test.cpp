/*
 * orvix-demo as a Direct3D 11 host, end to end: hmdsim on a pty, the demo
 * rendering a few frames through the Direct3D output on the simulated panel
 * displays, and the eye windows' PNGs it writes read back and looked at.
 */
#include "hmdsim_process.h"

#include <png.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    std::array<int, 3> at(int x, int y) const {
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

Picture
readPng(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Picture picture;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return picture;
    image.format = PNG_FORMAT_RGB;
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
        picture.width = static_cast<int>(image.width);
        picture.height = static_cast<int>(image.height);
    }
    png_image_free(&image);
    return picture;
}

struct RunResult {
    int status = -1;
    std::string output;
};

RunResult
run(const std::string& command) {
    RunResult result;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, n);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

class D3D11DemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/orvix-d3d11-demo-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

TEST_F(D3D11DemoTest, EyeWindowsShowTheWarpedRoomWithTheIpdReadout) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display";
    // The IPD changes every half second, so the read-out is up when the windows are read.
    HmdsimProcess hmdsim(HMDSIM_PATH, {"--link", (dir_ / "hmd").string(), "--motion", "yaw", "--yaw", "45",
                                       "--ipd-every", "500"});
    ::setenv("TETHRA_PORTS", ("5=" + (dir_ / "hmd").string()).c_str(), 1);
    ::setenv("ORVIX_DISPLAYS", DEMO_DISPLAYS, 1);

    const RunResult demo = run(std::string(ORVIX_DEMO_PATH) +
                               " --seconds 0 --output d3d11 --render 4 --png " + (dir_ / "out").string());
    ASSERT_EQ(demo.status, 0) << demo.output;
    EXPECT_NE(demo.output.find("ms per frame"), std::string::npos) << demo.output;

    std::array<Picture, 2> eyes;
    const char* files[2] = {"d3d11-left.png", "d3d11-right.png"};
    for (int eye = 0; eye < 2; ++eye) {
        SCOPED_TRACE(files[eye]);
        const Picture& picture = eyes[eye] = readPng(dir_ / "out" / files[eye]);
        // The eye window covers its panel display as the runtime turned it: landscape, like the
        // swap chain, so the image is not squeezed.
        ASSERT_EQ(picture.width, 2560);
        ASSERT_EQ(picture.height, 1440);

        // Beyond the lens, at the panel's outer top corner, the warp leaves black; inside, the
        // room shows in many colours.
        EXPECT_EQ(picture.at(eye == 0 ? 2 : picture.width - 3, 2), (std::array<int, 3>{0, 0, 0}));
        std::set<int> colours;
        int readout = 0;
        int room = 0;
        int sampled = 0;
        for (int y = 0; y < picture.height; y += 2) {
            for (int x = 0; x < picture.width; x += 2) {
                const auto c = picture.at(x, y);
                colours.insert(c[0] << 16 | c[1] << 8 | c[2]);
                // The read-out's green is far greener than anything in the room.
                if (c[1] > 200 && c[0] < 80 && c[2] < 80)
                    ++readout;
                else if (c[0] + c[1] + c[2] > 60)
                    ++room;
                ++sampled;
            }
        }
        EXPECT_GT(colours.size(), 200u);
        EXPECT_GT(room, sampled / 2) << "the room covers too little of the eye window";
        EXPECT_GT(readout, 50) << "no green IPD read-out";
    }
    // The eyes see the room from two places.
    EXPECT_NE(eyes[0].rgb, eyes[1].rgb);
}

} // namespace
