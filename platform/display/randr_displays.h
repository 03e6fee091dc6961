/*
 * Displays of an X server through RandR 1.2: every output driven by a CRTC is
 * an active display, named by its output name, with the EDID of its "EDID"
 * output property, its CRTC's rectangle, mode and rotation.
 */
#pragma once

#include "display.h"

#include <memory>

namespace platform::display {

class RandrDisplays final : public Backend {
public:
    /* Opens its own connection to `displayName` (null: DISPLAY); null when the server cannot be
     * reached or lacks RandR 1.2. */
    static std::unique_ptr<RandrDisplays> connect(const char* displayName = nullptr);
    ~RandrDisplays() override;
    RandrDisplays(const RandrDisplays&) = delete;
    RandrDisplays& operator=(const RandrDisplays&) = delete;

    std::vector<Output> outputs() override;
    /* The server's primary output when it is active; else the first active output. */
    std::string primaryDevice() override;
    std::vector<uint8_t> edid(const std::string& device) override;
    std::optional<Settings> currentSettings(const std::string& device) override;
    /* Sets the CRTC of the output to one of the output's modes and a rotation the CRTC offers,
     * growing the screen when the turned mode needs more room. The colour depth cannot change. */
    int apply(const std::string& device, const Settings& settings) override;

private:
    struct Impl;
    explicit RandrDisplays(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::display
