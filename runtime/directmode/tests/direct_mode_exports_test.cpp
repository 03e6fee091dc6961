/*
 * The direct-mode switch through the exports, on the simulated driver: the
 * probe asks the driver once per process, enabling and disabling follow the
 * driver's statuses, and a registry made in direct mode names its panels after
 * the eyes and enumerates the direct-mode displays.
 */
#include "orvix.h"
#include "orvix_display.h"

#include "dmsim_fixture.h"
#include "headset_simulator.h"

#include <cstring>
#include <memory>

namespace {

TEST(DirectModeExports, ProbeIsMadeOncePerProcess) {
    dmtest::SimulatedDriver driver; // direct mode starts disabled: no displays listed
    EXPECT_FALSE(isKyvDirectMode());
    ASSERT_EQ(driver.lines("enumerate").size(), 1u);

    driver.configure(R"({"direct-mode-enabled": true})");
    EXPECT_FALSE(isKyvDirectMode()) << "later calls return the stored value";
    EXPECT_TRUE(driver.lines("enumerate").empty());

    ASSERT_TRUE(setKyvDirectMode(true));
    EXPECT_TRUE(isKyvDirectMode());
    EXPECT_TRUE(driver.lines("enumerate").empty());
    ASSERT_TRUE(setKyvDirectMode(false));
    EXPECT_FALSE(isKyvDirectMode());
}

TEST(DirectModeExports, SwitchFollowsTheDriversStatus) {
    dmtest::SimulatedDriver driver;
    struct Case {
        const char* statuses;
        bool activeBefore;
        bool enable;
        bool result;
        bool activeAfter;
    };
    const Case cases[] = {
        {"{}", false, true, true, true},
        {R"({"enable": -1})", true, true, false, false},
        {"{}", true, false, true, false},
        {R"({"disable": -5})", true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.statuses) + (c.enable ? " enable" : " disable"));
        driver.configure("{}");
        ASSERT_EQ(setKyvDirectMode(c.activeBefore), true);
        ASSERT_EQ(isKyvDirectMode(), c.activeBefore);
        driver.configure(std::string(R"({"statuses": )") + c.statuses + "}");
        EXPECT_EQ(setKyvDirectMode(c.enable), c.result);
        EXPECT_EQ(isKyvDirectMode(), c.activeAfter);
        EXPECT_EQ(driver.lines(c.enable ? "enable 0x475a" : "disable 0x475a").size(), 1u);
    }
    driver.configure("{}");
    setKyvDirectMode(false);
}

TEST(DirectModeExports, RegistryInDirectModeNamesThePanelsAfterTheEyes) {
    dmtest::SimulatedDriver driver;
    isKyvDirectMode(); // the process's probe, made before the log is looked at
    driver.configure("{}");
    char pattern[] = "/tmp/orvix-dm-hmd-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string port = std::string(pattern) + "/hmd31";
    setenv("TETHRA_PORTS", ("31=" + port).c_str(), 1);
    auto sim = std::make_unique<hmdsim::Simulator>();
    sim->openPty();
    sim->linkTo(port);
    sim->start();

    ASSERT_TRUE(setKyvDirectMode(true));
    ASSERT_EQ(initHMDDevices(), 0);
    char left[32] = {};
    char right[32] = {};
    getHMDMonitors(0, left, right);
    EXPECT_STREQ(left, "KyvDMleft");
    EXPECT_STREQ(right, "KyvDMright");
    EXPECT_EQ(driver.lines("enumerate").size(), 2u) << "count, then the list";

    EXPECT_FALSE(setHMDDirectMode(0, 1));
    EXPECT_FALSE(setHMDDirectMode(1, 1)) << "an unregistered headset is left alone";
    EXPECT_FALSE(setHMDDirectMode(-1, 1));

    freeHMDDevices();
    sim.reset();
    setKyvDirectMode(false);
    std::filesystem::remove_all(pattern);
}

} // namespace
