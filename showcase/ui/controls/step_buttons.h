// Step buttons beside a knob: one step per click, repeating every 250 ms while held.
#pragma once

#include <QAbstractButton>

namespace sonivale {

class CPotFader;

class CEmuButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kRepeatMs = 250;

    // Steps `target` by `direction` (+1 or -1) on each click and each repeat.
    CEmuButton(CPotFader& target, int direction, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {16, 14}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_direction;
};

class CUpArrowButton : public CEmuButton {
    Q_OBJECT
public:
    explicit CUpArrowButton(CPotFader& target, QWidget* parent = nullptr) : CEmuButton(target, +1, parent) {}
};

class CDownArrowButton : public CEmuButton {
    Q_OBJECT
public:
    explicit CDownArrowButton(CPotFader& target, QWidget* parent = nullptr)
        : CEmuButton(target, -1, parent) {}
};

} // namespace sonivale
