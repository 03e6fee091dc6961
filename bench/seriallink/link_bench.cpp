/*
 * Serial link figures, each beside a baseline measured in the same run:
 * - IMU lines per second one device's I/O thread parses and delivers from a pty,
 *   against a minimal reader loop (read, split at line feeds, the same JSON parse);
 * - latency from a line's final byte written to the IMU callback at 1000 Hz
 *   (median and p99), against the same minimal reader, with a busy host thread;
 * - CPU time of the I/O thread of an idle connected headset over 10 s.
 */
#include "../bench_smoke.h"
#include "headset_simulator.h"
#include "pty.h"
#include "quorvelix_manager.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::string
imuLine(uint32_t seq) {
    return "[IMU] {\"data\":{\"w\":\"" + hmdsim::bitImage(0.92) + "\",\"x\":\"" + hmdsim::bitImage(0.01) +
           "\",\"y\":\"" + hmdsim::bitImage(0.39) + "\",\"z\":\"" + hmdsim::bitImage(0.02) +
           "\",\"seq\":" + std::to_string(seq) + ",\"t\":" + std::to_string(seq * 1000u) + "}}\r\n";
}

// What the sink saw: the arrival time of each sequence number.
struct Sink {
    std::vector<Clock::time_point> arrivals;
    std::atomic<uint32_t> count{0};
    explicit Sink(size_t n) : arrivals(n + 1) {}
    void deliver(uint32_t seq) {
        if (seq < arrivals.size())
            arrivals[seq] = Clock::now();
        count.fetch_add(1, std::memory_order_release);
    }
};
Sink* gSink = nullptr;

void
onImu(int, unsigned, Clock::time_point, unsigned seq, double, double, double, double) {
    gSink->deliver(seq);
}

// The baseline: a minimal reader on the same kind of pty, doing the same parse.
void
minimalReader(int fd, Sink& sink, uint32_t expected) {
    std::string line;
    char buffer[4096];
    while (sink.count.load() < expected) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        for (ssize_t i = 0; i < n; ++i) {
            line += buffer[i];
            if (buffer[i] != '\n')
                continue;
            if (line.rfind("[IMU]", 0) != 0) { // the reply to the command that started the stream
                line.clear();
                continue;
            }
            const size_t close = line.find(']');
            const auto root = nlohmann::json::parse(line.begin() + static_cast<long>(close) + 1, line.end());
            const auto& data = root.at("data");
            double q[4];
            const char* keys[] = {"w", "x", "y", "z"};
            for (int k = 0; k < 4; ++k) {
                const uint64_t bits =
                    std::strtoull(data.at(keys[k]).get_ref<const std::string&>().c_str(), nullptr, 0);
                std::memcpy(&q[k], &bits, sizeof bits);
            }
            sink.deliver(data.at("seq").get<uint32_t>());
            line.clear();
        }
    }
}

// Runs `consume` against a pty fed by `feed`; returns the sink.
template <typename Feed>
std::unique_ptr<Sink>
runWithDevice(uint32_t lines, Feed feed, Clock::duration& elapsed) {
    platform::serial::Pty pty;
    auto sink = std::make_unique<Sink>(lines);
    gSink = sink.get();
    tethra::QuorvelixManager manager([&] {
        return std::vector<platform::pnp::Entity>{{"B (COM1)", "USB\\VID_1D6B&PID_0008\\B", pty.slavePath()}};
    });
    const vid_pid_pair_t pairs[] = {{"VID_1D6B", "PID_0008"}};
    manager.Init(pairs, 1, nullptr, nullptr, nullptr, nullptr, onImu, nullptr);
    const auto start = Clock::now();
    std::thread writer([&] { feed(pty); });
    while (sink->count.load(std::memory_order_acquire) < lines && Clock::now() - start < 60s)
        std::this_thread::sleep_for(1ms); // light enough not to disturb the threads measured
    elapsed = Clock::now() - start;
    writer.join();
    manager.Deinit();
    return sink;
}

template <typename Feed>
std::unique_ptr<Sink>
runWithMinimalReader(uint32_t lines, Feed feed, Clock::duration& elapsed) {
    platform::serial::Pty pty;
    auto sink = std::make_unique<Sink>(lines);
    const int reader = open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    const auto start = Clock::now();
    std::thread writer([&] { feed(pty); });
    minimalReader(reader, *sink, lines);
    elapsed = Clock::now() - start;
    writer.join();
    close(reader);
    return sink;
}

double
median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string
burst(uint32_t lines) {
    std::string all;
    for (uint32_t seq = 1; seq <= lines; ++seq)
        all += imuLine(seq);
    return all;
}

// A host renders frames all the time, so its machine never idles. On the virtual machines here an idle
// CPU takes milliseconds to wake, which would swamp the figure for link and baseline alike, so the
// latency runs keep a busy thread that yields whenever anything else wants the CPU.
class BusyHost {
public:
    BusyHost()
        : thread_([this] {
              while (!stop_.load(std::memory_order_relaxed))
                  sched_yield();
          }) {}
    ~BusyHost() {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The simulated headset streaming at 1000 Hz, noting when each sample line's last byte went out.
struct StreamingHeadset {
    hmdsim::Simulator sim;
    std::vector<Clock::time_point> written;
    std::string path;
    explicit StreamingHeadset(uint32_t lines) : written(lines + 1) {
        sim.onSampleWritten = [this](uint32_t seq, Clock::time_point at) {
            if (seq < written.size())
                written[seq] = at;
        };
        path = sim.openPty();
        sim.start();
    }
};

// Latency through the link: the stream is switched on with the IMU command.
std::unique_ptr<Sink>
linkLatency(uint32_t lines, std::vector<Clock::time_point>& written) {
    BusyHost host;
    StreamingHeadset headset(lines);
    auto sink = std::make_unique<Sink>(lines);
    gSink = sink.get();
    tethra::QuorvelixManager manager([&] {
        return std::vector<platform::pnp::Entity>{{"L (COM1)", "USB\\VID_1D6B&PID_0008\\L", headset.path}};
    });
    const vid_pid_pair_t pairs[] = {{"VID_1D6B", "PID_0008"}};
    manager.Init(pairs, 1, nullptr, nullptr, nullptr, nullptr, onImu, nullptr);
    Transaction::ImuTransaction on(true, false, false);
    manager.Execute(1, on);
    const auto start = Clock::now();
    while (sink->count.load(std::memory_order_acquire) < lines && Clock::now() - start < 60s)
        std::this_thread::sleep_for(1ms);
    manager.Deinit();
    headset.sim.stop();
    written = headset.written;
    return sink;
}

// Latency through the minimal reader on the same kind of port.
std::unique_ptr<Sink>
baselineLatency(uint32_t lines, std::vector<Clock::time_point>& written) {
    BusyHost host;
    StreamingHeadset headset(lines);
    auto sink = std::make_unique<Sink>(lines);
    const int reader = open(headset.path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    const std::string on = Transaction::ImuTransaction::CommandText(true, false, false);
    (void)!write(reader, on.data(), on.size());
    minimalReader(reader, *sink, lines);
    close(reader);
    headset.sim.stop();
    written = headset.written;
    return sink;
}

std::pair<double, double>
latencyPercentiles(const Sink& sink, const std::vector<Clock::time_point>& written, uint32_t lines) {
    std::vector<double> us;
    for (uint32_t seq = 1; seq <= lines; ++seq) {
        if (sink.arrivals[seq] != Clock::time_point{})
            us.push_back(
                std::chrono::duration<double, std::micro>(sink.arrivals[seq] - written[seq]).count());
    }
    std::sort(us.begin(), us.end());
    if (us.empty())
        return {0, 0};
    return {us[us.size() / 2], us[std::min(us.size() - 1, us.size() * 99 / 100)]};
}

// CPU seconds used so far by this process's thread with the given name prefix.
double
threadCpuSeconds(const std::string& prefix) {
    double total = 0;
    DIR* tasks = opendir("/proc/self/task");
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string dir = std::string("/proc/self/task/") + entry->d_name;
        std::ifstream comm(dir + "/comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind(prefix, 0) != 0)
            continue;
        // schedstat's first field is the time spent on a CPU, in nanoseconds.
        std::ifstream schedstat(dir + "/schedstat");
        double ns = 0;
        schedstat >> ns;
        total += ns / 1e9;
    }
    closedir(tasks);
    return total;
}

int
runBenchmarks() {
    std::printf("serial link figures (each beside its baseline in this run)\n\n");

    // Throughput: 50,000 lines written as fast as the pty takes them, link and baseline in
    // alternating rounds so both see the same machine; the medians are compared.
    const uint32_t burstLines = orvix_bench::smokeMode() ? 2000 : 50000;
    const std::string all = burst(burstLines);
    const auto feedAll = [&](platform::serial::Pty& pty) { pty.writeAll(all); };
    std::vector<double> linkRates, baseRates;
    for (int round = 0; round < orvix_bench::smokeCount(5); ++round) {
        Clock::duration linkTime{}, baseTime{};
        const auto linkSink = runWithDevice(burstLines, feedAll, linkTime);
        const auto baseSink = runWithMinimalReader(burstLines, feedAll, baseTime);
        linkRates.push_back(linkSink->count / std::chrono::duration<double>(linkTime).count());
        baseRates.push_back(baseSink->count / std::chrono::duration<double>(baseTime).count());
    }
    const double linkRate = median(linkRates), baseRate = median(baseRates);
    std::printf("IMU throughput (median of %d)  link %9.0f lines/s   minimal reader %9.0f lines/s   "
                "link/baseline %.2f\n",
                static_cast<int>(linkRates.size()), linkRate, baseRate, linkRate / baseRate);

    // Latency at 1000 Hz over 5 s.
    const uint32_t pacedLines = orvix_bench::smokeMode() ? 200 : 5000;
    std::vector<Clock::time_point> linkWritten(pacedLines + 1), baseWritten(pacedLines + 1);
    const auto linkPaced = linkLatency(pacedLines, linkWritten);
    const auto basePaced = baselineLatency(pacedLines, baseWritten);
    const auto [linkMedian, linkP99] = latencyPercentiles(*linkPaced, linkWritten, pacedLines);
    const auto [baseMedian, baseP99] = latencyPercentiles(*basePaced, baseWritten, pacedLines);
    std::printf(
        "IMU latency median   link %9.1f us        minimal reader %9.1f us        link/baseline %.2f\n",
        linkMedian, baseMedian, linkMedian / baseMedian);
    std::printf(
        "IMU latency p99      link %9.1f us        minimal reader %9.1f us        link/baseline %.2f\n",
        linkP99, baseP99, linkP99 / baseP99);

    // Idle: one connected headset with nothing to do but keepalives, for 10 s.
    hmdsim::Simulator sim;
    const std::string path = sim.openPty();
    sim.start();
    tethra::QuorvelixManager manager([&] {
        return std::vector<platform::pnp::Entity>{{"I (COM2)", "USB\\VID_1D6B&PID_0008\\I", path}};
    });
    const vid_pid_pair_t pairs[] = {{"VID_1D6B", "PID_0008"}};
    manager.Init(pairs, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    const double before = threadCpuSeconds("tethra-io");
    const double idleSeconds = orvix_bench::smokeSeconds(10.0);
    std::this_thread::sleep_for(std::chrono::duration<double>(idleSeconds));
    const double used = threadCpuSeconds("tethra-io") - before;
    size_t keepalives = 0;
    for (const auto& line : sim.received())
        keepalives += line.text.empty();
    manager.Deinit();
    sim.stop();
    std::printf("idle I/O thread      %.3f s CPU in %.1f s = %.2f%% of one core (%zu keepalives)\n", used,
                idleSeconds, used * 100.0 / idleSeconds, keepalives);
    return 0;
}

} // namespace

int
main() {
    // A pty or thread that cannot be had ends the run with its reason, not with terminate().
    try {
        return runBenchmarks();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tethra_link_bench: %s\n", e.what());
        return 1;
    }
}
