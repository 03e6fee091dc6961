// The "-maxsends" command line.
#include "command_line.h"

#include <cstdlib>
#include <strings.h>

namespace sonivale {
namespace {

constexpr char kSwitch[] = "-maxsends";
constexpr std::size_t kSwitchLength = sizeof kSwitch - 1;
// The number starts after the switch and one separator character.
constexpr std::size_t kNumberOffset = kSwitchLength + 1;

} // namespace

SendsChoice
ParseSendsCommandLine(const std::string& commandLine) {
    SendsChoice choice;
    if (commandLine.empty()) {
        return choice;
    }
    if (commandLine.size() < kSwitchLength || strncasecmp(commandLine.c_str(), kSwitch, kSwitchLength) != 0) {
        choice.warning = "Invalid command line parameter";
        return choice;
    }
    // A switch without a number reads as 0 rather than past the end of the text.
    const int requested =
        commandLine.size() > kNumberOffset ? std::atoi(commandLine.c_str() + kNumberOffset) : 0;
    if (requested < 2 || requested > 4) {
        choice.warning = "Invalid max number of active sends, configure in next panel...";
        return choice;
    }
    choice.sends = requested;
    choice.showSendsDialog = false;
    return choice;
}

} // namespace sonivale
