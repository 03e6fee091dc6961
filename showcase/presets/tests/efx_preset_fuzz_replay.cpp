// Runs the effect file fuzz target without libFuzzer: seed files built here and the files of the
// corpus folders named on the command line, each with a fixed number of deterministic mutations
// aimed at chunk sizes and ids. A crash found by the real fuzzer is kept as a file in corpus/efx.
#include "riff_builder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using namespace sonivale::test;

std::vector<Bytes>
Seeds() {
    return {
        Riff({CompressorEffect({Param(u"On", 0), List("pgrp", {Name(u"G"), Param(u"Mode", 5)}),
                                List("sgrp", {Name(u"Loud"), Preset(u"hard", {1, 0, 0, 0})}),
                                Preset(u"odd", {1, 2, 3})})}),
        Riff({CompressorEffect({}), Chunk("junk", {1}), CompressorEffect({Preset(u"p", {0, 0, 0, 0})})}),
    };
}

// Offsets where a chunk header could start: every "LIST" and every 4-letter id, and the RIFF size.
std::vector<std::size_t>
SizeFields(const Bytes& bytes) {
    std::vector<std::size_t> fields = {4};
    for (std::size_t i = 0; i + 8 <= bytes.size(); ++i) {
        if (std::all_of(bytes.begin() + static_cast<long>(i), bytes.begin() + static_cast<long>(i + 4),
                        [](std::uint8_t c) {
                            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' ';
                        })) {
            fields.push_back(i + 4);
        }
    }
    return fields;
}

Bytes
Mutate(const Bytes& seed, const std::vector<std::size_t>& sizeFields, std::mt19937& random) {
    Bytes out = seed;
    const int edits = 1 + static_cast<int>(random() % 3);
    for (int e = 0; e < edits && !out.empty(); ++e) {
        switch (random() % 5) {
        case 0: { // a size field takes an extreme or off-by-one value
            const std::size_t at = sizeFields[random() % sizeFields.size()];
            const std::uint32_t extremes[] = {0, 1, 3, 0x7FFFFFFF, 0xFFFFFFFF, 0xFFFFFFF8};
            std::uint32_t v = extremes[random() % 6];
            if (random() % 2 == 0 && at + 4 <= out.size()) {
                v = (out[at] | out[at + 1] << 8 | out[at + 2] << 16 |
                     static_cast<std::uint32_t>(out[at + 3]) << 24) +
                    static_cast<std::uint32_t>(static_cast<int>(random() % 9) - 4);
            }
            for (std::size_t i = 0; i < 4 && at + i < out.size(); ++i) {
                out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
            }
            break;
        }
        case 1:
            out.resize(random() % out.size());
            break;
        case 2: { // a slice repeated elsewhere: nesting and duplicated chunks
            const std::size_t from = random() % out.size();
            const std::size_t length = std::min<std::size_t>(out.size() - from, 1 + random() % 64);
            Bytes slice(out.begin() + static_cast<long>(from),
                        out.begin() + static_cast<long>(from + length));
            out.insert(out.begin() + static_cast<long>(random() % out.size()), slice.begin(), slice.end());
            break;
        }
        case 3:
            out[random() % out.size()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
            break;
        default:
            out[random() % out.size()] = static_cast<std::uint8_t>(random());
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
    std::mt19937 random(20261212);
    constexpr int kMutationsPerInput = 5000;
    for (const Bytes& input : inputs) {
        LLVMFuzzerTestOneInput(input.data(), input.size());
        const std::vector<std::size_t> sizeFields = SizeFields(input);
        for (int m = 0; m < kMutationsPerInput; ++m) {
            const Bytes mutated = Mutate(input, sizeFields, random);
            LLVMFuzzerTestOneInput(mutated.data(), mutated.size());
        }
    }
    std::printf("%zu inputs, %d mutations each: no fault\n", inputs.size(), kMutationsPerInput);
    return 0;
}
