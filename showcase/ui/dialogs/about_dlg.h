// CAboutDlg: the "About Sonivale" box.
#pragma once

#include <QDialog>

namespace sonivale {

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

} // namespace sonivale
