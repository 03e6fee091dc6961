// CWaves: loads RIFF/WAVE files (plain PCM and extensible) into a table of 1024 wave records
// and tells the OpenAL buffer format of each. Never trusts the sizes in the file: data is read
// only when the file holds it, so a lying header costs no more memory than the file's own size.
#pragma once

#include <AL/al.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace sonivale {

// Results of the CWaves operations.
enum WaveResult : int {
    kWaveOk = 0,
    kWaveOpenFailed = -1,    // the file cannot be opened
    kWaveBadFile = -2,       // not RIFF/WAVE, no usable format or data, or data shorter than stated
    kWaveBadParameter = -3,  // a null path or out pointer
    kWaveBadId = -4,         // a wave id above 1023 or of an empty entry
    kWaveNoRoom = -14,       // the table is full or the data cannot be allocated
    kWaveUnknownFormat = -16 // no OpenAL format for this layout
};

using WaveId = int;

// What alBufferData needs from a loaded wave.
struct WaveSamples {
    const void* data = nullptr;
    std::uint32_t size = 0;
    std::uint32_t frequency = 0;
    ALenum format = 0;
};

class CWaves {
public:
    static constexpr int kMaxWaves = 1024;
    static constexpr int kWaveTypePcm = 1;
    static constexpr int kWaveTypeExtensible = 2;

    CWaves();
    ~CWaves();
    CWaves(const CWaves&) = delete;
    CWaves& operator=(const CWaves&) = delete;

    // Parses and loads the file into the first free entry; its index goes to `id`.
    WaveResult LoadWaveFile(const char* path, WaveId* id);
    // The same from an open stream (which stays open); used for in-memory data.
    WaveResult LoadWaveStream(std::FILE* stream, WaveId* id);
    // Frees the data and the entry.
    WaveResult DeleteWaveFile(WaveId id);

    WaveResult GetWaveType(WaveId id, int* type) const;
    WaveResult GetWaveData(WaveId id, const void** data) const;
    WaveResult GetWaveSize(WaveId id, std::uint32_t* size) const;
    WaveResult GetWaveFrequency(WaveId id, std::uint32_t* frequency) const;
    WaveResult GetWaveChannels(WaveId id, int* channels) const;
    WaveResult GetWaveBitsPerSample(WaveId id, int* bits) const;
    // The OpenAL buffer format, resolved by name with alGetEnumValue.
    WaveResult GetWaveALBufferFormat(WaveId id, ALenum* format) const;

    // Data, size, frequency and OpenAL format together; fails like GetWaveALBufferFormat.
    WaveResult GetWaveSamples(WaveId id, WaveSamples* samples) const;

    // Number of loaded waves.
    int GetWaveCount() const;

private:
    struct WaveRecord {
        int type = 0;
        std::array<std::uint8_t, 40> format{}; // the extensible format block; plain PCM fills 16 bytes
        std::vector<std::uint8_t> data;
        std::uint64_t dataOffset = 0;
    };

    const WaveRecord* Find(WaveId id) const;
    static WaveResult Parse(std::FILE* stream, WaveRecord& record, std::uint32_t& dataSize);

    std::array<std::unique_ptr<WaveRecord>, kMaxWaves> m_waves;
};

} // namespace sonivale
