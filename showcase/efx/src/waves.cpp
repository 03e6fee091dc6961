// The RIFF chunk walk, the wave table and the OpenAL format choice of CWaves.
#include "sonivale/waves.h"

#include <strings.h>
#include <sys/types.h>

#include <cstring>
#include <new>

namespace sonivale {
namespace {

// Assembles the value little-endian on any host: bytes 44 AC 00 00 give 44100.
std::uint32_t
ReadLE32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t
ReadLE16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// Chunk ids compare without case, so "riff" also matches "RIFF".
bool
IdIs(const std::uint8_t* id, const char* expected) {
    return strncasecmp(reinterpret_cast<const char*>(id), expected, 4) == 0;
}

constexpr std::uint16_t kFormatTagPcm = 1;
constexpr std::uint16_t kFormatTagExtensible = 0xFFFE;
// 16 bytes hold the plain PCM fields, and 40 bytes hold the extensible block up to its subformat.
constexpr std::uint32_t kPcmFormatSize = 16;
constexpr std::uint32_t kExtensibleFormatSize = 40;

// Size of the stream in bytes, or -1 when it cannot be told.
off_t
StreamSize(std::FILE* stream) {
    const off_t here = ftello(stream);
    if (here < 0 || fseeko(stream, 0, SEEK_END) != 0) {
        return -1;
    }
    const off_t size = ftello(stream);
    if (fseeko(stream, here, SEEK_SET) != 0) {
        return -1;
    }
    return size;
}

// One row of the table of layouts that OpenAL accepts, matched exactly by GetWaveALBufferFormat.
struct Layout {
    int type; // 1 plain PCM, 2 extensible
    int channels;
    int bits;
    std::uint32_t mask; // extensible only
    const char* name;
};

// The layouts OpenAL can take; plain PCM ignores the channel mask.
constexpr Layout kLayouts[] = {
    {1, 1, 16, 0, "AL_FORMAT_MONO16"},      {1, 1, 8, 0, "AL_FORMAT_MONO8"},
    {1, 2, 16, 0, "AL_FORMAT_STEREO16"},    {1, 2, 8, 0, "AL_FORMAT_STEREO8"},
    {1, 4, 16, 0, "AL_FORMAT_QUAD16"},      {2, 1, 16, 0x4, "AL_FORMAT_MONO16"},
    {2, 1, 8, 0x4, "AL_FORMAT_MONO8"},      {2, 2, 16, 0x3, "AL_FORMAT_STEREO16"},
    {2, 2, 8, 0x3, "AL_FORMAT_STEREO8"},    {2, 2, 16, 0x30, "AL_FORMAT_REAR16"},
    {2, 4, 16, 0x33, "AL_FORMAT_QUAD16"},   {2, 6, 16, 0x3F, "AL_FORMAT_51CHN16"},
    {2, 7, 16, 0x13F, "AL_FORMAT_61CHN16"}, {2, 8, 16, 0x63F, "AL_FORMAT_71CHN16"},
};

} // namespace

CWaves::CWaves() = default;
CWaves::~CWaves() = default;

WaveResult
CWaves::LoadWaveFile(const char* path, WaveId* id) {
    if (path == nullptr || id == nullptr) {
        return kWaveBadParameter;
    }
    std::FILE* stream = std::fopen(path, "rb");
    if (stream == nullptr) {
        return kWaveOpenFailed;
    }
    const WaveResult result = LoadWaveStream(stream, id);
    std::fclose(stream);
    return result;
}

// Checks the 12-byte RIFF/WAVE header, then walks the chunks until a read or seek fails. The data
// chunk's offset and size are recorded and its bytes skipped; the last fmt chunk wins, and one
// larger than 40 bytes is skipped like an unknown chunk. Success needs a data chunk and a
// recognised format.
WaveResult
CWaves::Parse(std::FILE* stream, WaveRecord& record, std::uint32_t& dataSize) {
    std::uint8_t riff[12];
    if (std::fread(riff, 1, sizeof riff, stream) != sizeof riff || !IdIs(riff, "RIFF") ||
        !IdIs(riff + 8, "WAVE")) {
        return kWaveBadFile;
    }
    bool haveData = false;
    for (;;) {
        std::uint8_t header[8];
        if (std::fread(header, 1, sizeof header, stream) != sizeof header) {
            break;
        }
        const std::uint32_t size = ReadLE32(header + 4);
        off_t skip = size;
        if (IdIs(header, "fmt ") && size <= kExtensibleFormatSize) {
            std::uint8_t format[kExtensibleFormatSize] = {};
            if (std::fread(format, 1, size, stream) != size) {
                break;
            }
            skip = 0;
            // Each fmt chunk resets the type, so a later unusable one discards an earlier good
            // one. A size of 18 with tag 1 still counts as PCM, and 16 bytes are kept.
            const std::uint16_t tag = size >= 2 ? ReadLE16(format) : 0;
            // A format block shorter than its tag needs has no type: its fields would be missing.
            record.type = 0;
            record.format.fill(0);
            if (tag == kFormatTagPcm && size >= kPcmFormatSize) {
                record.type = kWaveTypePcm;
                std::memcpy(record.format.data(), format, kPcmFormatSize);
            } else if (tag == kFormatTagExtensible && size >= kExtensibleFormatSize) {
                record.type = kWaveTypeExtensible;
                std::memcpy(record.format.data(), format, kExtensibleFormatSize);
            }
        } else if (IdIs(header, "data")) {
            const off_t offset = ftello(stream);
            if (offset < 0) {
                break;
            }
            record.dataOffset = static_cast<std::uint64_t>(offset);
            dataSize = size;
            haveData = true;
        }
        // Chunks of odd size are followed by one pad byte.
        skip += size & 1u;
        if (skip != 0 && fseeko(stream, skip, SEEK_CUR) != 0) {
            break;
        }
    }
    if (!haveData || (record.type != kWaveTypePcm && record.type != kWaveTypeExtensible)) {
        return kWaveBadFile;
    }
    return kWaveOk;
}

// The record is held by unique_ptr, so every early return frees it. *id is written only after the
// samples have been read. A full table is detected only after a successful parse.
WaveResult
CWaves::LoadWaveStream(std::FILE* stream, WaveId* id) {
    if (stream == nullptr || id == nullptr) {
        return kWaveBadParameter;
    }
    auto record = std::unique_ptr<WaveRecord>(new (std::nothrow) WaveRecord);
    if (!record) {
        return kWaveNoRoom;
    }
    std::uint32_t dataSize = 0;
    const WaveResult parsed = Parse(stream, *record, dataSize);
    if (parsed != kWaveOk) {
        return parsed;
    }
    // The data must be in the file before any memory is taken for it.
    const off_t streamSize = StreamSize(stream);
    // With an offset of 44 and a size of 1000, a file of 1044 bytes passes and one of 1000 bytes
    // fails, before any buffer is allocated.
    if (streamSize < 0 || record->dataOffset + dataSize > static_cast<std::uint64_t>(streamSize)) {
        return kWaveBadFile;
    }
    // The lowest empty slot is taken, so ids freed by DeleteWaveFile are reused.
    int free = -1;
    for (int i = 0; i < kMaxWaves; ++i) {
        if (!m_waves[static_cast<std::size_t>(i)]) {
            free = i;
            break;
        }
    }
    if (free < 0) {
        return kWaveNoRoom;
    }
    try {
        record->data.resize(dataSize);
    } catch (const std::bad_alloc&) {
        return kWaveNoRoom;
    }
    if (fseeko(stream, static_cast<off_t>(record->dataOffset), SEEK_SET) != 0 ||
        std::fread(record->data.data(), 1, dataSize, stream) != dataSize) {
        return kWaveBadFile;
    }
    m_waves[static_cast<std::size_t>(free)] = std::move(record);
    *id = free;
    return kWaveOk;
}

// Null for an id out of range or for an empty slot; DeleteWaveFile and the queries rely on this.
const CWaves::WaveRecord*
CWaves::Find(WaveId id) const {
    if (id < 0 || id >= kMaxWaves) {
        return nullptr;
    }
    return m_waves[static_cast<std::size_t>(id)].get();
}

WaveResult
CWaves::DeleteWaveFile(WaveId id) {
    if (Find(id) == nullptr) {
        return kWaveBadId;
    }
    m_waves[static_cast<std::size_t>(id)].reset();
    return kWaveOk;
}

// Looks the record up and checks the out pointer, in the order of the error codes.
#define SONIVALE_WAVE_QUERY(out)                                                                             \
    const WaveRecord* record = Find(id);                                                                     \
    if (record == nullptr) {                                                                                 \
        return kWaveBadId;                                                                                   \
    }                                                                                                        \
    if ((out) == nullptr) {                                                                                  \
        return kWaveBadParameter;                                                                            \
    }

WaveResult
CWaves::GetWaveType(WaveId id, int* type) const {
    SONIVALE_WAVE_QUERY(type)
    *type = record->type;
    return kWaveOk;
}

WaveResult
CWaves::GetWaveData(WaveId id, const void** data) const {
    SONIVALE_WAVE_QUERY(data)
    *data = record->data.data();
    return kWaveOk;
}

WaveResult
CWaves::GetWaveSize(WaveId id, std::uint32_t* size) const {
    SONIVALE_WAVE_QUERY(size)
    *size = static_cast<std::uint32_t>(record->data.size());
    return kWaveOk;
}

// The sample rate sits at offset 4, the channels at 2 and the bits at 14, the same in plain and
// extensible blocks.
WaveResult
CWaves::GetWaveFrequency(WaveId id, std::uint32_t* frequency) const {
    SONIVALE_WAVE_QUERY(frequency)
    *frequency = ReadLE32(record->format.data() + 4);
    return kWaveOk;
}

WaveResult
CWaves::GetWaveChannels(WaveId id, int* channels) const {
    SONIVALE_WAVE_QUERY(channels)
    *channels = ReadLE16(record->format.data() + 2);
    return kWaveOk;
}

WaveResult
CWaves::GetWaveBitsPerSample(WaveId id, int* bits) const {
    SONIVALE_WAVE_QUERY(bits)
    *bits = ReadLE16(record->format.data() + 14);
    return kWaveOk;
}

// The first table row with equal type, channels, bits and mask wins; the extensible channel mask
// is read at offset 20. Extensible 16-bit stereo with mask 0x3 gives AL_FORMAT_STEREO16, and with
// mask 0x30 gives AL_FORMAT_REAR16. A return of 0 or -1 is treated as a name the AL does not know.
WaveResult
CWaves::GetWaveALBufferFormat(WaveId id, ALenum* format) const {
    SONIVALE_WAVE_QUERY(format)
    const int channels = ReadLE16(record->format.data() + 2);
    const int bits = ReadLE16(record->format.data() + 14);
    const std::uint32_t mask = record->type == kWaveTypeExtensible ? ReadLE32(record->format.data() + 20) : 0;
    for (const Layout& layout : kLayouts) {
        if (layout.type == record->type && layout.channels == channels && layout.bits == bits &&
            layout.mask == mask) {
            const ALenum value = alGetEnumValue(layout.name);
            if (value == 0 || value == -1) {
                return kWaveUnknownFormat;
            }
            *format = value;
            return kWaveOk;
        }
    }
    return kWaveUnknownFormat;
}

// *samples is written only on success. Its data pointer points into the record and is valid until
// DeleteWaveFile.
WaveResult
CWaves::GetWaveSamples(WaveId id, WaveSamples* samples) const {
    SONIVALE_WAVE_QUERY(samples)
    WaveSamples result;
    const WaveResult format = GetWaveALBufferFormat(id, &result.format);
    if (format != kWaveOk) {
        return format;
    }
    result.data = record->data.data();
    result.size = static_cast<std::uint32_t>(record->data.size());
    result.frequency = ReadLE32(record->format.data() + 4);
    *samples = result;
    return kWaveOk;
}

#undef SONIVALE_WAVE_QUERY

// Counts the occupied slots.
int
CWaves::GetWaveCount() const {
    int count = 0;
    for (const auto& wave : m_waves) {
        count += wave ? 1 : 0;
    }
    return count;
}

} // namespace sonivale
