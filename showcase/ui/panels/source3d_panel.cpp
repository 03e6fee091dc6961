// Source3D_Panel: the page of one 3D source.
#include "panels/source3d_panel.h"

#include "bridge/observable_codes.h"
#include "bridge/ui_efx_bridge.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sonivale {

namespace {
// The vector groups use these as symmetric bounds, so positions run from -1000 to 1000 and
// velocities from -100 to 100.
constexpr double kPositionRange = 1000.0;
constexpr double kVelocityRange = 100.0;
// Label colours telling EFX source properties from core OpenAL ones.
const QColor kEfxColour(0x00, 0x60, 0xa0);
// SetLabelColour takes effect only for knobs added after it, so the constructor switches colour
// just before each EFX knob; the legend reuses both colours.
const QColor kOpenALColour(0x20, 0x20, 0x20);
} // namespace

Source3D_Panel::Source3D_Panel(UI_EFX_Bridge& bridge, int index, QWidget* parent)
    : CPanPotPanel(bridge, kFamilySource, index, parent) {
    // The guard spans the whole construction, including the RefreshFromObject call at its end.
    UI_EFX_Bridge::NotificationsSuspended suspended(bridge);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    // Playback row.
    auto* buttons = new QHBoxLayout();
    auto* play = new QPushButton(QStringLiteral("Play"), this);
    auto* stop = new QPushButton(QStringLiteral("Stop"), this);
    // Loop is not bound to an observable; its state is read only when Play is pressed.
    m_loop = new QCheckBox(QStringLiteral("Loop"), this);
    m_loop->setChecked(true);
    auto* front = new QPushButton(QStringLiteral("Set to front"), this);
    auto* defaults = new QPushButton(QStringLiteral("Defaults"), this);
    // Each lambda calls GetSourceIndex at click time, so a page whose source has moved down acts
    // on its new index.
    connect(play, &QPushButton::clicked, this,
            [this] { GetBridge().PlaySource(GetSourceIndex(), m_loop->isChecked()); });
    connect(stop, &QPushButton::clicked, this, [this] { GetBridge().StopSource(GetSourceIndex()); });
    connect(front, &QPushButton::clicked, this, [this] { GetBridge().SetSourceToFront(GetSourceIndex()); });
    connect(defaults, &QPushButton::clicked, this,
            [this] { GetBridge().SetSourceDefaults(GetSourceIndex()); });
    for (QWidget* w :
         {static_cast<QWidget*>(play), static_cast<QWidget*>(stop), static_cast<QWidget*>(m_loop),
          static_cast<QWidget*>(front), static_cast<QWidget*>(defaults)}) {
        buttons->addWidget(w);
    }
    buttons->addWidget(AddCheckBox("Head Relative", kSourceHeadRelative, false));
    buttons->addStretch(1);
    layout->addLayout(buttons, 0, 0, 1, 4);

    // Returns the group box, parented to this page, together with its row so the caller can fill
    // it.
    const auto group = [this](const char* title) {
        auto* box = new QGroupBox(QString::fromUtf8(title), this);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(3, 3, 3, 3);
        return std::make_pair(box, row);
    };
    // The three knobs get the codes first, first+1 and first+2 for X, Y and Z, so each X code must
    // be followed by its Y and Z codes. For example, Position covers -1000..1000 with a step of
    // 0.1 and starts at 0, 0, -1.
    const auto vectorGroup = [&](const char* title, int first, double range, double step,
                                 const double initial[3]) {
        auto [box, row] = group(title);
        static const char* const kAxes[3] = {"X", "Y", "Z"};
        for (int i = 0; i < 3; ++i) {
            row->addWidget(AddPot({kAxes[i], first + i, -range, range, step, 2}, initial[i]));
        }
        return box;
    };
    // Every knob uses the OpenAL colour until the Cone group's GainHF.
    SetLabelColour(kOpenALColour);
    const double front3[3] = {0.0, 0.0, -1.0};
    const double zero3[3] = {0.0, 0.0, 0.0};
    layout->addWidget(vectorGroup("Position", kSourcePositionX, kPositionRange, 0.1, front3), 1, 0);
    layout->addWidget(vectorGroup("Velocity", kSourceVelocityX, kVelocityRange, 0.1, zero3), 1, 1);
    layout->addWidget(vectorGroup("Cone Orientation", kSourceDirectionX, 1.0, 0.01, front3), 1, 2);

    {
        auto [box, row] = group("Cone");
        // The cone angles are integer knobs from 0 to 360 in whole degrees, with kind
        // kKindExclusive.
        row->addWidget(AddPot({"Inside\nAngle", kSourceConeInner, 0, 360, 1, 0, true, kKindExclusive}, 360));
        row->addWidget(AddPot({"Outside\nAngle", kSourceConeOuter, 0, 360, 1, 0, true, kKindExclusive}, 360));
        row->addWidget(AddPot({"Outer\nGain", kSourceConeOuterGain, 0.0, 1.0, 0.01, 2}, 1.0));
        SetLabelColour(kEfxColour);
        row->addWidget(AddPot({"Outer\nGainHF", kSourceConeOuterGainHF, 0.0, 1.0, 0.01, 2}, 1.0));
        SetLabelColour(kOpenALColour);
        layout->addWidget(box, 1, 3);
    }
    {
        auto [box, row] = group("Gain clamping");
        row->addWidget(AddPot({"Gain", kSourceGain, 0.0, 4.0, 0.01, 2}, 1.0));
        row->addWidget(AddPot({"MinGain", kSourceMinGain, 0.0, 1.0, 0.01, 2}, 0.0));
        row->addWidget(AddPot({"MaxGain", kSourceMaxGain, 0.0, 1.0, 0.01, 2}, 1.0));
        layout->addWidget(box, 2, 0);
    }
    {
        auto [box, row] = group("Distance");
        row->addWidget(AddPot({"Minimum", kSourceReferenceDistance, 0.0, 1000.0, 0.1, 1}, 1.0));
        row->addWidget(AddPot({"Maximum", kSourceMaxDistance, 0.0, 10000.0, 1.0, 1}, 100.0));
        layout->addWidget(box, 2, 1);
    }
    {
        auto [box, row] = group("");
        row->addWidget(AddPot({"Pitch", kSourcePitch, 0.01, 4.0, 0.01, 2}, 1.0));
        row->addWidget(AddPot({"Rolloff\nFactor", kSourceRolloff, 0.0, 10.0, 0.1, 2}, 1.0));
        // The colour is never switched back after this. RoomRolloff, AirAbsorption, both Direct
        // knobs and every send's Gain and GainHF carry the EFX colour.
        SetLabelColour(kEfxColour);
        row->addWidget(AddPot({"RoomRolloff\nFactor", kSourceRoomRolloff, 0.0, 10.0, 0.1, 2}, 0.0));
        row->addWidget(AddPot({"AirAbsorption\nFactor", kSourceAirAbsorption, 0.0, 10.0, 0.1, 2}, 0.0));
        layout->addWidget(box, 2, 2);
    }
    {
        auto [box, row] = group("Direct");
        row->addWidget(AddPot({"Gain", kSourceDirectGain, 0.0, 1.0, 0.01, 2}, 1.0));
        row->addWidget(AddPot({"GainHF", kSourceDirectGainHF, 0.0, 1.0, 0.01, 2}, 1.0));
        row->addWidget(AddCheckBox("DirectHF", kSourceDirectHFAuto, true));
        layout->addWidget(box, 2, 3);
    }

    auto* sends = new QGroupBox(QStringLiteral("Aux Sends"), this);
    auto* sendsLayout = new QHBoxLayout(sends);
    // All four send boxes are always built. Those at or beyond the granted count are disabled; for
    // example, with 2 granted, Send 2 and Send 3 are greyed out.
    const int granted = bridge.GetMaxSends();
    for (int send = 0; send < 4; ++send) {
        auto* box = new QGroupBox(QStringLiteral("Send %1").arg(send), sends);
        auto* grid = new QGridLayout(box);
        grid->setContentsMargins(3, 3, 3, 3);
        auto* create = new QPushButton(QStringLiteral("Create"), box);
        auto* remove = new QPushButton(QStringLiteral("Delete"), box);
        grid->addWidget(create, 0, 0);
        grid->addWidget(remove, 1, 0);
        // Each send has its own target code. Value -1 is the "disabled" button and is also the
        // initial value.
        QWidget* targets = AddRadioGroup("", {"disabled", "0", "1", "2", "3"}, {-1, 0, 1, 2, 3},
                                         kSourceSendTarget0 + send, -1);
        grid->addWidget(targets, 2, 0, 2, 1);
        auto* gains = new QGroupBox(QStringLiteral("AuxSend Gain"), box);
        auto* gainRow = new QHBoxLayout(gains);
        gainRow->setContentsMargins(2, 2, 2, 2);
        // Gain and GainHF codes step by two per send. For send 1 they are kSourceSendGain0 + 2 and
        // kSourceSendGainHF0 + 2.
        gainRow->addWidget(AddPot({"Gain", kSourceSendGain0 + 2 * send, 0.0, 1.0, 0.01, 2}, 1.0));
        gainRow->addWidget(AddPot({"GainHF", kSourceSendGainHF0 + 2 * send, 0.0, 1.0, 0.01, 2}, 1.0));
        grid->addWidget(gains, 0, 1, 4, 1);
        connect(create, &QPushButton::clicked, this, [this, send] {
            // The send feeds the slot chosen below it, or the slot of its own number when none is.
            const CEFXValObs* target = FindObservable(kKindExclusive, kSourceSendTarget0 + send);
            // For example, send 2 with "disabled" chosen (-1) creates a send to slot 2, and with
            // "0" chosen it creates one to slot 0.
            const int chosen = target != nullptr ? static_cast<int>(target->GetValueAsDouble()) : -1;
            GetBridge().CreateAuxSend(GetSourceIndex(), send, chosen >= 0 ? chosen : send);
        });
        connect(remove, &QPushButton::clicked, this,
                [this, send] { GetBridge().DeleteAuxSend(GetSourceIndex(), send); });
        box->setEnabled(send < granted);
        m_sends[send] = box;
        sendsLayout->addWidget(box);
    }
    auto* autos = new QVBoxLayout();
    autos->addWidget(AddCheckBox("Auto", kSourceSendGainAuto, true));
    autos->addWidget(AddCheckBox("HFAuto", kSourceSendGainHFAuto, true));
    autos->addStretch(1);
    sendsLayout->addLayout(autos);
    layout->addWidget(sends, 3, 0, 1, 4);

    auto* legend = new QGroupBox(QStringLiteral("Legend"), this);
    auto* legendRow = new QHBoxLayout(legend);
    for (const auto& [text, colour] :
         {std::pair{"EFX property", kEfxColour}, std::pair{"OpenAL property", kOpenALColour}}) {
        auto* label = new QLabel(QString::fromUtf8(text), legend);
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, colour);
        label->setPalette(colours);
        legendRow->addWidget(label);
    }
    layout->addWidget(legend, 4, 0);
    layout->setRowStretch(5, 1);
    // Runs last, once every observable has been created and registered, and still inside the
    // suspension guard.
    RefreshFromObject();
}

void
Source3D_Panel::RefreshFromObject() {
    // The page reads nothing itself; it asks the bridge to refresh the source at its current
    // index.
    GetBridge().RefreshSource(GetSourceIndex());
}

} // namespace sonivale
