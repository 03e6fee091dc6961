// CInitializationPanel: the "Context Configuration" dialog that asks how many auxiliary sends per
// source the audio context should be created with.
#pragma once

#include <QDialog>

class QButtonGroup;

namespace sonivale {

class CInitializationPanel : public QDialog {
    Q_OBJECT
public:
    // Opens with `sends` (2, 3 or 4) selected.
    explicit CInitializationPanel(int sends, QWidget* parent = nullptr);

    // The choice so far; every click changes it at once.
    int Sends() const { return m_sends; }

private:
    QButtonGroup* m_choices;
    int m_sends;
};

} // namespace sonivale
