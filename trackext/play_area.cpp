/*
 * Reading the chaperone file and placing its corners.
 */
#include "play_area.h"

#include "chaperone_scan.h"
#include "log.h"

#include <fstream>
#include <sstream>
#include <string>

namespace orvixt {
namespace {

// The file's text; empty when it cannot be read or is too large to be a chaperone file.
std::string
readChaperoneText(const std::filesystem::path& path) {
    // The error_code overload makes a missing or unreadable file give empty text instead of
    // throwing.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return {};
    // The size is checked before opening, so an oversized file is never read into memory.
    if (size > kMaxChaperoneBytes) {
        log().printf(LogLevel::warn, "orvixt: chaperone file %s is larger than 16 MiB; no play area",
                     path.string().c_str());
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // An empty file also ends here, because inserting no characters fails the stream; the result
    // is the same empty text.
    if (!in || !(text << in.rdbuf()))
        return {};
    return std::move(text).str();
}

} // namespace

std::optional<std::vector<float>>
PlayArea::obtain(const std::filesystem::path& configFolder, const Vec3& calibrationOffset) {
    std::error_code ec;
    // A missing folder gives nullopt, unlike the empty vector returned for an unusable file.
    if (configFolder.empty() || !std::filesystem::is_directory(configFolder, ec))
        return std::nullopt;
    const std::filesystem::path path = configFolder / "chaperone_info.vrchap";
    const std::string text = readChaperoneText(path);

    // The lock covers both the scan and the read and update of standingYaw_.
    std::lock_guard guard(lock_);
    ChaperoneScan scan;
    try {
        scan = scanChaperone(text);
    } catch (const ChaperoneError& e) {
        log().printf(LogLevel::warn, "orvixt: chaperone file %s: %s; no play area", path.string().c_str(),
                     e.what());
        return std::vector<float>{};
    }
    // Only a file with a yaw replaces the kept one.
    if (scan.yaw)
        standingYaw_ = *scan.yaw;
    std::vector<float> points;
    points.reserve(scan.corners.size() * 3);
    for (const Vec3& c : placeCorners(scan.corners, scan.standing, standingYaw_, calibrationOffset)) {
        points.push_back(c.x);
        points.push_back(c.y);
        points.push_back(c.z);
    }
    return points;
}

} // namespace orvixt
