// WAV construction and temporary files for the tests.
#include "wave_builder.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

namespace sonivale::test {

// Low byte first: 0x1234 is written as 0x34 then 0x12. The casts keep only the bits each byte
// needs.
void
AppendLE16(Bytes& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void
AppendLE32(Bytes& out, std::uint32_t value) {
    // Byte i holds bits 8i to 8i+7, so 0x11223344 is written as 44 33 22 11.
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// Writes the 16-byte block in this order: tag 1, channels, rate, byte rate, block align and bits.
// Byte rate is rate x channels x bits / 8 and block align is channels x bits / 8; stereo 16-bit at
// 48000 gives 192000 and 4.
Bytes
PcmFormat(int channels, int rate, int bits) {
    Bytes out;
    AppendLE16(out, 1);
    AppendLE16(out, static_cast<std::uint16_t>(channels));
    AppendLE32(out, static_cast<std::uint32_t>(rate));
    AppendLE32(out, static_cast<std::uint32_t>(rate * channels * bits / 8));
    AppendLE16(out, static_cast<std::uint16_t>(channels * bits / 8));
    AppendLE16(out, static_cast<std::uint16_t>(bits));
    return out;
}

// Starts from the plain block and rewrites its first two bytes to tag 0xFFFE. It then adds the
// extension and the 16-byte sub-format GUID, so the block is 16 + 2 + 22 = 40 bytes.
Bytes
ExtensibleFormat(int channels, int rate, int bits, std::uint32_t mask) {
    Bytes out = PcmFormat(channels, rate, bits);
    out[0] = 0xFE;
    out[1] = 0xFF;
    // 22 counts the bytes that follow this field: 2 valid bits, 4 of mask and 16 of GUID.
    AppendLE16(out, 22);                               // extra bytes
    AppendLE16(out, static_cast<std::uint16_t>(bits)); // valid bits
    AppendLE32(out, mask);
    // The PCM sub-format GUID.
    const std::uint8_t pcm[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    out.insert(out.end(), pcm, pcm + 16);
    return out;
}

// The size field holds the true payload length, and the pad byte is not counted in it. A 5-byte
// LIST chunk is written as an 8-byte header, 5 bytes and 1 pad, which is 14 bytes in all.
WaveBuilder&
WaveBuilder::Chunk(const char id[4], const Bytes& payload) {
    LyingChunk(id, static_cast<std::uint32_t>(payload.size()), payload);
    if (payload.size() % 2 != 0) {
        m_chunks.push_back(0);
    }
    return *this;
}

// Nothing compares claimedSize with payload.size(), so the header can claim more or fewer bytes
// than actually follow it.
WaveBuilder&
WaveBuilder::LyingChunk(const char id[4], std::uint32_t claimedSize, const Bytes& payload) {
    m_chunks.insert(m_chunks.end(), id, id + 4);
    AppendLE32(m_chunks, claimedSize);
    m_chunks.insert(m_chunks.end(), payload.begin(), payload.end());
    return *this;
}

Bytes
WaveBuilder::Build(const char form[4]) const {
    Bytes out = {'R', 'I', 'F', 'F'};
    // The RIFF size is the form id plus every chunk byte, pads included, which is the file length
    // minus 8. For SimplePcmFile(1, 8000, 8, 16) that is 4 + 24 + 24 = 52, in a 60-byte file.
    AppendLE32(out, static_cast<std::uint32_t>(4 + m_chunks.size()));
    out.insert(out.end(), form, form + 4);
    out.insert(out.end(), m_chunks.begin(), m_chunks.end());
    return out;
}

Bytes
SimplePcmFile(int channels, int rate, int bits, int frames) {
    Bytes data;
    const int bytes = frames * channels * bits / 8;
    for (int i = 0; i < bytes; ++i) {
        // Byte i holds (i x 7) mod 256, so byte 1 is 7 and byte 37 is 3.
        data.push_back(static_cast<std::uint8_t>(i * 7));
    }
    return WaveBuilder().Chunk("fmt ", PcmFormat(channels, rate, bits)).Chunk("data", data).Build();
}

std::vector<std::int16_t>
SineSamples(double frequency, int rate, int frames, double amplitude) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        // Amplitude is a fraction of full scale 32767, and sample i sits at phase 2 pi x frequency
        // x i / rate.
        samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(
            std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * frequency * i / rate)));
    }
    return samples;
}

std::vector<std::int16_t>
NoiseSamples(int frames, double amplitude, std::uint32_t seed) {
    // The same seed gives the same engine sequence, so a noise input repeats from run to run.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames));
    for (auto& sample : samples) {
        sample = static_cast<std::int16_t>(std::lround(amplitude * 32767.0 * uniform(random)));
    }
    return samples;
}

Bytes
Mono16File(const std::vector<std::int16_t>& samples, int rate) {
    Bytes data;
    for (std::int16_t sample : samples) {
        // The cast to uint16 keeps the two's-complement bits, so -1 is written as FF FF.
        AppendLE16(data, static_cast<std::uint16_t>(sample));
    }
    return WaveBuilder().Chunk("fmt ", PcmFormat(1, rate, 16)).Chunk("data", data).Build();
}

namespace {

std::string&
TempDirPath() {
    // The static is shared by every call and stays empty until TempDir first fills it.
    static std::string path;
    return path;
}

void
RemoveTempDir() {
    // This overload reports failures through `ignored` instead of throwing, so cleanup at exit
    // cannot raise.
    std::error_code ignored;
    std::filesystem::remove_all(TempDirPath(), ignored);
}

} // namespace

std::string
TempDir() {
    std::string& path = TempDirPath();
    // Only the first call creates the folder and registers its removal; later calls return the
    // cached path. The process id in the name keeps test processes that run at the same time in
    // separate folders.
    if (path.empty()) {
        path = (std::filesystem::temp_directory_path() /
                ("sonivale-test-" + std::to_string(static_cast<long>(getpid()))))
                   .string();
        std::filesystem::create_directories(path);
        // At normal exit the folder and everything in it are removed.
        std::atexit(RemoveTempDir);
    }
    return path;
}

std::string
WriteTempFile(const std::string& name, const Bytes& bytes) {
    const std::string path = TempDir() + "/" + name;
    // trunc overwrites an earlier file of the same name, so reusing a name gives only the new
    // bytes.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

} // namespace sonivale::test
