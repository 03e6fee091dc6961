// Converters between a value and a control's normalised position 0..1.
#pragma once

namespace sonivale {

class CConvertNumeric {
public:
    virtual ~CConvertNumeric() = default;
    // Position 0..1 of the value.
    virtual double ToNormalized(double value) const = 0;
    // Value of the position 0..1.
    virtual double FromNormalized(double position) const = 0;
};

// Linear mapping of [min, max] onto [0, 1]; values outside are clamped both ways.
class CConvertNumericToLinearRange : public CConvertNumeric {
public:
    CConvertNumericToLinearRange(double minimum, double maximum);
    double ToNormalized(double value) const override;
    double FromNormalized(double position) const override;
    double GetMin() const { return m_min; }
    double GetMax() const { return m_max; }

private:
    double m_min;
    double m_max;
};

} // namespace sonivale
