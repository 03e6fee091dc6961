// ReverbPagesLink: joins the slot panels' reverb pages to the reverb graph and the reverb panner.
// Each slot panel's "Show Reverb Response Window" opens the program's one graph window for its slot,
// and every EAX reverb page gets its "Reverb Graphics" panner below its controls. Slot panels are
// found through the bridge as they refresh, so the main dialog needs no knowledge of either window.
// A QObject child of the main dialog; GUI thread only.
#pragma once

#include "reverb_graph/reverb_graph_link.h"

#include <QObject>
#include <QPointer>

#include <array>

namespace sonivale {

class UI_EFX_Bridge;
class FXS_Panel;
class FXS_EffectPage;
class FXPanner;

class ReverbPagesLink : public QObject {
    Q_OBJECT
public:
    // `dialog` owns the link and the graph window.
    ReverbPagesLink(UI_EFX_Bridge& bridge, QWidget* dialog);
    ~ReverbPagesLink() override;

    ReverbGraphLink& Graph() { return m_graph; }
    // The panner on slot `slot`'s EAX reverb page, or null.
    FXPanner* PannerOf(int slot) const;

private:
    void ConnectSlotPanels();
    void PageChanged(int slot, int type, FXS_EffectPage* page);

    UI_EFX_Bridge& m_bridge;
    ReverbGraphLink m_graph;
    std::array<QPointer<FXS_Panel>, 4> m_panels;
    std::array<QPointer<FXPanner>, 4> m_panners;
    int m_hook = 0;
};

} // namespace sonivale
