// C3DReverbResponseDlg: the modeless reverb response graph window of one slot. The drawing control
// and the eight display switches; the title names the slot; closing destroys the window and its
// position is remembered for the next one. GUI thread only.
#pragma once

#include "reverb_graph/reverb_graph_view.h"

#include <QDialog>

#include <array>

class QCheckBox;

namespace sonivale {

class C3DReverbResponseDlg : public QDialog {
    Q_OBJECT
public:
    // Deleted when closed.
    explicit C3DReverbResponseDlg(QWidget* parent = nullptr);
    ~C3DReverbResponseDlg() override;

    // Copies the values, titles the window "Reverberation Response Graph for slot %d" and redraws.
    void SetResponse(int slot, const ReverbGraphValues& values);
    int Slot() const { return m_slot; }
    ReverbGraphView* View() const { return m_view; }
    QCheckBox* SwitchBox(GraphSwitch which) const { return m_boxes[which]; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ReverbGraphView* m_view = nullptr;
    std::array<QCheckBox*, kGraphSwitchCount> m_boxes{};
    int m_slot = -1;
};

} // namespace sonivale
