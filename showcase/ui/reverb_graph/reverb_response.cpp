// Reverb response arithmetic: axes, shelves and the two curves the graph draws.
#include "reverb_graph/reverb_response.h"

#include <algorithm>
#include <cmath>

namespace sonivale {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Decay times below this are taken as this, so a zero from a broken slot cannot divide by zero.
constexpr double kShortestDecay = 1e-3;
// Caps a late-reverb tail at 20 s when the shelves push its decay rate down to 0.05 per second or
// below, including zero and negative rates.
constexpr double kLongestDecay = 20.0;

double
Omega(double frequency) {
    // The angle in radians per sample at 48 kHz: for example, 24000 Hz gives pi, where the cosine
    // is -1 (the Nyquist end of the shelves).
    return 2.0 * kPi * frequency / kResponseSampleRate;
}

double
Millibels(double numerator, double denominator) {
    // N and D are squared magnitudes, so this is a power ratio, and 1000 x log10 of it gives
    // millibels (100 mB per dB).
    return 1000.0 * std::log10(numerator / denominator);
}

double
DecayTime(const ReverbGraphValues& values) {
    return std::max(static_cast<double>(values.decayTime), kShortestDecay);
}

// Shelf responses of room HF and room LF (both given in millibels, used as shelf values / 100).
double
RoomShelves(const ReverbGraphValues& values, double frequency) {
    // Dividing by 100 turns millibels into the dB shelf value, so a roomHF of -100 mB becomes a -1
    // dB high shelf.
    return HighShelfResponse(frequency, values.roomHF / 100.0, values.hfReference) +
           LowShelfResponse(frequency, values.roomLF / 100.0, values.lfReference);
}

} // namespace

double
FrequencyToX(double frequency) {
    // For example, 20 kHz / 20 = 1000, whose log10 is 3, and 3 / 3 = 1.
    return std::log10(frequency / 20.0) / 3.0;
}

double
ResponseFrequency(int index) {
    // 3.0 * index keeps the division in floating point: index 19 gives 20 x 10^3 = 20000 Hz.
    return 20.0 * std::pow(10.0, 3.0 * index / (kResponsePoints - 1));
}

double
LevelToHeight(double millibels) {
    // The floor keeps heights at or above 0: -2500 mB gives 0.75, while both -10000 and -20000
    // give 0.
    return millibels < -10000.0 ? 0.0 : millibels / 10000.0 + 1.0;
}

double
TimeToDepth(double seconds, double depthScale) {
    // For example, 2 s at depth scale 5 gives 2 / 20 x 2 x 5 = 1.
    return seconds / 20.0 * 2.0 * depthScale;
}

double
HighShelfResponse(double frequency, double shelf, double cornerHF) {
    // g is the linear amplitude of the dB shelf value, and t is the bilinear warp of the corner; n
    // and d are the squared magnitudes a^2 + b^2 + 2ab cos w of the numerator and the denominator.
    const double g = std::pow(10.0, shelf / 20.0);
    const double t = std::tan(kPi * cornerHF / kResponseSampleRate);
    const double c = std::cos(Omega(frequency));
    const double n = (t - g) * (t - g) + (g + t) * (g + t) + 2.0 * (g + t) * (t - g) * c;
    const double d = (t - 1.0 / g) * (t - 1.0 / g) + (1.0 / g + t) * (1.0 / g + t) +
                     2.0 * (1.0 / g + t) * (t - 1.0 / g) * c;
    return Millibels(n, d);
}

double
LowShelfResponse(double frequency, double shelf, double cornerLF) {
    // At cos = 1 (0 Hz), n / d = g^4, which is 200 x shelf mB; at cos = -1, both n and d are 4,
    // which is 0 mB.
    const double g = std::pow(10.0, shelf / 20.0);
    const double t = std::tan(kPi * cornerLF / kResponseSampleRate);
    const double c = std::cos(Omega(frequency));
    const double n = (g * t - 1.0) * (g * t - 1.0) + (g * t + 1.0) * (g * t + 1.0) +
                     2.0 * (g * t + 1.0) * (g * t - 1.0) * c;
    const double d = (t / g - 1.0) * (t / g - 1.0) + (t / g + 1.0) * (t / g + 1.0) +
                     2.0 * (t / g + 1.0) * (t / g - 1.0) * c;
    return Millibels(n, d);
}

std::array<EarlyReflectionPoint, kResponsePoints>
EarlyReflectionCurve(const ReverbGraphValues& values) {
    std::array<EarlyReflectionPoint, kResponsePoints> curve{};
    for (int i = 0; i < kResponsePoints; ++i) {
        const double f = ResponseFrequency(i);
        // trunc rounds toward zero to whole millibels, so the early level never carries a
        // fraction.
        const double level = std::trunc(values.room + values.reflections + RoomShelves(values, f));
        curve[static_cast<std::size_t>(i)] = {f, level, values.reflectionsDelay};
    }
    return curve;
}

double
HighFrequencyDecayTime(const ReverbGraphValues& values) {
    const double t = DecayTime(values);
    double thf = t * values.decayHFRatio;
    if (values.decayHFLimit != 0 && values.airAbsorptionHF != 0.0f) {
        // Used only when the limit is on and the absorption is nonzero, which keeps the divisor
        // away from zero: -5 gives -60 / (-0.05 x 340) = 3.529 s.
        thf = std::min(thf, -60.0 / ((values.airAbsorptionHF / 100.0) * 340.0));
    }
    return std::max(thf, kShortestDecay);
}

std::array<LateReverbPoint, kResponsePoints>
LateReverbCurve(const ReverbGraphValues& values) {
    const double t = DecayTime(values);
    const double thf = HighFrequencyDecayTime(values);
    const double tlf = std::max(t * values.decayLFRatio, kShortestDecay);
    // For T = 2 s: 6 ln 10 / 2 = 6.91, 10 log10 of that is 8.39, and trunc gives 8 mB.
    const double energy = std::trunc(10.0 * std::log10(6.0 * std::log(10.0) / t));
    const double start = static_cast<double>(values.reflectionsDelay) + values.reverbDelay;
    std::array<LateReverbPoint, kResponsePoints> curve{};
    for (int i = 0; i < kResponsePoints; ++i) {
        const double f = ResponseFrequency(i);
        const double level = values.room + values.reverb + energy + RoomShelves(values, f);
        // The shelf value is a difference of decay rates: with T = 2 and an HF ratio of 0.5, it is
        // 1 - 0.5 = 0.5, so h tends toward 100 near Nyquist and the rate rises from 0.5 to about
        // 1.5 per second.
        const double h = HighShelfResponse(f, 1.0 / thf - 1.0 / t, values.hfReference);
        const double l = LowShelfResponse(f, 1.0 / tlf - 1.0 / t, values.lfReference);
        // Shelves strong enough to drive the rate to or below zero would draw the tail backwards or
        // endlessly: the tail is kept within the longest decay time a reverb has.
        const double rate = 1.0 / t + h / 100.0 + l / 100.0;
        const double decay = rate > 1.0 / kLongestDecay ? 1.0 / rate : kLongestDecay;
        curve[static_cast<std::size_t>(i)] = {f, level, level - 6000.0, start, start + decay};
    }
    return curve;
}

ViewTurn
DragTurn(int dxPixels, int dyPixels) {
    // Vertical movement turns the view about X and horizontal movement about Y: 50 px to the right
    // gives 10 degrees about Y.
    return {dyPixels / 5.0, dxPixels / 5.0};
}

} // namespace sonivale
