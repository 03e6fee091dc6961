/*
 * The simulated display set: outputs held in memory, described by the JSON
 * file named in ORVIX_DISPLAYS (format in the README). Applying settings
 * changes the set for the life of the process, after the same checks a real
 * display makes.
 */
#pragma once

#include "display.h"
#include "mode_choice.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform::display {

struct SimulatedOutput {
    Output output;
    Settings settings;
    std::vector<ModeSize> modes; // unturned, as the file lists them
    std::vector<uint8_t> edid;   // as given or built; may be invalid when given as hexadecimal
};

/* A display set read from text: the outputs, or an error text ("outputs[1].mode.hz: must be
 * an integer from 0 to 1000") and no outputs. */
struct DisplaySetRead {
    std::vector<SimulatedOutput> outputs;
    std::string error;
};

DisplaySetRead parseDisplaySet(std::string_view jsonText);

/* As parseDisplaySet, for a file; a file that cannot be read is an error too. */
DisplaySetRead readDisplaySetFile(const std::string& path);

class SimulatedDisplays final : public Backend {
public:
    explicit SimulatedDisplays(std::vector<SimulatedOutput> outputs = {});

    std::vector<Output> outputs() override;
    /* The output at the desktop's origin, as Windows places its primary display; else the first. */
    std::string primaryDevice() override;
    std::vector<uint8_t> edid(const std::string& device) override;
    std::optional<Settings> currentSettings(const std::string& device) override;
    /* Accepts a listed mode or the current one, at the current colour depth; moves the
     * rectangle's width and height with the mode. */
    int apply(const std::string& device, const Settings& settings) override;

private:
    SimulatedOutput* find(const std::string& device);

    std::mutex mutex_;
    std::vector<SimulatedOutput> outputs_;
};

} // namespace platform::display
