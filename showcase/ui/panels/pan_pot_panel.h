// CPanPotPanel: the base of every page (listener, source, slot and effect pages). It builds the
// page's controls bound to EFX observables, registers the observables with the bridge and
// unregisters them when the page goes away, so every page must go before the bridge does.
#pragma once

#include "bridge/observables.h"

#include <QColor>
#include <QWidget>

#include <memory>
#include <vector>

class QGridLayout;
class QGroupBox;
class QLabel;

namespace sonivale {

class UI_EFX_Bridge;
class CPot;

// How a numeric control steps and shows its value.
struct NumericControlSpec {
    const char* label; // text under the knob
    int code;          // parameter code within the family
    double minimum;
    double maximum;
    double step;  // arrow keys, step buttons
    int decimals; // display format; 0 for integers
    bool integer = false;
    int kind = kKindNumeric;
};

class CPanPotPanel : public QWidget {
    Q_OBJECT
public:
    CPanPotPanel(UI_EFX_Bridge& bridge, int family, int index, QWidget* parent = nullptr);
    ~CPanPotPanel() override;

    UI_EFX_Bridge& GetBridge() const { return m_bridge; }
    int GetFamily() const { return m_family; }
    // The object index (source or slot); follows the bridge when sources move down.
    int GetObjectIndex() const;
    // Reads every value of the page's object into its controls.
    virtual void RefreshFromObject() = 0;

    // All observables of the page (tests, screenshots).
    const std::vector<std::unique_ptr<CEFXValObs>>& GetObservables() const { return m_observables; }
    CEFXValObs* FindObservable(int kind, int code) const;
    // The knob of a numeric code, or null.
    CPot* FindPot(int code) const;

protected:
    // A knob with its label, value display and step buttons, bound to a new numeric observable.
    QWidget* AddPot(const NumericControlSpec& spec, double initial);
    // A check box bound to a new boolean observable.
    QWidget* AddCheckBox(const char* text, int code, bool initial);
    // A combo box bound to a new discrete observable (value = item index).
    QWidget* AddComboBox(const std::vector<const char*>& items, int code, int initial);
    // A radio group bound to a new exclusive observable; `values[i]` is button i's value.
    QWidget* AddRadioGroup(const char* title,
                           const std::vector<const char*>& texts,
                           const std::vector<int>& values,
                           int code,
                           int initial,
                           bool vertical = true);
    // A numeric observable without a control of its own (a value the page keeps for the bridge).
    CEFXValObs* AddHiddenNumber(int code, double minimum, double maximum, double initial);
    // Colour of the labels of the knobs added from now on (the source page tells EFX from OpenAL
    // properties by it).
    void SetLabelColour(const QColor& colour);

private:
    CEFXValObs* Keep(std::unique_ptr<CEFXValObs> observable);

    UI_EFX_Bridge& m_bridge;
    int m_family;
    int m_index;
    std::vector<std::unique_ptr<CEFXValObs>> m_observables;
    std::vector<CPot*> m_pots;
    QColor m_labelColour;
};

// The slot index an effect page belongs to.
class NumberedSlot {
public:
    explicit NumberedSlot(int slot) : m_slot(slot) {}
    int GetSlotIndex() const { return m_slot; }

private:
    int m_slot;
};

} // namespace sonivale
