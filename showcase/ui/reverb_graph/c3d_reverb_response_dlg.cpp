// The reverb graph window: layout of the switches, title and remembered position.
#include "reverb_graph/c3d_reverb_response_dlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <optional>

namespace sonivale {
namespace {

// Where the last graph window was when it closed; the next one opens there.
std::optional<QPoint>&
LastPosition() {
    // A function-local static shared by every graph window in the process. It stays empty until a
    // window first closes, so the first window opens where Qt puts it.
    static std::optional<QPoint> position;
    return position;
}

} // namespace

C3DReverbResponseDlg::C3DReverbResponseDlg(QWidget* parent) : QDialog(parent) {
    // Closing deletes the window, so anyone holding it must use a guarded pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Reverberation Response Graph"));
    auto* layout = new QHBoxLayout(this);
    m_view = new ReverbGraphView(this);
    layout->addWidget(m_view, 1);

    auto* side = new QVBoxLayout();
    // Each group box holds a Render box and a Wire Frame box, stored in m_boxes at the index of
    // their switch, so SwitchBox can look them up by switch.
    auto addPair = [&](const char* title, GraphSwitch render, GraphSwitch wire) {
        auto* box = new QGroupBox(QString::fromLatin1(title), this);
        auto* boxLayout = new QVBoxLayout(box);
        m_boxes[render] = new QCheckBox(QStringLiteral("Render"), box);
        m_boxes[wire] = new QCheckBox(QStringLiteral("Wire Frame"), box);
        boxLayout->addWidget(m_boxes[render]);
        boxLayout->addWidget(m_boxes[wire]);
        side->addWidget(box);
    };
    addPair("Rear Panel", kRenderRearPanel, kWireRearPanel);
    addPair("Early Refl.", kRenderEarly, kWireEarly);
    addPair("Late Reverb.", kRenderLate, kWireLate);
    // The two reference planes have only a render switch, with no wire frame partner.
    m_boxes[kRenderHFPlane] = new QCheckBox(QStringLiteral("Render HF Ref. Plane"), this);
    m_boxes[kRenderLFPlane] = new QCheckBox(QStringLiteral("Render LF Ref. Plane"), this);
    side->addWidget(m_boxes[kRenderHFPlane]);
    side->addWidget(m_boxes[kRenderLFPlane]);
    side->addStretch(1);
    layout->addLayout(side);

    for (int i = 0; i < kGraphSwitchCount; ++i) {
        const auto which = static_cast<GraphSwitch>(i);
        // Each box is set from the view's current state before the signal is connected, so this
        // first sync does not call SetSwitch. After that, every toggle is passed on to the view.
        m_boxes[i]->setChecked(m_view->Switch(which));
        connect(m_boxes[i], &QCheckBox::toggled, this,
                [this, which](bool on) { m_view->SetSwitch(which, on); });
    }
    if (LastPosition()) {
        move(*LastPosition());
    }
}

C3DReverbResponseDlg::~C3DReverbResponseDlg() = default;

void
C3DReverbResponseDlg::SetResponse(int slot, const ReverbGraphValues& values) {
    m_slot = slot;
    // For example, slot 2 gives "Reverberation Response Graph for slot 2".
    setWindowTitle(QString::asprintf("Reverberation Response Graph for slot %d", slot));
    m_view->SetValues(values);
}

void
C3DReverbResponseDlg::closeEvent(QCloseEvent* event) {
    // The position is stored before the base handler runs, because closing deletes this window.
    LastPosition() = pos();
    QDialog::closeEvent(event);
}

} // namespace sonivale
