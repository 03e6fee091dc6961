// FXS_Panel: slot properties, effect type choice, and the page of the loaded effect.
#include "panels/fxs_panel.h"

#include "bridge/observable_codes.h"
#include "bridge/ui_efx_bridge.h"
#include "panels/effect_pages.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sonivale {

// The suspension guard lives until the constructor returns, so it covers every observable AddPot
// and AddCheckBox create and the registration with the bridge at the end.
FXS_Panel::FXS_Panel(UI_EFX_Bridge& bridge, int slot, QWidget* parent)
    : CPanPotPanel(bridge, kFamilySlot, slot, parent) {
    UI_EFX_Bridge::NotificationsSuspended suspended(bridge);
    setWindowTitle(QStringLiteral("EFX Auxiliary FX Slot %1").arg(slot));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* frame = new QGroupBox(QStringLiteral("EFX Auxiliary FX Slot %1").arg(slot), this);
    auto* row = new QHBoxLayout(frame);
    row->addWidget(AddPot({"Volume", kSlotGain, 0.0, 1.0, 0.01, 2}, 1.0));
    row->addWidget(AddCheckBox("Send Auto", kSlotSendAuto, true));
    auto* chooser = new QVBoxLayout();
    chooser->addWidget(new QLabel(QStringLiteral("Select effect type to load:"), frame));
    m_typeList = new QComboBox(frame);
    // Items are added in type order from 0, so a list index is the effect type number;
    // SelectEffectType, LoadSelectedEffect and RefreshFromObject all rely on this.
    for (int type = 0; type < kEffectTypeCount; ++type) {
        m_typeList->addItem(QString::fromUtf8(FindEffectType(type)->listName));
    }
    chooser->addWidget(m_typeList);
    row->addLayout(chooser);
    auto* load = new QPushButton(QStringLiteral("Load"), frame);
    connect(load, &QPushButton::clicked, this, &FXS_Panel::LoadSelectedEffect);
    row->addWidget(load);
    row->addStretch(1);
    layout->addWidget(frame);
    m_pageArea = new QVBoxLayout();
    layout->addLayout(m_pageArea, 1);
    bridge.RegisterSlotPanel(slot, this);
}

FXS_Panel::~FXS_Panel() {
    // Clears the bridge's entry only while it still names this panel, so a newer panel registered
    // for the same slot stays registered.
    if (GetBridge().GetSlotPanel(GetSlotIndex()) == this) {
        GetBridge().RegisterSlotPanel(GetSlotIndex(), nullptr);
    }
}

void
FXS_Panel::SelectEffectType(int type) {
    // Types outside 0..kEffectTypeCount-1 are ignored and the list keeps its current choice.
    if (type >= 0 && type < kEffectTypeCount) {
        m_typeList->setCurrentIndex(type);
    }
}

void
FXS_Panel::LoadSelectedEffect() {
    GetBridge().LoadEffect(GetSlotIndex(), m_typeList->currentIndex());
    RefreshFromObject();
}

void
FXS_Panel::RefreshFromObject() {
    UI_EFX_Bridge& bridge = GetBridge();
    const int slot = GetSlotIndex();
    UI_EFX_Bridge::NotificationsSuspended suspended(bridge);
    bridge.RefreshSlot(slot);
    const int type = bridge.QueryEffectType(slot);
    // A negative type from the query ends the refresh here, leaving the page and the list as they
    // were.
    if (type < 0) {
        return;
    }
    // The same type keeps the page and refreshes it in place. Because m_pageType starts at 0 with
    // no page, a first refresh of an empty slot returns here and never emits effectPageChanged. A
    // nonzero type with a null page falls through and tries to create the page again.
    if (type == m_pageType && (m_page != nullptr || type == 0)) {
        if (m_page != nullptr) {
            m_page->RefreshFromObject();
        }
        return;
    }
    delete m_page;
    // CreateEffectPage gives null for type 0, so an empty slot ends with no page and a null
    // pointer in the signal.
    m_page = CreateEffectPage(type, bridge, slot, this);
    m_pageType = type;
    if (m_page != nullptr) {
        m_pageArea->addWidget(m_page);
        connect(m_page, &FXS_EffectPage::reverbResponseRequested, this, &FXS_Panel::reverbResponseRequested);
    }
    // The list follows the loaded type, so a choice made with SelectEffectType but never loaded is
    // overwritten.
    m_typeList->setCurrentIndex(type);
    emit effectPageChanged(slot, type, m_page);
}

} // namespace sonivale
