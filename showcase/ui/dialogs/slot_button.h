// The face-painted button of one effect slot in the main dialog.
#pragma once

#include <QAbstractButton>

namespace sonivale {

class CSlotButton : public QAbstractButton {
    Q_OBJECT
public:
    CSlotButton(int slot, QWidget* parent = nullptr);

    void SetSelectedFace(bool selected);
    bool HasSelectedFace() const { return m_selected; }
    QSize sizeHint() const override { return {96, 34}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_slot;
    bool m_selected = false;
};

} // namespace sonivale
