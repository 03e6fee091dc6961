// CPanPotPanel: building bound controls and keeping their observables.
#include "panels/pan_pot_panel.h"

#include "bridge/ui_efx_bridge.h"
#include "controls/choice_controls.h"
#include "controls/digital_display.h"
#include "controls/pot_fader.h"
#include "controls/step_buttons.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace sonivale {

// The label colour starts as the palette's window text colour, so knobs added before any
// SetLabelColour use the default text colour.
CPanPotPanel::CPanPotPanel(UI_EFX_Bridge& bridge, int family, int index, QWidget* parent)
    : QWidget(parent), m_bridge(bridge), m_family(family), m_index(index),
      m_labelColour(palette().windowText().color()) {
}

CPanPotPanel::~CPanPotPanel() {
    // Unregistering comes first while every observable is still alive. The observables themselves
    // are destroyed only with m_observables after this body, so the child controls deleted below
    // never outlive the values they point at.
    for (auto& observable : m_observables) {
        m_bridge.UnregisterObservable(observable.get());
    }
    // The controls observe the observables: they go first. One at a time, since deleting one child
    // may take others with it (a knob deletes its pop-up fader, which is a child of the window).
    while (QWidget* child = findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        delete child;
    }
}

int
CPanPotPanel::GetObjectIndex() const {
    // Before any control exists this is the constructor's index. Once the panel holds observables,
    // the index is read from the first one instead, so the panel follows any index the bridge
    // changes on it.
    return m_observables.empty() ? m_index : m_observables.front()->GetIndex();
}

CEFXValObs*
CPanPotPanel::FindObservable(int kind, int code) const {
    // Linear search. With duplicate kind and code pairs, the earliest one kept is returned.
    for (const auto& observable : m_observables) {
        if (observable->GetKind() == kind && observable->GetCode() == code) {
            return observable.get();
        }
    }
    return nullptr;
}

CPot*
CPanPotPanel::FindPot(int code) const {
    for (CPot* pot : m_pots) {
        // Matching is by code only, not by kind or family. A pot whose observable is not a
        // CEFXValObs is skipped.
        const auto* tagged = dynamic_cast<const CEFXValObs*>(&pot->GetObservable());
        if (tagged != nullptr && tagged->GetCode() == code) {
            return pot;
        }
    }
    return nullptr;
}

void
CPanPotPanel::SetLabelColour(const QColor& colour) {
    // Only labels created later read this. AddPot copies the colour into each label's palette, so
    // existing labels keep their colour.
    m_labelColour = colour;
}

CEFXValObs*
CPanPotPanel::Keep(std::unique_ptr<CEFXValObs> observable) {
    // The raw pointer is taken before the move. The vector then owns the object, and it is
    // registered only after it is stored.
    CEFXValObs* kept = observable.get();
    m_observables.push_back(std::move(observable));
    m_bridge.RegisterObservable(kept);
    return kept;
}

QWidget*
CPanPotPanel::AddPot(const NumericControlSpec& spec, double initial) {
    // The index is read before the new observable is kept, so the first control of a panel uses
    // the constructor's index.
    const int index = GetObjectIndex();
    CObservableNumber* number = nullptr;
    // Integer specs truncate bounds and initial toward zero, so an initial of 360.0 stays 360 and
    // 0.7 becomes 0. Only this branch passes spec.kind on; the float observable gets no kind.
    if (spec.integer) {
        auto observable = std::make_unique<CEFXLongValObs>(
            m_family, index, spec.code, static_cast<std::int32_t>(spec.minimum),
            static_cast<std::int32_t>(spec.maximum), static_cast<std::int32_t>(initial), spec.kind);
        number = observable.get();
        Keep(std::move(observable));
    } else {
        auto observable =
            std::make_unique<CEFXFloatValObs>(m_family, index, spec.code, static_cast<float>(spec.minimum),
                                              static_cast<float>(spec.maximum), static_cast<float>(initial));
        number = observable.get();
        Keep(std::move(observable));
    }

    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(1);
    // The knob, both step buttons and the display all share the one observable, which the panel
    // owns.
    auto* pot = new CPot(*number, spec.step, box);
    pot->setFixedSize(40, 40);
    auto* up = new CUpArrowButton(*pot, box);
    auto* down = new CDownArrowButton(*pot, box);
    up->setFixedSize(14, 12);
    down->setFixedSize(14, 12);
    // spec.decimals reaches only the float display; the integer display takes no format.
    QLabel* display = spec.integer
                          ? static_cast<QLabel*>(new CLongDecimalDisplay(*number, box))
                          : static_cast<QLabel*>(new CFloatDecimalDisplay(*number, spec.decimals, box));
    display->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Long labels wrap instead of stretching the knob's read-out across the page.
    box->setMaximumWidth(110);
    auto* label = new QLabel(QString::fromUtf8(spec.label), box);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, m_labelColour);
    label->setPalette(colours);
    pot->setAccessibleName(QString::fromUtf8(spec.label));
    pot->setToolTip(QString::fromUtf8(spec.label));
    // The knob spans rows 0 and 1 with the up and down buttons beside it. The value display sits
    // in row 2 and the label in row 3, each across both columns.
    grid->addWidget(pot, 0, 0, 2, 1, Qt::AlignCenter);
    grid->addWidget(up, 0, 1);
    grid->addWidget(down, 1, 1);
    grid->addWidget(display, 2, 0, 1, 2);
    grid->addWidget(label, 3, 0, 1, 2);
    // m_pots is what FindPot searches; numbers added with AddHiddenNumber never appear in it.
    m_pots.push_back(pot);
    return box;
}

CEFXValObs*
CPanPotPanel::AddHiddenNumber(int code, double minimum, double maximum, double initial) {
    // A hidden number is always a float observable, is registered like the others, and has no
    // widget.
    return Keep(std::make_unique<CEFXFloatValObs>(m_family, GetObjectIndex(), code,
                                                  static_cast<float>(minimum), static_cast<float>(maximum),
                                                  static_cast<float>(initial)));
}

QWidget*
CPanPotPanel::AddCheckBox(const char* text, int code, bool initial) {
    auto* observable = static_cast<CEFXChoiceValObs*>(
        Keep(std::make_unique<CEFXSBoolValObs>(m_family, GetObjectIndex(), code, initial)));
    return new CObsCheckBox(QString::fromUtf8(text), *observable, this);
}

QWidget*
CPanPotPanel::AddComboBox(const std::vector<const char*>& items, int code, int initial) {
    // initial is an item index, and the observable's value is the index of the chosen item.
    auto* observable = static_cast<CEFXChoiceValObs*>(
        Keep(std::make_unique<CEFXSCBoxDiscreteValObs>(m_family, GetObjectIndex(), code, initial)));
    return new CObsComboBox(items, *observable, this);
}

QWidget*
CPanPotPanel::AddRadioGroup(const char* title,
                            const std::vector<const char*>& texts,
                            const std::vector<int>& values,
                            int code,
                            int initial,
                            bool vertical) {
    // The observable holds values[i] of the chosen button, not the button's position.
    auto* observable = static_cast<CEFXChoiceValObs*>(
        Keep(std::make_unique<CEFXSExcluValObs>(m_family, GetObjectIndex(), code, initial)));
    return new CObsRadioGroup(QString::fromUtf8(title), texts, values, *observable, vertical, this);
}

} // namespace sonivale
