// FXS_Panel: the panel of one effect slot. Slot gain ("Volume"), "Send Auto", the effect type list
// and "Load"; below them the page of the loaded effect type. Registers itself with the bridge.
#pragma once

#include "panels/pan_pot_panel.h"

class QComboBox;
class QVBoxLayout;

namespace sonivale {

class FXS_EffectPage;

class FXS_Panel : public CPanPotPanel {
    Q_OBJECT
public:
    FXS_Panel(UI_EFX_Bridge& bridge, int slot, QWidget* parent = nullptr);
    ~FXS_Panel() override;

    int GetSlotIndex() const { return GetObjectIndex(); }
    // Reads gain and send auto, asks for the loaded type, and replaces the effect page when the
    // type differs from the page shown (then fills it from the slot).
    void RefreshFromObject() override;
    // The "Load" button: loads the type chosen in the list.
    void LoadSelectedEffect();
    // Chooses a type in the list (0..13) without loading it.
    void SelectEffectType(int type);
    // The page shown, or null when the slot holds no effect.
    FXS_EffectPage* GetEffectPage() const { return m_page; }

signals:
    // A new effect page is shown (type 0..13, the page null for 0).
    void effectPageChanged(int slot, int type, sonivale::FXS_EffectPage* page);
    // The reverb pages' "Show Reverb Response Window".
    void reverbResponseRequested(int slot);

private:
    QComboBox* m_typeList = nullptr;
    QVBoxLayout* m_pageArea = nullptr;
    FXS_EffectPage* m_page = nullptr;
    int m_pageType = 0;
};

} // namespace sonivale
