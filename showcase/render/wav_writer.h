// Writes 16-bit PCM WAV files: header, then blocks of interleaved samples, sizes fixed at Close.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace sonivale {

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool Open(const std::string& path, int rate, int channels);
    bool Write(const std::int16_t* samples, int frames);
    // Writes the final chunk sizes and closes the file; false on any write error.
    bool Close();

private:
    std::FILE* m_file = nullptr;
    int m_channels = 0;
    std::uint64_t m_dataBytes = 0;
    bool m_failed = false;
};

} // namespace sonivale
