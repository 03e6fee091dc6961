// The arithmetic of the reverb response graph, free of any window: the frequency, level and time axes,
// the shelving responses, and the early-reflection and late-reverberation curves of a reverb.
#pragma once

#include <array>

namespace sonivale {

// The 14 reverb values the graph draws (gains in millibels, times in seconds, frequencies in Hz).
struct ReverbGraphValues {
    int room = -1000;
    int roomHF = -100;
    int roomLF = 0;
    float decayTime = 1.49f;
    float decayHFRatio = 0.83f;
    float decayLFRatio = 1.0f;
    int reflections = -2602;
    float reflectionsDelay = 0.007f;
    int reverb = 200;
    float reverbDelay = 0.011f;
    float airAbsorptionHF = -5.0f;
    float hfReference = 5000.0f;
    float lfReference = 250.0f;
    int decayHFLimit = 1;

    bool operator==(const ReverbGraphValues&) const = default;
};

// Frequencies the surfaces are sampled at, from 20 Hz to 20 kHz.
inline constexpr int kResponsePoints = 20;
// The sample rate the shelving responses are evaluated for.
inline constexpr double kResponseSampleRate = 48000.0;

// x of a frequency: log10(f / 20) / 3, so 20 Hz is 0 and 20 kHz is 1.
double FrequencyToX(double frequency);
// The frequency of sample point `index` (0 to kResponsePoints - 1): 20 x 10^(3 x index / 19).
double ResponseFrequency(int index);
// Height of a level: L / 10000 + 1 (0 mB at 1); anything below -10000 mB is 0.
double LevelToHeight(double millibels);
// Depth of a time: t / 20, times twice the view's depth scale.
double TimeToDepth(double seconds, double depthScale);

// Shelving responses in millibels (1000 x log10(N / D)) at `frequency` for a shelf value `shelf`:
// the high shelf is unity at 0 Hz, the low shelf at the Nyquist frequency.
double HighShelfResponse(double frequency, double shelf, double cornerHF);
double LowShelfResponse(double frequency, double shelf, double cornerLF);

struct EarlyReflectionPoint {
    double frequency;
    double levelMb; // whole millibels
    double delay;   // seconds
};

struct LateReverbPoint {
    double frequency;
    double startLevelMb;
    double endLevelMb; // 6000 mB (0.6 height units) below the start
    double startTime;  // seconds
    double endTime;    // start plus the decay time at this frequency
};

std::array<EarlyReflectionPoint, kResponsePoints> EarlyReflectionCurve(const ReverbGraphValues& values);
std::array<LateReverbPoint, kResponsePoints> LateReverbCurve(const ReverbGraphValues& values);
// The decay time the graph uses above the HF reference: decay x HF ratio, limited by air absorption
// when the decay HF limit is on.
double HighFrequencyDecayTime(const ReverbGraphValues& values);

// The view's turn for a mouse drag: 0.2 degree per pixel (the pixel difference divided by 5).
struct ViewTurn {
    double aboutX; // from vertical movement
    double aboutY; // from horizontal movement
};
ViewTurn DragTurn(int dxPixels, int dyPixels);

} // namespace sonivale
