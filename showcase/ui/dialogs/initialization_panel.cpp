/*
 * Builds the context-configuration dialog: three radio buttons for 2, 3 and 4 sends, two
 * explanatory labels and a Proceed button that accepts the dialog. Each radio's id in the button
 * group is its send count, so a click passes that number straight into m_sends, which Sends()
 * reports.
 */
#include "initialization_panel.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace sonivale {

CInitializationPanel::CInitializationPanel(int sends, QWidget* parent)
    : QDialog(parent), m_choices(new QButtonGroup(this)), m_sends(sends) {
    setWindowTitle("Context Configuration");

    auto* group = new QGroupBox("Maximum number of auxiliary sends per source (hint)");
    auto* radios = new QHBoxLayout;
    for (int value = 2; value <= 4; ++value) {
        auto* radio = new QRadioButton(QString::number(value));
        // If `sends` is outside 2 to 4, no radio starts checked, and m_sends keeps that value
        // until a radio is clicked.
        radio->setChecked(value == sends);
        m_choices->addButton(radio, value);
        radios->addWidget(radio);
    }
    radios->addStretch();
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(radios);
    auto* hint = new QLabel("This value is passed as a hint to OpenAL when the context is created.");
    auto* vary = new QLabel("The number of auxiliary sends actually usable per source may vary depending on "
                            "the selected OpenAL device.");
    for (QLabel* label : {hint, vary}) {
        label->setWordWrap(true);
        groupLayout->addWidget(label);
    }
    // The id is the value: clicking the "3" radio stores 3.
    connect(m_choices, &QButtonGroup::idClicked, this, [this](int value) { m_sends = value; });

    auto* proceed = new QPushButton("Proceed");
    proceed->setDefault(true);
    connect(proceed, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(proceed);
    layout->addLayout(buttons);
    setMinimumWidth(380);
}

} // namespace sonivale
