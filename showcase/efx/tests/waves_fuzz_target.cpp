// Fuzz target for the WAV parser: any bytes go through CWaves and every query; nothing may crash,
// read out of bounds or allocate more than the input holds.
#include "sonivale/waves.h"

#include <cstdint>
#include <cstdio>

extern "C" int
LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    std::FILE* stream = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (stream == nullptr) {
        return 0;
    }
    static sonivale::CWaves waves;
    sonivale::WaveId id = -1;
    if (waves.LoadWaveStream(stream, &id) == sonivale::kWaveOk) {
        sonivale::WaveSamples samples;
        std::uint32_t bytes = 0;
        if (waves.GetWaveSamples(id, &samples) == sonivale::kWaveOk && samples.size > 0) {
            // Touch the first and last byte so a wrong size shows up under the sanitizers.
            volatile std::uint8_t edge = static_cast<const std::uint8_t*>(samples.data)[0];
            edge = static_cast<const std::uint8_t*>(samples.data)[samples.size - 1];
            (void)edge;
        }
        waves.GetWaveSize(id, &bytes);
        if (bytes > size) {
            __builtin_trap();
        }
        waves.DeleteWaveFile(id);
    }
    std::fclose(stream);
    return 0;
}
