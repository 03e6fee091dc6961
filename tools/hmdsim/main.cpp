/*
 * hmdsim: a headset on a pty. Prints the port path on the first line of its
 * output, then serves the line protocol until stopped (SIGINT/SIGTERM, the
 * "quit" control command or --duration). Control commands on standard input
 * change values and inject faults while it runs.
 */
#include "control_commands.h"
#include "headset_simulator.h"
#include "options.h"

#include <csignal>
#include <cstring>
#include <iostream>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

volatile std::sig_atomic_t gStop = 0;

void
onSignal(int) {
    gStop = 1;
}

// Opens the port the options name (or a new pty) and prints its path as the first line.
void
openPort(hmdsim::Simulator& sim, const hmdsim::Options& options) {
    if (!options.port.empty()) {
        const int fd = ::open(options.port.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            throw std::runtime_error("cannot open " + options.port + ": " + std::strerror(errno));
        sim.adoptFd(fd);
        std::cout << options.port << std::endl;
        return;
    }
    const std::string path = sim.openPty();
    if (!options.link.empty())
        sim.linkTo(options.link);
    std::cout << (options.link.empty() ? path : options.link) << std::endl;
}

/* The running simulator's session: the hot-plug script of the options and the control commands of
 * standard input, until a stop is asked for or the duration ends. */
class Session {
public:
    Session(hmdsim::Simulator& sim, const hmdsim::Options& options)
        : sim_(sim), hangupAfter_(options.hangupAfter), replugAfter_(options.replugAfter),
          duration_(options.duration) {}

    void run() {
        while (!gStop && !durationOver()) {
            followHotPlugScript();
            if (!readControlInput())
                break;
        }
    }

private:
    double seconds() const { return std::chrono::duration<double>(Clock::now() - started_).count(); }
    bool durationOver() const { return duration_ >= 0 && seconds() >= duration_; }

    // One hang-up after --hangup-after, and one return --replug-after later.
    void followHotPlugScript() {
        if (hangupAfter_ >= 0 && hungUpAt_ < 0 && seconds() >= hangupAfter_) {
            sim_.hangUp();
            hungUpAt_ = seconds();
        }
        if (replugAfter_ >= 0 && hungUpAt_ >= 0 && seconds() >= hungUpAt_ + replugAfter_) {
            std::cout << sim_.plugIn() << std::endl;
            hungUpAt_ = -1;
            hangupAfter_ = -1;
        }
    }

    // Waits up to 50 ms for control input and runs the whole lines that came; false on "quit".
    bool readControlInput() {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        if (!stdinOpen_ || ::poll(&in, 1, 50) <= 0) {
            if (!stdinOpen_)
                ::poll(nullptr, 0, 50);
            return true;
        }
        char buffer[1024];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            stdinOpen_ = false; // no more control input; keep serving
            return true;
        }
        pending_.append(buffer, static_cast<size_t>(n));
        bool keepGoing = true;
        size_t feed;
        while ((feed = pending_.find('\n')) != std::string::npos) {
            const std::string line = pending_.substr(0, feed);
            pending_.erase(0, feed + 1);
            if (!hmdsim::runControlCommand(sim_, line))
                keepGoing = false;
        }
        return keepGoing;
    }

    hmdsim::Simulator& sim_;
    double hangupAfter_;
    double replugAfter_;
    double duration_;
    const Clock::time_point started_ = Clock::now();
    double hungUpAt_ = -1;
    bool stdinOpen_ = true;
    std::string pending_;
};

} // namespace

int
main(int argc, char** argv) {
    hmdsim::Options options;
    try {
        options = hmdsim::parseOptions(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "hmdsim: " << error.what() << "\n" << hmdsim::kUsage;
        return 2;
    }
    if (options.help) {
        std::cout << hmdsim::kUsage;
        return 0;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGPIPE, SIG_IGN);

    hmdsim::Simulator sim(options.config);
    try {
        openPort(sim, options);
    } catch (const std::exception& error) {
        std::cerr << "hmdsim: " << error.what() << "\n";
        return 1;
    }
    sim.start();
    Session(sim, options).run();
    sim.stop();
    return 0;
}
