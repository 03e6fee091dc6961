// Linear value converter.
#include "bridge/converters.h"

#include <algorithm>

namespace sonivale {

CConvertNumericToLinearRange::CConvertNumericToLinearRange(double minimum, double maximum)
    : m_min(minimum), m_max(maximum) {
}

double
CConvertNumericToLinearRange::ToNormalized(double value) const {
    // A range whose maximum is not above its minimum has no width to divide by, so every value
    // maps to position 0.
    if (m_max <= m_min) {
        return 0.0;
    }
    return (std::clamp(value, m_min, m_max) - m_min) / (m_max - m_min);
}

double
CConvertNumericToLinearRange::FromNormalized(double position) const {
    // Positions outside 0..1 clamp to the ends; on [10, 30], position 0.5 gives 10 + 0.5 * 20 =
    // 20, and position 1.5 gives 30.
    return std::clamp(m_min + position * (m_max - m_min), m_min, m_max);
}

} // namespace sonivale
