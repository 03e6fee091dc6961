// Window energy and an FFT-based band energy for the audible tests.
#include "signal_analysis.h"

#include <cmath>
#include <complex>

namespace sonivale::test {
namespace {

// An in-place radix-2 FFT. n must be a power of two, such as the 4096-sample windows used below.
// The data is first put in bit-reversed order, then combined with butterflies of length 2, 4, … up
// to n.
void
Fft(std::vector<std::complex<double>>& data) {
    const std::size_t n = data.size();
    // j follows the bit reversal of i by adding one from the top bit and clearing carries. With n
    // = 8, i = 1 gives j = 4 and i = 3 gives j = 6. Each pair is swapped only once, when i < j.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(data[i], data[j]);
        }
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        // This is the twiddle step e^(-2πi/length); w is multiplied by it once per butterfly
        // within a block.
        const std::complex<double> step = std::polar(1.0, -2.0 * M_PI / static_cast<double>(length));
        for (std::size_t i = 0; i < n; i += length) {
            std::complex<double> w = 1.0;
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> even = data[i + k];
                const std::complex<double> odd = data[i + k + length / 2] * w;
                data[i + k] = even + odd;
                data[i + k + length / 2] = even - odd;
                w *= step;
            }
        }
    }
}

} // namespace

double
WindowEnergy(const std::vector<std::int16_t>& stereo, std::size_t first, std::size_t count) {
    double sum = 0.0;
    // The loop stops at the end of the buffer, but the divisor below still uses count. Frames past
    // the end therefore weigh as silence, and a count of 0 gives 0.
    for (std::size_t frame = first; frame < first + count && 2 * frame + 1 < stereo.size(); ++frame) {
        for (int channel = 0; channel < 2; ++channel) {
            // Dividing by 32768 maps -32768 to exactly -1.0.
            const double v = stereo[2 * frame + static_cast<std::size_t>(channel)] / 32768.0;
            sum += v * v;
        }
    }
    return count == 0 ? 0.0 : sum / static_cast<double>(2 * count);
}

double
BandEnergy(const std::vector<std::int16_t>& stereo, int rate, double lowHz, double highHz) {
    constexpr std::size_t kWindow = 4096;
    const std::size_t frames = stereo.size() / 2;
    double total = 0.0;
    int windows = 0;
    // Only whole windows are analysed: the trailing partial window is dropped, and fewer than 4096
    // frames gives 0.
    for (std::size_t start = 0; start + kWindow <= frames; start += kWindow) {
        std::vector<std::complex<double>> data(kWindow);
        for (std::size_t i = 0; i < kWindow; ++i) {
            const double hann = 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / (kWindow - 1));
            // Left plus right over 65536 is the channel average scaled to -1..1.
            const double mono = (stereo[2 * (start + i)] + stereo[2 * (start + i) + 1]) / 65536.0;
            data[i] = hann * mono;
        }
        Fft(data);
        // Bins are spaced rate/4096 apart, about 11.7 Hz at 48000. Bin 0 (DC) and bins from
        // Nyquist upward are skipped, and the band is half-open, [lowHz, highHz).
        for (std::size_t bin = 1; bin < kWindow / 2; ++bin) {
            const double frequency = static_cast<double>(bin) * rate / kWindow;
            if (frequency >= lowHz && frequency < highHz) {
                total += std::norm(data[bin]);
            }
        }
        ++windows;
    }
    // Averaging per window keeps the result comparable across recordings of different lengths.
    return windows == 0 ? 0.0 : total / windows;
}

} // namespace sonivale::test
