// Check boxes, combo boxes and radio groups bound to choice observables.
#include "controls/choice_controls.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QRadioButton>

namespace sonivale {

CObsCheckBox::CObsCheckBox(const QString& text, CEFXChoiceValObs& observable, QWidget* parent)
    : QCheckBox(text, parent), m_observable(observable) {
    // The initial check is set before the toggled connection exists, so it does not write the
    // observable.
    setChecked(observable.GetValue() != 0);
    observable.Attach(this);
    connect(this, &QCheckBox::toggled, this, [this](bool on) { m_observable.SetValue(on ? 1 : 0); });
}

// Detaching stops the observable from calling Update on a widget that is being destroyed.
CObsCheckBox::~CObsCheckBox() {
    m_observable.Detach(this);
}

void
CObsCheckBox::Update(CObservable* /*changed*/) {
    // The blocker stops toggled during a refresh, so a programmatic check never writes the value
    // back into the observable.
    const QSignalBlocker blocker(this);
    setChecked(m_observable.GetValue() != 0);
}

CObsComboBox::CObsComboBox(const std::vector<const char*>& items,
                           CEFXChoiceValObs& observable,
                           QWidget* parent)
    : QComboBox(parent), m_observable(observable) {
    for (const char* item : items) {
        addItem(QString::fromUtf8(item));
    }
    // The observable's value is used directly as the row index.
    setCurrentIndex(observable.GetValue());
    observable.Attach(this);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        // currentIndexChanged reports -1 when the box has no current item; that is not written to
        // the observable.
        if (index >= 0) {
            m_observable.SetValue(index);
        }
    });
}

CObsComboBox::~CObsComboBox() {
    m_observable.Detach(this);
}

void
CObsComboBox::Update(CObservable* /*changed*/) {
    const QSignalBlocker blocker(this);
    setCurrentIndex(m_observable.GetValue());
}

CObsRadioGroup::CObsRadioGroup(const QString& title,
                               const std::vector<const char*>& texts,
                               const std::vector<int>& values,
                               CEFXChoiceValObs& observable,
                               bool vertical,
                               QWidget* parent)
    : QGroupBox(title, parent), m_observable(observable), m_group(new QButtonGroup(this)), m_values(values) {
    QBoxLayout* layout = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(this))
                                  : static_cast<QBoxLayout*>(new QHBoxLayout(this));
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    // Buttons stop at the shorter of texts and values, and button id i stands for m_values[i].
    for (std::size_t i = 0; i < texts.size() && i < values.size(); ++i) {
        auto* button = new QRadioButton(QString::fromUtf8(texts[i]), this);
        m_group->addButton(button, static_cast<int>(i));
        layout->addWidget(button);
    }
    // The initial button is checked before the idClicked connection exists, so it is not written
    // back.
    Update(nullptr);
    observable.Attach(this);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        if (id >= 0 && id < static_cast<int>(m_values.size())) {
            m_observable.SetValue(m_values[id]);
        }
    });
}

CObsRadioGroup::~CObsRadioGroup() {
    m_observable.Detach(this);
}

QAbstractButton*
CObsRadioGroup::ButtonForValue(int value) const {
    // On duplicate values, the first matching button is returned.
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        if (m_values[i] == value) {
            return m_group->button(static_cast<int>(i));
        }
    }
    return nullptr;
}

void
CObsRadioGroup::Update(CObservable* /*changed*/) {
    // A value that is not in m_values leaves the buttons unchanged.
    if (QAbstractButton* button = ButtonForValue(m_observable.GetValue())) {
        const QSignalBlocker blocker(m_group);
        button->setChecked(true);
    }
}

} // namespace sonivale
