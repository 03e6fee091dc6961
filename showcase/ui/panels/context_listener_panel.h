// ContextListener_Panel: the listener and context page of the Context/Source window: gain,
// position, orientation, velocity, doppler factor, speed of sound, the distance model, and the
// context's suspend and process buttons with their status text.
#pragma once

#include "panels/pan_pot_panel.h"

class QLabel;

namespace sonivale {

class ContextListener_Panel : public CPanPotPanel {
    Q_OBJECT
public:
    explicit ContextListener_Panel(UI_EFX_Bridge& bridge, QWidget* parent = nullptr);
    void RefreshFromObject() override;
    // "Suspend Context" / "Process Context": calls the factory and sets the status text.
    void SuspendContext();
    void ProcessContext();
    QString GetStatusText() const;

private:
    QLabel* m_status = nullptr;
};

} // namespace sonivale
