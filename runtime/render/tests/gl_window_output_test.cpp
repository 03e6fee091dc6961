/*
 * The two-window output against a display set of the test's own: windows on
 * the panel rectangles, each eye warped into its window as the CPU reference
 * says with the output's shift signs, a missing monitor, the host's binding
 * kept, and the windows closed again.
 */
#include "orvix.h"

#include "display.h"
#include "gl_host.h"
#include "render/gl/gl_window_output.h"
#include "simulated_displays.h"
#include "warp_reference.h"
#include "window.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>

namespace {

namespace pw = platform::window;
namespace pd = platform::display;

// The output's windows take the panel rectangles, so every capture is expected to be kPanelWidth x
// kPanelHeight (1200 x 675), and shownBottomUp checks exactly that.
constexpr int kPanelWidth = 1200; // smaller than a panel, to keep the test quick
constexpr int kPanelHeight = 675;
// Size of the eye patterns and of the reference's texel grid; every U index up to 2559 still fits
// the fine/coarse coding of warp_reference.
constexpr int kTextureWidth = 2560;
constexpr int kTextureHeight = 1440;
constexpr int kTop = 1500; // below where other tests of the run put their windows

// Builds one display-set entry whose rect and mode share the panel size. For example,
// panel("PANEL-A", 4000) puts a 1200 x 675 panel at (4000, 1500).
std::string
panel(const std::string& device, int x) {
    const std::string w = std::to_string(kPanelWidth);
    const std::string h = std::to_string(kPanelHeight);
    return "{\"device\": \"" + device + "\", \"target\": 1, \"rect\": {\"x\": " + std::to_string(x) +
           ", \"y\": " + std::to_string(kTop) + ", \"width\": " + w + ", \"height\": " + h +
           "}, \"mode\": {\"width\": " + w + ", \"height\": " + h +
           ", \"bpp\": 32, \"hz\": 60, \"orientation\": 0}}";
}

void
useDisplays(std::initializer_list<std::string> outputs) {
    std::string json = "{\"outputs\": [";
    for (const auto& output : outputs) {
        // The first entry follows the '[' directly and every later one gets ", " before it, so the
        // list stays valid JSON for any count.
        json += (json.back() == '[' ? "" : ", ") + output;
    }
    auto read = pd::parseDisplaySet(json + "]}");
    ASSERT_EQ(read.error, "");
    // From here the output looks up its panels by device name in this simulated set; TearDown
    // clears it by passing nullptr.
    pd::replaceActiveBackend(std::make_unique<pd::SimulatedDisplays>(std::move(read.outputs)));
}

class GLWindowOutputTest : public GLHostTest {
protected:
    // The output is destroyed first, while the host it was initialized with is still up; the
    // display backend is cleared only after that, and the host last.
    void TearDown() override {
        output_.reset();
        pd::replaceActiveBackend(nullptr);
        GLHostTest::TearDown();
    }

    /* The window of a title, raised so that nothing else of the run covers it while it draws. */
    pw::NativeWindow windowOf(const char* title) {
        // Exactly one match is required. Otherwise a non-fatal failure is added and window 0 is
        // returned, so the test goes on and fails at its later checks.
        const auto found = pw::findWindowsByTitle(host_->display(), title);
        if (found.size() != 1) {
            ADD_FAILURE() << found.size() << " windows titled " << title;
            return 0;
        }
        XRaiseWindow(host_->display(), found[0]);
        return found[0];
    }

    /* What a window shows, rows from the bottom as GL counts them. */
    std::vector<uint8_t> shownBottomUp(pw::NativeWindow window) {
        // XSync waits until the server has handled every request sent so far, so the capture sees
        // what the last frame drew.
        XSync(host_->display(), False);
        const pw::Image shot = pw::captureWindow(host_->display(), window);
        EXPECT_EQ(shot.width, kPanelWidth);
        EXPECT_EQ(shot.height, kPanelHeight);
        // On a wrong size, a black panel-sized buffer is returned so that callers indexing with
        // panel-based offsets stay in range.
        if (shot.width != kPanelWidth ||
            shot.height != kPanelHeight) // failed above; keep the caller's reads safe
            return std::vector<uint8_t>(static_cast<size_t>(kPanelWidth) * kPanelHeight * 3, 0);
        std::vector<uint8_t> rows(shot.rgb.size());
        const size_t stride = static_cast<size_t>(shot.width) * 3;
        // Capture rows run top-down and are flipped here: output row y takes capture row
        // height-1-y, so row 0 receives row 674.
        for (int y = 0; y < shot.height; ++y) {
            std::copy_n(&shot.rgb[static_cast<size_t>(shot.height - 1 - y) * stride], stride,
                        &rows[y * stride]);
        }
        return rows;
    }

    // Each test gets a fresh output; a test may reset it early to check what closing does.
    std::unique_ptr<orvix::render::GLWindowOutput> output_ =
        std::make_unique<orvix::render::GLWindowOutput>();
};

TEST_F(GLWindowOutputTest, WarpsEachEyeIntoItsWindowWithTheOutputsShiftSigns) {
    // PANEL-B starts at 4000 + 1200, so the two panels sit side by side with no gap.
    useDisplays({panel("PANEL-A", 4000), panel("PANEL-B", 5200)});
    ASSERT_EQ(output_->initialize(host_->context(), "PANEL-A", "PANEL-B"), 0);
    // initialize must leave the host's context bound, as it was before the call.
    EXPECT_EQ(pw::currentBinding().context, host_->context());

    const pw::NativeWindow left = windowOf("Kyv left");
    const pw::NativeWindow right = windowOf("Kyv right");
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(host_->display(), right, &attributes));
    EXPECT_EQ(attributes.x, 5200);
    EXPECT_EQ(attributes.y, kTop);
    // override_redirect keeps the window manager from moving the window off its panel rectangle.
    EXPECT_TRUE(attributes.override_redirect);

    float sL = 0.0f;
    float sR = 0.0f;
    getHMDIPDScreenPos(0, &sL, &sR);
    // A zero sR would make the output's +sR and the opposite sign look the same, so a clearly
    // nonzero shift is required first.
    ASSERT_GT(std::fabs(sR), 0.01f);
    const orvix::EyePair lensCentres{sL, sR};

    auto patterns = warptest::createPatterns(kTextureWidth, kTextureHeight);
    warptest::Warped shown[2];
    const GLuint sources[4] = {patterns.fineU, patterns.coarseU, patterns.fineV, patterns.coarseV};
    // Each pattern encodes only one of fine or coarse, U or V, so four frames are drawn, each with
    // the same pattern for both eyes, and each window is captured into that pattern's slot.
    for (int k = 0; k < 4; ++k) {
        output_->drawFrame(sources[k], sources[k], lensCentres);
        ASSERT_EQ(pw::currentBinding().context, host_->context());
        for (int eye = 0; eye < 2; ++eye) {
            std::vector<uint8_t>* images[4] = {&shown[eye].fineU, &shown[eye].coarseU, &shown[eye].fineV,
                                               &shown[eye].coarseV};
            *images[k] = shownBottomUp(eye == 0 ? left : right);
            shown[eye].width = kPanelWidth;
            shown[eye].height = kPanelHeight;
        }
    }
    warptest::deletePatterns(patterns);
    // Left eye: eye -1 with shift -sL, checked at every third pixel in both directions.
    EXPECT_EQ(warptest::compareWithReference(shown[0], -1.0f, -sL, kTextureWidth, kTextureHeight, 3),
              std::vector<std::string>{});
    // The right panel's image moves with +sR here, against -sR in WarpingGL.
    EXPECT_EQ(warptest::compareWithReference(shown[1], 1.0f, sR, kTextureWidth, kTextureHeight, 3),
              std::vector<std::string>{});

    // Each panel shows its own texture.
    const GLuint red = warptest::solidTexture(220, 30, 30);
    const GLuint blue = warptest::solidTexture(30, 30, 220);
    // Distinct solid textures per eye show whether each panel draws its own source or the eyes are
    // swapped.
    output_->drawFrame(red, blue, lensCentres);
    // Byte offset of the centre pixel in a bottom-up RGB buffer: (337 * 1200 + 600) * 3 = 1215000.
    const size_t middle = (static_cast<size_t>(kPanelHeight / 2) * kPanelWidth + kPanelWidth / 2) * 3;
    const auto l = shownBottomUp(left);
    const auto r = shownBottomUp(right);
    EXPECT_EQ(std::vector<uint8_t>(&l[middle], &l[middle] + 3), (std::vector<uint8_t>{220, 30, 30}));
    EXPECT_EQ(std::vector<uint8_t>(&r[middle], &r[middle] + 3), (std::vector<uint8_t>{30, 30, 220}));
    GLuint textures[2] = {red, blue};
    glDeleteTextures(2, textures);
}

TEST_F(GLWindowOutputTest, AMissingMonitorLeavesItsEyeOutAndTheOtherDrawn) {
    useDisplays({panel("PANEL-A", 4000)});
    // A device missing from the display set still counts as success: only the left window is made.
    EXPECT_EQ(output_->initialize(host_->context(), "PANEL-A", "PANEL-GONE"), 0);
    EXPECT_NE(output_->window(0), nullptr);
    EXPECT_EQ(output_->window(1), nullptr);
    EXPECT_TRUE(pw::findWindowsByTitle(host_->display(), "Kyv right").empty());

    const pw::NativeWindow left = windowOf("Kyv left");
    const GLuint green = warptest::solidTexture(20, 200, 40);
    // Zero lens centres are passed; a solid texture shows the same colour at the centre whatever
    // the shift.
    for (int frame = 0; frame < 2; ++frame) {
        output_->drawFrame(green, green, {});
    }
    const auto shown = shownBottomUp(left);
    const size_t middle = (static_cast<size_t>(kPanelHeight / 2) * kPanelWidth + kPanelWidth / 2) * 3;
    EXPECT_EQ(std::vector<uint8_t>(&shown[middle], &shown[middle] + 3), (std::vector<uint8_t>{20, 200, 40}));
    // Drawing with one eye missing must still hand the host its context back.
    EXPECT_EQ(pw::currentBinding().context, host_->context());
    glDeleteTextures(1, &green);
}

TEST_F(GLWindowOutputTest, ClosingTheOutputClosesItsWindowsAndKeepsTheHostsContext) {
    useDisplays({panel("PANEL-A", 4000), panel("PANEL-B", 5200)});
    ASSERT_EQ(output_->initialize(host_->context(), "PANEL-A", "PANEL-B"), 0);
    ASSERT_EQ(pw::findWindowsByTitle(host_->display(), "Kyv left").size(), 1u);
    output_.reset();
    // Without the sync, the title search could still find windows whose destruction the server has
    // not handled yet.
    XSync(host_->display(), False);
    EXPECT_TRUE(pw::findWindowsByTitle(host_->display(), "Kyv left").empty());
    EXPECT_TRUE(pw::findWindowsByTitle(host_->display(), "Kyv right").empty());
    EXPECT_EQ(pw::currentBinding().context, host_->context());
}

TEST_F(GLWindowOutputTest, NeedsTheHostsContextCurrent) {
    useDisplays({panel("PANEL-A", 4000), panel("PANEL-B", 5200)});
    auto other = pw::OffscreenContext::create(nullptr, true);
    ASSERT_NE(other, nullptr);
    // A context that is not the current one is refused with -1, and no window is left behind.
    EXPECT_EQ(output_->initialize(other->context(), "PANEL-A", "PANEL-B"), -1);
    EXPECT_TRUE(pw::findWindowsByTitle(host_->display(), "Kyv left").empty());
    EXPECT_EQ(output_->window(0), nullptr);
}

} // namespace
