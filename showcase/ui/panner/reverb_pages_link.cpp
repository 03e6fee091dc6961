// Wiring of the reverb pages to the graph window and the panner.
#include "panner/reverb_pages_link.h"

#include "bridge/ui_efx_bridge.h"
#include "panels/effect_pages.h"
#include "panels/fxs_panel.h"
#include "panner/fx_panner.h"

#include <QBoxLayout>
#include <QGridLayout>

namespace sonivale {

ReverbPagesLink::ReverbPagesLink(UI_EFX_Bridge& bridge, QWidget* dialog)
    : QObject(dialog), m_bridge(bridge), m_graph(bridge, dialog) {
    // Each change the bridge reports runs ConnectSlotPanels again, so panels made after the link
    // are still picked up. The hook captures this, so the destructor removes it.
    m_hook = m_bridge.AddChangeHook([this](int, int) { ConnectSlotPanels(); });
    ConnectSlotPanels();
}

ReverbPagesLink::~ReverbPagesLink() {
    m_bridge.RemoveChangeHook(m_hook);
}

FXPanner*
ReverbPagesLink::PannerOf(int slot) const {
    // A slot out of range gives null. So does a slot whose panner has been destroyed, because the
    // QPointer clears itself.
    return slot >= 0 && slot < static_cast<int>(m_panners.size())
               ? m_panners[static_cast<std::size_t>(slot)].data()
               : nullptr;
}

void
ReverbPagesLink::ConnectSlotPanels() {
    for (int slot = 0; slot < static_cast<int>(m_panels.size()); ++slot) {
        FXS_Panel* panel = m_bridge.GetSlotPanel(slot);
        auto& known = m_panels[static_cast<std::size_t>(slot)];
        // Skipping a panel already seen keeps its signals from being connected twice. Once a panel
        // is destroyed its QPointer is null, so a new panel in the same slot is wired again.
        if (panel == nullptr || known == panel) {
            continue;
        }
        known = panel;
        connect(panel, &FXS_Panel::reverbResponseRequested, this, [this](int s) { m_graph.ShowFor(s); });
        connect(panel, &FXS_Panel::effectPageChanged, this, &ReverbPagesLink::PageChanged);
        // A page made before the panel was seen gets its panner now.
        if (FXS_EffectPage* page = panel->GetEffectPage()) {
            PageChanged(slot, static_cast<int>(page->GetEffectType()), page);
        }
    }
}

void
ReverbPagesLink::PageChanged(int slot, int type, FXS_EffectPage* page) {
    if (page == nullptr || type != static_cast<int>(EffectType::EAXReverb) || slot < 0 ||
        slot >= static_cast<int>(m_panners.size())) {
        return;
    }
    // The panner is a child of the page and goes when the page is deleted; the QPointer stored for
    // it then reads as null.
    auto* panner = new FXPanner(m_bridge, slot, page);
    panner->SetGraphLink(&m_graph);
    m_panners[static_cast<std::size_t>(slot)] = panner;
    // Below the page's own controls, across its whole width.
    if (auto* grid = qobject_cast<QGridLayout*>(page->layout())) {
        // rowCount() is the first free row; the span covers every column, and at least one on an
        // empty grid.
        grid->addWidget(panner, grid->rowCount(), 0, 1, std::max(1, grid->columnCount()), Qt::AlignHCenter);
    } else if (auto* box = qobject_cast<QBoxLayout*>(page->layout())) {
        box->addWidget(panner, 0, Qt::AlignHCenter);
    }
}

} // namespace sonivale
