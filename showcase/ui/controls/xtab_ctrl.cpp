// Tab control with coloured tab texts.
#include "controls/xtab_ctrl.h"

#include <QTabBar>

namespace sonivale {

CXTabCtrl::CXTabCtrl(QWidget* parent) : QTabWidget(parent) {
    // Each change of the current tab recolours all tab texts, so only the new current one has the
    // selected colour.
    connect(this, &QTabWidget::currentChanged, this, [this](int) { Recolour(); });
}

void
CXTabCtrl::SetColours(const QColor& selectedText, const QColor& normalText, const QColor& background) {
    m_selected = selectedText;
    m_normal = normalText;
    // The style sheet sets each tab's background and padding and bolds the selected one; text
    // colours differ per index, so Recolour sets them one by one.
    tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { background: %1; padding: 4px 10px; }"
                                           "QTabBar::tab:selected { font-weight: bold; }")
                                .arg(background.name()));
    Recolour();
}

int
CXTabCtrl::AddTab(QWidget* page, const QString& label) {
    const int index = addTab(page, label);
    // The new tab gets its colour at once instead of waiting for the next tab change.
    Recolour();
    return index;
}

void
CXTabCtrl::Recolour() {
    for (int i = 0; i < count(); ++i) {
        tabBar()->setTabTextColor(i, i == currentIndex() ? m_selected : m_normal);
    }
}

} // namespace sonivale
