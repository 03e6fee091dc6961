// Value read-outs.
#include "controls/digital_display.h"

#include <cmath>
#include <cstdio>

namespace sonivale {

// The base constructor attaches but never calls Show, because Format is pure virtual and cannot
// reach a subclass during base construction; each subclass constructor calls Show itself once its
// own members are set.
CDigitalDisplay::CDigitalDisplay(CObservableNumber& observable, QWidget* parent)
    : QLabel(parent), m_observable(observable) {
    setAlignment(Qt::AlignCenter);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setMinimumWidth(52);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0x10, 0x20, 0x10));
    colours.setColor(QPalette::WindowText, QColor(0x60, 0xff, 0x60));
    setPalette(colours);
    setAutoFillBackground(true);
    m_observable.Attach(this);
}

CDigitalDisplay::~CDigitalDisplay() {
    m_observable.Detach(this);
}

void
CDigitalDisplay::Update(CObservable* /*changed*/) {
    // The changed observable is ignored; the label always rereads the one it was built with.
    Show();
}

void
CDigitalDisplay::Show() {
    setText(QString::fromStdString(Format(m_observable.GetDouble())));
}

CFloatDecimalDisplay::CFloatDecimalDisplay(CObservableNumber& observable, int decimals, QWidget* parent)
    : CDecimalDisplay(observable, parent), m_decimals(decimals) {
    // Shows the first value only now, after m_decimals holds its count.
    Show();
}

std::string
CFloatDecimalDisplay::FormatValue(double value, int decimals) {
    // Any count other than 1, 3 or 4 falls back to two decimals, so 0 or 7 print like 2; 3.14159
    // with 3 decimals gives "3.142".
    const char* format = "%2.2f";
    switch (decimals) {
    case 1:
        format = "%2.1f";
        break;
    case 3:
        format = "%2.3f";
        break;
    case 4:
        format = "%2.4f";
        break;
    default:
        break;
    }
    char text[64];
    // The width 2 is only a minimum, so large values grow the text; snprintf cuts it at 63
    // characters.
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string
CFloatDecimalDisplay::Format(double value) const {
    return FormatValue(value, m_decimals);
}

CLongDecimalDisplay::CLongDecimalDisplay(CObservableNumber& observable, QWidget* parent)
    : CDecimalDisplay(observable, parent) {
    Show();
}

std::string
CLongDecimalDisplay::Format(double value) const {
    char text[32];
    // lround rounds halves away from zero, so 2.5 shows "3" and -2.5 shows "-3".
    std::snprintf(text, sizeof text, "%d", static_cast<int>(std::lround(value)));
    return text;
}

} // namespace sonivale
