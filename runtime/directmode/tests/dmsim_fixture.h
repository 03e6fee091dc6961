/*
 * Test support for the direct-mode tests: the simulated driver named in
 * ORVIX_DMDRIVER, its call log, its configuration file and its reset, so each
 * test starts from a fresh driver with the statuses it asks for.
 */
#pragma once

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace dmtest {

class SimulatedDriver {
public:
    /* Makes a folder for the log and configuration and points the driver at them. */
    SimulatedDriver() {
        // The GL vendor library stays mapped for the process: the display layer closes its
        // connections as devices go, and the vendor library unloaded with the last one would
        // take the references to its own blocks with it (the leak checker then reports them).
        static void* const vendor = dlopen("libGLX_mesa.so.0", RTLD_LAZY | RTLD_NODELETE);
        (void)vendor;
        char pattern[] = "/tmp/orvix-dm-XXXXXX";
        if (mkdtemp(pattern))
            dir_ = pattern;
        setenv("ORVIX_DMSIM_LOG", logPath().c_str(), 1);
        setenv("ORVIX_DMSIM", configPath().c_str(), 1);
        configure("{}");
    }
    ~SimulatedDriver() {
        if (reset_)
            reset_();
        std::filesystem::remove_all(dir_);
    }
    SimulatedDriver(const SimulatedDriver&) = delete;
    SimulatedDriver& operator=(const SimulatedDriver&) = delete;

    /* Writes the configuration and, once the runtime has loaded the driver, resets it so it
     * applies (and the log starts empty). */
    void configure(const std::string& json) {
        std::ofstream(configPath()) << json;
        std::filesystem::remove(logPath());
        if (!reset_) {
            if (void* library = dlopen(std::getenv("ORVIX_DMDRIVER"), RTLD_NOW | RTLD_NOLOAD)) {
                reset_ = reinterpret_cast<void (*)()>(dlsym(library, "orvix_dmsim_reset"));
                timeline_ = reinterpret_cast<size_t (*)(uint32_t, int, int64_t*, size_t)>(
                    dlsym(library, "orvix_dmsim_timeline"));
                dlclose(library);
            }
        }
        if (reset_)
            reset_();
    }

    /* The log's lines that start with prefix. */
    std::vector<std::string> lines(const std::string& prefix = "") const {
        std::ifstream in(logPath());
        std::vector<std::string> found;
        for (std::string line; std::getline(in, line);)
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line);
        return found;
    }

    /* Timestamps (ns) of a display since its acquire: kind 0 vertical blanks, 2 flips. */
    std::vector<int64_t> timeline(uint32_t display, int kind) const {
        if (!timeline_)
            return {};
        std::vector<int64_t> out(timeline_(display, kind, nullptr, 0));
        out.resize(timeline_(display, kind, out.data(), out.size()));
        return out;
    }

    std::string dir() const { return dir_; }
    std::string logPath() const { return dir_ + "/calls.log"; }
    std::string configPath() const { return dir_ + "/dmsim.json"; }

private:
    std::string dir_;
    void (*reset_)() = nullptr;
    size_t (*timeline_)(uint32_t, int, int64_t*, size_t) = nullptr;
};

} // namespace dmtest
