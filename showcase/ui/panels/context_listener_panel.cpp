// ContextListener_Panel: the listener and context page.
#include "panels/context_listener_panel.h"

#include "bridge/observable_codes.h"
#include "bridge/ui_efx_bridge.h"

#include "sonivale/efx_context.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sonivale {

namespace {
// Position pots run from -1000 to 1000 on each axis, because vectorGroup passes the negated range
// as the minimum.
constexpr double kPositionRange = 1000.0;
// Velocity pots likewise run from -100 to 100 on each axis.
constexpr double kVelocityRange = 100.0;
} // namespace

ContextListener_Panel::ContextListener_Panel(UI_EFX_Bridge& bridge, QWidget* parent)
    : CPanPotPanel(bridge, kFamilyListener, 0, parent) {
    // The guard lives until the constructor returns, so it covers every pot created below and also
    // the RefreshFromObject call at the end.
    UI_EFX_Bridge::NotificationsSuspended suspended(bridge);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    auto* listener = new QGroupBox(QStringLiteral("Listener"), this);
    auto* listenerLayout = new QGridLayout(listener);
    auto* defaults = new QPushButton(QStringLiteral("Defaults"), listener);
    connect(defaults, &QPushButton::clicked, this, [this] { GetBridge().SetListenerDefaults(); });
    listenerLayout->addWidget(defaults, 0, 0);
    listenerLayout->addWidget(AddPot({"Gain", kListenerGain, 0.0, 4.0, 0.01, 2}, 1.0), 1, 0);
    // Builds one box of three pots labelled X, Y and Z whose codes are first, first+1 and first+2,
    // so each axis triple needs consecutive codes. For position this gives X at
    // kListenerPositionX, with a range of -1000..1000, a step of 0.1 and 2 decimals.
    const auto vectorGroup = [&](const char* title, int first, double range, double step, double initial[3]) {
        auto* box = new QGroupBox(QString::fromUtf8(title), listener);
        auto* row = new QHBoxLayout(box);
        static const char* const kAxes[3] = {"X", "Y", "Z"};
        for (int i = 0; i < 3; ++i) {
            row->addWidget(AddPot({kAxes[i], first + i, -range, range, step, 2}, initial[i]));
        }
        return box;
    };
    double origin[3] = {0.0, 0.0, 0.0};
    // The orientation "at" vector starts pointing along -Z.
    double at[3] = {0.0, 0.0, -1.0};
    listenerLayout->addWidget(
        vectorGroup("Listener Position", kListenerPositionX, kPositionRange, 0.1, origin), 0, 1, 2, 1);
    // Orientation components use a range of ±1 with a step of 0.01, unlike position and velocity.
    listenerLayout->addWidget(vectorGroup("Listener Orientation", kListenerAtX, 1.0, 0.01, at), 0, 2, 2, 1);
    listenerLayout->addWidget(
        vectorGroup("Listener Velocity", kListenerVelocityX, kVelocityRange, 0.1, origin), 0, 3, 2, 1);
    // The "up" vector is kept for the orientation but has no control of its own.
    const double up[3] = {0.0, 1.0, 0.0};
    // Registers kListenerUpX..kListenerUpX+2 as values without widgets, limited to -1..1 and
    // starting at (0, 1, 0).
    for (int i = 0; i < 3; ++i) {
        AddHiddenNumber(kListenerUpX + i, -1.0, 1.0, up[i]);
    }
    auto* doppler = new QGroupBox(QString(), listener);
    auto* dopplerRow = new QHBoxLayout(doppler);
    dopplerRow->addWidget(AddPot({"Doppler\nFactor", kListenerDoppler, 0.0, 10.0, 0.1, 2}, 1.0));
    // Speed of sound allows 1..10000, starts at 343.3 and shows one decimal.
    dopplerRow->addWidget(AddPot({"Speed of\nSound", kListenerSpeedOfSound, 1.0, 10000.0, 1.0, 1}, 343.3));
    listenerLayout->addWidget(doppler, 0, 4, 2, 1);
    layout->addWidget(listener, 0, 0, 1, 2);

    auto* context = new QGroupBox(QStringLiteral("OpenAL Context"), this);
    auto* contextLayout = new QVBoxLayout(context);
    auto* suspend = new QPushButton(QStringLiteral("Suspend Context"), context);
    auto* process = new QPushButton(QStringLiteral("Process Context"), context);
    // The buttons go through the panel's own methods rather than the bridge directly, so the
    // status label is updated too.
    connect(suspend, &QPushButton::clicked, this, &ContextListener_Panel::SuspendContext);
    connect(process, &QPushButton::clicked, this, &ContextListener_Panel::ProcessContext);
    m_status = new QLabel(QStringLiteral("(no context state change yet)"), context);
    contextLayout->addWidget(suspend);
    contextLayout->addWidget(process);
    contextLayout->addWidget(m_status);
    contextLayout->addStretch(1);
    layout->addWidget(context, 1, 0);

    // Each radio button's value is its model index, 0..kDistanceModelCount-1. FindDistanceModel is
    // expected to return an entry for every index below the count, since its result is
    // dereferenced unchecked.
    std::vector<const char*> models;
    std::vector<int> values;
    for (int i = 0; i < kDistanceModelCount; ++i) {
        models.push_back(FindDistanceModel(i)->buttonText);
        values.push_back(i);
    }
    layout->addWidget(AddRadioGroup("OpenAL Distance Model", models, values, kListenerDistanceModel, 2), 1,
                      1);
    // The empty third row and column absorb extra space, which keeps the groups packed at the top
    // left.
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(2, 1);
    // Loads the bridge's current listener values into the controls.
    RefreshFromObject();
}

void
ContextListener_Panel::RefreshFromObject() {
    GetBridge().RefreshListener();
}

void
ContextListener_Panel::SuspendContext() {
    GetBridge().SuspendContext();
    // The label records only the last button pressed; it is not read back from the context.
    m_status->setText(QStringLiteral("OpenAL Context in suspended mode"));
}

void
ContextListener_Panel::ProcessContext() {
    GetBridge().ProcessContext();
    m_status->setText(QStringLiteral("OpenAL Context in processing mode"));
}

// m_status is created in the constructor, so it is non-null for any constructed panel.
QString
ContextListener_Panel::GetStatusText() const {
    return m_status->text();
}

} // namespace sonivale
