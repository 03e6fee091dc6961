/*
 * hmdsim: a headset on a pty. Prints the port path on the first line of its
 * output, then serves the line protocol until stopped (SIGINT/SIGTERM, the
 * "quit" control command or --duration). Control commands on standard input
 * change values and inject faults while it runs.
 */
#include "headset_simulator.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t gStop = 0;

void
onSignal(int) {
    gStop = 1;
}

const char* kUsage = R"(usage: hmdsim [options]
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
  ipd LEFT RIGHT [FOCUS] | ipd-change | motion still|yaw|nod | rate HZ | raw TEXT
  fault noreply|wrongname|nook|malformed|trickle|endless | clear | hangup | plugin | quit
)";

std::vector<std::string>
splitList(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, ','))
        parts.push_back(part);
    return parts;
}

hmdsim::Motion
parseMotion(const std::string& text) {
    if (text == "yaw")
        return hmdsim::Motion::Yaw;
    if (text == "nod")
        return hmdsim::Motion::Nod;
    if (text == "still")
        return hmdsim::Motion::Still;
    throw std::invalid_argument("unknown motion '" + text + "'");
}

bool
parseFault(const std::string& text, hmdsim::Fault& fault) {
    static const std::pair<const char*, hmdsim::Fault> names[] = {
        {"noreply", hmdsim::Fault::NoReply}, {"wrongname", hmdsim::Fault::WrongName},
        {"nook", hmdsim::Fault::NoOk},       {"malformed", hmdsim::Fault::MalformedJson},
        {"trickle", hmdsim::Fault::Trickle}, {"endless", hmdsim::Fault::EndlessLine},
    };
    for (const auto& [name, value] : names) {
        if (text == name) {
            fault = value;
            return true;
        }
    }
    return false;
}

// Runs one control command; false for "quit".
bool
control(hmdsim::Simulator& sim, const std::string& line) {
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    if (verb == "quit")
        return false;
    if (verb == "ipd") {
        int left = 0, right = 0, focus = -1;
        if (in >> left >> right) {
            in >> focus;
            sim.setIpd(left, right, focus);
            sim.sendIpdChange();
        } else
            std::cerr << "hmdsim: ipd LEFT RIGHT [FOCUS]\n";
    } else if (verb == "ipd-change") {
        sim.sendIpdChange();
    } else if (verb == "motion") {
        std::string name;
        in >> name;
        try {
            sim.setMotion(parseMotion(name));
        } catch (const std::exception& error) {
            std::cerr << "hmdsim: " << error.what() << "\n";
        }
    } else if (verb == "rate") {
        double hz = 0;
        if (in >> hz && hz > 0)
            sim.setImuRate(hz);
    } else if (verb == "raw") {
        std::string rest;
        std::getline(in, rest);
        sim.sendRaw(rest.substr(rest.find_first_not_of(' ') == std::string::npos
                                    ? rest.size()
                                    : rest.find_first_not_of(' ')) +
                    "\r\n");
    } else if (verb == "fault") {
        std::string name;
        in >> name;
        hmdsim::Fault fault;
        if (parseFault(name, fault))
            sim.inject(fault);
        else
            std::cerr << "hmdsim: unknown fault '" << name << "'\n";
    } else if (verb == "clear") {
        sim.clearFaults();
    } else if (verb == "hangup") {
        sim.hangUp();
    } else if (verb == "plugin") {
        std::cout << sim.plugIn() << std::endl;
    } else if (!verb.empty()) {
        std::cerr << "hmdsim: unknown command '" << verb << "'\n";
    }
    return true;
}

} // namespace

int
main(int argc, char** argv) {
    hmdsim::Config config;
    std::string link, port;
    double hangupAfter = -1, replugAfter = -1, duration = -1;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string option = argv[i];
            auto value = [&]() -> std::string {
                if (i + 1 >= argc)
                    throw std::invalid_argument(option + " needs a value");
                return argv[++i];
            };
            if (option == "--link")
                link = value();
            else if (option == "--port")
                port = value();
            else if (option == "--rate")
                config.imuRateHz = std::stod(value());
            else if (option == "--motion")
                config.motion = parseMotion(value());
            else if (option == "--yaw")
                config.yawDegPerS = std::stod(value());
            else if (option == "--nod") {
                const auto parts = splitList(value());
                config.nodAmplitudeDeg = std::stod(parts.at(0));
                config.nodHz = std::stod(parts.at(1));
            } else if (option == "--wrap")
                config.firstTimestampUs = 0xFFFFFFFFu - 2000000u;
            else if (option == "--ipd") {
                const auto parts = splitList(value());
                config.ipdLeft = std::stoi(parts.at(0));
                config.ipdRight = std::stoi(parts.at(1));
                if (parts.size() > 2)
                    config.ipdFocus = std::stoi(parts[2]);
            } else if (option == "--ipd-every")
                config.ipdChangeEvery = std::chrono::milliseconds(std::stoi(value()));
            else if (option == "--sn")
                config.identity.sn = value();
            else if (option == "--panel-sn") {
                const auto parts = splitList(value());
                config.identity.left.sn = std::stoi(parts.at(0));
                config.identity.right.sn = std::stoi(parts.at(1));
            } else if (option == "--orientation") {
                const auto parts = splitList(value());
                config.identity.left.orientation = parts.at(0);
                config.identity.right.orientation = parts.at(1);
            } else if (option == "--hangup-after")
                hangupAfter = std::stod(value());
            else if (option == "--replug-after")
                replugAfter = std::stod(value());
            else if (option == "--duration")
                duration = std::stod(value());
            else if (option == "-h" || option == "--help") {
                std::cout << kUsage;
                return 0;
            } else
                throw std::invalid_argument("unknown option " + option);
        }
    } catch (const std::exception& error) {
        std::cerr << "hmdsim: " << error.what() << "\n" << kUsage;
        return 2;
    }

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGPIPE, SIG_IGN);

    hmdsim::Simulator sim(config);
    try {
        if (!port.empty()) {
            const int fd = ::open(port.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
            if (fd < 0)
                throw std::runtime_error("cannot open " + port + ": " + std::strerror(errno));
            sim.adoptFd(fd);
            std::cout << port << std::endl;
        } else {
            const std::string path = sim.openPty();
            if (!link.empty())
                sim.linkTo(link);
            std::cout << (link.empty() ? path : link) << std::endl;
        }
    } catch (const std::exception& error) {
        std::cerr << "hmdsim: " << error.what() << "\n";
        return 1;
    }
    sim.start();

    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - started).count(); };
    double hungUpAt = -1;
    bool stdinOpen = true;
    std::string pending;
    while (!gStop) {
        if (duration >= 0 && seconds() >= duration)
            break;
        if (hangupAfter >= 0 && hungUpAt < 0 && seconds() >= hangupAfter) {
            sim.hangUp();
            hungUpAt = seconds();
        }
        if (replugAfter >= 0 && hungUpAt >= 0 && seconds() >= hungUpAt + replugAfter) {
            std::cout << sim.plugIn() << std::endl;
            hungUpAt = -1;
            hangupAfter = -1;
        }
        pollfd in{STDIN_FILENO, POLLIN, 0};
        if (!stdinOpen || ::poll(&in, 1, 50) <= 0) {
            if (!stdinOpen)
                ::poll(nullptr, 0, 50);
            continue;
        }
        char buffer[1024];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            stdinOpen = false; // no more control input; keep serving
            continue;
        }
        pending.append(buffer, static_cast<size_t>(n));
        size_t feed;
        bool quit = false;
        while ((feed = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, feed);
            pending.erase(0, feed + 1);
            if (!control(sim, line))
                quit = true;
        }
        if (quit)
            break;
    }
    sim.stop();
    return 0;
}
