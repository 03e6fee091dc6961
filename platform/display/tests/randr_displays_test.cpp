/*
 * The RandR backend against real X servers. Read-only checks run on the
 * server in DISPLAY (the test run's Xvfb), which other tests share; checks that
 * change modes or output properties run on a private Xvfb started here.
 */
#include "randr_displays.h"
#include "edid_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace pd = platform::display;

namespace {

// Compares all five Settings fields, so a change to any one of them counts as a difference.
bool
same(const pd::Settings& a, const pd::Settings& b) {
    return a.width == b.width && a.height == b.height && a.orientation == b.orientation &&
           a.bitsPerPixel == b.bitsPerPixel && a.frequency == b.frequency;
}

// An Xvfb server of our own, stopped when the object goes.
class PrivateXServer {
public:
    // Starts Xvfb with -displayfd and learns its display number through a pipe. If pipe, fork or
    // exec fails, or no number arrives, name() stays empty and the test skips.
    PrivateXServer() {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        // When fork fails, pid_ is -1. The read loop below then never runs, and the destructor
        // sends no signal.
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM); // no server outlives a test that dies
            close(fds[0]);
            // Both the server's output and its errors go to /dev/null, so they stay out of the
            // test log.
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            dup2(null, STDOUT_FILENO);
            const std::string fd = std::to_string(fds[1]);
            // -displayfd makes Xvfb choose a free display number and write it to the pipe, so this
            // server cannot clash with the shared one in DISPLAY. RANDR is enabled explicitly for
            // the backend.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "2560x1600x24", "-nolisten",
                   "tcp", "+extension", "RANDR", static_cast<char*>(nullptr));
            // Reached only if exec failed. The parent then sees end of file with no number, and
            // _exit avoids running the forked copy's test-framework cleanup.
            _exit(127);
        }
        // The parent closes its copy of the write end so that a child that exits early causes end
        // of file instead of a wait until the timeout.
        close(fds[1]);
        // The server writes the number, then a line feed; it dies if the pipe is closed in between,
        // so the pipe stays open for the server's life.
        numberPipe_ = fds[0];
        std::string number;
        char c = 0;
        pollfd ready{numberPipe_, POLLIN, 0};
        // Reads one byte at a time, waiting up to 10 s for each, until a line feed. A timeout, end
        // of file or read error ends the loop early. For example, "3\n" gives the name ":3".
        while (pid_ > 0 && poll(&ready, 1, 10000) == 1 && read(numberPipe_, &c, 1) == 1 && c != '\n') {
            number += c;
        }
        // Only a complete line with at least one character counts. A loop cut short leaves c as
        // something other than '\n'.
        if (c == '\n' && !number.empty()) {
            name_ = ":" + number;
        }
    }
    // The server is killed and reaped before the pipe is closed, which keeps the pipe open for the
    // server's whole life.
    ~PrivateXServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (numberPipe_ >= 0) {
            close(numberPipe_);
        }
    }
    const std::string& name() const { return name_; } // empty when the server did not start

private:
    pid_t pid_ = -1;
    int numberPipe_ = -1;
    std::string name_;
};

// The test's own view of the private server, to prepare modes and properties as a driver would.
struct XSetup {
    Display* display = nullptr;
    Window root = 0;
    RROutput output = 0;

    // A connection separate from the backend's. Modes and properties made here reach the backend
    // only through the server, as another client's changes would.
    explicit XSetup(const std::string& name) : display(XOpenDisplay(name.c_str())) {
        if (!display) {
            return;
        }
        root = DefaultRootWindow(display);
        XRRScreenResources* res = XRRGetScreenResources(display, root);
        // Uses the screen's first output, or 0 when there is none. The test asserts that it is
        // non-zero before using it.
        output = res->noutput > 0 ? res->outputs[0] : 0;
        XRRFreeScreenResources(res);
    }
    ~XSetup() {
        if (display) {
            XCloseDisplay(display);
        }
    }

    // Adds a mode named like "1920x1080@60" to the output. Blanking is fixed at 160 columns and 40
    // lines, and the dot clock is hTotal x vTotal x hz. For 1920x1080@60 that is 2080 x 1120 x 60
    // = 139,776,000, which divides back to exactly 60 Hz.
    void addMode(unsigned width, unsigned height, unsigned hz) {
        const std::string name =
            std::to_string(width) + "x" + std::to_string(height) + "@" + std::to_string(hz);
        XRRModeInfo info{};
        info.width = width;
        info.height = height;
        info.hTotal = width + 160;
        info.vTotal = height + 40;
        info.dotClock = static_cast<unsigned long>(info.hTotal) * info.vTotal * hz;
        // The name points into a local string that lives until this function returns, which covers
        // the XRRCreateMode call.
        info.name = const_cast<char*>(name.c_str());
        info.nameLength = static_cast<unsigned>(name.size());
        const RRMode mode = XRRCreateMode(display, root, &info);
        XRRAddOutputMode(display, output, mode);
        // XSync makes the server handle the requests before the backend's connection looks for the
        // mode.
        XSync(display, False);
    }

    void setEdid(const std::vector<uint8_t>& bytes) {
        const Atom edid = XInternAtom(display, "EDID", False);
        // The EDID is stored as 8-bit INTEGER items, and PropModeReplace swaps out the whole
        // property each time.
        XRRChangeOutputProperty(display, output, edid, XA_INTEGER, 8, PropModeReplace, bytes.data(),
                                static_cast<int>(bytes.size()));
        XSync(display, False);
    }
};

} // namespace

// Runs on the shared server, so it makes no lasting change. It re-applies the current settings and
// tries a width one pixel larger, which must be refused and leave the settings as they were.
TEST(RandrDisplays, ListsTheServersOutputsWithTheirSettings) {
    if (!std::getenv("DISPLAY")) {
        GTEST_SKIP() << "no X display (DISPLAY is not set)";
    }
    auto displays = pd::RandrDisplays::connect();
    ASSERT_TRUE(displays) << "cannot connect to " << std::getenv("DISPLAY") << " with RandR 1.2";
    const auto outputs = displays->outputs();
    ASSERT_FALSE(outputs.empty());
    for (const auto& output : outputs) {
        SCOPED_TRACE(output.device);
        EXPECT_FALSE(output.device.empty());
        const auto settings = displays->currentSettings(output.device);
        ASSERT_TRUE(settings);
        // The settings must describe the same size as the output's desktop rectangle.
        EXPECT_EQ(settings->width, output.rect.width);
        EXPECT_EQ(settings->height, output.rect.height);
        EXPECT_GE(settings->orientation, 0);
        EXPECT_LE(settings->orientation, 3);
        EXPECT_GT(settings->bitsPerPixel, 0);
        // Applying what is there changes nothing and succeeds; a size the output lacks is refused.
        EXPECT_EQ(displays->apply(output.device, *settings), pd::kChangeSuccessful);
        pd::Settings unlisted = *settings;
        unlisted.width += 1;
        EXPECT_EQ(displays->apply(output.device, unlisted), pd::kChangeFailed);
        EXPECT_TRUE(same(*displays->currentSettings(output.device), *settings));
    }
    // The primary device must be one of the listed outputs.
    const std::string primary = displays->primaryDevice();
    EXPECT_TRUE(std::any_of(outputs.begin(), outputs.end(),
                            [&](const pd::Output& o) { return o.device == primary; }));
    // An unknown device name yields no settings, a refused change and an empty EDID.
    EXPECT_FALSE(displays->currentSettings("no such output"));
    EXPECT_EQ(displays->apply("no such output", {640, 480, 0, 32, 60}), pd::kChangeFailed);
    EXPECT_TRUE(displays->edid("no such output").empty());
}

// Works on a private server because it sets the EDID property and switches modes, which would
// disturb tests sharing DISPLAY.
TEST(RandrDisplays, ReadsTheEdidPropertyAndSwitchesModesOnAPrivateServer) {
    PrivateXServer server;
    if (server.name().empty()) {
        GTEST_SKIP() << "cannot start a private Xvfb";
    }
    XSetup setup(server.name());
    ASSERT_TRUE(setup.display);
    ASSERT_NE(setup.output, 0u);
    auto displays = pd::RandrDisplays::connect(server.name().c_str());
    ASSERT_TRUE(displays);
    // at(0) throws when the list is empty, so an empty list fails the test instead of being read
    // out of bounds.
    const std::string device = displays->outputs().at(0).device;
    // A fresh Xvfb output has no EDID property, so it has no friendly name either.
    EXPECT_TRUE(displays->edid(device).empty());
    EXPECT_EQ(displays->outputs()[0].friendlyName, "");

    const auto edid = pd::buildEdidBlock(
        {.manufacturer = "QRV", .product = 0x1001, .serial = 4242, .name = "QUORVELIX 1QL"});
    setup.setEdid(edid);
    // The backend returns the property bytes unchanged. outputs() is called again, so the friendly
    // name comes from the EDID now present.
    EXPECT_EQ(displays->edid(device), edid);
    EXPECT_EQ(displays->outputs()[0].friendlyName, "QUORVELIX 1QL");

    // Two rates at one size make the switch below depend on frequency alone.
    setup.addMode(1920, 1080, 60);
    setup.addMode(1920, 1080, 50);
    // Switching to 50 Hz and then back to 60 Hz makes each apply a real change. The rectangle must
    // follow the new mode.
    ASSERT_EQ(displays->apply(device, {1920, 1080, 0, 32, 50}), pd::kChangeSuccessful);
    EXPECT_TRUE(same(*displays->currentSettings(device), {1920, 1080, 0, 32, 50}));
    EXPECT_EQ(displays->outputs()[0].rect.width, 1920);
    EXPECT_EQ(displays->outputs()[0].rect.height, 1080);
    ASSERT_EQ(displays->apply(device, {1920, 1080, 0, 32, 60}), pd::kChangeSuccessful);
    EXPECT_EQ(displays->currentSettings(device)->frequency, 60);

    // Each refused case is checked against the 1920x1080 at 60 Hz state left by the last
    // successful apply.
    const pd::Settings refused[] = {
        {1080, 1920, 1, 32, 60}, // Xvfb's CRTC cannot turn
        {1920, 1080, 0, 32, 75}, // frequency not offered
        {1280, 720, 0, 32, 60},  // size not offered
        {1920, 1080, 0, 16, 60}, // colour depth is the server's
    };
    for (const auto& settings : refused) {
        EXPECT_EQ(displays->apply(device, settings), pd::kChangeFailed)
            << settings.width << "x" << settings.height;
        EXPECT_TRUE(same(*displays->currentSettings(device), {1920, 1080, 0, 32, 60}));
    }
}
