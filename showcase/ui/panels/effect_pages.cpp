// The effect pages: controls laid out in groups from the page's table, bound to the slot's effect.
#include "panels/effect_pages.h"

#include "bridge/observable_codes.h"
#include "bridge/ui_efx_bridge.h"
#include "panels/effect_page_tables.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>
#include <map>
#include <string>

namespace sonivale {

// Finds the parameter by exact name match in the type's table and returns its index. Axes 1 and 2
// add axis*kAxisCodeOffset, while axis 0 and -1 return the bare index. A parameter at index 19
// with axis 2 gives 19 + 2*kAxisCodeOffset. An unknown type or name gives -1.
int
EffectParamCode(EffectType type, const char* paramName, int axis) {
    const EffectTypeInfo* info = FindEffectType(static_cast<int>(type));
    if (info == nullptr) {
        return -1;
    }
    for (std::size_t i = 0; i < info->params.size(); ++i) {
        if (std::strcmp(info->params[i].name, paramName) == 0) {
            return static_cast<int>(i) + (axis > 0 ? axis * kAxisCodeOffset : 0);
        }
    }
    return -1;
}

namespace {
// Groups per row on the pages with groups; pages without groups put all controls in one row.
constexpr int kGroupsPerRow = 4;
} // namespace

// The panel family is kFamilyEffectBase plus the effect type, so each type gets its own family.
FXS_EffectPage::FXS_EffectPage(UI_EFX_Bridge& bridge,
                               int slot,
                               EffectType type,
                               const std::vector<EffectControlSpec>& controls,
                               QWidget* parent)
    : CPanPotPanel(bridge, kFamilyEffectBase + static_cast<int>(type), slot, parent), NumberedSlot(slot),
      m_type(type) {
    // The guard lasts until the constructor returns, so it covers every control created from the
    // table.
    UI_EFX_Bridge::NotificationsSuspended suspended(bridge);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    // "Defaults" takes column 0 and the reverb pages put their graph button in column 1; the
    // stretch on column 5 keeps the buttons on the left.
    m_buttons = new QGridLayout();
    auto* defaults = new QPushButton(QStringLiteral("Defaults"), this);
    connect(defaults, &QPushButton::clicked, this, [this] { SetDefaults(); });
    m_buttons->addWidget(defaults, 0, 0);
    m_buttons->setColumnStretch(5, 1);
    layout->addLayout(m_buttons);

    auto* groups = new QGridLayout();
    layout->addLayout(groups);
    layout->addStretch(1);
    std::map<std::string, QHBoxLayout*> groupRows;
    QHBoxLayout* looseRow = nullptr;
    const EffectTypeInfo* info = FindEffectType(static_cast<int>(type));
    // Controls whose parameter is missing from the type's table are skipped without creating any
    // widget.
    for (const EffectControlSpec& control : controls) {
        const int code = EffectParamCode(type, control.paramName, control.axis);
        if (info == nullptr || code < 0) {
            continue;
        }
        // code % kAxisCodeOffset strips the axis part to recover the parameter index. This holds
        // while a type has fewer than kAxisCodeOffset parameters.
        const EffectParam& param = info->params[code % kAxisCodeOffset];
        QWidget* widget = nullptr;
        switch (control.kind) {
        case EffectControlSpec::Kind::Pot: {
            // The range and integer form come from the parameter table, while step and decimals
            // come from the page table.
            NumericControlSpec spec{control.label,
                                    code,
                                    param.minValue,
                                    param.maxValue,
                                    control.step,
                                    control.decimals,
                                    param.form == ParamForm::Int};
            widget = AddPot(spec, param.defaultValue);
            break;
        }
        case EffectControlSpec::Kind::Check:
            // The checkbox starts checked when the parameter's default is non-zero.
            widget = AddCheckBox(control.label, code, param.defaultValue != 0.0f);
            break;
        case EffectControlSpec::Kind::Combo: {
            // A combo gets its own small column widget so its label sits above it, as a pot's
            // label does.
            auto* box = new QWidget(this);
            auto* column = new QVBoxLayout(box);
            column->setContentsMargins(2, 2, 2, 2);
            column->addWidget(new QLabel(QString::fromUtf8(control.label), box));
            QWidget* combo = AddComboBox(control.items, code, static_cast<int>(param.defaultValue));
            combo->setParent(box);
            column->addWidget(combo);
            column->addStretch(1);
            widget = box;
            break;
        }
        }
        QHBoxLayout* row = nullptr;
        // All ungrouped controls share one row, created on first need, that spans kGroupsPerRow
        // columns of grid row 0.
        if (control.group[0] == '\0') {
            if (looseRow == nullptr) {
                looseRow = new QHBoxLayout();
                groups->addLayout(looseRow, 0, 0, 1, kGroupsPerRow);
            }
            row = looseRow;
        } else {
            auto found = groupRows.find(control.group);
            if (found == groupRows.end()) {
                auto* box = new QGroupBox(QString::fromUtf8(control.group), this);
                auto* boxRow = new QHBoxLayout(box);
                boxRow->setContentsMargins(4, 4, 4, 4);
                // Groups are placed in order of first appearance, with n counting the groups made
                // so far. EAX reverb's 9 groups fill (0,0)..(0,3), then (1,0)..(1,3), then (2,0);
                // its fifth group, n=4, lands at row 1, column 0.
                const int n = static_cast<int>(groupRows.size());
                groups->addWidget(box, n / kGroupsPerRow, n % kGroupsPerRow);
                found = groupRows.emplace(control.group, boxRow).first;
            }
            row = found->second;
            // Widgets are created with the page as parent, so grouped ones are moved into their
            // group box.
            widget->setParent(row->parentWidget());
        }
        row->addWidget(widget);
    }
    // The trailing stretch keeps the ungrouped controls packed to the left.
    if (looseRow != nullptr) {
        looseRow->addStretch(1);
    }
}

// The effect is identified by this page's slot and effect type.
void
FXS_EffectPage::RefreshFromObject() {
    GetBridge().RefreshEffect(GetSlotIndex(), static_cast<int>(m_type));
}

void
FXS_EffectPage::SetDefaults() {
    GetBridge().SetEffectDefaults(GetSlotIndex(), static_cast<int>(m_type));
}

namespace {
// Adds the reverb pages' graph button.
void
AddReverbResponseButton(FXS_EffectPage& page, QGridLayout* buttons, std::function<void()> clicked) {
    // The page owns the button as its parent.
    auto* button = new QPushButton(QStringLiteral("Show Reverb Response Window"), &page);
    QObject::connect(button, &QPushButton::clicked, &page, std::move(clicked));
    buttons->addWidget(button, 0, 1);
}
} // namespace

FXS_EAXReverb_Panel::FXS_EAXReverb_Panel(UI_EFX_Bridge& bridge, int slot, QWidget* parent)
    : FXS_EffectPage(bridge, slot, EffectType::EAXReverb, EffectPageControls(EffectType::EAXReverb), parent) {
    // The page only emits the slot index; whoever receives the signal decides how to show the
    // response.
    AddReverbResponseButton(*this, ButtonRow(), [this] { emit reverbResponseRequested(GetSlotIndex()); });
}

FXS_Reverb_Panel::FXS_Reverb_Panel(UI_EFX_Bridge& bridge, int slot, QWidget* parent)
    : FXS_EffectPage(bridge, slot, EffectType::Reverb, EffectPageControls(EffectType::Reverb), parent) {
    AddReverbResponseButton(*this, ButtonRow(), [this] { emit reverbResponseRequested(GetSlotIndex()); });
}

// Pages with no extra buttons differ only in class name and effect type, so this macro generates
// their constructors.
#define SONIVALE_DEFINE_PAGE(Name, Type)                                                                     \
    Name::Name(UI_EFX_Bridge& bridge, int slot, QWidget* parent)                                             \
        : FXS_EffectPage(bridge, slot, EffectType::Type, EffectPageControls(EffectType::Type), parent) {     \
    }
SONIVALE_DEFINE_PAGE(FXS_AGC_Panel, Compressor)
SONIVALE_DEFINE_PAGE(FXS_Autowah_Panel, Autowah)
SONIVALE_DEFINE_PAGE(FXS_Chorus_Panel, Chorus)
SONIVALE_DEFINE_PAGE(FXS_Distortion_Panel, Distortion)
SONIVALE_DEFINE_PAGE(FXS_Echo_Panel, Echo)
SONIVALE_DEFINE_PAGE(FXS_Equalizer_Panel, Equalizer)
SONIVALE_DEFINE_PAGE(FXS_Flanger_Panel, Flanger)
SONIVALE_DEFINE_PAGE(FXS_VocalMorpher_Panel, VocalMorpher)
SONIVALE_DEFINE_PAGE(FXS_PitchShifter_Panel, PitchShifter)
SONIVALE_DEFINE_PAGE(FXS_RingModulator_Panel, RingModulator)
SONIVALE_DEFINE_PAGE(FXS_FrequencyShifter_Panel, FrequencyShifter)
#undef SONIVALE_DEFINE_PAGE

FXS_EffectPage*
CreateEffectPage(int effectType, UI_EFX_Bridge& bridge, int slot, QWidget* parent) {
    // Empty, or any value outside the switch, returns null, so callers must check the result.
    FXS_EffectPage* page = nullptr;
    switch (static_cast<EffectType>(effectType)) {
    case EffectType::EAXReverb:
        page = new FXS_EAXReverb_Panel(bridge, slot, parent);
        break;
    case EffectType::Reverb:
        page = new FXS_Reverb_Panel(bridge, slot, parent);
        break;
    case EffectType::Compressor:
        page = new FXS_AGC_Panel(bridge, slot, parent);
        break;
    case EffectType::Autowah:
        page = new FXS_Autowah_Panel(bridge, slot, parent);
        break;
    case EffectType::Chorus:
        page = new FXS_Chorus_Panel(bridge, slot, parent);
        break;
    case EffectType::Distortion:
        page = new FXS_Distortion_Panel(bridge, slot, parent);
        break;
    case EffectType::Echo:
        page = new FXS_Echo_Panel(bridge, slot, parent);
        break;
    case EffectType::Equalizer:
        page = new FXS_Equalizer_Panel(bridge, slot, parent);
        break;
    case EffectType::Flanger:
        page = new FXS_Flanger_Panel(bridge, slot, parent);
        break;
    case EffectType::VocalMorpher:
        page = new FXS_VocalMorpher_Panel(bridge, slot, parent);
        break;
    case EffectType::PitchShifter:
        page = new FXS_PitchShifter_Panel(bridge, slot, parent);
        break;
    case EffectType::RingModulator:
        page = new FXS_RingModulator_Panel(bridge, slot, parent);
        break;
    case EffectType::FrequencyShifter:
        page = new FXS_FrequencyShifter_Panel(bridge, slot, parent);
        break;
    case EffectType::Empty:
        break;
    }
    // This refresh runs after the page constructor has returned, so it is outside that
    // constructor's notification guard, and the controls show the slot's current effect values.
    if (page != nullptr) {
        page->RefreshFromObject();
    }
    return page;
}

} // namespace sonivale
