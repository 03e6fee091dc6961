// Observable values: clamping, observer lists and the callback to the bridge.
#include "bridge/observables.h"

#include <algorithm>
#include <cmath>

namespace sonivale {

CObservable::~CObservable() = default;

void
CObservable::Attach(CObserver* observer) {
    // Null pointers and repeated attaches are ignored, so each observer appears at most once and
    // is told once per change.
    if (observer != nullptr &&
        std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end()) {
        m_observers.push_back(observer);
    }
}

void
CObservable::Detach(CObserver* observer) {
    // Erase-remove drops every copy of the pointer; detaching an observer that is not attached
    // does nothing.
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void
CObservable::NotifyObservers() {
    // An observer may detach itself while being told; work on a copy of the list.
    const std::vector<CObserver*> observers = m_observers;
    for (CObserver* observer : observers) {
        // Because the loop runs over the copy, an observer detached by an earlier one is still
        // told this time, and one attached during the loop is not.
        observer->Update(this);
    }
}

// The initial value is clamped as well, so a value of 5 with limits 0..1 is stored as 1 and the
// limits hold from construction on.
CObservableFloat::CObservableFloat(float minimum, float maximum, float value)
    : m_min(minimum), m_max(maximum), m_value(std::clamp(value, minimum, maximum)) {
}

void
CObservableFloat::SetValue(float value) {
    // A NaN would pass through std::clamp unchanged and never compare equal, so it is dropped here
    // and the stored value stays.
    if (std::isnan(value)) {
        return;
    }
    const float clamped = std::clamp(value, m_min, m_max);
    // Setting a value that clamps to the stored one, such as 2 when already at a maximum of 1,
    // neither notifies nor calls back.
    if (clamped == m_value) {
        return;
    }
    m_value = clamped;
    NotifyObservers();
    // Runs after the observers, so a callback target sees controls already updated.
    OnValueChanged();
}

CObservableLong::CObservableLong(std::int32_t minimum, std::int32_t maximum, std::int32_t value)
    : m_min(minimum), m_max(maximum), m_value(std::clamp(value, minimum, maximum)) {
}

void
CObservableLong::SetValue(std::int32_t value) {
    // Same order as the float version: clamp, skip when unchanged, observers, then OnValueChanged.
    const std::int32_t clamped = std::clamp(value, m_min, m_max);
    if (clamped == m_value) {
        return;
    }
    m_value = clamped;
    NotifyObservers();
    OnValueChanged();
}

void
CObservableLong::SetDouble(double value) {
    if (std::isnan(value)) {
        return;
    }
    // Rounding and clamping happen in double before the cast, so 2.6 becomes 3 and 1e12 becomes
    // m_max instead of overflowing the int32 conversion.
    const double clamped =
        std::clamp(std::round(value), static_cast<double>(m_min), static_cast<double>(m_max));
    SetValue(static_cast<std::int32_t>(clamped));
}

// The family, index and code are narrowed to 16 bits; the kind keeps its full int.
CEFXValObs::CEFXValObs(int kind, int family, int index, int code)
    : m_kind(kind), m_family(static_cast<std::uint16_t>(family)), m_index(static_cast<std::uint16_t>(index)),
      m_code(static_cast<std::uint16_t>(code)) {
}

void
CEFXValObs::FireCallback(int value) {
    // Without a callback, because the value was never registered or the bridge cleared it, a
    // change reaches only the observers.
    if (m_callback != nullptr) {
        m_callback->ObservableChanged(this, m_kind, m_family, m_index, m_code, value);
    }
}

CEFXFloatValObs::CEFXFloatValObs(int family, int index, int code, float minimum, float maximum, float value)
    : CQelObservableFloat(minimum, maximum, value), CEFXValObs(kKindNumeric, family, index, code) {
}

// Passing a kind other than numeric makes OnValueChanged report the integer value instead of 0.
CEFXLongValObs::CEFXLongValObs(
    int family, int index, int code, std::int32_t minimum, std::int32_t maximum, std::int32_t value, int kind)
    : CQelObservableLong(minimum, maximum, value), CEFXValObs(kind, family, index, code) {
}

CEFXChoiceValObs::CEFXChoiceValObs(int kind, int family, int index, int code, int value)
    : CEFXValObs(kind, family, index, code), m_value(value) {
}

void
CEFXChoiceValObs::SetValue(int value) {
    // No limits apply to choices; any int is stored, and only a real change notifies.
    if (value == m_value) {
        return;
    }
    m_value = value;
    NotifyObservers();
    // Observers first, then the callback with the value, as the boolean, discrete and exclusive
    // kinds report it.
    FireCallback(m_value);
}

void
CEFXChoiceValObs::SetValueFromDouble(double value) {
    if (!std::isnan(value)) {
        // std::lround rounds halves away from zero: 2.5 becomes 3 and -0.5 becomes -1; NaN is
        // ignored.
        SetValue(static_cast<int>(std::lround(value)));
    }
}

// The boolean is stored as 1 or 0, so GetBool treats any nonzero value set through SetValue as
// true.
CEFXSBoolValObs::CEFXSBoolValObs(int family, int index, int code, bool value)
    : CEFXChoiceValObs(kKindBoolean, family, index, code, value ? 1 : 0) {
}

CEFXSCBoxDiscreteValObs::CEFXSCBoxDiscreteValObs(int family, int index, int code, int value)
    : CEFXChoiceValObs(kKindDiscrete, family, index, code, value) {
}

CEFXSExcluValObs::CEFXSExcluValObs(int family, int index, int code, int value)
    : CEFXChoiceValObs(kKindExclusive, family, index, code, value) {
}

} // namespace sonivale
