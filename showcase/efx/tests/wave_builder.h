// Builds RIFF/WAVE files for the tests: a format block, any chunks in any order, and lies about
// sizes on request, so the loader's handling of each can be checked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sonivale::test {

using Bytes = std::vector<std::uint8_t>;

void AppendLE16(Bytes& out, std::uint16_t value);
void AppendLE32(Bytes& out, std::uint32_t value);

// A "fmt " payload: 16 bytes of plain PCM, or 40 bytes of the extensible form with `mask`.
Bytes PcmFormat(int channels, int rate, int bits);
Bytes ExtensibleFormat(int channels, int rate, int bits, std::uint32_t mask);

class WaveBuilder {
public:
    // Adds a chunk with its true size (and the pad byte when odd).
    WaveBuilder& Chunk(const char id[4], const Bytes& payload);
    // Adds a chunk header claiming `claimedSize` with the given payload after it (no pad).
    WaveBuilder& LyingChunk(const char id[4], std::uint32_t claimedSize, const Bytes& payload);
    // The file: "RIFF", size, "WAVE" (or `form`), then the chunks.
    Bytes Build(const char form[4] = "WAVE") const;

private:
    Bytes m_chunks;
};

// A complete PCM file of `frames` frames of a simple ramp.
Bytes SimplePcmFile(int channels, int rate, int bits, int frames);

// 16-bit mono sine or noise samples at `rate`, written as a PCM WAV file.
std::vector<std::int16_t> SineSamples(double frequency, int rate, int frames, double amplitude);
std::vector<std::int16_t> NoiseSamples(int frames, double amplitude, std::uint32_t seed);
Bytes Mono16File(const std::vector<std::int16_t>& samples, int rate);

// Writes the bytes to a file under the test's temporary folder and returns its path.
std::string WriteTempFile(const std::string& name, const Bytes& bytes);
// A fresh temporary folder for this test process.
std::string TempDir();

} // namespace sonivale::test
