// The graph window's life and its updates from the bridge's refreshes.
#include "reverb_graph/reverb_graph_link.h"

#include "bridge/observables.h"
#include "bridge/ui_efx_bridge.h"
#include "reverb_graph/c3d_reverb_response_dlg.h"
#include "reverb_graph/reverb_graph_values.h"

#include "sonivale/efx_effect_slot.h"

namespace sonivale {
namespace {

// Change hooks report a family number; an effect page's family is kFamilyEffectBase plus its
// effect type.
constexpr int kEaxReverbFamily = kFamilyEffectBase + static_cast<int>(EffectType::EAXReverb);
constexpr int kReverbFamily = kFamilyEffectBase + static_cast<int>(EffectType::Reverb);

} // namespace

ReverbGraphLink::ReverbGraphLink(UI_EFX_Bridge& bridge, QWidget* parent)
    : m_bridge(bridge), m_parent(parent) {
    // The lambda captures this, so the destructor must remove the hook before the link goes away.
    m_hook = m_bridge.AddChangeHook([this](int family, int index) { Refreshed(family, index); });
}

ReverbGraphLink::~ReverbGraphLink() {
    m_bridge.RemoveChangeHook(m_hook);
    // The guarded pointer is null once the window has closed and deleted itself, and deleting null
    // does nothing.
    delete m_window.data();
}

void
ReverbGraphLink::ShowFor(int slot) {
    // A window that was closed (and so deleted) is created again here.
    if (m_window.isNull()) {
        m_window = new C3DReverbResponseDlg(m_parent);
    }
    const int type = m_bridge.QueryEffectType(slot);
    if (type == static_cast<int>(EffectType::EAXReverb) || type == static_cast<int>(EffectType::Reverb)) {
        // Refreshing fires the change hook, and Refreshed then fills the window. For any other
        // effect type, the window shows whatever it held before.
        m_bridge.RefreshEffect(slot, type);
    }
    m_window->show();
    m_window->raise();
}

void
ReverbGraphLink::Close() {
    if (!m_window.isNull()) {
        m_window->close();
    }
}

void
ReverbGraphLink::Refreshed(int family, int index) {
    // Refreshes arriving while no window exists, or for other pages, are ignored.
    if (m_window.isNull() || (family != kEaxReverbFamily && family != kReverbFamily)) {
        return;
    }
    EFX_EffectSlot* slot = m_bridge.GetSlot(index);
    ReverbGraphValues values;
    const auto type = family == kEaxReverbFamily ? EffectType::EAXReverb : EffectType::Reverb;
    if (slot != nullptr && ReadReverbGraphValues(*slot, type, values)) {
        m_window->SetResponse(index, values);
    } else if (slot != nullptr) {
        // When reading fails, the slot's log goes to the console. A null slot is skipped.
        m_bridge.CopyLogToConsole(*slot);
    }
}

} // namespace sonivale
