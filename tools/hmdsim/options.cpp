/*
 * Turns the command line into an Options value and holds the usage text. parseOptions walks argv
 * once: flags without a value are handled in place, and every other name must be in the value list
 * and takes the next argument, which applyValueOption converts into a Config or Options field. A
 * repeated option overrides the earlier one. Bad input surfaces as std::invalid_argument or
 * std::out_of_range, which main reports together with this usage.
 */
#include "options.h"

#include "control_commands.h"

#include <sstream>
#include <stdexcept>
#include <vector>

namespace hmdsim {

// Printed by main for --help and after any parse error.
const char* const kUsage = R"(usage: hmdsim [options]
  --link PATH            also make PATH a symbolic link to the pty (removed on hang-up and exit)
  --port PATH            serve an existing terminal device instead of opening a pty
  --rate HZ              IMU samples per second while streaming (default 1000)
  --motion still|yaw|nod motion script of the IMU stream (default still)
  --yaw DEG_PER_S        turn rate of the yaw script (default 90)
  --nod DEG,HZ           amplitude and frequency of the nod script (default 20,0.5)
  --wrap                 start the sample time stamps 2 s before they wrap at 2^32 microseconds
  --ipd LEFT,RIGHT[,FOCUS]  raw IPD values (default 4888,4888, no focus)
  --ipd-every MS         send an IPD change every MS milliseconds
  --sn TEXT              headset serial number
  --panel-sn LEFT,RIGHT  panel serial numbers (default 4242,4243)
  --orientation LEFT,RIGHT  panel orientations (default portrait,portrait-flipped)
  --hangup-after S       hang up after S seconds
  --replug-after S       after a hang-up, come back after S seconds
  --duration S           exit after S seconds
control commands on standard input, one per line:
  ipd LEFT RIGHT [FOCUS] | ipd-change | motion still|yaw|nod | rate HZ | raw TEXT | partial TEXT
  fault noreply|wrongname|nook|malformed|trickle|endless | clear | hangup | plugin | sync | quit
)";

namespace {

// Splits on commas; getline drops a trailing empty piece, so "5," gives one part and a later
// parts.at(1) throws std::out_of_range.
std::vector<std::string>
splitList(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, ','))
        parts.push_back(part);
    return parts;
}

bool
takesValue(const std::string& option) {
    // Must list exactly the names applyValueOption handles; a name listed here but not handled
    // there would take its value and do nothing with it.
    static const char* const kValueOptions[] = {
        "--link",        "--port",         "--rate",         "--motion",   "--yaw",
        "--nod",         "--ipd",          "--ipd-every",    "--sn",       "--panel-sn",
        "--orientation", "--hangup-after", "--replug-after", "--duration",
    };
    for (const char* name : kValueOptions)
        if (option == name)
            return true;
    return false;
}

// Applies one option that takes a value (one takesValue() accepts).
void
applyValueOption(Options& options, const std::string& option, const std::string& value) {
    // stod and stoi read a leading number and ignore what follows, so "--rate 50hz" sets 50, while
    // text with no leading number throws std::invalid_argument.
    Config& config = options.config;
    if (option == "--link")
        options.link = value;
    else if (option == "--port")
        options.port = value;
    else if (option == "--rate")
        config.imuRateHz = std::stod(value);
    else if (option == "--motion")
        config.motion = parseMotion(value);
    else if (option == "--yaw")
        config.yawDegPerS = std::stod(value);
    else if (option == "--nod") {
        const auto parts = splitList(value);
        config.nodAmplitudeDeg = std::stod(parts.at(0));
        config.nodHz = std::stod(parts.at(1));
    } else if (option == "--ipd") {
        const auto parts = splitList(value);
        config.ipdLeft = std::stoi(parts.at(0));
        config.ipdRight = std::stoi(parts.at(1));
        // A third value sets focus; without it focus keeps its previous value, -1 by default,
        // which sends no "focus" object.
        if (parts.size() > 2)
            config.ipdFocus = std::stoi(parts[2]);
    } else if (option == "--ipd-every")
        config.ipdChangeEvery = std::chrono::milliseconds(std::stoi(value));
    else if (option == "--sn")
        config.identity.sn = value;
    else if (option == "--panel-sn") {
        const auto parts = splitList(value);
        config.identity.left.sn = std::stoi(parts.at(0));
        config.identity.right.sn = std::stoi(parts.at(1));
    } else if (option == "--orientation") {
        const auto parts = splitList(value);
        config.identity.left.orientation = parts.at(0);
        config.identity.right.orientation = parts.at(1);
    } else if (option == "--hangup-after")
        options.hangupAfter = std::stod(value);
    else if (option == "--replug-after")
        options.replugAfter = std::stod(value);
    else if (option == "--duration")
        options.duration = std::stod(value);
}

} // namespace

Options
parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--wrap") {
            // 2,000,000 microseconds below the largest 32-bit value, so the "t" field wraps about
            // 2 s after streaming starts.
            options.config.firstTimestampUs = 0xFFFFFFFFu - 2000000u;
            continue;
        }
        if (option == "-h" || option == "--help") {
            // Parsing goes on after --help, so a later unknown option still fails instead of
            // printing the usage.
            options.help = true;
            continue;
        }
        if (!takesValue(option))
            throw std::invalid_argument("unknown option " + option);
        // An option given as the last argument has nothing to take.
        if (i + 1 >= argc)
            throw std::invalid_argument(option + " needs a value");
        applyValueOption(options, option, argv[++i]);
    }
    return options;
}

} // namespace hmdsim
