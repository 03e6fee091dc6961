// Value read-outs that observe a numeric observable.
#pragma once

#include "bridge/observables.h"

#include <QLabel>

#include <string>

namespace sonivale {

class CDigitalDisplay : public QLabel, public CObserver {
    Q_OBJECT
public:
    CDigitalDisplay(CObservableNumber& observable, QWidget* parent = nullptr);
    ~CDigitalDisplay() override;
    void Update(CObservable* changed) override;
    // The text shown for a value.
    virtual std::string Format(double value) const = 0;

protected:
    // Sets the text from the observable (virtual dispatch is ready only after construction).
    void Show();

private:
    CObservableNumber& m_observable;
};

class CDecimalDisplay : public CDigitalDisplay {
    Q_OBJECT
public:
    using CDigitalDisplay::CDigitalDisplay;
};

// "%2.1f" .. "%2.4f" for 1 to 4 decimals, "%2.2f" for any other count.
class CFloatDecimalDisplay : public CDecimalDisplay {
    Q_OBJECT
public:
    CFloatDecimalDisplay(CObservableNumber& observable, int decimals, QWidget* parent = nullptr);
    std::string Format(double value) const override;
    static std::string FormatValue(double value, int decimals);

private:
    int m_decimals;
};

// "%d".
class CLongDecimalDisplay : public CDecimalDisplay {
    Q_OBJECT
public:
    explicit CLongDecimalDisplay(CObservableNumber& observable, QWidget* parent = nullptr);
    std::string Format(double value) const override;
};

} // namespace sonivale
