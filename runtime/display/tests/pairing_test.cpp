/*
 * Pairing headset panels with displays end to end: two simulated headsets on
 * ptys, found through TETHRA_PORTS, a simulated display set in ORVIX_DISPLAYS
 * listing their panel displays (and decoys) in some order, then
 * initHMDDevices and getHMDMonitors. The display set is chosen once per
 * process, so each order is its own test run (see CMakeLists.txt).
 */
#include "orvix.h"

#include "display_set_json.h"
#include "headset_simulator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Device ids 21 and 22 are headset indexes 0 and 1; each panel's serial number is in its display's name.
constexpr unsigned kSerials[2][2] = {{1001, 1002}, {2001, 2002}};

std::string
panelDisplay(unsigned serial, const char* monitorName, int x) {
    return outputJson("PANEL-" + std::to_string(serial), "", x, 2560, 1440, 0, edidJson(monitorName, serial),
                      R"([{"width": 2560, "height": 1440, "hz": 60}])");
}

class Pairing : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/orvix-pairing-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        std::string ports;
        for (int h = 0; h < 2; ++h) {
            hmdsim::Config config;
            config.identity.left.sn = static_cast<int>(kSerials[h][0]);
            config.identity.right.sn = static_cast<int>(kSerials[h][1]);
            auto sim = std::make_unique<hmdsim::Simulator>(config);
            sim->openPty();
            const std::string link = dir_ + "/hmd" + std::to_string(21 + h);
            sim->linkTo(link);
            sim->start();
            sims_.push_back(std::move(sim));
            // Appended piece by piece: GCC 12 at -O3 misreads the chained temporaries as an
            // overlapping memcpy (-Werror=restrict).
            if (h)
                ports += ';';
            ports += std::to_string(21 + h);
            ports += '=';
            ports += link;
        }
        setenv("TETHRA_PORTS", ports.c_str(), 1);
    }
    void TearDown() override {
        freeHMDDevices();
        sims_.clear();
        std::filesystem::remove_all(dir_);
    }

    // Makes `outputs` the process's displays, then registers the headsets and checks each pairing.
    void expectPairingWith(std::initializer_list<std::string> outputs) {
        const std::string file = dir_ + "/displays.json";
        std::ofstream(file) << displaySet(outputs);
        setenv("ORVIX_DISPLAYS", file.c_str(), 1);
        ASSERT_EQ(initHMDDevices(), 0);
        ASSERT_EQ(getHMDDeviceCount(), 2);
        for (int h = 0; h < 2; ++h) {
            char left[32] = "unset";
            char right[32] = "unset";
            getHMDMonitors(h, left, right);
            const std::string leftName = "PANEL-" + std::to_string(kSerials[h][0]);
            const std::string rightName = "PANEL-" + std::to_string(kSerials[h][1]);
            EXPECT_EQ(std::string(left), leftName) << "headset " << h;
            EXPECT_EQ(std::string(right), rightName) << "headset " << h;
            // The simulator's panels ask for portrait (90 degrees) and portrait flipped (270 degrees).
            DisplaySettings* l = getDisplaySettings(leftName.c_str());
            DisplaySettings* r = getDisplaySettings(rightName.c_str());
            ASSERT_TRUE(l && r);
            EXPECT_EQ(l->orientation, 1);
            EXPECT_EQ(r->orientation, 3);
            EXPECT_EQ(l->width, 1440);
            EXPECT_EQ(r->height, 2560);
            std::free(l);
            std::free(r);
        }
        char unused[32];
        getHMDMonitors(2, unused, unused);
        EXPECT_STREQ(getHMDLastError(), "Out of range.");
    }

    std::string dir_;
    std::vector<std::unique_ptr<hmdsim::Simulator>> sims_;
};

} // namespace

TEST_F(Pairing, DisplaysInHeadsetOrder) {
    expectPairingWith({panelDisplay(1001, "QUORVELIX 1QL", 0), panelDisplay(1002, "QUORVELIX 1QR", 2560),
                       panelDisplay(2001, "QUORVELIX 1QL", 5120), panelDisplay(2002, "QUORVELIX 1QR", 7680)});
}

TEST_F(Pairing, DisplaysInReverseOrder) {
    expectPairingWith({panelDisplay(2002, "QUORVELIX 1QR", 0), panelDisplay(2001, "QUORVELIX 1QL", 2560),
                       panelDisplay(1002, "QUORVELIX 1QR", 5120), panelDisplay(1001, "QUORVELIX 1QL", 7680)});
}

// The name only admits a display; the serial number decides the panel, whatever the name says.
// Displays without a headset name never pair, even with a matching serial number.
TEST_F(Pairing, DisplaysMixedWithOthersAndNamesCrossed) {
    expectPairingWith({outputJson("DESK", "", 0, 1920, 1080, 0, edidJson("QUORVELIX 1Q", 1001)),
                       panelDisplay(2001, "Moxari right", 1920),
                       outputJson("NO-EDID", "Quorvelix tVR", 4480, 800, 600, 0, ""),
                       panelDisplay(1002, "QUORVELIX 1QL", 5280), panelDisplay(2002, "Quorvelix tVR", 7840),
                       panelDisplay(1001, "QUORVELIX 1QR", 10400)});
}
