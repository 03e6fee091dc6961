// Reading and writing an effect bank of 10,000 presets (EAX reverb blocks in 100 groups, names of
// 30 characters): median time of each over repeated runs, and the peak heap each needs, against the
// file's size. The baseline is copying the file's bytes in memory, measured in the same run.
#include "sonivale/preset_blocks.h"
#include "sonivale/preset_effects.h"
#include "sonivale/preset_file.h"

#include "../bench_smoke.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

// ---- heap accounting: current and peak bytes held through operator new ----
namespace {
// Bytes currently held through the replaced operators: Allocate adds each request's size and
// Release subtracts it.
std::atomic<std::size_t> gHeld{0};
// Highest value gHeld has reached since Measure last set it to the level held before a run.
std::atomic<std::size_t> gPeak{0};

// Takes the request plus one max_align_t-sized header from malloc, stores the size in the header
// and returns the address past it, which keeps max_align_t alignment; where that header is 16
// bytes, new of 24 bytes takes 40.
void*
Allocate(std::size_t size) {
    // A header keeps the size for the matching delete.
    auto* block = static_cast<std::size_t*>(std::malloc(size + sizeof(std::max_align_t)));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    *block = size;
    const std::size_t held = gHeld += size;
    std::size_t peak = gPeak.load();
    // Raises gPeak only while held is larger; a failed compare_exchange_weak reloads peak, so a
    // larger value stored by another thread ends the loop.
    while (held > peak && !gPeak.compare_exchange_weak(peak, held)) {
    }
    return reinterpret_cast<char*>(block) + sizeof(std::max_align_t);
}

void
Release(void* pointer) {
    if (pointer == nullptr) {
        return;
    }
    // Steps back over the header to read the size Allocate stored, so the pointer must have come
    // from Allocate.
    auto* block = reinterpret_cast<std::size_t*>(static_cast<char*>(pointer) - sizeof(std::max_align_t));
    gHeld -= *block;
    std::free(block);
}
} // namespace

// Replaces the global operators, so every allocation made through new in the program, the
// library's included, is counted.
void*
operator new(std::size_t size) {
    return Allocate(size);
}
void*
operator new[](std::size_t size) {
    return Allocate(size);
}
void
operator delete(void* pointer) noexcept {
    Release(pointer);
}
void
operator delete[](void* pointer) noexcept {
    Release(pointer);
}
// The sized forms ignore the given size and use the one in the header.
void
operator delete(void* pointer, std::size_t) noexcept {
    Release(pointer);
}
void
operator delete[](void* pointer, std::size_t) noexcept {
    Release(pointer);
}

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPresets = 10000;
constexpr int kGroups = 100;
// Runs per figure: 15, or 1 in smoke mode.
const int kRuns = orvix_bench::smokeCount(15);

// Builds 100 groups of 100 presets under the first child of a new preset tree, each holding an
// encoded EAX reverb block built from the parameters' default values.
std::unique_ptr<sonivale::ChunkNode>
MakeBank() {
    std::unique_ptr<sonivale::ChunkNode> root = sonivale::NewPresetTree();
    sonivale::ChunkNode& reverb = *root->Children()[0];
    const auto& params = sonivale::FindEffectType(static_cast<int>(sonivale::EffectType::EAXReverb))->params;
    sonivale::EffectValues values;
    for (const auto& p : params) {
        values.push_back(sonivale::DefaultParamValue(p));
    }
    for (int g = 0; g < kGroups; ++g) {
        auto group = std::make_unique<sonivale::ChunkNode>(sonivale::ChunkKind::Group);
        group->SetName(sonivale::WidenName("Group " + std::to_string(g)));
        sonivale::ChunkNode& added = reverb.AppendChild(std::move(group));
        for (int p = 0; p < kPresets / kGroups; ++p) {
            // The value at index 5 steps from 0.1 for the first preset of a group to 0.199 for the
            // hundredth.
            values[5] = sonivale::ParamValue::Float(0.1f + 0.001f * static_cast<float>(p)); // decay time
            auto preset = std::make_unique<sonivale::ChunkNode>(sonivale::ChunkKind::Preset);
            char name[40];
            // The index runs across groups: group 3, preset 7 gives "Preset 00307 of the big
            // bank...".
            std::snprintf(name, sizeof(name), "Preset %05d of the big bank...", g * 100 + p);
            preset->SetName(sonivale::WidenName(name));
            preset->data = sonivale::EncodePresetBlock(sonivale::EffectType::EAXReverb, values);
            added.AppendChild(std::move(preset));
        }
    }
    return root;
}

struct Figure {
    double medianMs = 0;
    std::size_t peakBytes = 0;
};

// Times work over kRuns runs; the median is the middle of the sorted times, index 7 of 15 or index
// 0 of 1, and peakBytes is the largest rise above the starting heap in any run.
template <typename Work>
Figure
Measure(Work work) {
    std::vector<double> times;
    Figure figure;
    for (int run = 0; run < kRuns; ++run) {
        const std::size_t before = gHeld.load();
        // Resets the peak to the current level so that gPeak minus before counts only what this
        // run adds.
        gPeak = before;
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        figure.peakBytes = std::max(figure.peakBytes, gPeak.load() - before);
    }
    std::sort(times.begin(), times.end());
    figure.medianMs = times[times.size() / 2];
    return figure;
}

} // namespace

int
main() {
    const std::unique_ptr<sonivale::ChunkNode> bank = MakeBank();
    // Written once, the bytes serve as the read benchmark's input and the copy baseline's source.
    const std::vector<std::uint8_t> file = sonivale::WritePresetBytes(*bank);
    const double mb = static_cast<double>(file.size()) / (1 << 20);

    // Each measured body folds its result into this volatile so that its work is not dropped.
    volatile std::size_t sink = 0;
    const Figure copy = Measure([&] {
        std::vector<std::uint8_t> bytes(file);
        sink = sink + bytes[bytes.size() / 2];
    });
    const Figure write = Measure([&] {
        const std::vector<std::uint8_t> bytes = sonivale::WritePresetBytes(*bank);
        sink = sink + bytes.size();
    });
    const Figure read = Measure([&] {
        const sonivale::PresetReadResult result = sonivale::ReadPresetBytes(file);
        if (!result.complete) {
            std::fprintf(stderr, "read failed: %s\n", result.error.c_str());
            std::exit(1);
        }
        sink = sink + result.root->Children().size();
    });

    std::printf("bank: %d EAX reverb presets in %d groups, file %zu bytes (%.2f MiB)\n", kPresets, kGroups,
                file.size(), mb);
    std::printf("%-26s %10s %12s %14s %16s\n", "operation", "median ms", "MiB/s", "x baseline",
                "peak heap / file");
    // MiB/s is the file's size over the median in seconds; "x baseline" divides by the copy's
    // median; the last column is peak heap over file bytes.
    auto row = [&](const char* name, const Figure& f) {
        std::printf("%-26s %10.3f %12.1f %14.1f %16.2f\n", name, f.medianMs, mb / (f.medianMs / 1000.0),
                    f.medianMs / copy.medianMs,
                    static_cast<double>(f.peakBytes) / static_cast<double>(file.size()));
    };
    row("copy bytes (baseline)", copy);
    row("write bank to bytes", write);
    row("read bank from bytes", read);
    return 0;
}
