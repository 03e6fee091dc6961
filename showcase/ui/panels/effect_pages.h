// The effect parameter pages, one per EFX effect type, and the factory that makes the page of a
// type. Each page is built from a table of its controls; "Defaults" resets the effect.
#pragma once

#include "panels/pan_pot_panel.h"

#include "sonivale/effect_params.h"

#include <vector>

class QGridLayout;

namespace sonivale {

// One control of an effect page.
struct EffectControlSpec {
    enum class Kind { Pot, Check, Combo };
    Kind kind;
    const char* group; // group box title ("" for none)
    const char* label;
    const char* paramName; // EFX 1.0 parameter name; vector components add an axis below
    double step;
    int decimals;
    int axis = -1;                       // 0, 1, 2 for the X, Y, Z of a pan vector
    std::vector<const char*> items = {}; // combo box items
};

// Code of a parameter on its page: its position in the type's table; a pan vector's Y and Z
// components add 100 and 200.
int EffectParamCode(EffectType type, const char* paramName, int axis = -1);

class FXS_EffectPage : public CPanPotPanel, public NumberedSlot {
    Q_OBJECT
public:
    FXS_EffectPage(UI_EFX_Bridge& bridge,
                   int slot,
                   EffectType type,
                   const std::vector<EffectControlSpec>& controls,
                   QWidget* parent = nullptr);
    EffectType GetEffectType() const { return m_type; }
    void RefreshFromObject() override;
    // The "Defaults" button.
    void SetDefaults();

signals:
    // The reverb pages' "Show Reverb Response Window" button.
    void reverbResponseRequested(int slot);

protected:
    QGridLayout* ButtonRow() const { return m_buttons; }

private:
    EffectType m_type;
    QGridLayout* m_buttons = nullptr;
};

#define SONIVALE_DECLARE_PAGE(Name)                                                                          \
    class Name : public FXS_EffectPage {                                                                     \
        Q_OBJECT                                                                                             \
    public:                                                                                                  \
        Name(UI_EFX_Bridge& bridge, int slot, QWidget* parent = nullptr);                                    \
    };
SONIVALE_DECLARE_PAGE(FXS_EAXReverb_Panel)
SONIVALE_DECLARE_PAGE(FXS_Reverb_Panel)
SONIVALE_DECLARE_PAGE(FXS_AGC_Panel)
SONIVALE_DECLARE_PAGE(FXS_Autowah_Panel)
SONIVALE_DECLARE_PAGE(FXS_Chorus_Panel)
SONIVALE_DECLARE_PAGE(FXS_Distortion_Panel)
SONIVALE_DECLARE_PAGE(FXS_Echo_Panel)
SONIVALE_DECLARE_PAGE(FXS_Equalizer_Panel)
SONIVALE_DECLARE_PAGE(FXS_Flanger_Panel)
SONIVALE_DECLARE_PAGE(FXS_VocalMorpher_Panel)
SONIVALE_DECLARE_PAGE(FXS_PitchShifter_Panel)
SONIVALE_DECLARE_PAGE(FXS_RingModulator_Panel)
SONIVALE_DECLARE_PAGE(FXS_FrequencyShifter_Panel)
#undef SONIVALE_DECLARE_PAGE

// The page of effect type 1..13 for the slot, filled from the slot; null for 0 (no effect) and
// numbers outside 0..13.
FXS_EffectPage* CreateEffectPage(int effectType, UI_EFX_Bridge& bridge, int slot, QWidget* parent = nullptr);

} // namespace sonivale
