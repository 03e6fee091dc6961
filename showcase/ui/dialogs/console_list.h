// The console list of the main dialog: one line per message, scrolled so that the newest line is
// always among the last five visible.
#pragma once

#include <QListWidget>

namespace sonivale {

class CConsoleList : public QListWidget {
    Q_OBJECT
public:
    explicit CConsoleList(QWidget* parent = nullptr);

    // Appends `text` as one line and scrolls the list to show it.
    void AddLine(const QString& text);
    QStringList Lines() const;

protected:
    // A console that showed its newest line still shows it after the window changed its size.
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowNewest();

    // True until the user scrolls the list himself.
    bool m_followNewest = true;
};

} // namespace sonivale
