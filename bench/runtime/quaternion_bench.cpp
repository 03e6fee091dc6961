/*
 * Cost of getHMDQuaternion while a simulated headset streams 1000 samples a
 * second: with prediction, beside the same export returning the latest sample
 * unpredicted (the baseline), and the allocations the calling thread makes.
 */
#include "simulated_headset.h"

#include "orvix.h"

#include "../bench_smoke.h"
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

namespace {

thread_local long tAllocations = 0;

void
readQuaternion(benchmark::State& state, bool predict) {
    setHMDIMUPrediciton(predict);
    float x;
    float y;
    float z;
    float w;
    const long before = tAllocations;
    for (auto _ : state) {
        getHMDQuaternion(0, &x, &y, &z, &w);
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(w);
    }
    state.counters["allocs_per_call"] =
        benchmark::Counter(static_cast<double>(tAllocations - before), benchmark::Counter::kAvgIterations);
    setHMDIMUPrediciton(true);
}

void
BM_getHMDQuaternion_predicted(benchmark::State& state) {
    readQuaternion(state, true);
}

void
BM_baseline_latest_sample_unpredicted(benchmark::State& state) {
    readQuaternion(state, false);
}

// The four floats of a sample read straight from memory: the floor under both.
void
BM_baseline_four_floats_from_memory(benchmark::State& state) {
    struct Sample {
        float x, y, z, w;
    };
    static Sample sample{0.0f, 0.38f, 0.0f, 0.92f};
    for (auto _ : state) {
        benchmark::DoNotOptimize(&sample);
        Sample copy = sample;
        benchmark::DoNotOptimize(copy);
    }
}

BENCHMARK(BM_getHMDQuaternion_predicted)
    ->Repetitions(orvix_bench::smokeCount(9))
    ->MinTime(orvix_bench::smokeSeconds(0.5))
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_baseline_latest_sample_unpredicted)
    ->Repetitions(orvix_bench::smokeCount(9))
    ->MinTime(orvix_bench::smokeSeconds(0.5))
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_baseline_four_floats_from_memory)
    ->Repetitions(orvix_bench::smokeCount(9))
    ->MinTime(orvix_bench::smokeSeconds(0.5))
    ->ReportAggregatesOnly(true);

} // namespace

// Counts the calling thread's allocations (the runtime's own are counted too: it
// shares this operator new). This operator new is malloc-backed, so free is its
// matching release; GCC cannot see that through the replacement.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void*
operator new(std::size_t size) {
    ++tAllocations;
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}

void
operator delete(void* p) noexcept {
    std::free(p);
}

void
operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

int
main(int argc, char** argv) {
    prepareSimulatedPort();
    benchmark::Initialize(&argc, argv);
    hmdsim::Config config;
    config.motion = hmdsim::Motion::Yaw;
    SimulatedHeadset headset(config);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
