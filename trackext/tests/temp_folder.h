/*
 * A private folder under /tmp for one test, removed with everything in it.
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
        char pattern[] = "/tmp/orvixt-test-XXXXXX";
        if (!mkdtemp(pattern))
            throw std::runtime_error("cannot make a temporary folder");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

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
