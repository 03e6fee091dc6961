/*
 * Turns one line of the simulator's control input into calls on a Simulator. The first word picks
 * the command, and its helper reads the rest of the line. Bad arguments print a message on
 * standard error, and the line is otherwise dropped. runControlCommand returns false only for
 * quit, so a caller reading lines can loop until then. parseMotion, which throws on an unknown
 * name, is exported for turning motion names into Motion values.
 */
#include "control_commands.h"

#include <iostream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace hmdsim {

namespace {

// Exact, case-sensitive match against the six names. fault is left untouched when none matches.
bool
parseFault(const std::string& text, Fault& fault) {
    static const std::pair<const char*, Fault> names[] = {
        {"noreply", Fault::NoReply},         {"wrongname", Fault::WrongName}, {"nook", Fault::NoOk},
        {"malformed", Fault::MalformedJson}, {"trickle", Fault::Trickle},     {"endless", Fault::EndlessLine},
    };
    for (const auto& [name, value] : names) {
        if (text == name) {
            fault = value;
            return true;
        }
    }
    return false;
}

void
sendIpd(Simulator& sim, std::istringstream& in) {
    // focus keeps -1 when nothing follows RIGHT. For example, "ipd 63 64" calls setIpd(63, 64, -1)
    // and then sends the change.
    int left = 0, right = 0, focus = -1;
    if (!(in >> left >> right)) {
        std::cerr << "hmdsim: ipd LEFT RIGHT [FOCUS]\n";
        return;
    }
    in >> focus;
    sim.setIpd(left, right, focus);
    sim.sendIpdChange();
}

void
setMotion(Simulator& sim, std::istringstream& in) {
    std::string name;
    in >> name;
    try {
        sim.setMotion(parseMotion(name));
    } catch (const std::exception& error) {
        std::cerr << "hmdsim: " << error.what() << "\n";
    }
}

// The rest of the line without its leading blanks.
std::string
restOfLine(std::istringstream& in) {
    std::string rest;
    std::getline(in, rest);
    // Only spaces are stripped, so a leading tab stays. "raw   abc" yields "abc", and a line
    // ending after the verb yields an empty string.
    const size_t start = rest.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : rest.substr(start);
}

void
injectFault(Simulator& sim, std::istringstream& in) {
    std::string name;
    in >> name;
    Fault fault;
    if (parseFault(name, fault))
        sim.inject(fault);
    else
        std::cerr << "hmdsim: unknown fault '" << name << "'\n";
}

} // namespace

Motion
parseMotion(const std::string& text) {
    if (text == "yaw")
        return Motion::Yaw;
    if (text == "nod")
        return Motion::Nod;
    if (text == "still")
        return Motion::Still;
    throw std::invalid_argument("unknown motion '" + text + "'");
}

bool
runControlCommand(Simulator& sim, const std::string& line) {
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    if (verb == "quit")
        return false;
    if (verb == "ipd") {
        sendIpd(sim, in);
    } else if (verb == "ipd-change") {
        sim.sendIpdChange();
    } else if (verb == "motion") {
        setMotion(sim, in);
    } else if (verb == "rate") {
        double hz = 0;
        // A rate that is not a number, or is not above zero, is ignored silently. "rate 0" leaves
        // the rate as it was.
        if (in >> hz && hz > 0)
            sim.setImuRate(hz);
    } else if (verb == "raw") {
        // CR LF is appended so the text goes out as one complete line.
        sim.sendRaw(restOfLine(in) + "\r\n");
    } else if (verb == "partial") {
        sim.sendRaw(restOfLine(in)); // no line end: the start of a line a hang-up can cut off
    } else if (verb == "fault") {
        injectFault(sim, in);
    } else if (verb == "clear") {
        sim.clearFaults();
    } else if (verb == "hangup") {
        sim.hangUp();
    } else if (verb == "plugin") {
        // endl flushes, so a process reading standard output sees the reply at once. The same
        // holds for sync.
        std::cout << sim.plugIn() << std::endl;
    } else if (verb == "sync") {
        // Every command before this one has taken effect once "sync" is printed.
        std::cout << "sync" << std::endl;
    } else if (!verb.empty()) {
        // A blank line leaves verb empty and is ignored without a message.
        std::cerr << "hmdsim: unknown command '" << verb << "'\n";
    }
    return true;
}

} // namespace hmdsim
