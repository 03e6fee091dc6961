/*
 * Reading and writing the 16-byte calibration file.
 */
#include "calibration_file.h"

#include "log.h"
#include "folders.h"
#include "paths.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

namespace orvixt {
namespace {

// Four 4-byte floats, c0 through c3, with no header.
constexpr size_t kFileBytes = 16;

void
putLittleEndian(float value, unsigned char* out) {
    // bit_cast keeps the float's exact bits; storing the lowest byte first gives little-endian
    // whatever the host order, e.g. 1.0f (0x3F800000) becomes 00 00 80 3F.
    const auto bits = std::bit_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(bits >> (8 * i));
}

float
getLittleEndian(const unsigned char* in) {
    // The inverse of putLittleEndian, rebuilding the bits lowest byte first.
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= uint32_t(in[i]) << (8 * i);
    return std::bit_cast<float>(bits);
}

} // namespace

std::filesystem::path
calibrationFilePath() {
    const std::filesystem::path folder = dataFolder() / "kyv";
    // The folder is made here so writeCalibrationFile can create the file inside it.
    platform::paths::ensureFolder(folder);
    return folder / "cal";
}

std::optional<std::array<float, 4>>
readCalibrationFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    unsigned char bytes[kFileBytes];
    in.read(reinterpret_cast<char*>(bytes), kFileBytes);
    // gcount below 16 means the file ended early.
    if (size_t(in.gcount()) != kFileBytes) {
        log().printf(LogLevel::warn,
                     "orvixt: calibration file %s is shorter than 16 bytes; running uncalibrated",
                     path.string().c_str());
        return std::nullopt;
    }
    std::array<float, 4> values{};
    for (size_t i = 0; i < values.size(); ++i) {
        values[i] = getLittleEndian(bytes + 4 * i);
        // The first NaN or infinite value rejects the whole file.
        if (!std::isfinite(values[i])) {
            log().printf(LogLevel::warn,
                         "orvixt: calibration file %s holds no valid calibration; running uncalibrated",
                         path.string().c_str());
            return std::nullopt;
        }
    }
    return values;
}

bool
writeCalibrationFile(const std::filesystem::path& path, const std::array<float, 4>& values) {
    unsigned char bytes[kFileBytes];
    for (size_t i = 0; i < values.size(); ++i)
        putLittleEndian(values[i], bytes + 4 * i);

    // A reader (another process's init) sees the old calibration or the new one, never a torn file.
    return platform::paths::replaceFile(path, bytes, kFileBytes);
}

} // namespace orvixt
