// CXTabCtrl: a tab control with coloured tabs hosting one child page per tab.
#pragma once

#include <QColor>
#include <QTabWidget>

namespace sonivale {

class CXTabCtrl : public QTabWidget {
    Q_OBJECT
public:
    explicit CXTabCtrl(QWidget* parent = nullptr);
    // Text colours of the selected tab and of the others, and the tab background.
    void SetColours(const QColor& selectedText, const QColor& normalText, const QColor& background);
    int AddTab(QWidget* page, const QString& label);

private:
    void Recolour();

    QColor m_selected{0x80, 0x00, 0x00};
    QColor m_normal{0x00, 0x00, 0x80};
};

} // namespace sonivale
