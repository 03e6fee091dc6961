#include "console_list.h"

#include <QFontDatabase>
#include <QScrollBar>

namespace sonivale {
namespace {

constexpr int kLinesKeptInView = 5;

} // namespace

CConsoleList::CConsoleList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { m_followNewest = false; });
}

void
CConsoleList::AddLine(const QString& text) {
    addItem(text);
    m_followNewest = true;
    ShowNewest();
}

void
CConsoleList::ShowNewest() {
    if (count() == 0) {
        return;
    }
    // Line count - 5 goes to the top; like any list, the view stops scrolling at the last line.
    const int top = qMax(0, count() - kLinesKeptInView);
    scrollToItem(item(top), QAbstractItemView::PositionAtTop);
    // A list shorter than five lines still shows the newest one.
    scrollToItem(item(count() - 1), QAbstractItemView::EnsureVisible);
}

void
CConsoleList::resizeEvent(QResizeEvent* event) {
    QListWidget::resizeEvent(event);
    if (m_followNewest) {
        ShowNewest();
    }
}

QStringList
CConsoleList::Lines() const {
    QStringList lines;
    for (int row = 0; row < count(); ++row) {
        lines << item(row)->text();
    }
    return lines;
}

} // namespace sonivale
