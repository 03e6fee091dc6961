// Source3D_Panel: the page of one 3D source: playback, position, velocity, cone, gains, distances,
// pitch, rolloff, the direct filter and the aux sends with their target slots and filter gains.
#pragma once

#include "panels/pan_pot_panel.h"

class QCheckBox;
class QGroupBox;

namespace sonivale {

class Source3D_Panel : public CPanPotPanel {
    Q_OBJECT
public:
    // The page of source `index`, filled from the source.
    Source3D_Panel(UI_EFX_Bridge& bridge, int index, QWidget* parent = nullptr);
    // The source's current index (it moves down when an earlier source is deleted).
    int GetSourceIndex() const { return GetObjectIndex(); }
    void RefreshFromObject() override;

private:
    QCheckBox* m_loop = nullptr;
    QGroupBox* m_sends[4] = {};
};

} // namespace sonivale
