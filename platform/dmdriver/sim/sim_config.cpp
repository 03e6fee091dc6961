/*
 * Reading the simulated driver's configuration file.
 */
#include "sim_config.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace dmsim {
namespace {

using nlohmann::json;

uint32_t
unsignedField(const json& object, const char* name, const std::string& where) {
    const auto found = object.find(name);
    // The range test runs on the 64-bit value before narrowing, so an oversized number is refused
    // instead of being truncated by get<uint32_t>.
    if (found == object.end() || !found->is_number_unsigned() || found->get<uint64_t>() > UINT32_MAX)
        throw ConfigError(where + ": \"" + name + "\" must be a whole number from 0 to 4294967295");
    return found->get<uint32_t>();
}

// A display identifier: a number, or a string in hexadecimal with 0x.
uint32_t
displayId(const json& value, const std::string& where) {
    if (value.is_number_unsigned() && value.get<uint64_t>() <= UINT32_MAX)
        return value.get<uint32_t>();
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        char* end = nullptr;
        // strtoull in base 16 skips a leading 0x itself, so "0x1001" parses to 4097. The prefix
        // test below still demands the 0x, and the end test refuses trailing characters such as
        // "0x10zz". Overflowing text makes strtoull return its maximum, which the UINT32_MAX bound
        // refuses.
        const unsigned long long parsed = std::strtoull(text.c_str(), &end, 16);
        if (text.size() > 2 && text.compare(0, 2, "0x") == 0 && end && *end == '\0' && parsed <= UINT32_MAX)
            return static_cast<uint32_t>(parsed);
    }
    throw ConfigError(where + ": \"id\" must be a number or a hexadecimal string such as \"0x1001\"");
}

// A status is written either as a bare integer, which applies from the first call, or as an object
// with "status" and an optional "after". For example {"status": -3, "after": 2} lets two calls
// succeed and makes the third and later ones return -3. Values outside the signed 32-bit range
// throw.
ConfiguredStatus
configuredStatus(const json& value, const std::string& where) {
    ConfiguredStatus result;
    // status points at the value itself unless the object form redirects it to its "status"
    // member.
    const json* status = &value;
    if (value.is_object()) {
        if (!value.contains("status"))
            throw ConfigError(where + ": needs \"status\"");
        status = &value.at("status");
        if (value.contains("after"))
            result.after = unsignedField(value, "after", where);
    }
    if (!status->is_number_integer() || status->get<int64_t>() < INT32_MIN ||
        status->get<int64_t>() > INT32_MAX)
        throw ConfigError(where + ": a status is a 32-bit signed whole number");
    result.status = status->get<int32_t>();
    return result;
}

} // namespace

const std::vector<std::string>&
callNames() {
    // Built once on first use. parseConfig checks every "statuses" key against this list, so a
    // misspelt call name is an error rather than being ignored.
    static const std::vector<std::string> names = {
        "enable",       "disable",         "enumerate",         "modes",        "acquire",
        "release",      "set-mode",        "create-surface",    "frame-event",  "flip",
        "vblank-query", "vblank-register", "vblank-unregister", "present-frame"};
    return names;
}

SimConfig
defaultConfig() {
    SimConfig config;
    // Both default displays share one mode: width 1440, height 2560, 90 Hz, colour format 21.
    // directModeEnabled and statuses keep their member defaults.
    for (uint32_t id : {0x1001u, 0x1002u})
        config.displays.push_back({id, {{1440, 2560, 90, 21}}});
    return config;
}

SimConfig
parseConfig(const std::string& text) {
    // With exceptions turned off, malformed JSON yields a discarded value instead of a parser
    // exception, so the failure surfaces as ConfigError.
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object())
        throw ConfigError("not a JSON object");
    // Starting from the defaults means any top-level key left out keeps its default value. Each
    // branch checks contains before operator[] on the const root.
    SimConfig config = defaultConfig();
    if (root.contains("direct-mode-enabled")) {
        if (!root["direct-mode-enabled"].is_boolean())
            throw ConfigError("\"direct-mode-enabled\" must be true or false");
        config.directModeEnabled = root["direct-mode-enabled"].get<bool>();
    }
    if (root.contains("displays")) {
        const json& displays = root["displays"];
        if (!displays.is_array())
            throw ConfigError("\"displays\" must be a list");
        // A present "displays" list replaces the default displays entirely, and an empty list
        // leaves no displays at all.
        config.displays.clear();
        for (size_t i = 0; i < displays.size(); ++i) {
            // where carries the position into error messages, for example displays[1].modes[0].
            const std::string where = "displays[" + std::to_string(i) + "]";
            const json& entry = displays[i];
            if (!entry.is_object() || !entry.contains("id") || !entry.contains("modes") ||
                !entry["modes"].is_array() || entry["modes"].empty())
                throw ConfigError(where + ": needs \"id\" and a non-empty list \"modes\"");
            SimDisplay display{displayId(entry["id"], where), {}};
            for (size_t m = 0; m < entry["modes"].size(); ++m) {
                const std::string modeWhere = where + ".modes[" + std::to_string(m) + "]";
                const json& mode = entry["modes"][m];
                if (!mode.is_object())
                    throw ConfigError(modeWhere + ": must be an object");
                SimMode parsed{
                    unsignedField(mode, "width", modeWhere), unsignedField(mode, "height", modeWhere),
                    unsignedField(mode, "refresh", modeWhere), unsignedField(mode, "format", modeWhere)};
                // The format code is not range-checked here; createSurface later refuses any code
                // that surfaceFormat does not map.
                if (parsed.width == 0 || parsed.height == 0 || parsed.width > 16384 ||
                    parsed.height > 16384 || parsed.refreshHz == 0 || parsed.refreshHz > 1000)
                    throw ConfigError(modeWhere +
                                      ": sizes run from 1 to 16384, refresh rates from 1 to 1000 Hz");
                display.modes.push_back(parsed);
            }
            // The id is checked against the displays already accepted, so the second entry with a
            // repeated id fails and names its own index.
            const bool duplicate = std::any_of(config.displays.begin(), config.displays.end(),
                                               [&](const SimDisplay& d) { return d.id == display.id; });
            if (duplicate)
                throw ConfigError(where + ": the identifier is used twice");
            config.displays.push_back(std::move(display));
        }
    }
    if (root.contains("statuses")) {
        const json& statuses = root["statuses"];
        if (!statuses.is_object())
            throw ConfigError("\"statuses\" must be an object keyed by call name");
        // Each key must be a known call name. Its parsed value is stored under that name, which is
        // the key Simulation::configured looks up.
        for (const auto& [name, value] : statuses.items()) {
            const auto& names = callNames();
            if (std::find(names.begin(), names.end(), name) == names.end())
                throw ConfigError("statuses: no call is named \"" + name + "\"");
            config.statuses[name] = configuredStatus(value, "statuses." + name);
        }
    }
    return config;
}

SimConfig
configFromEnvironment() {
    const char* path = std::getenv("ORVIX_DMSIM");
    if (!path || !path[0])
        return defaultConfig();
    std::ifstream file(path);
    if (!file)
        throw ConfigError(std::string("cannot read ") + path);
    std::ostringstream text;
    // Reads the whole file into memory as one string before parsing.
    text << file.rdbuf();
    try {
        return parseConfig(text.str());
    } catch (const ConfigError& e) {
        throw ConfigError(std::string(path) + ": " + e.what());
    }
}

} // namespace dmsim
