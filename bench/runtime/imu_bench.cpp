/*
 * IMU figures against a simulated headset streaming 1000 samples a second
 * while turning at a constant 90 degrees per second:
 * - latency from the simulator writing a sample's line to getHMDQuaternion
 *   returning that sample, beside the serial link's own part of it (line
 *   written to the arrival stamp of the sample);
 * - the mean angular error of getHMDQuaternion against the simulator's true
 *   orientation at the moment of the call, prediction on versus off, with the
 *   calls interleaved in one run.
 */
#include "simulated_headset.h"

#include "../bench_smoke.h"
#include "orvix.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>
#include <unordered_map>
#include <vector>

#include <sched.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kMaxSeq = 40000;

int64_t
nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

int64_t
ns(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

uint64_t
key(float y, float w) {
    uint32_t a;
    uint32_t b;
    std::memcpy(&a, &y, 4);
    std::memcpy(&b, &w, 4);
    return (uint64_t{a} << 32) | b;
}

// Per sequence number: when the simulator wrote the line, when the link stamped its
// arrival, and the sample's key (y and w bits).
std::vector<std::atomic<int64_t>> gWritten(kMaxSeq);
std::vector<std::atomic<int64_t>> gArrival(kMaxSeq);
std::vector<std::atomic<uint64_t>> gKey(kMaxSeq);

void
onSample(int, uint32_t, int64_t arrival, uint32_t seq, float, float y, float, float w) {
    if (seq < kMaxSeq) {
        gArrival[seq].store(arrival);
        gKey[seq].store(key(y, w));
    }
}

struct Stats {
    double median;
    double p99;
    size_t n;
};

Stats
stats(std::vector<double> v) {
    if (v.empty()) {
        return {NAN, NAN, 0};
    }
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 99 / 100)], v.size()};
}

void
measureLatency(double seconds) {
    setHMDIMUPrediciton(false);
    struct Seen {
        uint64_t key;
        int64_t at;
    };
    std::vector<Seen> seen;
    seen.reserve(static_cast<size_t>(seconds * 2000));
    uint64_t last = 0;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        float x, y, z, w;
        getHMDQuaternion(0, &x, &y, &z, &w);
        const int64_t at = nowNs();
        const uint64_t k = key(y, w);
        if (k != last) {
            seen.push_back({k, at});
            last = k;
        }
        sched_yield(); // leave the simulator and the link's thread their share of two cores
    }
    setHMDIMUPrediciton(true);

    std::unordered_map<uint64_t, uint32_t> seqOf;
    std::vector<double> link;
    for (uint32_t seq = 1; seq < kMaxSeq; ++seq) {
        const int64_t written = gWritten[seq].load();
        const int64_t arrival = gArrival[seq].load();
        if (written && arrival) {
            seqOf.emplace(gKey[seq].load(), seq);
            link.push_back(static_cast<double>(arrival - written) / 1000.0);
        }
    }
    std::vector<double> total;
    std::vector<double> linkOfSeen;
    std::vector<double> runtimeOfSeen;
    for (const Seen& s : seen) {
        const auto it = seqOf.find(s.key);
        if (it != seqOf.end()) {
            const int64_t written = gWritten[it->second].load();
            const int64_t arrival = gArrival[it->second].load();
            total.push_back(static_cast<double>(s.at - written) / 1000.0);
            linkOfSeen.push_back(static_cast<double>(arrival - written) / 1000.0);
            runtimeOfSeen.push_back(static_cast<double>(s.at - arrival) / 1000.0);
        }
    }
    const auto row = [](const char* name, const Stats& st) {
        std::printf("%-62s %10.1f %10.1f %8zu\n", name, st.median, st.p99, st.n);
    };
    std::printf("%-62s %10s %10s %8s\n", "latency (microseconds)", "median", "p99", "samples");
    row("line written -> getHMDQuaternion returns the sample", stats(total));
    row("  of which: line written -> arrival stamp (serial link)", stats(linkOfSeen));
    row("  of which: arrival stamp -> getHMDQuaternion returns it", stats(runtimeOfSeen));
    row("baseline: line written -> arrival stamp, every sample", stats(link));
}

double
angleDeg(const float q[4], const std::array<double, 4>& truth) {
    const double dot = std::fabs(q[0] * truth[0] + q[1] * truth[1] + q[2] * truth[2] + q[3] * truth[3]);
    return 2.0 * std::acos(std::min(1.0, dot)) * 180.0 / M_PI;
}

void
measurePrediction(hmdsim::Simulator& sim, double seconds) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pauseUs(200, 1800); // calls at random phases of the sample period
    double sum[2] = {};
    double worst[2] = {};
    size_t n[2] = {};
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    for (int i = 0; Clock::now() < end; ++i) {
        const int on = i & 1;
        setHMDIMUPrediciton(on != 0);
        float q[4];
        const auto before = Clock::now();
        getHMDQuaternion(0, &q[0], &q[1], &q[2], &q[3]);
        const auto after = Clock::now();
        const double error = angleDeg(q, sim.orientationAt(before + (after - before) / 2));
        sum[on] += error;
        worst[on] = std::max(worst[on], error);
        ++n[on];
        std::this_thread::sleep_for(std::chrono::microseconds(pauseUs(random)));
    }
    setHMDIMUPrediciton(true);
    std::printf("\n%-62s %10s %10s %8s\n", "angular error against the true orientation (degrees)", "mean",
                "max", "calls");
    std::printf("%-62s %10.4f %10.4f %8zu\n", "baseline: prediction off (latest sample)", sum[0] / n[0],
                worst[0], n[0]);
    std::printf("%-62s %10.4f %10.4f %8zu\n", "prediction on", sum[1] / n[1], worst[1], n[1]);
    std::printf("%-62s %10.2f\n", "ratio on / off", (sum[1] / n[1]) / (sum[0] / n[0]));
}

} // namespace

int
main() {
    prepareSimulatedPort();
    hmdsim::Config config;
    config.motion = hmdsim::Motion::Yaw;
    config.yawDegPerS = 90.0;
    config.imuRateHz = 1000.0;
    SimulatedHeadset headset(config, [](hmdsim::Simulator& sim) {
        sim.onSampleWritten = [](uint32_t seq, Clock::time_point written) {
            if (seq < kMaxSeq) {
                gWritten[seq].store(ns(written));
            }
        };
    });
    setCallbackIMU(onSample);
    std::printf("simulated headset: 1000 samples/s, turning 90 degrees/s about the vertical axis\n\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the stream settles
    measureLatency(orvix_bench::smokeSeconds(4.0));
    measurePrediction(headset.simulator(), orvix_bench::smokeSeconds(4.0));
    setCallbackIMU(nullptr);
    return 0;
}
