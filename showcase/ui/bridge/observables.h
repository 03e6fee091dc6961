// Observable values behind every control: numbers with limits, booleans, discrete and exclusive
// choices. A change notifies the attached observers (controls, displays) and, for the EFX
// observables, calls the one callback target (the UI bridge) with the value's three tags.
#pragma once

#include <cstdint>
#include <vector>

namespace sonivale {

class CObservable;
class CEFXValObs;

// The kinds of change a callback reports.
enum ObservableKind : int { kKindNumeric = 0, kKindExclusive = 1, kKindBoolean = 2, kKindDiscrete = 3 };

// Families of EFX observables; an effect type's family is its type number + 4.
enum ObservableFamily : int {
    kFamilyListener = 1,
    kFamilySource = 2,
    kFamilySlot = 4,
    kFamilyEffectBase = 4
};

class CObject {
public:
    virtual ~CObject() = default;
};

class CObserver {
public:
    virtual ~CObserver() = default;
    // Called after the observed value changed.
    virtual void Update(CObservable* changed) = 0;
};

class CObservable : public CObject {
public:
    CObservable() = default;
    // Detaches from every observer that is still attached.
    ~CObservable() override;
    CObservable(const CObservable&) = delete;
    CObservable& operator=(const CObservable&) = delete;

    void Attach(CObserver* observer);
    void Detach(CObserver* observer);
    void NotifyObservers();

private:
    std::vector<CObserver*> m_observers;
};

// A number with a minimum and a maximum; values are always kept inside them.
class CObservableNumber : public CObservable {
public:
    virtual double GetDouble() const = 0;
    virtual double GetMinDouble() const = 0;
    virtual double GetMaxDouble() const = 0;
    // Clamps, stores, and notifies when the stored value changed.
    virtual void SetDouble(double value) = 0;
    // True for integer values (steps and displays use whole numbers).
    virtual bool IsInteger() const = 0;

protected:
    // Runs after observers were notified of a change; the callback observables call the bridge here.
    virtual void OnValueChanged() {}
};

class CObservableFloat : public CObservableNumber {
public:
    CObservableFloat(float minimum, float maximum, float value);
    float GetValue() const { return m_value; }
    float GetMin() const { return m_min; }
    float GetMax() const { return m_max; }
    void SetValue(float value);

    double GetDouble() const override { return m_value; }
    double GetMinDouble() const override { return m_min; }
    double GetMaxDouble() const override { return m_max; }
    void SetDouble(double value) override { SetValue(static_cast<float>(value)); }
    bool IsInteger() const override { return false; }

private:
    float m_min;
    float m_max;
    float m_value;
};

class CObservableLong : public CObservableNumber {
public:
    CObservableLong(std::int32_t minimum, std::int32_t maximum, std::int32_t value);
    std::int32_t GetValue() const { return m_value; }
    std::int32_t GetMin() const { return m_min; }
    std::int32_t GetMax() const { return m_max; }
    void SetValue(std::int32_t value);

    double GetDouble() const override { return m_value; }
    double GetMinDouble() const override { return m_min; }
    double GetMaxDouble() const override { return m_max; }
    // Rounds to the nearest integer before clamping.
    void SetDouble(double value) override;
    bool IsInteger() const override { return true; }

private:
    std::int32_t m_min;
    std::int32_t m_max;
    std::int32_t m_value;
};

// Receives every change of a callback observable: `kind` is an ObservableKind; `value` is the new
// integer value for the exclusive, boolean and discrete kinds (0 for numbers).
class CQelObservableCallback {
public:
    virtual ~CQelObservableCallback() = default;
    virtual void
    ObservableChanged(CEFXValObs* observable, int kind, int family, int index, int code, int value) = 0;
};

class CQelObservableCallbackMechanism {
public:
    void SetCallback(CQelObservableCallback* callback) { m_callback = callback; }
    CQelObservableCallback* GetCallback() const { return m_callback; }

protected:
    CQelObservableCallback* m_callback = nullptr;
};

// The three tags of an EFX observable and the kind of change it reports. The bridge keeps every
// registered observable by these tags so it can refresh a page from its audio object.
class CEFXValObs : public CQelObservableCallbackMechanism {
public:
    CEFXValObs(int kind, int family, int index, int code);
    virtual ~CEFXValObs() = default;

    int GetKind() const { return m_kind; }
    int GetFamily() const { return m_family; }
    int GetIndex() const { return m_index; }
    int GetCode() const { return m_code; }
    // Source pages move down when an earlier source is deleted.
    void SetIndex(int index) { m_index = static_cast<std::uint16_t>(index); }

    // The value as a number (booleans 0 or 1, choices their integer value).
    virtual double GetValueAsDouble() const = 0;
    // Sets the value as a user change would (observers notified, callback called).
    virtual void SetValueFromDouble(double value) = 0;

protected:
    void FireCallback(int value);

private:
    int m_kind;
    std::uint16_t m_family;
    std::uint16_t m_index;
    std::uint16_t m_code;
};

class CQelObservableFloat : public CObservableFloat {
public:
    using CObservableFloat::CObservableFloat;
};

class CQelObservableLong : public CObservableLong {
public:
    using CObservableLong::CObservableLong;
};

// A float EFX value (numeric kind).
class CEFXFloatValObs : public CQelObservableFloat, public CEFXValObs {
public:
    CEFXFloatValObs(int family, int index, int code, float minimum, float maximum, float value);
    double GetValueAsDouble() const override { return GetValue(); }
    void SetValueFromDouble(double value) override { SetDouble(value); }

protected:
    void OnValueChanged() override { FireCallback(0); }
};

// An integer EFX value. Numeric kind by default; the cone angles report as the exclusive kind with
// their value, as the bridge expects them.
class CEFXLongValObs : public CQelObservableLong, public CEFXValObs {
public:
    CEFXLongValObs(int family,
                   int index,
                   int code,
                   std::int32_t minimum,
                   std::int32_t maximum,
                   std::int32_t value,
                   int kind = kKindNumeric);
    double GetValueAsDouble() const override { return GetValue(); }
    void SetValueFromDouble(double value) override { SetDouble(value); }

protected:
    void OnValueChanged() override { FireCallback(GetKind() == kKindNumeric ? 0 : GetValue()); }
};

// An integer choice (boolean, discrete or exclusive kind) bound to a check box, combo box or radio
// group: the control observes it and sets its check, selection or button on refresh.
class CEFXChoiceValObs : public CObservable, public CEFXValObs {
public:
    CEFXChoiceValObs(int kind, int family, int index, int code, int value);
    int GetValue() const { return m_value; }
    // Stores and notifies when the value changed; then calls back.
    void SetValue(int value);
    double GetValueAsDouble() const override { return m_value; }
    void SetValueFromDouble(double value) override;

private:
    int m_value;
};

// A boolean bound to a check box.
class CEFXSBoolValObs : public CEFXChoiceValObs {
public:
    CEFXSBoolValObs(int family, int index, int code, bool value);
    bool GetBool() const { return GetValue() != 0; }
    void SetBool(bool value) { SetValue(value ? 1 : 0); }
};

// A discrete choice bound to a combo box (value = item index).
class CEFXSCBoxDiscreteValObs : public CEFXChoiceValObs {
public:
    CEFXSCBoxDiscreteValObs(int family, int index, int code, int value);
};

// An exclusive choice bound to a group of radio buttons (value = the button's value).
class CEFXSExcluValObs : public CEFXChoiceValObs {
public:
    CEFXSExcluValObs(int family, int index, int code, int value);
};

} // namespace sonivale
