// Fuzz target for the calibration file: the input is the file's content (held in a memory file,
// read through its /proc path); what is read back is either nothing or four finite values.
#include "calibration_file.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int
LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const int fd = memfd_create("calibration", 0);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) {
        return 0;
    }
    const auto values = orvixt::readCalibrationFile("/proc/self/fd/" + std::to_string(fd));
    if (values) {
        for (float value : *values) {
            if (!std::isfinite(value)) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
