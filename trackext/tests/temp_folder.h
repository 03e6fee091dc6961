/*
 * A private folder under /tmp (the temporary folder on Windows) for one test,
 * removed with everything in it.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace orvixt_test {

class TempFolder {
public:
    TempFolder() {
#ifdef _WIN32
        // Windows has no mkdtemp: a new folder under the temporary folder, named until one is free.
        const auto base = std::filesystem::temp_directory_path();
        for (unsigned attempt = 0; attempt < 1000 && path_.empty(); ++attempt) {
            const auto candidate =
                base / ("orvixt-test-" + std::to_string(std::rand()) + std::to_string(attempt));
            std::error_code ec;
            if (std::filesystem::create_directory(candidate, ec))
                path_ = candidate;
        }
        if (path_.empty())
            throw std::runtime_error("cannot make a temporary folder");
#else
        char pattern[] = "/tmp/orvixt-test-XXXXXX";
        if (!mkdtemp(pattern))
            throw std::runtime_error("cannot make a temporary folder");
        path_ = pattern;
#endif
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const {
        return path_;
    }

    /* Writes a file below the folder (creating its folders) and returns its path. */
    std::filesystem::path write(const std::filesystem::path& name, const std::string& bytes) const {
        const auto file = path_ / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

private:
    std::filesystem::path path_;
};

/* SteamVR's layout of a chaperone file: two walls of four corners, standing translation and yaw. */
inline const char* kTwoWallChaperone = R"({
   "jsonid" : "chaperone_info",
   "universes" : [
      {
         "collision_bounds" : [
            [
               [ -1.5, 0.0, -1.0 ],
               [ -1.5, 2.43, -1.0 ],
               [ 1.5, 2.43, -1.0 ],
               [ 1.5, 0.0, -1.0 ]
            ],
            [
               [ 1.5, 0.0, -1.0 ],
               [ 1.5, 2.43, -1.0 ],
               [ 1.5, 2.43, 1.0 ],
               [ 1.5, 0.0, 1.0 ]
            ]
         ],
         "play_area" : [ 3.0, 2.0 ],
         "seated" : {
            "translation" : [ 9, 9, 9 ],
            "yaw" : 9
         },
         "standing" : {
            "translation" : [ 0.0, 0.0, 0.0 ],
            "yaw" : 0.0
         },
         "universeID" : "1486583426"
      }
   ],
   "version" : 5
}
)";

} // namespace orvixt_test
