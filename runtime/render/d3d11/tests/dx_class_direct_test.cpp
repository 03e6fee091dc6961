/*
 * Eyes in direct mode on the simulated driver: every set-up failure gives its
 * message and title, the acquire statuses that leave the display usable go on
 * with theirs, frames flip the four surfaces in turn, the flipped surface
 * shows the eye image turned to the portrait panel, and shutdown gives the
 * displays back.
 */
#include <gtest/gtest.h>

#include "dmsim_fixture.h"
#include "message_box.h"
#include "render/d3d11/dx_class.h"
#include "testing/gl_driver_pin.h"

#include <png.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace orvix::render::d3d11;

// One captured message box.
struct Box {
    std::string title, text;
};

// The handler registered in SetUp: context is the fixture's boxes_, so every message box raised
// during a test is appended there, in order, instead of being shown.
void
collect(const char* title, const char* text, void* context) {
    static_cast<std::vector<Box>*>(context)->push_back({title, text});
}

class DirectModeEyes : public testing::Test {
protected:
    void SetUp() override {
        platform::window::testing::pinGlDriver();
        // Without a hardware device, this ASSERT in SetUp stops the test before any case runs.
        ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0,
                                    D3D11_SDK_VERSION, device_.out(), nullptr, nullptr),
                  S_OK);
        platform::setMessageBoxHandler(collect, &boxes_);
    }
    // The handler is cleared before the fixture and its boxes_ vector are destroyed.
    void TearDown() override { platform::setMessageBoxHandler(nullptr, nullptr); }

    /* Sets up both eyes (left first, as the render thread does); their results. */
    std::pair<bool, bool> initializeBoth(DXClass& left, DXClass& right, int panelValue = 3) {
        // The two calls differ only in the fourth argument, 0 for the left eye and 1 for the
        // right, which the other tests also use for the right eye alone.
        const bool l = left.initialize(device_.get(), panelValue, 0, 0, true, false);
        const bool r = right.initialize(device_.get(), panelValue, 0, 1, true, false);
        return {l, r};
    }

    // Each test configures the simulated driver with a JSON text and checks the lines it records,
    // read back through lines(prefix).
    dmtest::SimulatedDriver driver_;
    ComRef<ID3D11Device> device_;
    std::vector<Box> boxes_;
};

// A single display, id 0x1001, with one portrait mode of 1440 x 2560.
const char kOneDisplay[] =
    R"({"displays": [{"id": "0x1001", "modes": [{"width": 1440, "height": 2560, "refresh": 90, "format": 21}]}]})";

TEST_F(DirectModeEyes, SetUpFailuresAndIgnoredAcquireStatuses) {
    struct Case {
        std::string config;
        bool initialised;
        const char* title;
        std::string text; // each eye's message
    };
    const std::string oneDisplay = "Only 1 DM-enabled displays found during displayId values readout using "
                                   "NvAPI_DISP_EnumerateDirectModeDisplays().\n";
    // Each case gives a driver configuration, whether both eyes initialise, and the title and text
    // each eye shows. Acquire statuses -208 and -214 still initialise and report "ignored", while
    // -1 fails. Statuses are printed as 32-bit hex, so -5 appears as 0xfffffffb.
    const Case cases[] = {
        {kOneDisplay, false, "DXClass::FindDmDisplay", oneDisplay},
        {R"({"displays": []})", false, "DXClass::FindDmDisplay",
         "No DM-enabled displays found during displayIds count readout using "
         "NvAPI_DISP_EnumerateDirectModeDisplays(). Ensure Direct Mode is enabled.\n"},
        {R"({"statuses": {"enable": -1}})", false, "DXClass::Initialize",
         "NvAPI_DISP_EnableDirectMode failed with error=0xffffffff."},
        {R"({"statuses": {"enumerate": -5}})", false, "DXClass::FindDmDisplay",
         "Failed to query for displayIds count with error=0xfffffffb\n"},
        {R"({"statuses": {"modes": -150}})", false, "D3D11Mode::InitializeDirectMode",
         "Failed to query for dispaly modes count for displayId=0x%x with error=0xffffff6a"},
        {R"({"statuses": {"acquire": -208}})", true, "D3D11Mode::InitializeDirectMode",
         "Acquire left display access error=0xffffff30 ignored.\n"},
        {R"({"statuses": {"acquire": -214}})", true, "D3D11Mode::InitializeDirectMode",
         "Acquire left display access error=0xffffff2a ignored.\n"},
        {R"({"statuses": {"acquire": -1}})", false, "D3D11Mode::InitializeDirectMode",
         "Failed to acquire left display access with error=0xffffffff.\n"},
        {R"({"statuses": {"set-mode": -5}})", false, "D3D11Mode::InitializeDirectMode",
         "Fialed to set display mode with error=0xfffffffb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        // Each case reconfigures the driver and uses fresh DXClass objects with an empty box list,
        // so no state carries over between cases.
        driver_.configure(c.config);
        boxes_.clear();
        DXClass left, right;
        EXPECT_EQ(initializeBoth(left, right), std::make_pair(c.initialised, c.initialised));
        // Each eye shows exactly one box, whether it fails or reports an ignored status.
        ASSERT_EQ(boxes_.size(), 2u);
        const unsigned ids[2] = {0x1002, 0x1001}; // the left eye takes the second display
        for (size_t eye = 0; eye < 2; ++eye) {
            char text[256];
            // Texts with %x get the eye's display id, the left eye using 0x1002 and the right
            // 0x1001; the other texts pass through snprintf unchanged.
            std::snprintf(text, sizeof text, c.text.c_str(), ids[eye]);
            EXPECT_EQ(boxes_[eye].title, c.title);
            EXPECT_EQ(boxes_[eye].text, text);
        }
    }
}

TEST_F(DirectModeEyes, FailingSurfaceNamesItsNumberAndDisplay) {
    // The expected text below ties this configuration to surface #2 of display 0x1001.
    driver_.configure(R"({"statuses": {"create-surface": {"status": -5, "after": 2}}})");
    DXClass right;
    EXPECT_FALSE(right.initialize(device_.get(), 4, 0, 1, true, false));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].title, "D3D11Mode::InitializeDirectMode");
    EXPECT_EQ(boxes_[0].text,
              "Failed to create private surface #2 for displayId=0x1001 with error=0xfffffffb.");
    // Shutdown after the failed set-up still releases the display that was acquired, exactly once.
    right.shutdown();
    EXPECT_EQ(driver_.lines("release 0x1001").size(), 1u) << "an acquired display is given back";
}

TEST_F(DirectModeEyes, FramesFlipTheFourSurfacesInTurnAndShutdownReleasesBoth) {
    DXClass left, right;
    ASSERT_EQ(initializeBoth(left, right), std::make_pair(true, true));
    EXPECT_TRUE(boxes_.empty());
    std::vector<std::string> surfaces;
    // Surface handles are taken from the create-surface lines by cutting off the prefix; the right
    // eye's display gets four of them.
    for (const std::string& line : driver_.lines("create-surface 0x1001 "))
        surfaces.push_back(line.substr(std::string("create-surface 0x1001 ").size()));
    ASSERT_EQ(surfaces.size(), 4u);
    // Over five presents, surfaceIndex runs 0, 1, 2, 3, 0, and the flip lines name the surfaces in
    // the same order, wrapping back to the first.
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_EQ(right.renderer()->mode()->surfaceIndex(), frame % 4);
        EXPECT_TRUE(right.present());
    }
    std::vector<std::string> expected;
    for (int i : {0, 1, 2, 3, 0})
        expected.push_back("flip 0x1001 " + surfaces[i]);
    EXPECT_EQ(driver_.lines("flip 0x1001"), expected);

    left.shutdown();
    right.shutdown();
    // Each display is released once, with status 0, and no box is shown.
    EXPECT_EQ(driver_.lines("release 0x1002 status=0").size(), 1u);
    EXPECT_EQ(driver_.lines("release 0x1001 status=0").size(), 1u);
    EXPECT_TRUE(boxes_.empty());
}

/* A 2560 x 1440 eye image in four coloured quadrants. */
enum Colour : uint32_t {
    // On a little-endian machine the lowest byte is the first channel in memory, so red 0xFF0000FF
    // reads as R 255, G 0, B 0, A 255. This matches R8G8B8A8 and the RGBA words readPng returns,
    // so pixels compare as whole words.
    red = 0xFF0000FF,
    green = 0xFF00FF00,
    blue = 0xFFFF0000,
    white = 0xFFFFFFFF,
    black = 0xFF000000
};

ComRef<ID3D11Texture2D>
quadrantImage(ID3D11Device* device) {
    std::vector<uint32_t> pixels(2560 * 1440);
    for (size_t y = 0; y < 1440; ++y)
        for (size_t x = 0; x < 2560; ++x)
            pixels[y * 2560 + x] = y < 720 ? (x < 1280 ? red : green) : (x < 1280 ? blue : white);
    D3D11_TEXTURE2D_DESC desc{};
    desc.Width = 2560;
    desc.Height = 1440;
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc = {1, 0};
    desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    // The row pitch is 2560 pixels of 4 bytes each, one uint32_t per pixel.
    const D3D11_SUBRESOURCE_DATA data{pixels.data(), 2560 * 4, 0};
    ComRef<ID3D11Texture2D> texture;
    EXPECT_EQ(device->CreateTexture2D(&desc, &data, texture.out()), S_OK);
    return texture;
}

/* The RGBA pixels of a dumped surface (width x height), empty when it cannot be read. */
std::vector<uint32_t>
readPng(const std::string& path, uint32_t& width, uint32_t& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // Any read failure returns an empty vector and leaves width and height as they were, so the
    // size ASSERTs that follow fail.
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    // The format is set after the header read, so finish_read converts to four 8-bit channels; a
    // row stride of 0 means packed rows of width pixels.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    width = image.width;
    height = image.height;
    return pixels;
}

TEST_F(DirectModeEyes, FlippedSurfaceShowsTheImageTurnedByThePanelValue) {
    // The dump variable gives the simulated driver the test's directory; the surface image is read
    // from there after shutdown.
    setenv("ORVIX_DMSIM_DUMP", driver_.dir().c_str(), 1);
    driver_.configure("{}");
    const ComRef<ID3D11Texture2D> image = quadrantImage(device_.get());
    struct Case {
        int panelValue;
        // The panel's quarters at (-0.5, 0.5), (0.5, 0.5), (-0.5, -0.5), (0.5, -0.5) of its
        // width and height (y up), then its corner.
        std::array<uint32_t, 5> expected;
    };
    // With panel value 3, the panel's upper-left quarter shows the image's upper-right (green)
    // quadrant; with 4 it shows the lower-left (blue) one.
    const Case cases[] = {
        {3, {green, white, red, blue, green}}, // a quarter turn counter-clockwise
        {4, {blue, red, white, green, blue}},  // a quarter turn clockwise
        {0, {red, green, blue, white, black}}, // no turn: narrowed to 9/16 and cut top and bottom
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panelValue);
        // Reconfiguring for each case gives every eye a freshly configured driver.
        driver_.configure("{}");
        DXClass right;
        ASSERT_TRUE(right.initialize(device_.get(), c.panelValue, 0, 1, true, false));
        right.setTexture(image.get());
        // Drawing without warp uses the pass-through program, so the dump shows only the scaled
        // and turned quad.
        ASSERT_TRUE(right.renderer()->renderWithoutWarp());
        right.shutdown();
        uint32_t width = 0, height = 0;
        const std::vector<uint32_t> shot = readPng(driver_.dir() + "/display-1001.png", width, height);
        ASSERT_EQ(width, 1440u);
        ASSERT_EQ(height, 2560u);
        const auto at = [&](float x, float y) {
            // Panel coordinates from -1 to 1, with y up, map to pixels: (-0.5, 0.5) gives column
            // 360 and row 640, and the corner (-0.97, 0.97) gives column 21 and row 38.
            const auto px = static_cast<size_t>((x + 1) / 2 * 1440);
            const auto py = static_cast<size_t>((1 - y) / 2 * 2560);
            return shot[py * 1440 + px];
        };
        EXPECT_EQ(at(-0.5f, 0.5f), c.expected[0]);
        EXPECT_EQ(at(0.5f, 0.5f), c.expected[1]);
        EXPECT_EQ(at(-0.5f, -0.5f), c.expected[2]);
        EXPECT_EQ(at(0.5f, -0.5f), c.expected[3]);
        EXPECT_EQ(at(-0.97f, 0.97f), c.expected[4]);
    }
    // The variable is removed so later tests do not dump surfaces.
    unsetenv("ORVIX_DMSIM_DUMP");
}

} // namespace
