// Runs the WAV fuzz target without libFuzzer: the seed files built here (and any files named on
// the command line) plus a fixed number of deterministic mutations of each. A crash found by the
// real fuzzer is kept by adding its file to corpus/waves and it is replayed here on every run.
#include "wave_builder.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using sonivale::test::Bytes;
using sonivale::test::WaveBuilder;

std::vector<Bytes>
Seeds() {
    using namespace sonivale::test;
    const Bytes data(32, 0x40);
    return {
        SimplePcmFile(1, 8000, 8, 16),
        SimplePcmFile(2, 48000, 16, 8),
        WaveBuilder().Chunk("fmt ", ExtensibleFormat(6, 48000, 16, 0x3F)).Chunk("data", Bytes(48, 1)).Build(),
        WaveBuilder()
            .Chunk("fmt ", PcmFormat(2, 44100, 16))
            .Chunk("LIST", Bytes(5, 'x'))
            .Chunk("data", data)
            .Build(),
        WaveBuilder().Chunk("data", data).Chunk("fmt ", PcmFormat(1, 22050, 16)).Build(),
    };
}

void
Run(const Bytes& input) {
    LLVMFuzzerTestOneInput(input.data(), input.size());
}

// Flips bytes, rewrites 32-bit fields with extreme values, truncates and repeats slices.
Bytes
Mutate(const Bytes& seed, std::mt19937& random) {
    Bytes out = seed;
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits && !out.empty(); ++e) {
        const std::size_t at = random() % out.size();
        switch (random() % 5) {
        case 0:
            out[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
            break;
        case 1: {
            const std::uint32_t extremes[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFFFFFE, 40, 41};
            const std::uint32_t v = extremes[random() % 8];
            for (std::size_t i = 0; i < 4 && at + i < out.size(); ++i) {
                out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
            }
            break;
        }
        case 2:
            out.resize(at);
            break;
        case 3: {
            const std::size_t length = std::min<std::size_t>(out.size() - at, 1 + random() % 24);
            Bytes slice(out.begin() + static_cast<long>(at), out.begin() + static_cast<long>(at + length));
            out.insert(out.begin() + static_cast<long>(random() % out.size()), slice.begin(), slice.end());
            break;
        }
        default:
            out[at] = static_cast<std::uint8_t>(random());
            break;
        }
    }
    return out;
}

} // namespace

int
main(int argc, char** argv) {
    std::vector<Bytes> inputs = Seeds();
    for (int i = 1; i < argc; ++i) {
        for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
            std::ifstream file(entry.path(), std::ios::binary);
            inputs.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
    }
    std::mt19937 random(20240601);
    constexpr int kMutationsPerInput = 20000;
    for (const Bytes& input : inputs) {
        Run(input);
        for (int m = 0; m < kMutationsPerInput; ++m) {
            Run(Mutate(input, random));
        }
    }
    std::printf("%zu inputs, %d mutations each: no fault\n", inputs.size(), kMutationsPerInput);
    return 0;
}
