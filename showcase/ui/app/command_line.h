// The program's one command-line option: "-maxsends N", the number of auxiliary sends per source
// asked for when the audio context is created.
#pragma once

#include <string>

namespace sonivale {

struct SendsChoice {
    int sends = 2;               // requested aux sends per source
    bool showSendsDialog = true; // false only when a valid number was given
    std::string warning;         // message box text for a bad command line, empty otherwise
};

// Reads the command line (the program's arguments joined by single blanks). Empty gives 2 sends and
// the sends dialog; "-maxsends" (any case) followed by one separator and a number from 2 to 4 gives
// that number without the dialog; anything else gives 2 sends, the dialog and a warning.
SendsChoice ParseSendsCommandLine(const std::string& commandLine);

} // namespace sonivale
