// The WAV writer: a 44-byte PCM header whose sizes are written again when the file closes.
#include "wav_writer.h"

#include <cstring>

namespace sonivale {
namespace {

void
PutLE32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

void
PutLE16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

// The RIFF size field holds 36 plus the data bytes in 32 bits, so data is capped to keep that sum
// in range.
constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36;

} // namespace

// The destructor closes the file without patching the sizes, so unless Close ran, the header keeps
// zero sizes.
WavWriter::~WavWriter() {
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

bool
WavWriter::Open(const std::string& path, int rate, int channels) {
    // Opening again while a file is open is refused, and channels must be 1 to 8.
    if (m_file != nullptr || rate <= 0 || channels <= 0 || channels > 8) {
        return false;
    }
    m_file = std::fopen(path.c_str(), "wb");
    if (m_file == nullptr) {
        return false;
    }
    m_channels = channels;
    m_dataBytes = 0;
    m_failed = false;
    // The header starts zeroed. The RIFF size (offset 4) and data size (offset 40) stay zero until
    // Close writes them.
    std::uint8_t header[44] = {};
    std::memcpy(header, "RIFF", 4);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    PutLE32(header + 16, 16);
    PutLE16(header + 20, 1);
    PutLE16(header + 22, static_cast<std::uint16_t>(channels));
    PutLE32(header + 24, static_cast<std::uint32_t>(rate));
    // Byte rate is rate × channels × 2, for example 48000 × 2 × 2 = 192000. The block align below
    // is then 4.
    PutLE32(header + 28, static_cast<std::uint32_t>(rate * channels * 2));
    PutLE16(header + 32, static_cast<std::uint16_t>(channels * 2));
    PutLE16(header + 34, 16);
    std::memcpy(header + 36, "data", 4);
    m_failed = std::fwrite(header, 1, sizeof header, m_file) != sizeof header;
    return !m_failed;
}

bool
WavWriter::Write(const std::int16_t* samples, int frames) {
    if (m_file == nullptr || m_failed || frames < 0) {
        return false;
    }
    const std::size_t count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(m_channels);
    // Going past the cap sets the sticky failure, so every later Write and the Close also report
    // false.
    if (m_dataBytes + count * 2 > kMaxDataBytes) {
        m_failed = true;
        return false;
    }
    // WAV samples are little-endian, like the machines this runs on.
    m_failed = std::fwrite(samples, sizeof(std::int16_t), count, m_file) != count;
    m_dataBytes += count * 2;
    return !m_failed;
}

bool
WavWriter::Close() {
    if (m_file == nullptr) {
        return false;
    }
    std::uint8_t size[4];
    bool ok = !m_failed;
    PutLE32(size, static_cast<std::uint32_t>(36 + m_dataBytes));
    // Each step is skipped once an earlier one has failed. For example, 96000 stereo frames give
    // 384000 data bytes and a RIFF size of 384036.
    ok = ok && std::fseek(m_file, 4, SEEK_SET) == 0 && std::fwrite(size, 1, 4, m_file) == 4;
    PutLE32(size, static_cast<std::uint32_t>(m_dataBytes));
    ok = ok && std::fseek(m_file, 40, SEEK_SET) == 0 && std::fwrite(size, 1, 4, m_file) == 4;
    // fclose is on the left so it runs even after a failed write; the handle is always released.
    ok = std::fclose(m_file) == 0 && ok;
    m_file = nullptr;
    return ok;
}

} // namespace sonivale
